// ePushableObject: the gadget of an actor the hero can push, drag or walk
// around (a crate, a statue, a block on a track). It holds the object's
// shape for collision (an upright cylinder of cylinder.r and cylinder.h for
// the hero's hold and the world test, spheres of radius cylinder.r for the
// ground and wall response), its pushing options as script properties, and
// its own small physics: it slides down slopes under `gravity`, falls where
// it has no ground, rides along on moving ground (translation only) and
// stays out of walls. While a push physics holds it (`linked`), that physics
// moves it every frame through computeResponse, checkWorldCollision and
// setPosRot; otherwise it moves by itself.
//
// At begin the actor leaves its parent's transform: local and world
// transforms are equal from then on, and the start position is settled on
// the ground below. With takeEndPtFromAnim the object's own physics is off
// and its parent's animation (an eSRPCombineCtrl) gives the end point where
// pushing stops.
//
//   actor Crate {
//     gadget ePushableObject pushable;
//     prop pushable.numHandles = 2;
//     prop pushable.gravity = 2;
//     ... pushable.register;          // the heroes' power-up managers list it
//   }
//
// The actor needs a broadphase box ("Unable to create eALBox..." at begin);
// the heroes find the object through their ePowerUpManager.
#pragma once
#include "foundation/eSRP.h"
#include "game/collision/eSphereResponseIA.h"
#include "foundation/natives/Gadget.h"

// v scaled to unit length; a zero v gives the last direction seen (kept in
// last), so that a motion that stopped keeps its direction.
ePoint3 unitKeep(const ePoint3& v, ePoint3& last);

class eGeometry;
class eTransform;
class ePowerUpManager;
class ePushPhysics;

class ePushableObject : public Gadget, public eResponseItemProcessor {
 public:
  E_CLASS(ePushableObject)
  E_HANDLER()
  static constexpr int kPlayers = 4;

  ePushableObject();
  ~ePushableObject() override;

  void begin(Actor* actor, State* state) override;
  // The object's own physics, once per update step.
  void update(eAnimate* anim) override;
  void restart() override;
  // A contact of the flag sweep: walls and, while pushed, the edge it
  // slips over.
  void processResponseItem(eResponseItem* item) override;

  // ---- What the push physics calls ----
  void linkedToPhysics(ePushPhysics* physics);
  void unlinkedFromPhysics();
  // Stored; "startSnd" / "endSnd" when it changes.
  void setPushing(bool on);
  // A hero walking towards the object may take hold of it: the physics
  // learns the facing rotation and the contact point.
  bool checkHeroAlignment(Actor* hero, ePushPhysics* physics);
  // Fits the object's base at position to the world (walls, the floor within
  // cylinder.r below or above, each call moving it at most
  // max(|velocity|, 3) x step); returns the response, its z raised by
  // cylinder.r when there was one.
  ePoint3 computeResponse(ePoint3& position, Actor* ignore, float step, const ePoint3& velocity);
  // Whether the cylinder, standing 120 above position + offset, touches
  // anything but `ignore`.
  bool checkWorldCollision(ePoint3 position, ePoint3 offset, Actor* ignore);
  // The script's test: a sphere of radiusCollision offsetCollisionZ above
  // the object, against the level and the actors' collision gadgets.
  bool checkWorldCollisionP();
  void setPosRot(const ePoint3& position, const eQuat& rotation);
  float getDistFromInitialPosTo(const ePoint3& p) const;
  float getDistFromInitialPosToEndPt() const { return getDistFromInitialPosTo(endPt); }
  // The messages "register", "unregister", "detachMe", "putAtEndPt".
  void registerWithManagers();
  void unregisterFromManagers();
  void detachMe();
  void putAtEndPt();

  bool isWallResponse() { return wallResponse; }
  bool isEndPtReached() { return endPtReached; }
  bool isFalling() { return falling; }
  bool isFallVertical() { return fallVertical; }
  bool isStable() { return stable; }
  bool isSide2Choosen() { return side2Chosen; }
  void resetPrevGeo() { prevGeo = nullptr; }

  float cylinderR = 100.0f;
  float cylinderH = 100.0f;
  float sideLimit = 15.0f;
  float sideOffset1 = 0.0f;
  float sideOffset2 = 0.0f;
  bool side2Chosen = false;
  int numHandles = 0;
  bool canPush = true;
  bool canDrag = true;
  bool canRotate = false;
  bool canBeLinked = true;
  bool pushing = false;
  bool linked = false;
  bool wallResponse = false;
  bool falling = false;
  bool fallVertical = false;
  eString arrowName;
  eTransform* arrowXform = nullptr;  // not owned
  ePowerUpManager* powerUpManagers[kPlayers] = {};  // not owned
  eQuat initialRotation{0, 0, 0, 1};
  ePushPhysics* linkedPhysics = nullptr;  // not owned
  bool canDetachByJumping = false;
  bool takeEndPtFromAnim = false;
  bool copyAnimationFromProxy = false;
  bool endPtReached = false;
  bool autoContinue = false;
  ePoint3 endPt{0, 0, 0};
  float holdOfs = 0.0f;
  bool disableMoving = false;
  ePoint3 velocity{0, 0, 0};  // units per scene frame
  float gravity = 0.0f;
  bool stable = false;  // never set
  eGeometry* prevGeo = nullptr;  // not owned
  ePoint3 prevGeoPos{0, 0, 0};
  bool doNotInheritParentPos = false;
  bool noGround = false;
  ePoint3 groundNormal{0, 0, 0};
  float radiusCollision = 70.0f;
  float offsetCollisionZ = 120.0f;

 private:
  void settleAtStart();
  void takeEndPointFromParent();
  void hideArrow();
  // The ground geometry under the object, after the probe; the platform it
  // stood on moves it.
  void followGround(eGeometry* ground);
  void updatePosFromLinkedObject();
};

extern u32 ePushableObject_ClassID;
