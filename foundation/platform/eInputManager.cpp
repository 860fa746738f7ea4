#include "foundation/platform/eInputManager.h"

#include <algorithm>
#include <cstring>

#include "foundation/eMiscINI.h"
#include "foundation/platform/homeButton.h"
#include "foundation/platform/padLatches.h"
#include "foundation/platform/platformLink.h"
#include "sdk/wpad/wpad.h"

ePadDevice eInputManager::pad[eInputManager::kPads];
KPADStatus eInputManager::padStatus[eInputManager::kChannels][eInputManager::kSamples];
int eInputManager::padStatusReaden[eInputManager::kChannels];
ePoint2 eInputManager::lastValidCursorPos[eInputManager::kChannels];
int eInputManager::_activePad = 0;
bool eInputManager::_HasTwoPlayers = false;
eInputManager::PadConfig eInputManager::padConfig;
float eInputManager::senspos = 0.03f;
float eInputManager::sensitive = 0.45f;
bool eInputManager::isArrowsControlEnabled = true;

namespace {

// Remote buttons behind each logical button.
struct ButtonSource {
  u32 logical;
  u32 mask;
};
constexpr ButtonSource kButtons[] = {
    {PAD_B, WPAD_BUTTON_B},         {PAD_A, WPAD_BUTTON_A},         {PAD_A_OR_B, WPAD_BUTTON_A | WPAD_BUTTON_B},
    {PAD_A2, WPAD_BUTTON_A},        {PAD_CROSS, WPAD_BUTTON_A},     {PAD_CIRCLE, WPAD_BUTTON_C},
    {PAD_QUAD, WPAD_BUTTON_Z},      {PAD_TRI, WPAD_BUTTON_B},       {PAD_TWO, WPAD_BUTTON_2},
    {PAD_MINUS, WPAD_BUTTON_MINUS}, {PAD_ONE, WPAD_BUTTON_1},       {PAD_PLUS, WPAD_BUTTON_PLUS},
    {PAD_A3, WPAD_BUTTON_A},        {PAD_B2, WPAD_BUTTON_B},
};

// Digital stick axis: the positive direction wins when both are held.
float axis(u32 hold, u32 negative, u32 positive) {
  return hold & positive ? 1.0f : hold & negative ? -1.0f : 0.0f;
}

bool countsAsConnected(s32 probe) {
  return probe == WPAD_ERR_NONE || probe == WPAD_ERR_BUSY || probe == WPAD_ERR_TRANSFER ||
         probe == WPAD_ERR_INVALID || probe == WPAD_ERR_CORRUPTED;
}

// Face-button latches in the order they are tested: tri, circle, quad, cross.
constexpr u32 kLatchedButtons[] = {PAD_TRI, PAD_CIRCLE, PAD_QUAD, PAD_CROSS};
bool gReleased[4] = {true, true, true, true};

}  // namespace

void ePadData::clearInput() {
  const u32 frames = connectedFrames;
  const u8 nunchuk = nunchukConnected;
  *this = ePadData{};
  connectedFrames = frames;
  nunchukConnected = nunchuk;
}

ePadDevice::ePadDevice() : current{}, previous{} {
  current.connectedFrames = eInputManager::kConnectedFrames;
  current.nunchukConnected = 1;
}

void ePadDevice::update(int channel, int) {
  previous = current;
  KPADStatus* samples = eInputManager::padStatus[channel];
  ePoint2& lastValid = eInputManager::lastValidCursorPos[channel];
  const s32 n = KPADRead(channel, samples, eInputManager::kSamples);
  ePadData& d = current;
  if (n == 0) {
    d.clearInput();
    d.accZ = 1.0f;
    d.cursorX = lastValid.x;
    d.cursorY = lastValid.y;
  } else {
    const KPADStatus& s = samples[0];
    std::memset(d.buttons, 0, sizeof d.buttons);
    for (const ButtonSource& b : kButtons) d.buttons[b.logical] = (s.hold & b.mask) != 0;
    d.rightStickX = axis(s.hold, WPAD_BUTTON_LEFT, WPAD_BUTTON_RIGHT);
    d.rightStickY = axis(s.hold, WPAD_BUTTON_UP, WPAD_BUTTON_DOWN);
    d.accX = -s.acc.x, d.accY = s.acc.z, d.accZ = -s.acc.y;
    const bool nunchuk = s.dev_type == WPAD_DEV_FREESTYLE;
    const KPADEXStatusFreestyle& fs = s.ex_status.fs;
    d.nunchukConnected = nunchuk;
    d.leftStickX = nunchuk ? fs.stick.x : 0.0f;
    d.leftStickY = nunchuk ? fs.stick.y : 0.0f;
    d.nunchukAccX = nunchuk ? -fs.acc.x : 0.0f;
    d.nunchukAccY = nunchuk ? fs.acc.z : 0.0f;
    d.nunchukAccZ = nunchuk ? -fs.acc.y : 0.0f;
    if (s.dpd_valid_fg >= 1) {
      lastValid.x = (1.0f + std::clamp(s.pos.x, -1.0f, 1.0f)) / 2.0f;
      lastValid.y = (1.0f + std::clamp(s.pos.y, -1.0f, 1.0f)) / 2.0f;
    }
    d.cursorX = lastValid.x;
    d.cursorY = lastValid.y;
  }
  eInputManager::padStatusReaden[channel] = n;
}

