// eWaterBullet: the gadget of a short-lived projectile (a water drop, a
// thrown glove) that a thrower launches with the usual messages ("eagle",
// "orientation", "aim_to") and a single "start". It flies along its
// orientation, slowing from "initialVelocity" to "endVelocity" over
// "liveTime" frames, optionally homing on its target or following a spline,
// and ends with one event to its own actor:
//
//   "finished"      its life is over, or it met the world
//   "actorContact"  it met an actor (a glove: a player's body)
//   "anyContact"    any contact of the world test, before either of the above
//
// The world test sweeps a sphere ("radius", centre raised by "zOffset")
// along the move: n = ceil(|move| / (1.8 radius)) clamped to 1 .. 3, tested
// at the n + 1 centres move / n, 2 move / n, ... ahead (sweepCentres); a hit
// keeps the bullet where it was that update. A zero radius or a zero move
// takes the largest and the smallest count, a zero "liveTime" flies at the
// end speed: nothing divides by zero. With "useTraceLineCollisions" a
// segment is traced instead and the move is cut at the contact.
//
// eGloveBullet first tests the players' bodies (an upright cylinder of
// radius + 30 from z - radius to z + 115 + radius around each player but the
// owner), at as many centres as the move needs, at most kMaxGloveSteps.
//
//   state root { gadget eWaterBullet drop { initialVelocity = 60; liveTime = 30; radius = 20; } }
//   ... "start"; when (finished) { hide(); }
#pragma once
#include "engine/scene/collision/eSphereIsectAction.h"
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "foundation/natives/Gadget.h"
#include "game/projectiles/eEggTarget.h"

class eBezierSplineNode;

// A sphere query that also breaks what it touches: a hit geometry whose
// surface is DESTROYABLE gets "destroy" from the notifier actor; EARWALK
// meshes are passed; actorHit tells whether an actor was among the hits.
class eBulletSphereIsectAction : public eSphereIsectAction {
 public:
  int isectActor(ePivot* actor) override;
  int isectMesh(eTriMesh* mesh) override;
  int isectCylNode(eCylNode* node) override;
  int processMesh(eTriMesh* mesh) override;

  bool actorHit = false;

 private:
  void destroyIfHit(eGeometry* geo, bool hit);
};

class eWaterBullet : public Gadget {
 public:
  E_CLASS(eWaterBullet)
  E_HANDLER()
  static constexpr int kMaxSteps = 3;

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override { return Gadget::getStatus(name, param); }
  void update(eAnimate* player) override;
  void restart() override { active = false; }

  // The move actually made from p: the whole move, a shorter one, or none.
  virtual ePoint3 collisionCheck(ePoint3 position, ePoint3 move);

  void start();
  // The rotation turning the forward axis (minus Y) onto d; the identity for
  // a zero vector.
  static eQuat computeRotation(const ePoint3& d);
  // Sub-steps of a sweep: ceil(length / (1.8 radius)) within 1 .. maxSteps;
  // maxSteps for a radius that is not positive.
  static int sweepSteps(float length, float radius, int maxSteps);
  // The n + 1 centres of a sweep from c: c + k move / n for k = 1 .. n + 1,
  // added up step by step. out has room for n + 1 points.
  static void sweepCentres(ePoint3 c, const ePoint3& move, int n, ePoint3* out);
  // Plain message to the own actor, then inactive.
  void sendDieNotify(const char* event);

  eEggTarget* target = nullptr;  // not owned
  eQuat orientation{0, 0, 0, 1};
  float speed = 0;
  float initialVelocity = 100.0f;
  float endVelocity = 0.0f;
  float liveTime = 50.0f;
  float time = 0;
  bool active = false;
  bool enableRotation = false;
  Actor* owner = nullptr;  // not owned
  float radius = 40.0f;
  float zOffset = 0.0f;
  bool autoTargeting = false;
  bool autoTargetingAtStart = false;
  bool aimedAtStart = false;
  bool align = true;
  eBezierSplineNode* spline = nullptr;  // not owned
  eString splineName;
  bool splineMode = false;
  float splineParam = 0;
  bool useTraceLineCollisions = false;
  bool setProcessAllCheckers = true;
};

class eGloveBullet : public eWaterBullet {
 public:
  E_CLASS(eGloveBullet)
  static constexpr int kMaxGloveSteps = 64;
  // Players first, then the world.
  ePoint3 collisionCheck(ePoint3 position, ePoint3 move) override;
  // Whether a sphere centred at c reaches the player at p.
  bool touches(const ePoint3& c, const ePoint3& p) const;
};

// A target of water bullets: an eEggTarget of its own class.
class eWaterTarget : public eEggTarget {
 public:
  E_CLASS(eWaterTarget)
  E_HANDLER()
};

// A target that remembers the glove aimed at it.
class eGloveTarget : public eWaterTarget {
 public:
  E_CLASS(eGloveTarget)
  void restart() override {
    eEggTarget::restart();
    bullet = nullptr;
  }
  void setBullet(Actor* a) override { bullet = a; }
  Actor* getBullet() override { return bullet; }

  Actor* bullet = nullptr;  // not owned
};

extern u32 eWaterBullet_ClassID;
extern u32 eGloveBullet_ClassID;
extern u32 eWaterTarget_ClassID;
extern u32 eGloveTarget_ClassID;
