#include "game/collision/checkers.h"

#include <cmath>

#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eForest.h"
#include "engine/scene/geometry/eGeoEdge.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/angleUnits.h"
#include "game/base/physicsMath.h"

namespace {

const ePhysicProp* propOf(const eGeometry* geo) {
  const eMaterial* m = geo ? geo->getMaterial() : nullptr;
  return m ? &m->physicProp() : nullptr;
}

// The surface type word of a geometry; 0 without a material.
u32 surfaceOf(const eGeometry* geo) {
  const ePhysicProp* p = propOf(geo);
  return p ? p->surfaceType : 0;
}

}  // namespace

// ---- eFreeDirTrace ----

eFreeDirTrace::eFreeDirTrace() = default;

void eFreeDirTrace::reset() {
  ceilType = groundType = -1;
  ceilTriID = groundTriID = -1;
  ceilGeo = groundGeo = nullptr;
  groundMaterialKind = 0;
}

int eFreeDirTrace::hit(const ePoint3& local, eGeometry* geo, int triangle, ePlane& plane) {
  const ePoint3 W = objectTransform.toMatrix4().xform43(local);
  if (!isFinite(W)) return kGoOn;
  const ePhysicProp* prop = propOf(geo);
  const u32 type = prop ? prop->surfaceType : 0;
  if (W.z > minCeilValue) {
    if (isCeil() && !(W.z < ceilPoint.z)) return kGoOn;
    ceilPoint = W;
    ceilNormal = objectTransform.rotation * plane.n;
    ceilGeo = geo;
    ceilTriID = triangle;
    ceilType = static_cast<s32>(type);
  } else if (W.z <= maxGroundValue) {
    if (isGround() && W.z <= groundPoint.z) return kGoOn;
    if (skipWaterGround && (type & ePhysicProp::kWater)) return kGoOn;
    if (skipHurtGround && (type & ePhysicProp::kHurt)) return kGoOn;
    groundPoint = W;
    groundNormal = objectTransform.rotation * plane.n;
    groundGeo = geo;
    groundTriID = triangle;
    groundType = static_cast<s32>(type);
    groundMaterialKind = prop ? prop->materialKind : 0;
  }
  return kGoOn;
}

int eFreeDirTrace::iterateColliders(eALBox* box) {
  ++eIsectAction_iterateColliders;
  hitFlag = 0;
  notifyTarget = nullptr;
  if (!isFinite(start) || !isFinite(end)) return hitFlag;
  const eArray<eNode*>& owners = box->getOverlaps();
  for (int i = 0; i < owners.length(); ++i) {
    eNode* owner = owners[i];
    currentColliderBox = owner->getALBox();
    const eBox3 b = currentColliderBox->getBounds();
    const bool forGround = b.min.z < maxGroundValue || (isGround() && b.max.z > groundPoint.z);
    const bool forCeil = b.max.z > minCeilValue || (isCeil() && b.min.z < ceilPoint.z);
    if (!forGround && !forCeil) continue;
    currentHit = 0;
    const int r = owner->isect(*this);
    if (currentHit) hitFlag = 1;
    if ((currentHit || r == kStop) && !collectAll) return hitFlag;
  }
  return hitFlag;
}

// ---- eVerticalTrace ----

eVerticalTrace::eVerticalTrace() { collectAll = 1; }

void eVerticalTrace::setPtFromToRef(const ePoint3& p, float from, float to, float ref) {
  start = ePoint3(p.x, p.y, p.z + from);
  end = ePoint3(p.x, p.y, p.z + to);
  minCeilValue = maxGroundValue = p.z + ref;
  groundPoint = start;
  groundNormal = ePoint3(0, 0, 1);
  ceilPoint = end;
  ceilNormal = ePoint3(0, 0, -1);
}

int eVerticalTrace::isectABNodesOfMesh(eTriMesh* mesh) {
  worldSpaceMesh = placement(mesh) == eSRP(eCtorIDENTITY);
  return eFreeDirTrace::isectABNodesOfMesh(mesh);
}

bool eVerticalTrace::isectABBox(const eABB& node) {
  if (!worldSpaceMesh) return eFreeDirTrace::isectABBox(node);
  const ePoint3 &b0 = start, &b1 = end;
  if (b0.x < node.min.x || b0.y < node.min.y || node.max.x < b0.x || node.max.y < b0.y) return false;
  if (b1.z < node.min.z && b0.z < node.min.z) return false;
  if (node.max.z < b0.z && node.max.z < b1.z) return false;
  return true;
}

