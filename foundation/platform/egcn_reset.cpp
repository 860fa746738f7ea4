#include "foundation/platform/egcn_reset.h"

#include "foundation/eFSRaw.h"
#include "foundation/platform/eInputManager.h"
#include "sdk/os/os.h"
#include "sdk/vi/vi.h"
#include "sdk/wpad/wpad.h"

int egcn_reset::_restartDemand = egcn_reset::NONE;

namespace {

void ControlerSpeakerOffCallback(s32, s32) {}

// Both buttons: silence the remotes, then store the request.
void buttonPressed(const char* report, egcn_reset::RestartReqeustType demand) {
  disableAllWiiControlerSpeaker();
  eInputManager::resetVibration();
  OSReport("%s", report);
  egcn_reset::setRestartDemand(demand);
}

}  // namespace

void disableAllWiiControlerSpeaker() {
  for (s32 chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan)
    WPADControlSpeaker(chan, WPAD_SPEAKER_OFF, ControlerSpeakerOffCallback);
}

void egcn_reset::instalCallbacks() {
  OSSetResetCallback(resetCallback);
  OSSetPowerCallback(powerCallback);
}

void egcn_reset::setRestartDemand(RestartReqeustType demand) { _restartDemand = demand; }

void egcn_reset::resetCallback() { buttonPressed("Restart request.....\n", RESTART); }
void egcn_reset::powerCallback() { buttonPressed("Power off request.....\n", POWER_OFF); }

void egcn_reset::checkRestartDemand() {
  if (_restartDemand == NONE) return;
  VISetBlack(TRUE);
  VIFlush();
  VIWaitForRetrace();
  switch (_restartDemand) {
    case RESTART:
      OSReport("Reseting...\n");
      OSRestart(0);
    case RETURN_TO_MENU:
      OSReport("Back to WII system browser...\n");
      OSReturnToMenu();
    case POWER_OFF:
      OSReport("Power off going DOWN, Down, down...\n");
      OSShutdownSystem();
    default:
      break;
  }
  OSReport("Bye bye....\n");
}
