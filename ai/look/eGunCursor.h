// eGunCursor: the weapon of the first-person shooting sequences. At begin it
// clones the weapon archive (weaponArName, "DorvoGun"), hangs it under a
// pivot ("DorvoGunPivot") in an eAlternativeProjection under the player's
// camera (its own field of view fovY, the depth buffer cleared first, so the
// gun never sinks into the scene), and each update turns the pivot to where
// the remote points:
//
//   u = lo.x + px (hi.x - lo.x)        v = 1 - (lo.y + py (hi.y - lo.y))
//   yaw = cursorX u + cursorOffsetX    pitch = cursorY v + cursorOffsetY
//   rotation = angleQuat(x, pitch) * angleQuat(y, yaw)
//
// with (px, py) the pointer of the state's ePadGadget (u = v = 0.5 while
// isEnabled is off). Neither u nor v is clamped.
//
//   state aim { ePadGadget pad; eGunCursor gun { isEnabled = true; } }
//
// The actor must be a player with a camera and its state must hold an
// ePadGadget; either missing stops the game with a gadget error. end takes
// the pivot and the projection node away from the camera again; the gun
// itself stays with the gadget until it is destroyed.
#pragma once
#include "engine/scene/ePivot.h"
#include "foundation/natives/Gadget.h"

class eAlternativeProjection;
class eObserver;
class ePadGadget;

class eGunCursor : public Gadget {
 public:
  E_CLASS(eGunCursor)
  E_HANDLER()

  static constexpr const char* kGunName = "DorvoGun";
  static constexpr const char* kPivotName = "DorvoGunPivot";
  static constexpr const char* kProjectionName = "eAlternativeProjection for eGunCursor";

  ~eGunCursor() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override {}
  // The projection, pivot and gun under the camera (begin without the pad).
  void build(eObserver* camera);

  eNode* getGun() { return gun; }
  // The stack forms: (x, y, z) with z on top; four floats in property order.
  Cell* setPivotPosT(Cell* top);
  Cell* setCursorValuesT(Cell* top);
  void setPivotPos(const ePoint3& p);
  void setCursorValues(float x, float offsetX, float y, float offsetY);
  // The pivot's rotation for the pointer at (px, py) (ignored while disabled).
  eQuat aim(float px, float py) const;

  eRef<ePivot> gunPivot;
  eRef<eNode> gun;
  eRef<eAlternativeProjection> projection;  // attached to the camera from begin to end
  ePadGadget* pad = nullptr;
  eString weaponArName{"crossBow.ar"};
  float fovY = 35.0f;
  float cursorX = 90.0f;
  float cursorOffsetX = -65.0f;
  float cursorY = -40.0f;
  float cursorOffsetY = 5.0f;
  float scaleLoX = 0.0f, scaleLoY = 0.0f;
  float scaleHiX = 1.0f, scaleHiY = 1.0f;
  bool isEnabled = false;
};

extern u32 eGunCursor_ClassID;
