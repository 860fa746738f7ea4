// What the navigation files share: the 2D line and plane helpers of the
// queries, the tree and generation, the messages printed once per run, and
// the context a mesh record is read in (eNaviWorld::serialize sets it).
#pragma once
#include <cmath>

#include "ai/navigation/eNaviMesh.h"
#include "foundation/eGeom.h"
#include "foundation/ePlane.h"

inline constexpr int kNaviMaxNodes = 1024;  // the routing graph's node limit

// The world record being read or written: its table count and mesh count,
// which bound a mesh record's tables and its portal and spring targets.
struct naviRecordContext {
  int tables = 1;
  int meshes = 0x7FFFFFFF;
  static naviRecordContext& current();
};

// Sets the context for one world record, restoring the previous one after.
struct naviRecordScope {
  naviRecordContext saved;
  naviRecordScope(int tables, int meshes) : saved(naviRecordContext::current()) {
    naviRecordContext::current() = {tables, meshes};
  }
  ~naviRecordScope() { naviRecordContext::current() = saved; }
};

namespace navi {

// The unit horizontal direction of v, zero when shorter than 0.001.
inline ePoint3 unit2D(const ePoint3& v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y);
  return l > 0.001f ? ePoint3(v.x / l, v.y / l, 0) : ePoint3(0, 0, 0);
}

// The horizontal outward normal of edge a->b of a counter-clockwise triangle.
inline ePoint3 outwardNormal(const ePoint3& a, const ePoint3& b) { return unit2D(ePoint3(b.y - a.y, a.x - b.x, 0)); }

inline ePlane planeOf(const ePoint3& a, const ePoint3& b, const ePoint3& c) {
  const ePoint3 n = ((b - a) ^ (c - a)).normalize();
  return ePlane(n, -(n % a));
}

// p moved vertically onto the plane; unchanged for a vertical plane.
inline ePoint3 tracePtOnPlane(const ePoint3& p, const ePlane& plane) {
  if (std::fabs(plane.n.z) < 0.000001f) return p;
  return ePoint3(p.x, p.y, -(plane.n.x * p.x + plane.n.y * p.y + plane.d) / plane.n.z);
}

// Where two vertical lines meet (z = 0); false for parallel ones.
inline bool lineLine(ePoint3& out, const eNaviLine& l, const eNaviLine& m) {
  const float det = l.a * m.b - l.b * m.a;
  if (std::fabs(det) < 0.000001f) return false;
  out = ePoint3((l.b * m.d - m.b * l.d) / det, (m.a * l.d - l.a * m.d) / det, 0);
  return true;
}

// The boundary's "no intersect" message, once per run for each of the two.
void onceNoIntersect(const eNaviLine& along, const eNaviLine& limit, bool start, const char* file, int line);

}  // namespace navi
