// eMultiTargetThrower: the gadget with which an actor (the hero, an enemy, a
// cannon, a multiplayer weapon) shows a projectile of its pool at a bone,
// picks a target among the eEggTargets of the one shared list _Targets and
// throws. The throw talks to the projectile's gadget (eFlyingEgg,
// eWaterBullet) in a fixed order:
//
//   "beLinked"                   when shown at the link bone
//   "eagle"        the actor     at the throw, then
//   "orientation"  a transform   with a direction bone
//   "position"     the link bone with a link bone, not aiming from the camera
//   "aim_to"       the target    (or none), after the target's setBullet
//   "powerL", "powerZ"           with a power arrow: the throw distance, 0
//   "startFly"                   last
//
// "throw" starts the wait: the throw happens at the first update at which
// "waitToThrowTime" frames have passed (0: the next update). Targets are
// searched three ways: in the camera's cone (costs of calculateTargetCost,
// the smallest wins, the earlier on ties), in the player's cone (coneH,
// coneV, scaled by priority) and under the 2D cursor (cannon targets, at most
// 10). A thrower registers with theActorThrowerMgr; the slot it gets is the
// thrower index of every projectile it holds, and network clients replay
// throws through throwActor / detachActor.
//
//   state root { gadget eEggsFactory eggs { ... }
//                gadget eMultiTargetThrower thrower { linkBoneName = "Bip01 R Hand"; waitToThrowTime = 10; } }
//   thrower.showAtBone();  thrower.throw();
//
// Targets add themselves to _Targets at their begin and leave at their end;
// the pooled flag is set by a pool on throwers inside its projectiles.
#pragma once
#include "engine/scene/eScene.h"
#include "foundation/eArray.h"
#include "foundation/eLinkTable.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "script/runtime/gadgets/eActorThrower.h"

class eCollisionMgr;
class eEggTarget;
class eEggsFactory;
class eGroup;
class eNode;
class eObserver;
class ePowerArrowGadget;
class eTransform;
class eTriMesh;

// What the thrower reads of the hero's gadgets (owner: game/hero). Unset:
// no pad gadget is ever found and nothing is ridden.
struct eThrowerHeroLink {
  const eTypeInfo* padType = nullptr;  // the pad gadget class
  // The remote's pointer on the screen, (0.5, 0.5) the centre.
  ePoint3 (*pointer)(Gadget* pad) = [](Gadget*) { return ePoint3(0.5f, 0.5f, 0.0f); };
  // The node the listener's actor rides while linked, else null.
  eNode* (*linkedParent)(Gadget* listener) = [](Gadget*) -> eNode* { return nullptr; };
};
const eThrowerHeroLink& throwerHeroLink();
void setThrowerHeroLink(const eThrowerHeroLink& link);
E_LINK_TABLE(eThrowerHeroLink, throwerHeroLink, setThrowerHeroLink,
             E_SLOT(padType),
             E_SLOT(pointer),
             E_SLOT(linkedParent));

class eMultiTargetThrower : public eActorThrower, public ePostUpdateCallback {
 public:
  E_CLASS(eMultiTargetThrower)
  E_HANDLER()
  static constexpr int kMaxCannonTargets = 10;
  static constexpr float kNoBound = 99999997952.0f;

  static eArray<eEggTarget*> _Targets;  // not owned
  static void addTarget(eEggTarget* target);
  // The last entry takes the removed one's place; the buffer is freed when
  // the list becomes empty.
  static void removeTarget(eEggTarget* target);

