// eScorpionAttack: one scorpion of a swarm. The swarm's owner is the owner
// of the actor that the last "eagle" message named. On "start" the scorpion
// joins the class-wide list scorpionsOnScene and runs: every update it
// steps along its steering direction, is pushed horizontally out of what it
// bumps into (one shared sphere query, radius 48), raises "die" while it
// touches lava, killing water or hurting ground or objects, turns its body
// toward its direction, looks for the nearest player it can reach (never
// the owner nor the owner's pair; nearer than 1500, less than 400 above,
// nothing within 390 on a 400-long sight line) and speeds up toward it, or
// slows down toward a home point behind it. Through the list each running
// scorpion keeps apart from, drifts toward and lines up with the others.
//
//   actor Skorpion { state run { eScorpionAttack legs { speed = 18; }
//     enter { send(self, "eagle", thrower); send(legs, "start"); }  on die { ... } } }
//
// "stop" takes the first entry of the actor out of the list; restart of any
// scorpion empties the whole list; destruction takes every entry of the
// actor out, so no dead actor stays listed. Without an owner (no
// "eagle" yet) the scorpion starts along its own forward axis and pairs
// with nobody. Forward is the actor's local -Y.
#pragma once
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "foundation/natives/Gadget.h"

class eSphereResponseIA;

class eScorpionAttack : public Gadget {
 public:
  E_CLASS(eScorpionAttack)
  E_HANDLER()
  static constexpr float kMaxTargetDistance = 1500.0f;
  static constexpr float kMaxTargetHeight = 400.0f;
  static constexpr float kSightLength = 400.0f;
  static constexpr float kSightClear = 390.0f;
  static constexpr float kSphereRadius = 48.0f;

  ~eScorpionAttack() override;
  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;
  bool getStatus(const eString& name, eObject* param) override;
  bool isReplicable() const override { return false; }

  void start();
  void stop();
  // The nearest reachable player: its world position into out.
  bool findTarget(ePoint3& out);
  // The flock terms of the actor against the others listed.
  void flockTerms(ePoint3& separation, ePoint3& cohesion, ePoint3& alignment) const;

  bool _running = false;
  ePoint3 _direction{0, 0, 0};
  float speed = 20.0f;
  float _rate = 0.5f;
  Actor* _owner = nullptr;  // not counted
  ePoint3 _homePoint{0, 0, 0};
  bool _isTarget = false;
  Actor* _listedActor = nullptr;  // the actor "start" listed, for the destructor; not counted

  static eArray<Actor*> scorpionsOnScene;
  static eSphereResponseIA& _ia();

 private:
  static int eagleHandler(eObject* self, eMsg* msg);
  void leaveList(bool everyEntry);
};

// The facing of a direction: a yaw about +Z that points -Y along its
// horizontal part, then (unless it is nearly vertical) a pitch about the
// turned X axis; both quantised to 1/65536 of a turn.
eQuat scorpionFacing(const ePoint3& direction);

extern u32 eScorpionAttack_ClassID;
