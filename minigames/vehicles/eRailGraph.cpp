#include "minigames/vehicles/eRailGraph.h"

#include <cmath>
#include <iomanip>
#include <iostream>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTrash.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/console.h"
#include "foundation/errors.h"
#include "game/world/splineUtils.h"

namespace {

bool within(const ePoint3& p, const ePoint3& q, float tol) {
  return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol && std::fabs(p.z - q.z) <= tol;
}

// The z component of a x b and the dot product, both taken in the XY plane.
void planar(const ePoint3& a, const ePoint3& b, float& dot, float& cz) {
  dot = a.x * b.x + a.y * b.y;
  cz = a.x * b.y - a.y * b.x;
}

std::ostream& writePoint(std::ostream& os, const ePoint3& p) {
  return os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const eRailEnd& e) {
  os << "knot=" << std::setw(2) << e.knot << ", ways=(";
  for (int i = 0; i < 3; ++i) os << (i ? "," : "") << std::setw(2) << e.ways[i];
  return os << ")";
}

// ---- Building ----

void eRailGraph::begin(const char* name) {
  eScene* scene = eScene::current();
  eNode* node = scene ? findNodeByNameAndType(scene, eString(name), &eBezierSplineNode::_TypeInfo) : nullptr;
  if (!node) errorf("Spline '%s' not found.", name);
  build(static_cast<eBezierSplineNode*>(node), name);
}

void eRailGraph::build(eBezierSplineNode* node, const char* name) {
  name_ = name;
  splineNode = node;
  segs.empty();
  verts.empty();
  state = eRailState{};
  const int count = node->splines.length();
  if (count == 0) errorf("Spline '%s' has no subsplines (is empty).", name);
  for (int i = 0; i < count; ++i)
    if (!splineOf(i) || knotCount(i) < 2) errorf("Spline '%s': subspline %d has fewer than two knots.", name, i);
  snapSubSplines();
  testConnectivity();

  for (int i = 0; i < count; ++i) {
    const eSpline3D* s = splineOf(i);
    const int n = s->knots.length();
    eRailSeg seg;
    seg.bgn.vert = addVert(s->knots[0].pos);
    seg.bgn.time = 0.0f;
    seg.bgn.knot = 0;
    seg.end.vert = addVert(s->knots[n - 1].pos);
    seg.end.time = 1.0f;
    seg.end.knot = n - 1;
    seg.spl = i;
    if (s->isLooped()) {
      seg.bgn.ways[1] = i | kAtEnd;
      seg.end.ways[1] = i;
    }
    appendSeg(seg);
  }

  for (int i = 0; i < count; ++i) {
    const eSpline3D* s = splineOf(i);
    if (s->isLooped()) continue;
    const int n = s->knots.length();
    for (int j = 0; j < segs.length(); ++j) {
      if (segs[j].spl == i) continue;
      const ePoint3 F = s->knots[0].pos, D0 = s->derivative(0.0f);
      const int s0 = findSegIdxBySplAndKnot(i, 0);
      if (int k = findInnerPtIdxInSeg(segs[j], F); k >= 0)
        breakSeg(j, k, F, segs[s0].bgn, -D0, s0);
      else if (k = findEndingPtIdxInSeg(segs[j], F); k >= 0 && segs[s0].bgn.ways[1] == -1)
        attachWay(j, k, F, segs[s0].bgn, -D0, s0);

      const ePoint3 L = s->knots[n - 1].pos, D1 = s->derivative(1.0f);
      const int s1 = findSegIdxBySplAndKnot(i, n - 1);
      if (int k = findInnerPtIdxInSeg(segs[j], L); k >= 0)
        breakSeg(j, k, L, segs[s1].end, D1, s1 | kAtEnd);
      else if (k = findEndingPtIdxInSeg(segs[j], L); k >= 0 && segs[s1].end.ways[1] == -1)
        attachWay(j, k, L, segs[s1].end, D1, s1 | kAtEnd);
    }
  }
}

void eRailGraph::restart() {
  testGraph();
  setInitialState();
}

void eRailGraph::checkRoom() const {
  if (segs.length() >= kMaxSegs)
    errorf("Spline '%s' makes more than %d rail segments: a junction cannot name segment %d.", *name_,
           kMaxSegs, segs.length());
}

void eRailGraph::appendSeg(const eRailSeg& seg) {
  checkRoom();
  segs.add(seg);
}

void eRailGraph::snapSubSplines() {
  const int n = splineNode->splines.length();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (i != j) snapKnots(splineOf(i), splineOf(j));
}

void eRailGraph::snapKnots(eSpline3D* a, eSpline3D* b) {
  for (eSplineKnot& p : a->knots)
    for (eSplineKnot& q : b->knots) {
      snapPts(p.pos, q.pos, kSnapTolerance);
      snapPts(p.inHandle, q.inHandle, kSnapTolerance);
      snapPts(p.outHandle, q.outHandle, kSnapTolerance);
    }
}

void eRailGraph::snapPts(ePoint3& p, ePoint3& q, float tol) {
  if (!within(p, q, tol)) return;
  p = q = (p + q) * 0.5f;
}

void eRailGraph::testConnectivity() {
  const int n = splineNode->splines.length();
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const eSpline3D* other = splineOf(j);
      if (i == j || other->knots.length() == 0) continue;
      int first, last;
      findFirstAndLastIdxInSpl(first, other->knots[0].pos, last, other->knots[other->knots.length() - 1].pos,
                               splineOf(i));
      if (first >= 0) std::cout << "spline " << j << " connected to " << i << " at knot " << first + 1 << " using first knot\n";
      if (last >= 0) std::cout << "spline " << j << " connected to " << i << " at knot " << last + 1 << " using last knot\n";
    }
  std::cout.flush();
}

