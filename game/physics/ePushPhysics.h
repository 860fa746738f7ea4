// ePushPhysics: the movement physics of a hero's pushing state. The hero
// holds a pushable object (ePushableObject) and every stick movement moves
// hero and object together: pushing it away, dragging it back along the
// object's handle axis, or, for objects that may be turned, walking around
// the object until the hero stands behind it as seen along the stick. A
// walking physics whose pad response is replaced; the frame, the collision
// sweep of the hero's shape and the events stay the base's.
//
// A push runs in three phases:
//   acceptance  the power-up manager's status "canPush" offers each
//               registered object to acceptPushable: the hero faces the
//               object's centre within 30 degrees, stands within 50 of its
//               height and, for objects with handles, at a handle (within
//               sideLimit of sideOffset1 or sideOffset2);
//   correction  the hero is carried to the hold point and turned to the
//               hold rotation over correctionTime frames (one frame at 0);
//   pushing     the stick drives a velocity that friction brakes, held to
//               the handle axis; the object's response and world test decide
//               whether the move is taken; the object stands at the hero's
//               position plus the hold offset.
// The push ends on "detachFromObject", on the object's "detachMe", or when
// the player pulls away or pushes where the object forbids; the hero's
// actor then hears "pushableObjectDetached".
//
//   state root { gadget ePowerUpManager powerUps; ... }
//   state push { gadget ePushPhysics physics; prop physics.correctionTime = 5; ... }
//   if (powerUps.canPush) { physics.link; goto push; }
//
// The actor needs an ePowerUpManager ("need ePowerUpManager..." at begin);
// with no object accepted the gadget walks as eWalkingPhysics.
#pragma once
#include "foundation/angleUnits.h"
#include "game/physics/eWalkingPhysics.h"

class ePushableObject;

class ePushPhysics : public eWalkingPhysics {
 public:
  E_CLASS(ePushPhysics)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void enter(State* entered) override;
  void update(eAnimate* anim) override { eWalkingPhysics::update(anim); }
  void restart() override;
  // The sweep passes through the held object.
  void collisionResponse() override;
  // A pending detach happens after the frame's movement.
  void sendEvents() override;
  ePoint3 padResponse() override;

  // Stores the object (also when refused) and accepts it when the hero may
  // take hold of it; the correction starts with the next update.
  bool acceptPushable(ePushableObject* object);
  // The facing, height and handle test.
  bool canPushObject(float cosLimit);
  // One handle axis (0: local X, 1: local Y) with its two sides.
  bool checkAxis(int axis, bool side1, bool side2, float cosLimit);
  // The hold geometry; the contact point is not used.
  void setRotationAndContactPt(const eQuat& rot, const ePoint3& point);
  void detachPushable();
  float getLocalAngularVel() { return _angularVel * kDegreesPerRadianFromPi; }
  float getLocalLinearVel() { return _wVelocity.length(); }
  bool canDetachByJumping();
  bool isHolding() const { return _pushable && accepted; }

  ePushableObject* _pushable = nullptr;  // not owned
  bool _detachRequested = false;
  eQuat _holdRot{0, 0, 0, 1};
  ePoint3 _woffset{0, 0, 0};
  float _holdDist = 0.0f;
  float _holdAngle = 0.0f;
  ePoint3 _lPushingDir{0, -1, 0};
  ePoint3 _wHoldPoint{0, 0, 0};
  float holdOfs = 60.0f;
  ePoint3 _wVelocity{0, 0, 0};
  float _angularVel = 0.0f;
  ePoint3 _correctionOffset{0, 0, 0};
  eQuat _correctionStartRot{0, 0, 0, 1};
  ePoint3 _correctionDone{0, 0, 0};
  float _correctionTimer = 0.0f;
  float correctionTime = 0.0f;
  bool interpRot = false;
  ePoint3 _wResponseOffset{0, 0, 0};
  bool _pushStarted = false;
  float _stickYaw = 0.0f;
  bool _stickWasActive = false;
  bool _stickYawWrapped = false;
  ePoint3 _wGroundNormal{0, 0, 1};

 private:
  // The last direction of the hold offset, for a zero offset.
  ePoint3 offsetDir{0, -1, 0};
  // The stored object passed acceptance.
  bool accepted = false;
  // The move taken: the hero's end position and velocity, the object placed
  // at the target (at its end point once reached, when toEndPoint).
  ePoint3 takeMove(const ePoint3& move, const ePoint3& heroAt, ePoint3 target, const eQuat& rotation, bool moving,
                   bool toEndPoint);

  // ---- The steps of padResponse while holding (s: the scene step) ----
  // The ground normal under the object, facing up.
  ePoint3 groundUnderObject();
  // Correction: the hero carried to the hold point; the move.
  ePoint3 carryToHoldPoint(float s);
  // The stick: its direction sd in the world, its yaw, length and whether it
  // is pushed.
  void readStick(ePoint3& sd, float& yaw, float& length, bool& active);
  // The yaw, smoothed across the seam at +-pi.
  void smoothStickYaw(float& yaw, float s);
  // Auto-continue: after the first push the object goes on by itself. True
  // when the object took over the push's start ("pushStarted"): no move.
  bool autoContinue(ePoint3& sd, float& length, bool& active, const eQuat& objectRot);
  // Circling the object, at most 2 degrees a frame; the hero's move.
  ePoint3 circleObject(float yaw, bool active, float s);
  // The stick's drive (g) and the slope of the ground n into v.
  void accelerate(ePoint3& v, const ePoint3& n, const ePoint3& sd, float g, bool active, float s);
  // v held to the handle axis; a pull or push the object forbids detaches.
  void holdToHandleAxis(ePoint3& v, const eQuat& objectRot);
  // Friction; it never turns the motion round.
  void brake(ePoint3& v, float s);
  // The developer plot (key toggle 0x5C, page 2).
  void plotPush();
  // The arrow shows the stick's direction.
  void showStickArrow(float yaw, bool active, const eQuat& objectRot);
  // The end point of an animated path: the move ends there.
  void stopAtPathEnd(ePoint3& move);
  // The object's response at its target (_wResponseOffset, the other player
  // considered).
  ePoint3 objectResponseAt(const ePoint3& target, float s);
  // The object's rotation, tilted towards the response r.
  eQuat tiltWithGround(const ePoint3& r);
};

extern u32 ePushPhysics_ClassID;