  ~eMultiTargetThrower() override;
  bool isReplicable() const override { return false; }
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate* player) override;
  // Lets go of the carried projectile; its pool slot stays taken.
  void restart() override;
  void postUpdate() override;
  // A replayed throw: the actor is attached, thrown and handed out.
  void throwActor(Actor* actor) override;
  // A replayed release: detached, thrower index -2, free in the pool.
  void detachActor(Actor* actor) override;
  // Throws the carried projectile (nothing when none).
  virtual void throwObject();

  void showObjectAtBone();
  void attachObject(Actor* projectile);
  void reparentAll();
  bool enterThrowEntry(eCollisionMgr*& mgr);
  void getNextTarget();
  // The best target for an automatic throw, locking nothing; null when none.
  eEggTarget* getBestTarget();
  void discardTarget();
  void updateActiveTarget();
  void tryToAcquireCannontarget();
  // The index in _Targets of the first candidate under the 2D cursor, or -1.
  int isTargetInsideCannonCursor();
  int findNextTargetInCameraCone(int index, bool useCamera);
  int findNextTargetInPlayerCone();
  // Whether d (from the apex) lies in the cone of facing yaw and polar
  // angle; value is its place in the cone, 0 on the axis.
  bool checkCone(float& value, const ePoint3& d, float yaw, float polar) const;
  // Whether the target may be chosen: enabled, not the thrower's own actor,
  // and its actor and every ancestor visible and enabled.
  bool isCandidate(eEggTarget* target) const;
  eEggTarget* activeTarget() const;

  // ---- Properties ----
  eString gunXformName;
  float linkedBoneLocalOffsetX = 0, linkedBoneLocalOffsetY = 0, linkedBoneLocalOffsetZ = 0;
  Gadget* parentListenerGadget = nullptr;  // not owned
  bool findTargetUsing2DProjection = false;
  float waitToThrowTime = 40.0f;
  float waitToShowTime = 40.0f;
  bool autoTargetSearching = true;
  float coneH = 32.0f, coneV = 40.0f;
  float minStrafeTargetDistance = 2000.0f;
  float minAutoTargetDistance = 1000.0f;
  float maxTargetingDist = 2000.0f;
  bool autoRetarget = false;
  bool multiFactory = false;
  eEggsFactory* factory = nullptr;  // not owned
  bool attachToSceneRoot = false, autoShow = false;
  eString sightArName;
  bool sightEnabled = true;
  bool recalcWorldSRPDuringThrow = false;
  float maxThrowDistant = 2500.0f, minThrowDistant = 762.0f;
  bool useOrientationFromCamera = false, usePositionFromActor = false, enableMultiTargetDisplay = false;
  ePowerArrowGadget* powerArrowGadget = nullptr;  // not owned

  // ---- State ----
  bool pooled = false;  // inside a pool's projectile: its own box is the entry point
  eEggsFactory* pool = nullptr;  // not owned; set at begin
  eTransform* gunXform = nullptr;
  ePoint3 cursor2D{0, 0, 0};
  eTransform* directionBone = nullptr;
  eTransform* linkBone = nullptr;
  bool throwRequested = false;
  float throwTimer = 0, showTimer = 0;
  bool carrying = false;
  eRef<eRefCounter> forwardParam;
  int activeTargetIndex = -1;
  bool hasTarget = false;
  bool cameraCone = true;
  float coneLength = 0;
  eRef<Actor> carried;
  eGroup* throwGroup = nullptr;  // not owned: a child of the link bone or the scene
  Actor* lastThrown = nullptr;  // not owned
  eRef<eNode> sight;
  eArray<eEggTarget*> cannonTargets;  // not owned
  eArray<eRef<eTransform>> cursorXforms;
  Gadget* pad = nullptr;  // not owned
  bool postUpdateRegistered = false;
  eScene* postUpdateScene = nullptr;

 private:
  void sendForward(const eString& name, eObject* sender);
  int forwardToThrown(const eString& name);
  bool areMyEggsReleased();
  void detachSight();
  void showSight(bool on);
  void registerPostUpdate();

 public:
  // The camera aim of useOrientationFromCamera: the transform turned from
  // the gun towards the point under the pointer.
  eRef<eTransform> cameraAim(Actor* projectile);
};

// ePowerArrowGadget: an arrow shown at its actor while a throw is armed; its
// power (frames since "showPowerArrow") sets the throw distance.
class ePowerArrowGadget : public Gadget, public ePostUpdateCallback {
 public:
  E_CLASS(ePowerArrowGadget)
  E_HANDLER()

  ~ePowerArrowGadget() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void postUpdate() override;
  void show(bool on);

  eRef<Actor> arrow;
  float power = 0;
  eScene* postUpdateScene = nullptr;
};

extern u32 eMultiTargetThrower_ClassID;
extern u32 ePowerArrowGadget_ClassID;
