// ePadGadget: one player's controller as an actor sees it. Each update it
// reads the player's pad through the input manager, folds the buttons and
// the left stick into one 32-bit mask of logical buttons (padState), turns
// the sticks into dead-zone-corrected vectors, keeps the pointer, the
// accelerations and the player camera's axes, and sends the actor one event
// per logical button that went down ("jump") or up ("jumpUp"), but only for
// the buttons its states' when clauses name (listenMask, built at begin).
//
// Input is blocked while steering is disabled, during a subjective view
// outside a network game, or while EnableAllPadGadgets is 0: the sticks read
// zero and no button is held, so a button still held when input comes back
// counts as newly pressed. A restart of any pad gadget re-enables them all.
//
// The movement physics read the sticks and the mask through the accessors
// and turn the stick into a heading relative to the camera:
//
//   ePadGadget* pad = ...;
//   if (!pad->isIdle()) { eQuat dir; pad->computeMoveDir(dir); }
//   if (pad->getPadState() & ePadGadget::kJump) ...
//
// The pad's state also travels in the pad replication record (5 bytes:
// padState big-endian, then reverseXStick) behind its actor's history record.
#pragma once
#include "app/net/eReplicationClient.h"
#include "foundation/eArray.h"
#include "foundation/eQuat.h"
#include "foundation/natives/Gadget.h"

class Property;
class eNode;

class ePadGadget : public Gadget, public eReplicationClient {
 public:
  E_CLASS(ePadGadget)
  E_HANDLER()

  // Logical buttons of padState.
  enum : u32 {
    kNoStick = 0x1, kStick = 0x2, kStickLeft = 0x4, kStickRight = 0x8, kStickUp = 0x10, kStickDown = 0x20,
    kCross = 0x40, kCircle = 0x80, kQuad = 0x100, kTri = 0x200, kL1 = 0x400, kL2 = 0x800, kR1 = 0x1000,
    kR2 = 0x2000, kStart = 0x4000, kSelect = 0x8000, kJump = 0x10000, kAction = 0x20000, kShoot = 0x40000,
    kReload = 0x80000, kDrag = 0x100000, kDraw = 0x200000, kLeftHand = 0x400000, kRightHand = 0x800000,
  };
  static constexpr int kRecordSize = 5;

  ePadGadget();

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void enter(State* state) override;
  void leave(State* state) override;
  void update(eAnimate* player) override;
  void restart() override;
  bool isSimulated() override { return true; }

  // resetJump / resetPunch set true: the button's bit leaves padState (so a
  // held button presses again) and its continuous bit is set.
  virtual void propertyChanged(const eString& name, const Property* prop, Actor* actor);
  int packBytes(u8* out) override;
  bool unpackBytes(const u8* in, int length) override;
  void dumpBytes(std::ostream& os, const u8* in, int length) override;

  // ---- What the movement physics and other gadgets read ----
  u32 getPadState() const { return padState; }
  const ePoint3& getLeftStick() const { return leftStick; }
  float getLeftLength() const { return leftLength; }
  const ePoint3& getRightStick() const { return rightStick; }
  float getDeadZone() const { return deadZone; }
  bool isIdle() const { return leftLength <= 0.0f; }
  bool isOutSideDeadZone() const { return !isIdle(); }
  float getCursorPosX() { return cursorPos[0]; }
  float getCursorPosY() { return cursorPos[1]; }
  float getCursorPosInPixelsX();
  float getCursorPosInPixelsY();
  // The left stick's heading relative to the camera, filtered over the last
  // five updates, as a rotation about Z.
  void computeMoveDir(eQuat& out);
  // The rotation about Z that turns the character to where the stick points,
  // seen from the player's camera.
  eQuat getOrientation(ePoint3 stick) const;
  // The stick's filtered heading in degrees; advance shifts the history.
  float computeStickYaw(const ePoint3& stick, bool advance);
  void setVibration(int on);
  // Chooses playerIndex and makes the player's pad the active one.
  void bindActivePadIndex();
  static void globalEnable(bool on) { EnableAllPadGadgets = on ? 1 : 0; }
  void globalEnableP(bool on) { globalEnable(on); }

  // 1 when the length lies in the first range, 2 in the second, else 0.
  int stickZone() const;
  // The input-manager pad that this gadget reads.
  int padIndex() const;

  u8 reverseXStick = 0;
  float movementRate = 1.0f;
  u8 steeringDisabled = 0;
  u8 subjectiveView = 0;
  u32 continuousMask = 0;
  u32 prevPadState = 0;
  u32 padState = 0;
  u32 listenMask = 0;
  float deadZone = 0.1f;
  ePoint3 leftStick{0, 0, 0};
  float leftLength = 0.0f;
  float firstRangeZone = 0.6f;
  ePoint3 rightStick{0, 0, 0};
  bool remapActionKeysToArrows = false;
  bool stickUpIsCross = false;
  float inDeadZoneTime = 0.0f;
  eArray<State*> crossStates;
  u8 crossOnly = 0;
  u8 inCrossState = 0;
  eNode* uiNode = nullptr;
  int playerIndex = 0;
  ePoint3 viewOrigin{0, 0, 0};
  ePoint3 viewUp{0, 0, 0};
  ePoint3 viewDir{0, 0, 0};
  ePoint3 wiiAcc{0, 0, 0};
  ePoint3 nunchuckAcc{0, 0, 0};
  float cursorPos[2] = {0, 0};
  ePoint3 stickHistory[5] = {};

  static u8 EnableAllPadGadgets;

 private:
  void choosePlayer();
  bool isNetClient() const;
  bool isLocalPlayerActor() const;
};

// The mask bit that a when clause's message name listens to (first
// substring match, "jumpUp" gives jump); 0 for none.
u32 padButtonOfMessage(const char* name);
// The rotation about Z by the angle in degrees, in the 16-bit angle form.
eQuat rotationAboutZ(float degrees);

extern u32 ePadGadget_ClassID;
