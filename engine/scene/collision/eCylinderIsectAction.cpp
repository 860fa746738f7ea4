#include "engine/scene/collision/eCylinderIsectAction.h"

#include <cmath>

#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eIsectShapes.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/geometry/eTriMesh.h"

int roll_edge_(ePoint3& c1, ePoint3& c2, const ePoint3& a, const ePoint3& b, float r, float h, bool unchecked) {
  const ePoint3 d = b - a;
  if (std::fabs(d.x) < 0.01f && std::fabs(d.y) < 0.01f) return 0;
  ePoint3 c[2];
  int n = 0;
  // Roots along one axis of the line; the other axis and z follow.
  const auto solve = [&](float qa, float qb, float qc, auto&& point) {
    const float disc = qb * qb - 4.0f * qa * qc;
    if (disc < 0.0f) return;
    if (disc == 0.0f) {
      c[n++] = point(-qb / (2.0f * qa));
      return;
    }
    const float root = std::sqrt(disc);
    c[n++] = point((-qb - root) / (2.0f * qa));
    c[n++] = point((-qb + root) / (2.0f * qa));
  };
  const auto byX = [&](float y) {
    return [&a, &d, y](float x) { return ePoint3(x, y, a.z + (x - a.x) / d.x * d.z); };
  };
  if (std::fabs(d.y) < 0.01f) {
    solve(1.0f, 0.0f, a.y * a.y - r * r, byX(a.y));  // smaller x first
  } else if (std::fabs(d.x) < 0.01f) {
    solve(1.0f, 0.0f, a.x * a.x - r * r, [&](float y) { return ePoint3(a.x, y, a.z + (y - a.y) / d.y * d.z); });
  } else {
    const float m = d.y / d.x, k = a.y - m * a.x;
    solve(1.0f + m * m, 2.0f * m * k, k * k - r * r,
          [&](float x) { return ePoint3(x, m * x + k, a.z + (x - a.x) / d.x * d.z); });
    if (n == 2 && d.x < 0.0f) std::swap(c[0], c[1]);  // the one towards a first
  }
  int kept = 0;
  ePoint3* out[2] = {&c1, &c2};
  for (int i = 0; i < n; ++i) {
    const ePoint3& q = c[i];
    bool keep = unchecked;
    if (!keep) {
      keep = std::fabs(q.z) < h * 0.5f + 0.02f && q.x * q.x + q.y * q.y <= (r + 0.01f) * (r + 0.01f);
      for (int k = 0; keep && k < 3; ++k)
        keep = q[k] >= std::fmin(a[k], b[k]) - 0.01f && q[k] <= std::fmax(a[k], b[k]) + 0.01f;
    }
    if (keep) *out[kept++] = q;
  }
  return kept;
}

bool point_on_triangle(const ePoint3& q, const ePoint3& a, const ePoint3& b, const ePoint3& c, const ePoint3& n) {
  if (std::fabs(n.z) < 1e-6f) return false;
  const ePoint3* edges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
  if (n.z > 0.0f) {
    edges[0][0] = &c, edges[0][1] = &b;
    edges[1][0] = &b, edges[1][1] = &a;
    edges[2][0] = &a, edges[2][1] = &c;
  }
  for (auto& e : edges) {
    const ePoint3 &u = *e[0], &v = *e[1];
    if (!((q.x - u.x) * (u.y - v.y) <= (q.y - u.y) * (u.x - v.x))) return false;
  }
  return true;
}

