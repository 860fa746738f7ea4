// eAttackSphere: makes a hero's blow land. It sits in the hero's attack
// states, follows one bone and, while the hero's eEnemyKiller attacks inside
// its window, sweeps a sphere from where the bone was at the last update to
// where it is now, in at most four samples (ceil(d / R) steps, 1 to 3, and
// both ends), over everything that overlaps the hero's broadphase box:
//
//   enemy actors that asked for attack messages get "attacked_by_derid" with
//     the attack type (their eZubKiller decides whether it counts);
//   actors' collision gadgets hit are marked as hit by an attack (flag 2);
//   destroyable geometry gets "destroy";
//   forest trees hear of the contact (replicated from a network server);
//   a head-on hit on the static world (contact normal . hero forward below
//     -0.6, with allowBreakMsg) breaks the attack, unless an actor was hit
//     in the same sample.
//
// The first sample that hits anything ends the sweep. The hero's script hears
// "enemyContact" at most once per entry of the state, and "breakAttack".
//
//   state Punch { gadget eAttackSphere fist { bone = "Bip01 R Hand"; sphere.R = 20; } }
//
// A radius of 0 (the default) or less tests the current place only. The hero
// must carry an eEnemyKiller (refused at begin). The forest list _Forests is
// collected from the scene at the first begin and freed when the last sphere
// ends; peers of a network game collect it in the same traversal order, and a
// replayed contact that names no listed forest is refused with a message.
#pragma once
#include "engine/scene/collision/eSphereIsectAction.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eArray.h"
#include "foundation/natives/Gadget.h"

class eAttackSphere;
class eEnemyKiller;
class eForest;

class eZubAttackIsectAction : public eSphereIsectAction {
 public:
  int hit(const ePoint3& point, eGeometry* geo, int triangle, ePlane& plane) override;
  int hit(const ePoint3& point) override;
  int isectMesh(eTriMesh* mesh) override;
  int isectActor(ePivot* actor) override;
  int isectCylNode(eCylNode* node) override;
  int isectSphNode(eSphNode* node) override;
  int isectForest(eForest* forest) override;
  int isectForestTree(eForest* forest, int tree) override;
  int isectCylinderChecker(eCollisionCylinder* c) override;
  int isectSphereChecker(eCollisionSphere* c) override;
  int processNode(eNode* node) override;
  // A contact on the static world this head-on breaks the attack.
  static bool breaks(const ePoint3& contactNormal, const ePoint3& heroForward) {
    return contactNormal % heroForward < -0.6f;
  }

  int attackType = 0;
  bool breakHit = false;
  bool allowBreak = false;
  bool meshHit = false;
  bool responseHit = false;
  bool destroyHit = false;
  ePoint3 contactNormal{0, 0, 0};
  ePoint3 heroForward{0, -1, 0};
  eForest* forest = nullptr;
  int treeIndex = 0;
  bool heroTouched = false;
  eAttackSphere* sphere = nullptr;

 private:
  // After a node's own test: forest contact, destroy or break.
  void afterNodeHit(eNode* node);
  // A collision gadget overlapped: marked, and noted when it answers the hero.
  int checker(eRefCounter* gadget, bool overlap, bool heroResponse);
  int actorDepth = 0;  // inside an actor being tested
};

class eAttackSphere : public Gadget {
 public:
  E_CLASS(eAttackSphere)
  E_HANDLER()
  static constexpr int kMaxForests = 256, kMaxTrees = 128;

  // Appends every forest of a subtree to _Forests.
  class ForestCollector : public eTraverseAction {
   public:
    int action(eNode* node) override;
  };

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void enter(State*) override { contactSent = false; }
  void update(eAnimate* player) override;
  // A replayed forest contact: code tree + forest index x 128, a point.
  int dispatch(int code, eObject* param) override;

  // One sweep (see the header); the number of samples tested.
  int checkEnemies();
  // The samples a sweep over distance d takes with radius r: ceil(d / r)
  // clamped to 1 .. 3, plus one.
  static int sampleCount(float distance, float r);
  void notifyForestContact(eForest* forest, int tree, const ePoint3& point);

  eEnemyKiller* killer = nullptr;  // not owned
  eTransform* boneNode = nullptr;  // not owned
  float radius = 0.0f;
  bool contactSent = false;
  bool scale = false;
  ePoint3 localOffset{0, 0, 0};
  bool allowBreakMsg = false;
  eString bone;

  static int _BeginCount;
  static eArray<eForest*> _Forests;
};

extern u32 eAttackSphere_ClassID;
