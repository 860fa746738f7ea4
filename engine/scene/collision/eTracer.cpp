#include "engine/scene/collision/eTracer.h"

#include <cmath>
#include <iostream>

#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eIsectShapes.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"

void eTracer::trace(eNode* root, const ePoint3& from, const ePoint3& to) {
  start = from;
  end = to;
  root->isect(*this);
  ++traces;
}

int eTracer::action(eNode* node) {
  if (node->getType() != &eTriMesh::_TypeInfo || !node->isCollide()) return kGoOn;
  return traceObject(static_cast<eTriMesh*>(node)) == kStop ? kStop : kGoOn;
}

int eTracer::traceObject(eTriMesh* mesh) {
  ++objectsTraced;
  return isectMesh(mesh);
}

void eTracer::resetStatistics() { traces = objectsTraced = statistic2 = statistic3 = 0; }

int eTracer::processTri(const ePoint3&, const ePoint3&, const ePoint3&) {
  std::cout << "WARNING : eTracer::processTri(ePoint3,ePoint3,ePoint3) - nie powiniens tu byc...." << eendl;
  return 0;
}

namespace {
// The box the segment a b spans.
eBox3 spanned(const ePoint3& a, const ePoint3& b) {
  return {{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)},
          {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}};
}
}  // namespace

eBox3 eTracer::getBox() { return spanned(start, end); }

void eTracer::localizeShapeBound() {
  const eMatrix4 m = objectTransform.toInverseMatrix4();
  localStart = m.xform43(start);
  localEnd = m.xform43(end);
  localBox = spanned(localStart, localEnd);
}

bool eTracer::isectABBox(const eABB& node) {
  const auto code = [&node](const ePoint3& p) {
    int c = 0;
    for (int k = 0; k < 3; ++k) c |= (p[k] < node.min[k] ? 1 : p[k] > node.max[k] ? 2 : 0) << (2 * k);
    return c;
  };
  ePoint3 s = localStart;
  const ePoint3 e = localEnd;
  int cs = code(s);
  const int ce = code(e);
  while (cs != 0) {
    if (cs & ce) return false;
    // Onto the first violated side; the clipped axis counts as inside.
    int bit = 0;
    while (!(cs & (1 << bit))) ++bit;
    const int axis = bit / 2;
    const float plane = bit & 1 ? node.max[axis] : node.min[axis];
    s = s + (e - s) * ((plane - s[axis]) / (e[axis] - s[axis]));
    s[axis] = plane;
    cs = code(s) & ~(3 << (2 * axis));
  }
  return true;
}

int eTracer::processTri(eTriMesh* mesh, int t, int, int) {
  ePoint3 v[3];
  triangleCorners(mesh, t, eMatrix4(eCtorIDENTITY), v);
  ePoint3 n = (v[1] - v[0]) ^ (v[2] - v[0]);
  if (n.length() < 1e-8f) return kGoOn;
  n = n / n.length();
  const float d = -(n % v[0]);
  const float ds = n % localStart + d, de = n % localEnd + d;
  if (!((ds > 0.0f && de < 0.0f) || (ds < 0.0f && de > 0.0f))) return kGoOn;
  const ePoint3 P = localStart + (localEnd - localStart) * (ds / (ds - de));

  // Project along the normal's largest axis; keep the winding counter-clockwise.
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  const int drop = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
  const int iu = (drop + 1) % 3, iv = (drop + 2) % 3;
  if (n[drop] >= 0.0f) std::swap(v[0], v[2]);
  for (int i = 0; i < 3; ++i) {
    const ePoint3 &A = v[i], &B = v[(i + 1) % 3];
    if (!((A[iv] - B[iv]) * (P[iu] - A[iu]) <= (A[iu] - B[iu]) * (P[iv] - A[iv]))) return kGoOn;
  }
  ePlane plane(n, d);
  return hit(P, mesh, t & ~static_cast<int>(eGeoSet::kOddTri), plane);
}

int eTracer::isectCylinder(float r, float h, eGeometry* node) {
  return traceCylinderLocal(*this, localStart, localEnd, r, h, node);
}

int eTracer::isectSphere(float r, eGeometry* node) { return traceSphereLocal(*this, localStart, localEnd, r, node); }

int eTracer::isectCylNode(eCylNode* node) {
  if (int r = processCylNode(node)) return r;
  return isectCylinder(node->radius, node->height, node);
}

int eTracer::isectSphNode(eSphNode* node) {
  if (int r = processSphNode(node)) return r;
  return isectSphere(node->radius, node);
}

int eTracer::isectSphereShape(float r, const ePoint3& c) {
  setObjectTransform(eSRP(eQuat(0, 0, 0, 1), c, 1.0f));
  localizeShapeBound();
  return isectSphere(r, nullptr);
}

int eTracer::isectCylinderShape(float r, float h, const ePoint3& p) {
  setObjectTransform(eSRP(eQuat(0, 0, 0, 1), p - ePoint3(0, 0, h * 0.5f), 1.0f));
  localizeShapeBound();
  return isectCylinder(r, h, nullptr);
}

eClosestDistanceTracer::eClosestDistanceTracer(int noCollideMask) {
  collectAll = 1;
  setNoCollideMask(static_cast<u32>(noCollideMask));
}

int eClosestDistanceTracer::hit(const ePoint3& point, eGeometry* geo, int, ePlane&) {
  const eMaterial* m = geo ? geo->getMaterial() : nullptr;
  if (m && (m->physicProp().surfaceType & ePhysicProp::kWater)) return kGoOn;
  currentHit = 1;
  closest = std::fmin(closest, (objectTransform.toMatrix4().xform43(point) - start).norm());
  return kGoOn;
}

float eClosestDistanceTracer::perform(eALBox* box, const ePoint3& from, const ePoint3& to) {
  start = from;
  end = to;
  closest = (to - from).norm();
  iterateColliders(box);
  return std::sqrt(closest);
}

bool eClosestDistanceTracer::test(eALBox* box, const ePoint3& from, const ePoint3& to) {
  perform(box, from, to);
  return closest == (to - from).norm();
}
