// The scripted input file (--input=FILE): the remotes play it back through
// WPAD and KPAD into the input manager, over the first frames and at a few
// far ones.
#include "foundation/platform/eInputManager.h"
#include "fuzz/harness.h"
#include "sdk/host/host.h"
#include "sdk/kpad/kpad.h"
#include "sdk/wpad/wpad.h"

namespace {

void frameAt(u64 frame) {
  host::setNow(frame * host::ticksPerField());
  eInputManager::update();
  eInputManager::getCursorPos();
  for (s32 chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) {
    KPADStatus s;
    KPADRead(chan, &s, 1);
  }
}

void one(fuzz::Input in) {
  static const std::string script = (fuzz::disc().root() / "input.txt").string();
  fuzz::disc().writeRaw("input.txt", fuzz::text(in));
  host::settings().inputScript = script;
  KPADInit();
  eInputManager::create();
  for (u64 f = 0; f < 40; ++f) frameAt(f);
  for (u64 f : {1000ull, 123456ull, 0xFFFFFFF0ull, 0xFFFFFFFFull}) frameAt(f);
}

void seeds(fuzz::Seeds& out) {
  out.seed("header-example",
           "frame 0   connect nunchuk                  # channel 0: remote + nunchuk\n"
           "frame 10  press A  stick 0 1  pointer 0.1 -0.2\n"
           "frame +2  release A                        # frame 12\n"
           "chan 1 connect press HOME                  # same frame, channel 1\n"
           "frame 30  chan 0 buttons none  pointer off  chan 1 disconnect\n");
  out.seed("motion", "connect\nframe 1 accel 0 -1 0 naccel 1 2 3\nframe 2 probe -2\nframe 3 buttons a+b+1+2+plus+minus\n");
  out.seed("channels", "chan 3 connect remote pointer 1 1\nframe 4294967290 chan 2 connect nunchuk stick -1 -1\n");
}

}  // namespace

FUZZ_TARGET("input_script", seeds, one)
