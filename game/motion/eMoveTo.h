// Scripted motion without a physics controller.
//
// eMoveTo flies its actor toward a moving target (the collector of the
// actor's power-up, else the hero, else the camera), aimed moveToZOffset
// above the target's origin in the target's frame. The speed runs from
// initialVelocity to endVelocity over maxTime frames; the actor turns a
// tenth of the way toward its step each update and shrinks (by time, or by
// distance within minDistScale with useDistanceScale). The move ends with
// targetReached when maxTime has passed, when the aim point is within
// notifyDistance, or when the next step would pass it; the actor is not
// moved in that update.
//
// eGoUpAndDown throws its actor up along world Z on a parabola
// (startVelocity, gravity; frames) and raises stopped after maxTime.
//
// computeWorldSRP composes a transform's world SRP from the local SRPs of
// its parent chain, right even before this frame's scene update.
//
//   state Fly { eMoveTo mover { maxTime = 30; } enter { send(mover, "start"); }
//               when (mover.targetReached) { ... } }
#pragma once
#include "foundation/eLinkTable.h"
#include "foundation/eSRP.h"
#include "foundation/natives/Gadget.h"

class Actor;
class eTransform;

// The world SRP of t from the local SRPs of its chain; an Actor or ePivot
// (by exact class) without kInheritTransform ends the chain.
eSRP computeWorldSRP(eTransform* t);

// The power-ups, reached from the motion gadgets; set whole by the power-up
// subsystem. The defaults find none.
struct eMoveToLink {
  // The power-up gadget declared in state, the states it inherits from or
  // those enclosing it (looked up by the mover at begin); null when none.
  Gadget* (*findPowerUp)(Gadget* mover, State* state) = [](Gadget*, State*) -> Gadget* { return nullptr; };
  // The actor that collects that power-up.
  Actor* (*powerUpCollector)(Gadget* powerUp) = [](Gadget*) -> Actor* { return nullptr; };
};
const eMoveToLink& moveToLink();
void setMoveToLink(const eMoveToLink& link);
E_LINK_TABLE(eMoveToLink, moveToLink, setMoveToLink, E_SLOT(findPowerUp), E_SLOT(powerUpCollector));

class eMoveTo : public Gadget {
 public:
  E_CLASS(eMoveTo)
  E_HANDLER()

  bool isReplicable() const override { return false; }
  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;

  void start();
  // One update of dt frames.
  void step(float dt);
  // The collector of the power-up found at begin, else the hero, else the
  // camera.
  eTransform* chooseTarget() const;
  // The shrink weight at distance dist.
  float shrinkWeight(float dist) const;
  // The turn that points the actor's forward (-Y) along the step s.
  static eQuat headingOf(const ePoint3& s, const eQuat& current);

  float maxTime = 50.0f;
  float elapsed = 0.0f;
  float initialVelocity = 100.0f;
  float endVelocity = 0.0f;
  float notifyDistance = 20.0f;
  float initialDistance = 0.0f;
  float moveToZOffset = 50.0f;
  float minDistScale = -1.0f;
  bool useDistanceScale = false;
  bool allowOscilation = true;
  bool active = false;
  bool moved = false;
  Gadget* powerUp = nullptr;  // not owned; found at begin in the begun state

 private:
  void reached();
};

class eGoUpAndDown : public Gadget {
 public:
  E_CLASS(eGoUpAndDown)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;

  void startActivity();
  void step(float dt);

  bool active = false;
  float startVelocity = 30.0f;
  float gravity = -1.0f;
  float elapsed = 0.0f;
  float maxTime = 40.0f;
  ePoint3 startPos{0, 0, 0};
};

extern u32 eMoveTo_ClassID, eGoUpAndDown_ClassID;
