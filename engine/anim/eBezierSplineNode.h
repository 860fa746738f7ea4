// eBezierSplineNode: the scene node that carries splines (eSpline3D). Every
// evaluation uses its first spline; further splines only widen the bounds.
// Values are in the node's own space (its parent transform's), or in world
// space through the nearest transform ancestor's world SRP.
//
// Walkers, vehicles and cameras move along it each update:
//
//   float t = 0;
//   ePoint3 at;
//   t = node->integrate(t, speed, at, 0.1f, false);   // chord distance ahead
//   eString passed = node->getNaviPoint(before, t);   // a named knot entered
//   float nearest = node->findNearestPoint(worldPos, 0.1f, false);
//
// integrate wraps its parameters on a looped spline and runs past 1 (or
// below 0) on an open one. Splines are shared, never copied: a clone of the
// node refers to the same eSpline3D objects. A node without splines warns
// once, has an empty box and evaluates to the origin.
#pragma once
#include "engine/anim/eSpline3D.h"
#include "engine/scene/eNode.h"
#include "foundation/eArray.h"
#include "foundation/eBox.h"
#include "foundation/eRef.h"

class eBezierSplineNode : public eNode {
 public:
  E_CLASS(eBezierSplineNode)

  static int _InstanceCount;
  // computeBoxBound has warned about a node without splines.
  static bool _WarnedNoSplines;
  // Gives up bracketing after this many steps (a chord never reached).
  static constexpr int kMaxBracketSteps = 1 << 16;

  // No splines, drawn in pass 3.
  eBezierSplineNode();
  eBezierSplineNode(eBezierSplineNode& source, eCloner& cloner);
  ~eBezierSplineNode() override;

  // The node record, then the spline count and one reference per spline.
  void serialize(eArchive& ar) override;
  // The same splines, shared.
  eObject* clone(eCloner& cloner) override;
  // `[eBezierSplineNode]: "name"<address> / rc: n`
  void dump(std::ostream& os, int indent) override;
  // No geometry: selects no material and sets the node's colour per spline.
  void innerDraw(eDrawContext* dc) override;
  void recomputeSphBound() override;
  // The box of the knot positions of all splines (handles do not count);
  // empty without splines.
  virtual void computeBoxBound(eBox3& box);

  // ---- Evaluation on the first spline ----
  ePoint3 getValue(float t) const;
  ePoint3 derivative(float t) const;
  ePoint3 getWSPoint(float t);
  // The local derivative turned by the world rotation (no scale).
  ePoint3 getWSDeriv(float t);
  // The parameter whose point lies at chord distance |d| from the point at t,
  // forward for d >= 0, backward otherwise; out = that point (local).
  // Distances are in 3D, or in the XY plane when planar. A chord that is
  // never reached (a loop shorter than |d|, a curve that stops growing) ends
  // at the farthest point found.
  float integrate(float t, float d, ePoint3& out, float tol, bool planar) const;
  // The name of the knot entered moving from t0 to t1 (both clamped to
  // [0, 1]), or an empty string.
  eString getNaviPoint(float t0, float t1) const;
  // A parameter in [0, 1] nearest to the world point p along the curve's
  // direction: a bisection on which side of the curve's normal plane p lies
  // (planeMode: its signed distance from that plane; else its distance from
  // the curve point, signed by the side), ending within tol or once the
  // bracket's points are less than 1 apart. Where p lies ahead along several
  // stretches it settles on one of them.
  float findNearestPoint(ePoint3 p, float tol, bool planeMode);

  eSpline3D* getSpline() const { return splines.length() > 0 ? splines[0].get() : nullptr; }

  eArray<eRef<eSpline3D>> splines;

 private:
  const eSRP* worldSRP();
};

extern u32 eBezierSplineNode_ClassID;