int eVerticalTrace::isectForest(eForest* forest) {
  const eBox3 box = getBox();
  const float cx = 0.5f * (box.min.x + box.max.x), cy = 0.5f * (box.min.y + box.max.y);
  const float D = std::hypot(box.max.x - box.min.x, box.max.y - box.min.y);
  for (int i = 0; i < forest->getCount(); ++i) {
    const eSRP& tree = forest->getTree(i).srp;
    const float dx = tree.position.x - cx, dy = tree.position.y - cy;
    const float reach = forest->getTreeRadius() * std::fabs(tree.scale) + 0.5f * D;
    if (dx * dx + dy * dy > reach * reach) continue;
    isectForestTree(forest, i);
    if (currentHit && !collectAll) return kHit;
  }
  return kGoOn;
}

// ---- eHeroVerticalTrace ----

int eHeroVerticalTrace::hit(const ePoint3& local, eGeometry* geo, int triangle, ePlane& plane) {
  if (surfaceOf(geo) == ePhysicProp::HURT_NO_RESPONSE) return kGoOn;
  return eVerticalTrace::hit(local, geo, triangle, plane);
}

// ---- eCheckGround ----

int eCheckGround::hit(const ePoint3& local, eGeometry* geo, int, ePlane& plane) {
  if (surfaceOf(geo) & ePhysicProp::kWater) return kGoOn;
  const ePoint3 W = objectTransform.toMatrix4().xform43(local);
  if (!isFinite(W) || (found && W.z <= point.z)) return kGoOn;
  point = W;
  normal = objectTransform.rotation * plane.n;
  found = true;
  return kGoOn;
}

// ---- eClimbWallChecker ----

int eClimbWallChecker::hit(const ePoint3& local, eGeometry* geo, int, ePlane& plane) {
  const ePhysicProp* prop = propOf(geo);
  if (!prop || (climbOnly && prop->surfaceType != ePhysicProp::CLIMB)) return kGoOn;
  const eSRP& parent = placement(geo);
  const ePoint3 W = parent.toMatrix4().xform43(local);
  if (!isFinite(W)) return kGoOn;
  if (found && !((W - start).norm() < (wallPoint - start).norm())) return kGoOn;
  wallPoint = W;
  found = true;

  ePoint3 n = parent.rotation * plane.n;
  const ePoint3 d = (wallPoint - start).normalize();
  if (d % n > 0.0f) n = -n;
  ePoint3 h(n.x, n.y, 0.0f);
  if (h.length() <= 0.001f) return kGoOn;
  h.unify();
  const float yaw = kDegreesPerRadian * std::atan2(h.x, h.y);
  wallRotation = quantizedYaw(yaw);
  return kGoOn;
}

// ---- eEdgeIsectAction ----

eEdgeIsectAction::eEdgeIsectAction() { collectAll = 0; }

eBox3 eEdgeIsectAction::getBox() { return {{-20000, -20000, -20000}, {20000, 20000, 20000}}; }

int eEdgeIsectAction::isectGeoEdges(eGeoEdge* edges) {
  const eGeoArray<ePoint4>* points = edges->getEdges();
  if (!points) return kGoOn;
  for (int i = 0; i + 1 < points->count; i += 2)
    if (processEdge(edges, i)) return kStop;
  return kGoOn;
}

bool eEdgeIsectAction::processEdge(eGeoEdge* edges, int i) {
  const eSRP& M = placement(edges);
  const eMatrix4 m = M.toMatrix4();
  const ePoint4 &p0 = edges->getEdges()->data[i], &p1 = edges->getEdges()->data[i + 1];
  edgeV0 = ePoint3(p0.x, p0.y, p0.z);
  edgeV1 = ePoint3(p1.x, p1.y, p1.z);
  const ePoint3 w0 = m.xform43(edgeV0), w1 = m.xform43(edgeV1);

  const eQuat inv = rotation.inverse();
  const ePoint3 a0 = inv * (w0 - origin) - localOffset, a1 = inv * (w1 - origin) - localOffset;
  if (!((a0.x <= -10.0f && a1.x >= 10.0f) || (a1.x <= -10.0f && a0.x >= 10.0f))) return false;

  ePoint3 e = a1 - a0;
  const float L = e.length();
  if (L != 0.0f) e = e / L;
  if (!(std::fabs(e.x) >= 0.000001f)) return false;
  const ePoint3 X = a0 - e * (a0.x / e.x);
  if ((X - a0).length() > L || X.length() > maxDist) return false;

  const ePoint3 W = origin + rotation * (X + localOffset);
  ePoint3 n(w0.y - w1.y, -(w0.x - w1.x), 0.0f);
  n = n.normalize();
  if (n.x * (origin.x - W.x) + n.y * (origin.y - W.y) < 0.0f) {
    n = -n;
    std::swap(edgeV0, edgeV1);
  }
  edgeNormal = n;
  found = true;
  edgeGeo = edges;
  edgePoint = M.inverse() * W;
  return true;
}
