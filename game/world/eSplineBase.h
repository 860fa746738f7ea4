// eSplineBase: a gadget that keeps its actor on a Bezier spline node at a
// parameter t from 0 (first knot) to 1 (last knot). It finds the spline when
// it begins, places the actor at a time, a named knot, the start or the end,
// and answers whether the actor is at the end or has just passed a named
// knot. It never moves the time by itself: the gadgets built on it do.
//
//   placement at t: local position = the spline's point at t (node space);
//   local rotation = the turn about +Z that faces along the derivative.
//
// The spline is found under the actor's parent (skipping parents whose names
// start with "#"): the first spline node whose name starts with that
// ancestor's name, without regard to case; with takeSplineFromCtrl it is the
// path of the actor's path-constrained position controller instead. What
// begin cannot find is fatal, naming the actor.
//
// The character physics' spline extension and the AI's spline walkers build
// on it; the walkers advance the time, this only places and answers.
#pragma once
#include "engine/anim/eBezierSplineNode.h"
#include "foundation/natives/Gadget.h"

class eSplineBase : public Gadget {
 public:
  E_CLASS(eSplineBase)
  E_HANDLER()

  // Finds the configured spline (when useDefaultSpline), then setAtTime(0).
  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  // previous time = time
  void update(eAnimate*) override { prevTime = time; }
  // The configured spline again, at time 0.
  void restart() override;

  // time = previous time = t; with a spline the actor is placed there.
  void setAtTime(float t);
  // The first knot of that name; fatal without spline data or such a knot.
  void setAtNavi(const eString& knot);
  // The placement at the current time, not applied.
  void computeActorPos(ePoint3& position, eQuat& rotation);
  void setActorPosAndRot();
  // The actor's SRP controller movement of this update (the identity without
  // a controller): what the animation moved it by.
  eSRP getRelativeCtrlDelta();
  // The knot passed between the previous time and the time ("" when none).
  eString passedKnot() const;

  eBezierSplineNode* defaultSpline = nullptr;  // not counted
  eRef<eBezierSplineNode> spline;
  float time = 0.0f;
  float prevTime = 0.0f;
  bool useDefaultSpline = true;
  bool takeSplineFromCtrl = false;
};

extern u32 eSplineBase_ClassID;