void eRailGraph::findFirstAndLastIdxInSpl(int& first, const ePoint3& p, int& last, const ePoint3& q, eSpline3D* s) {
  first = last = -1;
  for (int k = 0; k < s->knots.length(); ++k) {
    if (within(s->knots[k].pos, p, kKnotTolerance)) first = k;
    if (within(s->knots[k].pos, q, kKnotTolerance)) last = k;
  }
}

int eRailGraph::addVert(const ePoint3& p) {
  verts.add(p);
  return verts.length() - 1;
}

int eRailGraph::findInnerPtIdxInSeg(const eRailSeg& seg, const ePoint3& p) const {
  const eSpline3D* s = splineOf(seg.spl);
  for (int k = seg.bgn.knot + 1; k < seg.end.knot; ++k)
    if (within(s->knots[k].pos, p, kKnotTolerance)) return k;
  return -1;
}

int eRailGraph::findEndingPtIdxInSeg(const eRailSeg& seg, const ePoint3& p) const {
  const eSpline3D* s = splineOf(seg.spl);
  if (within(s->knots[seg.bgn.knot].pos, p, kKnotTolerance)) return seg.bgn.knot;
  if (within(s->knots[seg.end.knot].pos, p, kKnotTolerance)) return seg.end.knot;
  return -1;
}

int eRailGraph::findSegIdxBySplAndKnot(int spl, int knot) const {
  for (int i = 0; i < segs.length(); ++i)
    if (segs[i].spl == spl && segs[i].bgn.knot <= knot && knot <= segs[i].end.knot) return i;
  return -1;
}

void eRailGraph::breakSeg(int segId, int knot, const ePoint3& pt, eRailEnd& branchEnd, const ePoint3& dir,
                          int way) {
  std::cout << "breakSeg( segId=" << segId << ", knot=" << knot << ", pt=";
  writePoint(std::cout, pt) << " )" << eendl;
  checkRoom();
  const int N = segs.length();
  eRailSeg& j = segs[segId];
  const int v = addVert(pt);
  const float t = static_cast<float>(knot) / static_cast<float>(knotCount(j.spl) - 1);

  eRailSeg fresh;
  fresh.bgn.vert = v;
  fresh.bgn.ways[1] = segId | kAtEnd;
  fresh.bgn.time = t;
  fresh.bgn.knot = knot;
  fresh.end = j.end;
  fresh.spl = j.spl;

  j.end = eRailEnd{};
  j.end.vert = v;
  j.end.ways[1] = N;
  j.end.time = t;
  j.end.knot = knot;

  for (eRailSeg& s : segs)
    for (eRailEnd* e : {&s.bgn, &s.end})
      for (int& w : e->ways)
        if (w == (segId | kAtEnd)) w = N | kAtEnd;
  // The copied end of j now belongs to N; its ways already point onwards.

  float dot, cz;
  planar(splineOf(j.spl)->derivative(t), dir, dot, cz);
  if (dot > 0.0f) {
    branchEnd.ways[1] = N;
    fresh.bgn.ways[cz > 0.0f ? 0 : 2] = way;
  } else {
    branchEnd.ways[1] = segId | kAtEnd;
    j.end.ways[cz > 0.0f ? 2 : 0] = way;
  }
  appendSeg(fresh);  // last: branchEnd may live in segs
}

void eRailGraph::attachWay(int segId, int knot, const ePoint3&, eRailEnd& branchEnd, const ePoint3& dir, int way) {
  eRailSeg& j = segs[segId];
  const bool atBgn = knot == j.bgn.knot;
  eRailEnd& X = atBgn ? j.bgn : j.end;
  if (X.ways[1] == -1 || segs[X.ways[1] & kIndexMask].spl != j.spl) return;
  ePoint3 D = splineOf(j.spl)->derivative(X.time);
  if (atBgn) D = -D;
  float dot, cz;
  planar(D, dir, dot, cz);
  if (dot > 0.0f) return;
  branchEnd.ways[1] = atBgn ? segId : segId | kAtEnd;
  X.ways[cz < 0.0f ? 0 : 2] = way;
}

// ---- Moving ----

