#include "engine/scene/collision/eIsectShapes.h"

#include <cmath>

#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eIsectAction.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eGeom.h"

void triangleCorners(const eTriMesh* mesh, int t, const eMatrix4& m, ePoint3 out[3]) {
  const eGeoSet* gs = mesh->getGeoSet();
  int c[3];
  gs->triCorners(static_cast<u32>(t), c);
  const e3fXArray& pos = *gs->getPointArray();
  for (int i = 0; i < 3; ++i) out[i] = m.xform43(pos[c[i]]);
}

bool ePoint3_unify(ePoint3& v) {
  const float len = v.length();
  if (len < 1e-8f) return false;
  v = v / len;
  return true;
}

bool ePlane_create(ePlane& plane, const ePoint3& a, const ePoint3& b, const ePoint3& c) {
  plane.n = (b - a) ^ (c - a);
  if (!ePoint3_unify(plane.n)) {
    plane.d = 0.0f;
    return false;
  }
  plane.d = -(plane.n % a);
  return true;
}

bool sphere_sphere(eIsectAction& a, const float& r1, const ePoint3& c1, const float& r2, const ePoint3& c2) {
  if (!((c1 - c2).length() < r1 + r2)) return false;
  // The point between the centres that divides them as the radii do.
  a.hit(c1 + (c2 - c1) * (r1 / (r1 + r2)));
  return true;
}

bool cylinder_sphere(eIsectAction& a, const float& r, const float& h, const ePoint3& p, const float& rs,
                     const ePoint3& cs) {
  const float top = p.z + h * 0.5f, bottom = p.z - h * 0.5f;
  const float e = dist2D(p, cs);
  bool overlap;
  if (cs.z > top || cs.z < bottom) {
    const float dz = cs.z > top ? cs.z - top : bottom - cs.z;
    overlap = dz <= rs && e <= std::sqrt(rs * rs - dz * dz) + r;
  } else {
    overlap = e - rs <= r;
  }
  if (overlap) a.hit(cs);
  return overlap;
}

namespace {
// Upright cylinders standing on their centres: boxes centre +- (r, r, h/2)
// overlap (strictly) and the horizontal distance is below r1 + r2.
bool uprightPair(float r1, float h1, const ePoint3& c1, float r2, float h2, const ePoint3& c2) {
  const ePoint3 e1(r1, r1, h1 * 0.5f), e2(r2, r2, h2 * 0.5f);
  return eBox3(c1 - e1, c1 + e1).isect(c2 - e2, c2 + e2) && dist2D(c1, c2) < r1 + r2;
}
}  // namespace

bool cylinder_cylinder(eIsectAction& a, const float& r1, const float& h1, const ePoint3& p1, const float& r2,
                       const float& h2, const ePoint3& p2) {
  if (!uprightPair(r1, h1, p1, r2, h2, p2)) return false;
  a.hit(p1);
  return true;
}

bool ocylinder_sphere(eIsectAction& a, const eSRP& t, float r, float h, const ePoint3& cs, float rs) {
  const ePoint3 l = t.inverse().toMatrix4().xform43(cs);
  const float rl = rs / std::fabs(t.scale);
  const float e = length2D(l);
  bool overlap;
  if (l.z > h || l.z < 0.0f) {
    const float dz = l.z > h ? l.z - h : -l.z;
    overlap = dz <= rl && e <= std::sqrt(rl * rl - dz * dz) + r;
  } else {
    overlap = e - r <= rl;
  }
  if (overlap) a.hit(l);
  return overlap;
}

bool ocylinder_ocylinder(eIsectAction& a, const eSRP& ta, float ra, float ha, const eSRP& tb, float rb, float hb,
                         eCylNode* node) {
  const float sa = std::fabs(ta.scale), sb = std::fabs(tb.scale);
  const ePoint3 axisA = ta.rotation * UP_VEC, axisB = tb.rotation * UP_VEC;
  if (std::fabs(axisA % axisB) > 0.999f) {
    const ePoint3 ca = ta.position + ePoint3(0, 0, ha * sa * 0.5f);
    const ePoint3 cb = tb.position + ePoint3(0, 0, hb * sb * 0.5f);
    if (!uprightPair(ra * sa, ha * sa, ca, rb * sb, hb * sb, cb)) return false;
    a.hit(ca);
    return true;
  }
  // The line of b's surface that faces a's origin, from b's top to its base.
  const ePoint3 rel = ta.position - tb.position;
  ePoint3 w = rel;
  ePoint3_unify(w);
  w -= axisB * (w % axisB);
  if (!ePoint3_unify(w)) w = ePoint3(0, 0, 0);
  const float q = std::fmin((rel - axisB * (rel % axisB)).length(), rb * sb);
  const ePoint3 to = tb.position + w * q;
  const ePoint3 from = to + axisB * (hb * sb);
  // traceCylinder works in a's local space, where a has its own units.
  return traceCylinder(a, from, to, ta, ra, ha, node);
}

