// The hero intersection action against triangles: the vertical trace, the
// slices against the triangle's outline, and the edge store.
#include <cmath>
#include <iostream>

#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/collision/eIsectShapes.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"
#include "game/collision/zEzadoVE.h"

int zEzadoVE::processTri(eTriMesh* mesh, int index, int, int) {
  // The triangle's own box in the mesh's space: its corners' least and most.
  ePoint3 v[3];
  triangleCorners(mesh, index, eMatrix4(eCtorIDENTITY), v);
  eBox3 local(v[0], v[0]);
  for (int k = 1; k < 3; ++k)
    for (int axis = 0; axis < 3; ++axis) {
      local.min[axis] = std::fmin(local.min[axis], v[k][axis]);
      local.max[axis] = std::fmax(local.max[axis], v[k][axis]);
    }
  const u32 t = currentType();
  const bool trace = localTraceBox.isect(local) && traceEnabled && respond && materials.isTraceOn(t);
  const bool slices = localShapeBox.isect(local) && shapeEnabled && materials.isCheckOn(t);
  if (!trace && !slices) return kGoOn;
  for (ePoint3& corner : v) corner = meshToWorld.xform43(corner);
  ePlane plane;
  if (!ePlane_create(plane, v[0], v[1], v[2])) return kGoOn;
  if (trace) traceTri(mesh, v[0] - position, v[1] - position, v[2] - position, plane);
  if (slices) hshapeTri(v[0], v[1], v[2], plane);
  return kGoOn;
}

namespace {
// The x-y projection of P lies in the triangle a b c (edges included).
bool pointOnTriangle(const ePoint3& P, const ePoint3& a, const ePoint3& b, const ePoint3& c) {
  const auto side = [&P](const ePoint3& u, const ePoint3& w) {
    return (w.x - u.x) * (P.y - u.y) - (w.y - u.y) * (P.x - u.x);
  };
  const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
  return (s0 >= 0.0f && s1 >= 0.0f && s2 >= 0.0f) || (s0 <= 0.0f && s1 <= 0.0f && s2 <= 0.0f);
}
}  // namespace

void zEzadoVE::traceTri(eTriMesh* mesh, const ePoint3& a, const ePoint3& b, const ePoint3& c, const ePlane& plane) {
  const ePoint3& n = plane.n;
  // A (nearly) vertical triangle has no point on the vertical line.
  if (std::fabs(n.z) < 1e-6f) return;
  const ePoint3 P(0.0f, 0.0f, (n % a) / n.z);
  if (pointOnTriangle(P, a, b, c)) checkTracedPoint(mesh, P, plane);
}

void zEzadoVE::hshapeTri(const ePoint3& a, const ePoint3& b, const ePoint3& c, const ePlane& plane) {
  if (std::fabs(plane.n.z) > 0.95f) return;
  for (int i = 2; i >= 0; --i) {
    currentSlice = i;
    wallBlockBase = kSliceEdges * i;
    wallBlockCount = sliceEdgeCount[i];
    coneTri(a, b, c, plane);
    sliceEdgeCount[i] = wallBlockCount;
  }
}

void zEzadoVE::coneTri(const ePoint3& a, const ePoint3& b, const ePoint3& c, const ePlane&) {
  const int i = currentSlice;
  const ePoint3 C = shape->getIthSliceWorldCenter(i, position);
  const float H = shape->getIthSliceH(i), R1 = shape->getIthSliceR1(i), R2 = shape->getIthSliceR2(i);
  const ePoint3 v[3] = {a - C, b - C, c - C};
  if (v[0].z > H && v[1].z > H && v[2].z > H) return;
  if (v[0].z < 0.0f && v[1].z < 0.0f && v[2].z < 0.0f) return;

  // Clip the outline to the slab 0 < z <= H.
  const auto inside = [H](const ePoint3& p) { return p.z > 0.0f && p.z <= H; };
  const auto crossing = [](const ePoint3& p, const ePoint3& q, float z0) {
    ePoint3 r = p + (q - p) * ((z0 - p.z) / (q.z - p.z));
    r.z = z0;
    return r;
  };
  ePoint3 poly[8];
  int n = 0;
  for (int k = 0; k < 3; ++k) {
    const ePoint3 &prev = v[k], &cur = v[(k + 1) % 3];
    if (inside(prev)) {
      poly[n++] = prev;
      if (!inside(cur)) poly[n++] = crossing(prev, cur, cur.z > H ? H : 0.0f);
    } else if (inside(cur)) {
      poly[n++] = crossing(prev, cur, prev.z > H ? H : 0.0f);
    } else if (prev.z <= 0.0f && cur.z > H) {
      poly[n++] = crossing(prev, cur, 0.0f);
      poly[n++] = crossing(prev, cur, H);
    } else if (prev.z > H && cur.z <= 0.0f) {
      poly[n++] = crossing(prev, cur, H);
      poly[n++] = crossing(prev, cur, 0.0f);
    }
  }
  if (n < 2) return;
  poly[n] = poly[0];

  static constexpr u32 kSliceFlag[3] = {eEdge::kLowerCone, eEdge::kCylinder, eEdge::kUpperCone};
  for (int j = 0; j < n; ++j) {
    const ePoint3 &q0 = poly[j], &q1 = poly[j + 1];
    const ePoint3 d = q0 - q1;
    const float rise = std::fabs(d.z), run = std::sqrt(d.x * d.x + d.y * d.y);
    if (rise >= 2.5f && flatEdgesOnly) continue;
    if (run < 0.5f * rise) continue;
    float r = R1;
    bool hit;
    if (i == 1)
      hit = edgeCylinder(q0, q1, R1);
    else if (i == 0)
      hit = edgeLowerCone(r, q0, q1, R2, H);
    else
      hit = edgeUpperCone(r, q0, q1, R1, H);
    if (!hit) continue;
    currentHit = 1;
    eEdge e;
    e.p0 = q0 + C;
    e.p1 = q1 + C;
    e.flags = eEdge::kValid | kSliceFlag[i];
    e.radius = r;
    e.proj[0] = e.p0.x;
    e.proj[1] = e.p0.y;
    e.within = false;
    if (!processEdge(e)) return;
    addWallEdge(e);
  }
}