void eInputManager::create() {
  std::memset(padStatus, 0, sizeof padStatus);
  std::memset(padStatusReaden, 0, sizeof padStatusReaden);
  for (ePoint2& p : lastValidCursorPos) p = ePoint2(0.5f, 0.5f);
}

void eInputManager::update() {
  const int served = isHomeMenuActive() ? 4 : 2;
  pad[0].current = ePadData{};
  for (int c = 0; c < WPAD_MAX_CONTROLLERS; ++c) {
    ePadDevice& dev = pad[c + 1];
    const bool connected = countsAsConnected(WPADProbe(c, nullptr));
    if (connected && c < served) {
      std::memset(padStatus[c], 0, sizeof padStatus[c]);
      dev.update(c, 0);
      KPADEnableDPD(c);
      KPADSetPosParam(c, senspos, sensitive);
      if (dev.current.connectedFrames < kConnectedFrames) ++dev.current.connectedFrames;
      setHomeMenuControlerData(c, padStatus[c]);
    } else if (connected) {
      WPADDisconnect(c);
    } else {
      setHomeMenuControlerData(c, nullptr);
      dev.current.connectedFrames = 0;
    }
    if (dev.vibrationWanted != dev.vibrationApplied && dev.vibrationCommand != 2) {
      WPADControlMotor(c, dev.vibrationCommand == 0 ? WPAD_MOTOR_RUMBLE : WPAD_MOTOR_STOP);
      dev.vibrationCommand = 2;
      dev.vibrationApplied = dev.vibrationWanted;
    }
  }
  // Pad 0 mirrors remote 1 whole, its previous frame included: the menus'
  // pointer-movement test reads the previous frame of whichever pad is active.
  pad[0].current = pad[1].current;
  pad[0].previous = pad[1].previous;
}

void eInputManager::setActivePad(int i) {
  const int players = platformGameLink().playerCount();
  _activePad = players == 1 ? 0 : i;
}

ePoint3 eInputManager::getAcc() {
  const ePadData& d = active().current;
  return {d.accX, d.accY, d.accZ};
}

ePoint3 eInputManager::getNunchuckAcc() {
  const ePadData& d = active().current;
  return {d.nunchukAccX, d.nunchukAccY, d.nunchukAccZ};
}

ePoint2 eInputManager::getCursorPos() { return {active().current.cursorX, active().current.cursorY}; }
ePoint2 eInputManager::getPrevCursorPos() { return {active().previous.cursorX, active().previous.cursorY}; }

void eInputManager::setVibration(int p, int, int, int strength) {
  ePadDevice& dev = pad[p];
  dev.vibrationWanted = strength > 0;
  dev.vibrationCommand = strength > 0 ? 0 : 1;
}

void eInputManager::resetVibration() {
  for (int c = 0; c < WPAD_MAX_CONTROLLERS; ++c) {
    WPADControlMotor(c, WPAD_MOTOR_STOP);
    ePadDevice& dev = pad[c + 1];
    dev.vibrationCommand = 2;
    dev.vibrationWanted = dev.vibrationApplied = 0;
  }
}

void eInputManager::setWiiPointerSensitivity(float radius, float sensitivity) {
  senspos = radius;
  sensitive = sensitivity;
}

void eim_enableArrowsControl(bool) {}
bool eim_isArrowsControlEnabled() { return true; }
void eim_preventPowerSaving() {}
void eim_resumeKeyboard() {}
void eim_suspendKeyboard() {}

void updateKeyReleased(ePadData& d, int) {
  for (int i = 0; i < 4; ++i) {
    u8& held = d.buttons[kLatchedButtons[i]];
    if (!held) gReleased[i] = true;
    else if (!gReleased[i]) held = 0;
  }
}

void clearAndWaitForReleaseOfQuadCircleTriCross() {
  for (bool& released : gReleased) released = false;
  updateKeyReleased(eInputManager::pad[0].current, 0);
}

void waitForReleaseOf(u32 faceButton) {
  for (int i = 0; i < 4; ++i)
    if (kLatchedButtons[i] == faceButton) gReleased[i] = false;
}

void setupUseBothSticksAsOneStick() { theMiscINI.getProp("useBothSticksAsOneStick", "0"); }