bool traceCylinder(eIsectAction& a, const ePoint3& from, const ePoint3& to, const eSRP& t, float r, float h,
                   eCylNode* node) {
  const eMatrix4 m = t.toInverseMatrix4();
  return traceCylinderLocal(a, m.xform43(from), m.xform43(to), r, h, node) != 0;
}

namespace {
// The side contact at P: the plane through P facing away from the axis
// (through the centre for a sphere, whose normal keeps z).
int sideHit(eIsectAction& a, const ePoint3& p, eGeometry* node, bool sphere) {
  ePoint3 n(p.x, p.y, sphere ? p.z : 0.0f);
  ePoint3_unify(n);
  ePlane plane(n, -(n % p));
  return a.hit(p, node, -1, plane);
}

// The segment's crossings of a quadric A t^2 + B t + C: the farther root
// first, each within [0, 1] and accepted by keep, goes to sideHit. The
// cylinder takes a segment (nearly) parallel to its axis, |A| < 1e-6, as
// the linear B t + C; the sphere solves the quadratic whatever A is (a
// segment of no length gives no root in [0, 1]).
template <class Keep>
int roots(eIsectAction& a, const ePoint3& s, const ePoint3& d, float A, float B, float C, eGeometry* node,
          bool sphere, Keep&& keep) {
  float t[2];
  int n = 0;
  if (!sphere && std::fabs(A) < 1e-6f) {
    if (std::fabs(B) > 1e-6f) t[n++] = -C / B;
  } else {
    const float disc = B * B - 4.0f * A * C;
    if (disc >= 0.0f) {
      const float root = std::sqrt(disc);
      t[n++] = (-B + root) / (2.0f * A);
      t[n++] = (-B - root) / (2.0f * A);
    }
  }
  for (int i = 0; i < n; ++i) {
    if (!(t[i] >= 0.0f && t[i] <= 1.0f)) continue;
    const ePoint3 p = s + d * t[i];
    if (!keep(p)) continue;
    if (int r = sideHit(a, p, node, sphere)) return r;
  }
  return 0;
}
}  // namespace

int traceCylinderLocal(eIsectAction& a, const ePoint3& s, const ePoint3& e, float r, float h, eGeometry* node) {
  const ePoint3 d = e - s;
  const float A = d.x * d.x + d.y * d.y, B = 2.0f * (d.x * s.x + d.y * s.y), C = s.x * s.x + s.y * s.y - r * r;
  if (int res = roots(a, s, d, A, B, C, node, false, [h](const ePoint3& p) { return p.z >= 0.0f && p.z <= h; }))
    return res;
  ePoint3 u = d;
  ePoint3_unify(u);
  const ePlane caps[2] = {{{0, 0, 1}, -h}, {{0, 0, -1}, 0.0f}};
  for (ePlane cap : caps) {
    const float un = u % cap.n;
    const float ds = cap.n % s + cap.d, de = cap.n % e + cap.d;
    if (!(std::fabs(un) > 1e-6f) || ds * de > 0.0f) continue;
    const ePoint3 p = s - u * (ds / un);
    if (p.x * p.x + p.y * p.y < r * r)
      if (int res = a.hit(p, node, -1, cap)) return res;
  }
  return 0;
}

int traceSphereLocal(eIsectAction& a, const ePoint3& s, const ePoint3& e, float r, eGeometry* node) {
  const ePoint3 d = e - s;
  return roots(a, s, d, d % d, 2.0f * (d % s), (s % s) - r * r, node, true, [](const ePoint3&) { return true; });
}
