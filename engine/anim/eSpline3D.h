// eSpline3D: a piecewise cubic Bezier curve through named knots, evaluated on
// one parameter t from 0 at the first knot to 1 at the last; each of the
// n - 1 segments takes an equal share of t. Paths, vehicles, walkers and
// cameras move along splines that spline nodes (eBezierSplineNode) carry.
//
// Each knot holds the point the curve passes, and the absolute positions of
// its two handles: the out-handle is the second control point of the segment
// that starts at the knot, the in-handle the third of the segment that ends
// there. Beyond its ends the curve goes on as a straight line along the end
// derivative, so callers may step a little past 0 or 1:
//
//   getValue(0) == first pos, getValue(1) == last pos (exactly)
//   getValue(-0.5) == first pos - 0.5 * derivative(0)
//
// A spline whose first and last knots coincide (within 1e-6 per axis) is
// looped; its users then wrap t. `length` is the curve's length in world
// units as stored; users turn distances into parameters with it.
//
// A spline of fewer than two knots has no segment: it evaluates to its one
// knot (or the origin), with a zero derivative, and is not looped.
#pragma once
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/eRefCounter.h"
#include "foundation/eString.h"

struct eSplineKnot {
  ePoint3 pos;
  ePoint3 outHandle;
  ePoint3 inHandle;
  eString name;  // a navigation point's name; may be empty
};

class eSpline3D : public eRefCounter {
 public:
  E_CLASS(eSpline3D)

  static constexpr float kLoopTolerance = 9.99999997e-07f;

  // The knot count, per knot its point, in-handle, out-handle (in this
  // order) and name, then the length.
  void serialize(eArchive& ar) override;

  // The point at t; beyond [0, 1] the straight continuation.
  ePoint3 getValue(float t) const;
  // dP/du of the segment holding t (t clamped to [0, 1], u the segment's own
  // parameter): (n - 1) times smaller than dP/dt.
  ePoint3 derivative(float t) const;
  bool isLooped() const;

  eArray<eSplineKnot> knots;
  float length = 0.0f;

 private:
  // Segment i and its parameter u for t in (0, 1).
  void segment(float t, int& i, float& u) const;
};

extern u32 eSpline3D_ClassID;
