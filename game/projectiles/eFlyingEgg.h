// eFlyingEgg: the gadget inside a thrown projectile actor (an egg, a coin)
// that moves it. Its flight state:
//
//   0 carried   hangs at the thrower's bone; only measures how fast it is
//               carried (the velocity a release starts from)
//   1 released  falls forward along its launch orientation with a z speed
//               going from "startZVelocity" to "endZVelocity" over
//               "releaseTime" frames; then raises "released"
//   2 flying    accelerates up to "maxVelocity"; with "autoTargeting" it
//               bends toward its target while the target's egg-target flag
//               holds; it faces its direction of flight
//   3 waiting   stays until its target's egg-target flag clears, then flies
//
// The projectile's script drives it ("release", "fly", "stop"); the thrower
// feeds it its owner ("eagle"), launch orientation ("orientation") and target
// ("aim_to"). Flying and waiting, a sphere of radius 200 is tested against
// what overlaps its box, leaving the owner out; actors it meets hear "touch",
// and a hit clears the target's egg-target flag.
//
//   state fly { enter { send(flyer, "fly", 0); } if (flyer.anyWorldCollision) goto die; }
#pragma once
#include "engine/scene/collision/eSphereIsectAction.h"
#include "foundation/eQuat.h"
#include "foundation/natives/Gadget.h"

class eALBox;
class eEggTarget;

class eFlyingEgg : public Gadget {
 public:
  E_CLASS(eFlyingEgg)
  E_HANDLER()
  enum { kCarried = 0, kReleased = 1, kFlying = 2, kWaiting = 3 };
  static constexpr float kSphereRadius = 200.0f;

  // The projectile's sphere query: actors it hits hear "touch" from it.
  class SphereIA : public eSphereIsectAction {
   public:
    explicit SphereIA(Actor* egg) : egg(egg) {}
    int isectActor(ePivot* actor) override;
    Actor* egg;
  };

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate* player) override;
  void restart() override;

  void release();
  // Flying at once for 0 or without a target, else waiting for the target.
  void fly(float wait);
  void aimTo(eEggTarget* t);

  int flightState = kCarried;
  eEggTarget* target = nullptr;  // not owned
  eQuat orientation{0, 0, 0, 1};
  float speed = 0.0f;
  float maxVelocity = 400.0f;
  float acceleration = 10.0f;
  float zVelocity = 0.0f;
  float startZVelocity = 400.0f, endZVelocity = 400.0f;
  float extraVelocity = 400.0f;
  float releaseTime = 0.0f;
  float releaseTimeProp = 100.0f;
  float step = 0.0f;
  ePoint3 lastPosition{0, 0, 0};
  ePoint3 velocity{0, 0, 0};
  bool autoTargeting = false;
  float maxDistance = 10000.0f;
  bool collided = false;
  Actor* owner = nullptr;  // not owned
  eALBox* box = nullptr;   // not owned
};

extern u32 eFlyingEgg_ClassID;
