// Spline walkers: gadgets that move their actor along the spline of their
// spline-following base (eSplineBase) on every update.
//
// eSplineWalk advances the base's time by its speed (an eFloatValue, units
// per frame, blendable under the script prefix "speed"), or with useDummy by
// the distance the actor's animation moved it this update. Each update it
// then, in this order:
//   - clamps (isLooped off) or wraps (isLooped) the time and raises
//     "reachedEnd" / "reachedBegin" on every update the condition holds:
//     open, at time 1 / 0; looped, whenever the time went back (a wrap past
//     the end, or any backward step);
//   - drifts sideways toward the hero when targetingRange is above 1 (the
//     lateral offset it computes applies from the next update);
//   - puts the actor at the spline point, on the floor under gravity
//     (useGravity: the actor falls by gravityFactor per frame per frame onto
//     the floor found below it in the world, keeping its height when none is
//     found) or at the point's height plus zOffset;
//   - turns it toward the spline's direction by turningInterpolation of the
//     remaining turn (sideways in strafeMode, pitched along the slope with
//     follow).
//
//   state walk { eSplineWalk walker { useDummy = false; speed = 12; isLooped = false; } }
//   on reachedEnd { walker.speed_set(-12) }
//
// Arc lengths: every length is a sum of chords between the spline's local
// points at 10000 even steps of the time; "generateLookups" (with useLookup)
// keeps the running sums in a table of 10001 entries, and every query
// without the table samples the chords again. L is the length the spline
// data stores (getSplineLength).
//
// eDoubleSplineWalk also turns a second body (a child transform, by default
// "+kon": the animal in front of a cart) toward the spline 300 units ahead
// of the actor.
#pragma once
#include "foundation/eArray.h"
#include "game/world/eSplineBase.h"
#include "script/runtime/eFloatValue.h"

class eSplineWalk : public eSplineBase {
 public:
  E_CLASS(eSplineWalk)
  E_HANDLER()

  static constexpr int kLookupSteps = 10000;  // chords of the table and of sampling
  static constexpr float kIntegrateFloor = 250.0f;  // "integrate" never answers nearer the start
  static constexpr float kSecondBodyAhead = 300.0f;

  eSplineWalk() { speed.set(32.0f); }

  // The base's begin, the actor's messages "setAtPercent", "setAtTime",
  // "setSpline" and "generateLookups" routed here, time 0; with useGravity
  // the actor must have a broadphase box (fatal otherwise).
  void begin(Actor* actor, State* state) override;
  void enter(State*) override { verticalSpeed = 0.0f; }
  void update(eAnimate* anim) override;
  void restart() override;
  bool getStatus(const eString& name, eObject* param) override;

  void setSpeed(float v) { speed.set(v); }
  float getSpeed() { return speed.computeValue(); }

  // ---- Distances (chord sums over the local spline) ----
  // Builds the table; nothing without useLookup.
  void generateLookups();
  // The time at distance d from the start, or from the end: from the table
  // when there is one and it holds the length, else by sampling.
  float getTimeOfGivenDistant(float d, bool fromEnd);
  float getTimeOfGivenDistantFromEnd(float d) { return getTimeOfGivenDistant(d, true); }
  float getTimeOfGivenDistantFromStart(float d) { return getTimeOfGivenDistant(d, false); }
  // The time at the fraction p of the length; the actor steps 5 percent of
  // the way from where it is toward that point.
  void setAtPercent(float p);
  // The fraction of the length at the time: from the table with useLookup
  // (the sampling estimate while the table is not built), else by counting
  // steps of 10 units.
  float getPercent();
  // Time x / L, the actor on its point, distance x.
  void setAtPos(float x);
  // Walks from the distance walked to d (nothing when already within 0.001).
  void setAtDistance(float d);
  // The time nearest to the world point p along the spline's horizontal
  // direction, never within 250 units of the start (the script's "integrate").
  float nearestTime(ePoint3 p);
  // The time at chord distance d from the time; the actor moves at the next update.
  void integrateByMsg(float d);

  // ---- Script procedures ----
  ePoint3 getTangent() { return spline ? spline->derivative(time).normalize() : ePoint3(0, 0, 0); }
  ePoint3 getWorldTangent() { return spline ? spline->getWSDeriv(time) : ePoint3(0, 0, 0); }
  ePoint3 getPos3f() { return spline ? spline->getWSPoint(time) : ePoint3(0, 0, 0); }
  ePoint3 getFloor();
  float getTime() { return time; }
  float getPrevTime() { return prevTime; }
  float getDistance() { return distance; }
  float getSplineLength();

  eFloatValue speed;
  bool disableUpdate = false;
  bool useDummy = true;
  bool useDummyZ = false;
  bool follow = false;
  bool useGravity = true;
  float targetingRange = 0.0f;
  float targetingSpeed = 0.0f;
  float zOffset = 0.0f;
  float gravityFactor = 100.0f;
  float turningInterpolation = 0.2f;
  bool isOnTheFloor = false;
  float verticalSpeed = 0.0f;
  float lateralOffset = 0.0f;
  bool isLooped = true;
  float distance = 0.0f;
  float splineIntegrationFactor = 0.1f;
  bool strafeMode = false;
  bool useWorldSpace = false;
  bool ignoreAnimRate = false;
  bool useLookup = false;
  eArray<float> lookups;  // lookups[i]: chord length from t = 0 to t = i / 10000

 protected:
  // The placement below the world point q under gravity (the actor's local
  // position is q in its parent's frame); step: the actor's own animation step.
  void setFloor(ePoint3 q, float step);

 private:
  // The largest index from 1 up whose table entry is at most g; 0 when none.
  int searchTable(float g) const;
  // The first sample time at which the chord sum from the start (from the
  // end) reaches g.
  float sampleTime(float g, bool fromEnd) const;
  float timeOfLength(float g);
  void facing(const ePoint3& tangent);
};

class eDoubleSplineWalk : public eSplineWalk {
 public:
  E_CLASS(eDoubleSplineWalk)
  E_HANDLER()

  eDoubleSplineWalk() : secondBodyName("+kon") {}

  // The walker's begin; "Transform '%s' not found." without the second body.
  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override {
    eSplineWalk::restart();
    secondTime = 0.0f;
  }

  eString secondBodyName;
  eTransform* secondBody = nullptr;  // not counted
  float secondTime = 0.0f;
};

extern u32 eSplineWalk_ClassID;
extern u32 eDoubleSplineWalk_ClassID;
