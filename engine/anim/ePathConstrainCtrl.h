// ePathConstrainCtrl: a position controller that places a node on a spline.
// Its percent controller gives the spline parameter for the time (0 at the
// first knot, 1 at the last, not a percentage) and the controller returns
// the point of its path node's first spline there, in the path node's own
// space, unclamped: beyond [0, 1] the curve's straight continuation.
//
//   auto* c = new ePathConstrainCtrl;
//   c->path = splineNode;            // the curve to follow
//   c->percentCtrl = timeToParam;    // eCtrl<float>
//   combined->posCtrl = c;           // usually the position of an eSRPCombineCtrl
//
// The controlled node lands on the curve when its parent space is the path
// node's. A NaN parameter is reported once per run and read as 0; without a
// path or a percent controller the value is the origin. The controller is
// never copied: a cloned transform shares it.
#pragma once
#include "engine/anim/eCtrl.h"
#include "foundation/eRef.h"

class eBezierSplineNode;

class ePathConstrainCtrl : public eCtrl<ePoint3> {
 public:
  E_CLASS(ePathConstrainCtrl)
  using eCtrl<ePoint3>::getValue;

  // The percent value was NaN once already.
  static bool _WarnedNaN;

  // The path, then the percent controller, as references.
  void serialize(eArchive& ar) override;
  // `[ePathConstrainCtrl]: path: "name"<address> / rc: n`
  void dump(std::ostream& os, int indent) override;
  bool isAnimated() override { return true; }
  ePoint3 getValue(float time) override;

  eBezierSplineNode* getPath() const;

  // Released in reverse order: the percent controller, then the path.
  eRef<eBezierSplineNode> path;
  eRef<eCtrl<float>> percentCtrl;
};

extern u32 ePathConstrainCtrl_ClassID;
