// eInputManager: the remotes (with a nunchuk plugged into a remote) as the
// engine's abstract pads: 32 logical buttons, two sticks, a pointer,
// acceleration and a rumble request each. Pad 0 mirrors the first remote;
// pads 1 to 4 are remote channels 0 to 3. Game code reads the active pad
// through the static getters; update() runs once per game frame.
//
// The logical layout is a two-stick pad with four face buttons (cross,
// circle, quad, tri); the remote maps onto it:
//   1 B   2 A   3 A or B   4 A   7 (cross) A   8 (circle) C   9 (quad) Z
//   10 (tri) B   11 2   12 minus   16 1   17 plus   28 A   29 B
// The cross key is the right stick (left/up -1, right/down +1), the nunchuk
// stick the left one.
#pragma once
#include "foundation/ePoint.h"
#include "sdk/kpad/kpad.h"
#include "sdk/types.h"

// Logical buttons the remote fills.
enum ePadButton : u32 {
  PAD_B = 1,
  PAD_A = 2,
  PAD_A_OR_B = 3,
  PAD_A2 = 4,
  PAD_CROSS = 7,
  PAD_CIRCLE = 8,
  PAD_QUAD = 9,
  PAD_TRI = 10,
  PAD_TWO = 11,
  PAD_MINUS = 12,
  PAD_ONE = 16,
  PAD_PLUS = 17,
  PAD_A3 = 28,
  PAD_B2 = 29,
};

struct ePadData {
  float leftStickX, leftStickY;     // nunchuk stick, -1..1; 0 without a nunchuk
  float rightStickX, rightStickY;   // cross key as a digital stick
  float cursorX, cursorY;           // pointer, 0..1, (0.5, 0.5) the centre
  float accX, accY, accZ;           // remote acceleration in g, engine axes
  float nunchukAccX, nunchukAccY, nunchukAccZ;
  u8 buttons[32];                   // one per logical button, 1 = held
  u32 connectedFrames;              // consecutive connected frames, up to 40
  u8 nunchukConnected;

  // Everything 0 but the connection fields.
  void clearInput();
};

class ePadDevice {
 public:
  ePadDevice();
  virtual ~ePadDevice() = default;

  virtual bool open(int) { return true; }
  // Reads channel `channel`'s newest sample into the current data.
  virtual void update(int channel, int);
  virtual bool isDown(u32 button) const { return button < 32 && current.buttons[button] != 0; }
  virtual bool isUp(u32 button) const { return !isDown(button); }
  virtual bool wasPushed(u32) const { return false; }
  virtual bool wasReleased(u32) const { return false; }
  virtual float leftStickX() const { return current.leftStickX; }
  virtual float leftStickY() const { return current.leftStickY; }
  virtual float rightStickX() const { return current.rightStickX; }
  virtual float rightStickY() const { return current.rightStickY; }

  float unused[2] = {0, 0};
  ePadData current;
  ePadData previous;
  int vibrationCommand = 2;  // 0 switch the motor on, 1 off, 2 nothing pending
  u8 vibrationWanted = 0;
  u8 vibrationApplied = 0;
};

class eInputManager {
 public:
  static constexpr int kPads = 11;
  static constexpr int kChannels = 5;
  static constexpr int kSamples = 16;
  static constexpr u32 kConnectedFrames = 40;  // frames before a remote counts as connected

  static void create();
  static void update();

  static ePadDevice* getPad(int i) { return &pad[i]; }
  // The active pad becomes i, but stays 0 while one player plays.
  static void setActivePad(int i);
  static int getActivePad() { return _activePad; }

  // The active pad.
  static bool isDown(int button) { return active().isDown(button); }
  static float getLX() { return active().current.leftStickX; }
  static float getLY() { return active().current.leftStickY; }
  static float getRX() { return active().current.rightStickX; }
  static float getRY() { return active().current.rightStickY; }
  static ePoint3 getAcc();
  static ePoint3 getNunchuckAcc();
  static ePoint2 getCursorPos();
  static ePoint2 getPrevCursorPos();
  static bool isNunchuckConnected() { return active().current.nunchukConnected != 0; }

  static bool isWiiConnectedByIndex(int i) { return pad[i].current.connectedFrames >= kConnectedFrames; }
  static bool isNunchuckConnectedByIndex(int i) {
    return isWiiConnectedByIndex(i) && pad[i].current.nunchukConnected != 0;
  }
  static bool isBatteryLowByIndex(int) { return false; }

  // strength > 0 asks for rumble, 0 for none; applied at the next update.
  static void setVibration(int pad, int, int, int strength);
  // Stops every motor at once and drops pending requests.
  static void resetVibration();
  static void setWiiPointerSensitivity(float radius, float sensitivity);

  // Accepted and ignored on this platform.
  static void terminate() {}
  static void restoreDefaults() {}
  static void enableWiiPointer() {}
  static void disableWiiPointer() {}
  static void setInputFilter(int) {}
  static void setMouseExclusive(bool) {}

  struct PadConfig {
    bool invertX = false;
    bool invertY = false;
    int cameraControl = 1;
  };

  static ePadDevice pad[kPads];
  static KPADStatus padStatus[kChannels][kSamples];
  static int padStatusReaden[kChannels];
  static ePoint2 lastValidCursorPos[kChannels];
  static int _activePad;
  static bool _HasTwoPlayers;
  static PadConfig padConfig;
  static float senspos;
  static float sensitive;
  static bool isArrowsControlEnabled;

 private:
  static ePadDevice& active() { return pad[_activePad]; }
};

void eim_enableArrowsControl(bool);
bool eim_isArrowsControlEnabled();
void eim_preventPowerSaving();
void eim_resumeKeyboard();
void eim_suspendKeyboard();

// Face-button release latches: after a clear, a face button (tri, circle,
// quad, cross) still held reads as released until it has been let go once.
void clearAndWaitForReleaseOfQuadCircleTriCross();
void updateKeyReleased(ePadData& d, int);
// Reads the level's "useBothSticksAsOneStick" setting (only marks it read).
void setupUseBothSticksAsOneStick();