bool zEzadoVE::edgeCylinder(const ePoint3& a, const ePoint3& b, const float& R) {
  const ePoint3 d = b - a;
  if (std::fabs(d.x) < 0.001f && std::fabs(d.y) < 0.001f) return false;
  const float rho = R + 5.0f;
  const float A = d.x * d.x + d.y * d.y, h = a.x * d.x + a.y * d.y, K = a.x * a.x + a.y * a.y - rho * rho;
  const float disc = h * h - A * K;
  if (!(disc > 0.0f)) return false;
  const float root = std::sqrt(disc);
  const float t1 = -(h + root) / A, t2 = -(h - root) / A;
  return (t1 >= 0.0f && t1 <= 1.0f) || (t2 >= 0.0f && t2 <= 1.0f) || t1 * t2 < 0.0f;
}

namespace {
// The segment a b against the double cone of radius k w(t) about the z
// axis; upper: w runs down from the apex at z = H.
bool edgeCone(float& radiusAt, const ePoint3& a, const ePoint3& b, float R, float H, bool upper) {
  if (!(std::fabs(H) > 0.0f)) return false;
  const ePoint3 d = b - a;
  const float k = R / H, k2 = k * k;
  const auto at = [&](float z) { return upper ? k * (H - z) : k * z; };
  const float w0 = upper ? H - a.z : a.z, dw = upper ? -d.z : d.z;
  const float dd = d.x * d.x + d.y * d.y, ad = a.x * d.x + a.y * d.y, aa = a.x * a.x + a.y * a.y;
  const float A = dd - k2 * d.z * d.z, B = 2.0f * ad - 2.0f * k2 * w0 * dw, K = aa - k2 * w0 * w0;
  // A near-zero leading term: the linear root.
  if (std::fabs(A) < 1e-6f * std::fmax(1.0f, dd + k2 * d.z * d.z)) {
    if (B == 0.0f) return false;
    const float t = -K / B;
    radiusAt = at(a.z + t * d.z);
    return t >= 0.0f && t <= 1.0f;
  }
  const float disc = B * B - 4.0f * A * K;
  if (disc < 0.0f) return false;
  const float root = std::sqrt(disc);
  const float t1 = (-B - root) / (2.0f * A), t2 = (-B + root) / (2.0f * A);
  const bool in1 = t1 >= 0.0f && t1 <= 1.0f, in2 = t2 >= 0.0f && t2 <= 1.0f;
  if (in1 && in2) {
    const float s = dd > 0.001f ? std::fabs(ad) / dd : (a.z <= b.z ? 1.0f : 0.0f);
    radiusAt = at(a.z + s * d.z);
    return true;
  }
  if (in1 || in2) {
    const bool nearA = aa < b.x * b.x + b.y * b.y;
    radiusAt = at(nearA ? a.z : b.z);
    return true;
  }
  return false;
}
}  // namespace

bool zEzadoVE::edgeLowerCone(float& radiusAt, const ePoint3& a, const ePoint3& b, const float& radius,
                             const float& height) {
  return edgeCone(radiusAt, a, b, radius, height, false);
}

bool zEzadoVE::edgeUpperCone(float& radiusAt, const ePoint3& a, const ePoint3& b, const float& radius,
                             const float& height) {
  return edgeCone(radiusAt, a, b, radius, height, true);
}

// ---- Keeping and storing edges ----

bool zEzadoVE::processEdge(eEdge& e) {
  const u32 t = currentType();
  const bool hurt = t & ePhysicProp::kHurt, water = t & ePhysicProp::kWater;
  bool dropped = (hurt || water) && t != ePhysicProp::HURT_OBJECT && !(water && skipWater);
  if (hurt) notifyHurtDirection(e);
  return !dropped && respond;
}

void zEzadoVE::notifyHurtDirection(eEdge& e) {
  e.computeProjection(position);
  if (notifier) notifier->send3f(notifier, "decrease_energy_position", ePoint3(e.proj[0], e.proj[1], position.z));
}

void zEzadoVE::addWallEdge(eEdge& e) {
  if (wallBlockCount >= kSliceEdges) return;
  _wallEdge()[wallBlockBase + wallBlockCount] = e;
  ++wallBlockCount;
}

void zEzadoVE::addEdge(eEdge& e) {
  if (actorEdgeCount >= kActorEdges) {
    std::cout << "overrun" << eendl;
    return;
  }
  _actorEdge()[actorEdgeCount] = e;
  ++actorEdgeCount;
}

eEdge zEzadoVE::createEdge(const ePoint3& normal, const ePoint3& point, float offset, float radius) {
  const ePoint3 m = normal.normalize();
  const ePoint3 c = point - m * offset;
  const ePoint3 side = ePoint3(m.y, -m.x, 0.0f) * 50.0f;
  eEdge e;
  e.p0 = c + side;
  e.p1 = c - side;
  e.flags = eEdge::kValid | eEdge::kCylinder;
  e.radius = radius;
  e.proj[0] = e.p0.x;
  e.proj[1] = e.p0.y;
  e.within = false;
  return e;
}