bool cylinder_vertices(eIsectAction& a, float r, float h, const ePoint3& p, eTriMesh* mesh, const eSRP& transform,
                       int t) {
  ePoint3 w[3];
  triangleCorners(mesh, t, transform.toMatrix4(), w);
  for (ePoint3& c : w) c -= p;
  ePlane plane;
  if (!ePlane_create(plane, w[0], w[1], w[2])) return false;
  const float half = h * 0.5f;
  if ((w[0].z > half && w[1].z > half && w[2].z > half) || (w[0].z < -half && w[1].z < -half && w[2].z < -half))
    return false;

  const int tri = t & ~static_cast<int>(eGeoSet::kOddTri);
  bool found = false;
  const auto contact = [&](const ePoint3& q) {
    a.hit(q + p, mesh, tri, plane);
    found = true;
  };

  // The triangle (W0, W2, W1) clipped to the slab |z| < lim.
  const float lim = half + 0.01f;
  const ePoint3 in[3] = {w[0], w[2], w[1]};
  ePoint3 poly[6];
  int n = 0;
  const auto side = [lim](const ePoint3& q) { return q.z >= lim ? 1 : q.z <= -lim ? -1 : 0; };
  const auto cross = [](const ePoint3& q0, const ePoint3& q1, float z) {
    const float f = (z - q0.z) / (q1.z - q0.z);
    return ePoint3(q0.x + (q1.x - q0.x) * f, q0.y + (q1.y - q0.y) * f, z);
  };
  for (int i = 0; i < 3; ++i) {
    const ePoint3 &q0 = in[i], &q1 = in[(i + 1) % 3];
    const int s0 = side(q0), s1 = side(q1);
    if (s0 == 0) poly[n++] = q0;
    if (s0 == s1) continue;
    if (s0 != 0) poly[n++] = cross(q0, q1, s0 * lim);
    if (s1 != 0) poly[n++] = cross(q0, q1, s1 * lim);
  }

  for (int i = 0; i < n; ++i)
    if (std::fabs(poly[i].z) < lim && poly[i].x * poly[i].x + poly[i].y * poly[i].y < r * r + 0.01f) contact(poly[i]);
  for (int i = 0; i < n; ++i) {
    ePoint3 c[2];
    const int k = roll_edge_(c[0], c[1], poly[i], poly[(i + 1) % n], r, h, false);
    for (int j = 0; j < k; ++j) contact(c[j]);
  }
  if (found) return true;

  // The probe: the plane's point on the axis, moved by r towards its rise.
  const ePoint3& nv = plane.n;
  if (std::fabs(nv.z) <= 1e-9f) return false;
  const float z0 = -plane.d / nv.z;
  const float g = std::sqrt(nv.x * nv.x + nv.y * nv.y);
  const ePoint3 probe = g < 0.01f ? ePoint3(0, 0, z0) : ePoint3(-nv.x * nv.z * r / g, -nv.y * nv.z * r / g, z0 + r * g);
  if (point_on_triangle(probe, w[0], w[1], w[2], nv) && std::fabs(probe.z) < half + 0.02f &&
      probe.x * probe.x + probe.y * probe.y <= (r + 0.01f) * (r + 0.01f)) {
    contact(probe);
    return true;
  }
  return false;
}

eBox3 eCylinderIsectAction::getBox() {
  const ePoint3 e(radius, radius, height * 0.5f);
  return {position - e, position + e};
}

int eCylinderIsectAction::processTri(eTriMesh* mesh, int t, int, int) {
  return firstHit(cylinder_vertices(*this, radius, height, position, mesh, objectTransform, t));
}

int eCylinderIsectAction::isectSphNode(eSphNode* node) {
  if (int r = processSphNode(node)) return r;
  const bool overlap = cylinder_sphere(*this, radius, height, position, node->radius, objectTransform.position);
  notify(node);
  return firstHit(overlap);
}

int eCylinderIsectAction::isectCylNode(eCylNode* node) {
  if (int r = processCylNode(node)) return r;
  const eSRP q(eQuat(0, 0, 0, 1), position - ePoint3(0, 0, height * 0.5f), 1.0f);
  const eSRP t = objectTransform;
  const bool w1 = ocylinder_ocylinder(*this, q, radius, height, t, node->radius, node->height, node);
  const bool w2 = ocylinder_ocylinder(*this, t, node->radius, node->height, q, radius, height, node);
  notify(node);
  return firstHit(w1 || w2);
}

int eCylinderIsectAction::isectCylinderShape(float r, float h, const ePoint3& p) {
  return firstHit(cylinder_cylinder(*this, radius, height, position, r, h, p));
}

int eCylinderIsectAction::isectSphereShape(float r, const ePoint3& c) {
  return firstHit(cylinder_sphere(*this, radius, height, position, r, c));
}
