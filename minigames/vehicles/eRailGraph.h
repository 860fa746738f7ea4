// eRailGraph: the rails of the rail-cart race as a graph of segments, and one
// cart's position on it. Level designers draw the rails as the subsplines of
// one eBezierSplineNode: a main line and side tracks whose first or last knot
// lies on a knot of another subspline. Building splits the lines at those
// knots into segments joined by way codes; moving follows the segments by a
// signed distance and picks left, straight or right at every junction:
//
//   eRailGraph g;
//   g.begin("spline_wagonik");      // fatal without the node or its subsplines
//   g.restart();                    // segment 0, time 0, forward
//   g.update(speed * dt, steer);    // steer -1 left, 0 straight, +1 right
//   ePoint3 at = g.getPoint(), dir = g.getTangent();
//
// A way code names the segment a cart enters on leaving an end: -1 none,
// else the segment's index in its low six bits, with kAtEnd set when the cart
// enters it at its `end` (moving towards smaller spline time). Six bits hold
// at most 64 segments, so a node that would make more is refused by name.
// Points are in the node's own space. Left and right are seen from above
// (+Z) facing the direction of travel.
#pragma once
#include <iosfwd>

#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/eString.h"

class eBezierSplineNode;
class eSpline3D;

struct eRailEnd {
  int vert = -1;                 // its own vertex in eRailGraph::verts
  int ways[3] = {-1, -1, -1};    // left, straight, right on leaving here
  float time = 0.0f;             // subspline time of the end
  int knot = 0;                  // knot index within the subspline
};

struct eRailSeg {
  eRailEnd bgn;  // the end at the smaller time
  eRailEnd end;  // the end at the larger time
  int spl = 0;   // subspline index
};

struct eRailState {
  int segId = 0;
  float time = 0.0f;
  int sign = 1;  // +1 when a positive distance raises the time
};

// "knot= k, ways=( a, b, c)": the end as the graph dump shows it.
std::ostream& operator<<(std::ostream& os, const eRailEnd& e);

class eRailGraph {
 public:
  static constexpr int kAtEnd = 0x40;
  static constexpr int kIndexMask = 0x3F;
  static constexpr int kMaxSegs = 64;
  static constexpr int kMaxPasses = 10;
  static constexpr float kMaxStep = 250.0f;
  static constexpr float kSnapTolerance = 5.0f;
  static constexpr float kKnotTolerance = 1.0f;

  eRailGraph() = default;
  eRailGraph(const eRailGraph&) = delete;
  eRailGraph& operator=(const eRailGraph&) = delete;

  // ---- Building ----
  // Builds from the spline node of that name in the current scene. A second
  // call builds afresh.
  void begin(const char* name);
  // Builds from a node at hand (begin's steps after the look-up).
  void build(eBezierSplineNode* node, const char* name);
  // testGraph() then setInitialState().
  void restart();

  // ---- Moving ----
  // Moves `state` by d in steps of at most kMaxStep; way -1 left, 0
  // straight, +1 right at junctions. A distance that is not a finite number
  // moves nothing (warned once). Sets `atDeadEnd`.
  void update(float d, int way);
  // Moves any state by d (at most kMaxPasses segment changes); true when the
  // move ran into a dead end, where the state stops short of it.
  bool solve(eRailState& s, float d, int way) const;
  void computeTangent(int way);
  void setInitialState() { setTimeAndZeroSeg(0.0f); }
  void setTimeAndZeroSeg(float t);

  ePoint3 getPoint() const { return getRawPoint(state); }
  ePoint3 getRawPoint(const eRailState& s) const;
  float getTime() const { return state.time; }
  // Whether `state` lies on the main line (subspline 0) rather than on a
  // side track, whose spline times are its own.
  bool onMainLine() const { return segs.length() > 0 && segs[state.segId].spl == 0; }
  ePoint3 getTangent() const { return tangent; }
  // The subspline of segment 0 (the main line), or null before building.
  eSpline3D* mainSpline() const;

  // ---- Building steps ----
  void snapSubSplines();
  static void snapKnots(eSpline3D* a, eSpline3D* b);
  static void snapPts(ePoint3& p, ePoint3& q, float tol);
  void testConnectivity();
  static void findFirstAndLastIdxInSpl(int& first, const ePoint3& p, int& last, const ePoint3& q, eSpline3D* s);
  int addVert(const ePoint3& p);
  int findInnerPtIdxInSeg(const eRailSeg& seg, const ePoint3& p) const;
  int findEndingPtIdxInSeg(const eRailSeg& seg, const ePoint3& p) const;
  int findSegIdxBySplAndKnot(int spl, int knot) const;
  void breakSeg(int segId, int knot, const ePoint3& pt, eRailEnd& branchEnd, const ePoint3& dir, int way);
  void attachWay(int segId, int knot, const ePoint3& pt, eRailEnd& branchEnd, const ePoint3& dir, int way);

  // ---- Debugging ----
  void dumpGraph(const char* title);
  // Draws and dumps the graph while bit 5 of theTrash's mode is set.
  void testGraph();
  // Nothing is drawn here: the collector only is locked and unlocked while
  // bit `bit` of its mode is set.
  void draw(int bit, float width);
  void drawSeg(const eRailSeg& seg, bool selected);
  void drawEnd(const eRailEnd& end, eSpline3D* spline, bool selected);

  eBezierSplineNode* splineNode = nullptr;  // not owned
  float tangentDist = 100.0f;
  eArray<eRailSeg> segs;
  eArray<ePoint3> verts;
  eRailState state;
  ePoint3 tangent{1, 0, 0};
  // The last update ran into a dead end: `state` stopped short of it.
  bool atDeadEnd = false;

 private:
  eSpline3D* splineOf(int spl) const;
  int knotCount(int spl) const;
  // Refuses a graph that would outgrow the way codes.
  void checkRoom() const;
  void appendSeg(const eRailSeg& seg);

  eString name_;  // the node's, for refusals
};
