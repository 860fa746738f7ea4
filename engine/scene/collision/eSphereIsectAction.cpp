#include "engine/scene/collision/eSphereIsectAction.h"

#include <cmath>

#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eIsectShapes.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/geometry/eTriMesh.h"

bool sphere_vertices(eIsectAction& a, float r, const ePoint3& C, eTriMesh* mesh, const eSRP& transform, int t) {
  ePoint3 v[3];
  triangleCorners(mesh, t, transform.toMatrix4(), v);
  const auto same = [](const ePoint3& p, const ePoint3& q) {
    return std::fabs(p.x - q.x) <= 1e-6f && std::fabs(p.y - q.y) <= 1e-6f && std::fabs(p.z - q.z) <= 1e-6f;
  };
  if (same(v[0], v[1]) || same(v[1], v[2]) || same(v[0], v[2])) return false;

  ePlane plane;
  plane.n = (v[1] - v[0]) ^ (v[2] - v[0]);
  ePoint3_unify(plane.n);
  plane.d = -(plane.n % v[0]);
  const float s = plane.n % C + plane.d;
  const float e = r + 0.01f;
  if (std::fabs(s) > e) return false;

  const auto contact = [&](const ePoint3& point) {
    a.hit(point, mesh, t & ~static_cast<int>(eGeoSet::kOddTri), plane);
    return true;
  };
  for (const ePoint3& corner : v)
    if ((corner - C).norm() < e * e) return contact(corner);

  // The centre on the plane, and the radius of the grown sphere's section.
  const ePoint3 P = C - plane.n * s;
  const float rho = std::sqrt(e * e - s * s);
  int violated[3], nv = 0;
  for (int i = 0; i < 3; ++i) {
    const ePoint3 &A = v[i], &B = v[(i + 1) % 3], &opposite = v[(i + 2) % 3];
    const ePoint3 inPlane = (B - A) ^ plane.n;  // in the plane, across the edge
    if (((P - A) % inPlane) * ((opposite - A) % inPlane) < 0.0f) violated[nv++] = i;
  }
  if (nv == 0) return contact(P);
  if (nv == 1) {
    const ePoint3 &A = v[violated[0]], &B = v[(violated[0] + 1) % 3];
    const float len = (B - A).length();
    const ePoint3 u = (B - A) / len;
    const float along = (P - A) % u;
    const float toLine = ((P - A) ^ u).length();
    // |a + b| <= length, with a and b P's positions along u from either end.
    if (toLine < rho && std::fabs(along + (along - len)) <= len) return contact(A + u * along);
    return false;
  }
  if (nv == 2) {
    // The corner both violated edges share.
    const int i = violated[0], j = violated[1];
    const ePoint3& corner = v[(i + 1) % 3 == j ? j : i];
    if ((P - corner).length() < rho) return contact(corner);
  }
  return false;
}

int eSphereIsectAction::processTri(eTriMesh* mesh, int t, int, int) {
  return firstHit(sphere_vertices(*this, radius, centre, mesh, objectTransform, t));
}

eBox3 eSphereIsectAction::getBox() {
  const ePoint3 r(radius, radius, radius);
  return {centre - r, centre + r};
}

void eSphereIsectAction::localizeShapeBound() {
  const eSRP& t = objectTransform;
  const eQuat conj(-t.rotation.x, -t.rotation.y, -t.rotation.z, t.rotation.w);
  const ePoint3 c = conj * (centre - t.position) / t.scale;
  const float r = radius / std::fabs(t.scale);
  const ePoint3 e(r, r, r);
  localBox = eBox3(c - e, c + e);
}

int eSphereIsectAction::processSphNode(eSphNode* node) {
  if (int r = processNode(node)) return r;
  setObjectTransform(placement(node));
  return 0;
}

int eSphereIsectAction::isectSphNode(eSphNode* node) {
  if (int r = processSphNode(node)) return r;
  const bool overlap =
      sphere_sphere(*this, radius, centre, node->radius * std::fabs(objectTransform.scale), objectTransform.position);
  notify(node);
  return firstHit(overlap);
}

int eSphereIsectAction::isectCylNode(eCylNode* node) {
  if (int r = processCylNode(node)) return r;
  const bool overlap = ocylinder_sphere(*this, objectTransform, node->radius, node->height, centre, radius);
  notify(node);
  return firstHit(overlap);
}

int eSphereIsectAction::isectSphereShape(float r, const ePoint3& c) {
  return firstHit(sphere_sphere(*this, radius, centre, r, c));
}

int eSphereIsectAction::isectCylinderShape(float r, float h, const ePoint3& p) {
  return firstHit(cylinder_sphere(*this, r, h, p, radius, centre));
}
