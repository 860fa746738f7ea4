// eSphereBasedPhysics: moves its actor as a ball. It falls under gravity,
// sweeps a collision sphere along each update's path, bounces off what it
// meets with restitution and friction, rolls visibly while it moves, splashes
// into water, sinks, comes back up and bobs, and tells the actor's script:
//
//   splash          touched water while not in it (a handler's "stop" ends
//                   the update at once; the body is then still not in water)
//   finishedPhysic  came to rest at a contact; the gadget has stopped itself
//   contact         an update ended with a contact (with notifyContact)
//   fallInInfinity  falls faster than 200 units a frame (every such update)
//
//   state Fly { gadget eSphereBasedPhysics body { radius = 16; coeffRestitution = 0.3; } }
//   body->setForceVector(v); sendv(body, "start");      // what a thrower does
//
// One update (Δ = the current scene's animation delta, in frames):
//   - n = trunc((numQuants + 0.1) Δ) substeps (at least 1) of h = Δ / n, each
//     calcLoads then integrate (the five virtual hooks let the throwables
//     replace the step, the collision response and the idle test);
//   - the path from the old position is swept in steps of 1.5 radius through
//     the one shared sphere query, stopping at the first step with a response;
//     a path longer than 1000 is not swept (a console line), nor is anything
//     swept with a radius of 0 or less;
//   - a contact reflects the velocity with restitution, slows the sliding by
//     friction (never reversing it), damps it and asks testIdleCondition;
//   - in water the body sinks, rises and bobs on the surface;
//   - the actor rolls about the last contact's axis, quantised to 1/65536 of
//     a turn (a head-on contact leaves no axis: no roll).
// The gadget writes the actor's local position and rotation; restart turns
// the actor's SRP inheritance off, so they are world values.
#pragma once
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "foundation/natives/Gadget.h"

class eSphereResponseIA;

class eSphereBasedPhysics : public Gadget {
 public:
  E_CLASS(eSphereBasedPhysics)
  E_HANDLER()

  static constexpr float kSweepLimit = 1000.0f;  // longer paths are not swept
  static constexpr float kContact = 0.0001f;     // a longer response is a contact
  static constexpr float kFallLimit = -200.0f;   // fallInInfinity below this vertical speed

  void begin(Actor* actor, State* state) override;
  // Fatal "need eALBox..." for an actor without a broadphase box (checked
  // here, not at begin: a pool's projectiles get theirs after they begin).
  void update(eAnimate* player) override;
  // At rest, inactive, dry, with a random roll axis (three draws: z, y, x).
  void restart() override;
  void serialize(eArchive&) override {}
  bool isReplicable() const override { return true; }

  // ---- Hooks of the update, in slot order ----
  virtual void setForceVector(ePoint3 v) { _velocity = v; }
  // Before substep i of n: fraction = (i + 1) / n, h the substep's length.
  virtual void calcLoads(float /*fraction*/, float /*h*/, int /*n*/) {}
  // Gravity on the velocity, then the position moved by the new velocity.
  virtual ePoint3 integrate(ePoint3 position, float h);
  // Once per update with a contact, after the velocity response.
  virtual void responseCollision(ePoint3 /*response*/, ePoint3 /*position*/) {}
  virtual bool testIdleCondition() { return _velocity.length() < 1.0f; }

  // The sphere query every sphere body shares (made on first use).
  static eSphereResponseIA& ia();
  // The roll r of the angle (degrees) about the unit axis, in 1/65536 of a
  // turn; the identity for a zero axis.
  static eQuat rollQuat(const ePoint3& axis, float degrees);
  // Sends the event (a plain eMsg) to the actor, the gadget as sender.
  void raise(const char* event);

  // ---- Properties ----
  int numQuants = 8;
  float radius = 32.0f;
  bool notifyContact = false;
  float gravityFactor = 2.0f;
  float displacementFactor = 2.4f;
  bool enableRotation = true;
  float dumpFactor = 0.6f;
  ePoint3 collisionOffset{0, 0, 0};
  float coeffRestitution = 0.5f;
  float frictionImpulse = 0.08f;

  // ---- State ----
  ePoint3 _velocity{0, 0, 0};
  ePoint3 _rollAxis{0, 0, 0};
  float _rollAngle = 0.0f;  // degrees since the last contact
  eQuat _contactRotation = eQuat::identityQuat;
  bool _inWater = false;
  bool _active = false;
  bool _floating = false;
  float _bobPhase = 0.0f;  // degrees
  float _waterLevel = 0.0f;
  float _spinFactor = 1.0f;
  float rotationAttenuation = 0.3f;
  float rotationEnergyLoss = 0.0f;
  bool _inContact = false;

 protected:
  // The path P0 -> P1 swept; the response (zero when none) and whether water
  // was touched. P becomes where the sweep stopped (P0 when it was skipped).
  ePoint3 sweep(const ePoint3& P0, const ePoint3& P1, ePoint3& P, bool& touchedWater);
  // The velocity response to the contact's response R at P: restitution,
  // friction, the hook, damping.
  void respond(const ePoint3& R, const ePoint3& P);
  void moveActor(const ePoint3& p);
};

extern u32 eSphereBasedPhysics_ClassID;