bool eRailGraph::solve(eRailState& s, float d, int way) const {
  if (d == 0.0f || segs.length() == 0) return false;
  if (d < 0.0f) way = -way;
  const int slot = (way > 0) - (way < 0) + 1;
  const auto wayOut = [slot](const eRailEnd& X) { return X.ways[slot] != -1 ? X.ways[slot] : X.ways[1]; };
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const eRailSeg& seg = segs[s.segId];
    const float e = d * static_cast<float>(s.sign);
    const eRailEnd& X = e < 0.0f ? seg.bgn : seg.end;
    const bool looped = splineOf(seg.spl)->isLooped();
    const float r = (getRawPoint(s) - splineOf(seg.spl)->getValue(X.time)).length();
    float t = s.time;
    int c = -1;
    if (looped && seg.bgn.time == 0.0f && seg.end.time == 1.0f) {
      // A whole ring has both ends at its seam, so the straight line to X
      // tells nothing of how far along the ring X lies. The seam is ahead
      // only when the step carries the time round it; going on round the
      // ring itself, the integrator wraps with the whole distance.
      cyclicSplinePlaneDistIntegrate(t, splineNode, e, 0.001f, true, seg.spl);
      const int roundItself = e < 0.0f ? s.segId | kAtEnd : s.segId;
      if (e > 0.0f ? t < s.time : t > s.time) c = wayOut(X);
      if (c == -1 || c == roundItself) {
        s.time = t;
        return false;
      }
    } else {
      if (r < std::fabs(e)) c = wayOut(X);
      if (c == -1) {
        cyclicSplinePlaneDistIntegrate(t, splineNode, e, 0.001f, looped, seg.spl);
        s.time = t;
        return r < std::fabs(e);
      }
    }
    d = d >= 0.0f ? d - r : d + r;
    s.segId = c & kIndexMask;
    const int g = d < 0.0f ? -1 : 1;
    if (c & kAtEnd) {
      s.time = segs[s.segId].end.time;
      s.sign = -g;
    } else {
      s.time = segs[s.segId].bgn.time;
      s.sign = g;
    }
  }
  std::cout << "eRailGraph::solve: too many iterations. BROKEN... (d=" << d << ", input=" << slot << ")" << eendl;
  return false;
}

void eRailGraph::update(float d, int way) {
  atDeadEnd = false;
  if (!std::isfinite(d)) {
    static bool warned = false;
    if (!warned) warningf("eRailGraph::update: distance %f is not a number; the cart stays.", d);
    warned = true;
    return;
  }
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(d) / kMaxStep)));
  for (int i = 0; i < n; ++i) {
    if (solve(state, d / static_cast<float>(n), way)) atDeadEnd = true;
    computeTangent(way);
  }
}

void eRailGraph::computeTangent(int way) {
  eRailState A = state, B = state;
  solve(A, tangentDist, way);
  solve(B, -tangentDist, way);
  tangent = getRawPoint(A) - getRawPoint(B);
  if (std::fabs(tangent.x) <= 1e-6f && std::fabs(tangent.y) <= 1e-6f && std::fabs(tangent.z) <= 1e-6f)
    tangent = ePoint3(1, 0, 0);
}

void eRailGraph::setTimeAndZeroSeg(float t) {
  state = eRailState{0, t, 1};
  atDeadEnd = false;
  computeTangent(0);
}

ePoint3 eRailGraph::getRawPoint(const eRailState& s) const {
  if (s.segId < 0 || s.segId >= segs.length()) return {0, 0, 0};
  return splineOf(segs[s.segId].spl)->getValue(s.time);
}

eSpline3D* eRailGraph::mainSpline() const { return segs.length() > 0 ? splineOf(segs[0].spl) : nullptr; }

eSpline3D* eRailGraph::splineOf(int spl) const { return splineNode->splines[spl].get(); }

int eRailGraph::knotCount(int spl) const { return splineOf(spl)->knots.length(); }

// ---- Debugging ----

void eRailGraph::dumpGraph(const char* title) {
  if (title) std::cout << egreen << title << eendl;
  std::cout << "// -----------------------------" << eendl << "graph:" << eendl;
  for (int i = 0; i < segs.length(); ++i)
    std::cout << "seg#" << i << ": spl=" << segs[i].spl << ": bgn=[" << segs[i].bgn << "], end=[" << segs[i].end
              << "]" << eendl;
  std::cout << eendl;
}

void eRailGraph::testGraph() {
  if (!(theTrash.modeMask & 0x20)) return;
  theTrash.lockAll();
  for (const eRailSeg& s : segs) {
    drawSeg(s, false);
    drawEnd(s.bgn, splineOf(s.spl), false);
    drawEnd(s.end, splineOf(s.spl), false);
  }
  dumpGraph(nullptr);
  theTrash.unlockAll();
}

void eRailGraph::draw(int bit, float) {
  if (bit < 0 || bit >= 32 || !(theTrash.modeMask & (1u << bit))) return;
  theTrash.lockAll();
  theTrash.unlockAll();
}

void eRailGraph::drawSeg(const eRailSeg&, bool) {}

void eRailGraph::drawEnd(const eRailEnd&, eSpline3D*, bool) {}
