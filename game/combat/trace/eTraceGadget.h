// eTraceGadget: an actor's script casts a line from one of its bones and asks
// what it met: any surface ("isAnyPoint", the highest hit at or below the
// end's height), a water surface ("isWaterPoint"), anything at all
// ("isCollision"); and whether the straight line from the actor to a
// transform is free ("canTraceTo").
//
//   state Aim { eTraceGadget eye { startPoint = "Bip01 Head"; traceAxsis = 3;
//                                  clampTraceToTargetDistant = true; }
//               enter { send(eye, "trace", 800); }
//               if (eye.isCollision) ... }
//
// "trace" L casts from the start bone: straight up L (traceAxsis -1), or L
// along one of the bone's local axes (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z;
// other values a zero-length line). With a hero: interpolationFactorAtStart
// > 0 aims the end at the hero, autotargetingZ aims only its height,
// clampTraceToTargetDistant shortens the line to the hero's distance and
// excludeHero leaves the hero out (from then on). targetZOffset is added to
// the target heights.
//
// Both tests see what overlaps the actor's broadphase box; "canTraceTo"
// warns when its target lies outside that box (a wall beyond it is not seen).
#pragma once
#include "foundation/natives/Gadget.h"
#include "game/collision/checkers.h"

class eNode;
class eTransform;

class eTraceGadget : public Gadget {
 public:
  E_CLASS(eTraceGadget)
  E_HANDLER()
  static constexpr u32 kWater = 0x10000000;

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;

  void trace(float length);
  bool canTraceTo(eTransform* target);
  // The end point "trace" L would use (steps 2 to 7 of the cast).
  ePoint3 traceEnd(const ePoint3& start, float length) const;

  eFreeDirTrace tracer;
  eNode* startNode = nullptr;  // not owned; the actor by default
  float traceAxsis = -1.0f;
  float targetZOffset = 0.0f;
  bool autotargetingZ = false;
  bool excludeHero = false;
  bool clampTraceToTargetDistant = false;
  float interpolationFactorAtStart = 0.0f;

 private:
  void runFrom(const ePoint3& from, const ePoint3& to);
};

extern u32 eTraceGadget_ClassID;
