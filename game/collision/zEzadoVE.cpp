#include "game/collision/zEzadoVE.h"

#include <cmath>

#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "game/combat/eEnemyKiller.h"
#include "game/base/physicsMath.h"
#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/eCollision.h"

int zEzadoVE_isectMesh = 0, zEzadoVE_isectCylNode = 0, zEzadoVE_isectSphNode = 0, zEzadoVE_iterateColliders = 0;
float SLOPE_LIMIT_MIN_NORMAL_Z = 0.81915206f;
float SLOPE_LIMIT_FOR_SWAMP_FLOOR = 0.42261826f;
float LOCK_ANGLE_THRESHOLD = -0.86602540f;

namespace {
constinit eHeroSweepLink installedSweepLink{};
}  // namespace

const eHeroSweepLink& heroSweepLink() { return installedSweepLink; }
void setHeroSweepLink(const eHeroSweepLink& link) { installedSweepLink = link; }

eEdge* zEzadoVE::store() {
  static eEdge edges[kEdges];
  return edges;
}

// ---- Edge geometry ----

void eEdge::computeProjection(ePoint3 c) {
  const float ux = p1.x - p0.x, uy = p1.y - p0.y;
  const float L2 = ux * ux + uy * uy;
  if (!(std::sqrt(L2) >= 0.001f)) {
    within = false;
    return;
  }
  const float tau = ((c.x - p0.x) * ux + (c.y - p0.y) * uy) / L2;
  proj[0] = p0.x + tau * ux;
  proj[1] = p0.y + tau * uy;
  within = tau >= 0.0f && tau <= 1.0f;
}

namespace {
// (u.y, -u.x) of the edge, normalised (zero for a zero-length edge).
ePoint3 edgeNormal(const eEdge& e) {
  return ePoint3(e.p1.y - e.p0.y, -(e.p1.x - e.p0.x), 0.0f).normalize();
}
}  // namespace

float eEdge::distance(ePoint3 c) const {
  const ePoint3 n = edgeNormal(*this);
  return n.x * (p0.x - c.x) + n.y * (p0.y - c.y);
}

ePoint3 eEdge::getNormal(const ePoint3& c) const {
  const ePoint3 n = edgeNormal(*this);
  return (c.x - proj[0]) * n.x + (c.y - proj[1]) * n.y > 0.0f ? -n : n;
}

int eEdge::compare(const eEdge& a, const eEdge& b) {
  if (!a.isValid()) return b.isValid() ? 1 : 0;
  if (!b.isValid()) return -1;
  const float da = std::fabs(a.distance(centerCompare)), db = std::fabs(b.distance(centerCompare));
  if (da == db) return 0;
  return da < db ? 1 : -1;
}

// ---- Set-up ----

zEzadoVE::zEzadoVE() {
  noCollideMask = 0x20;
  testAllCollisionGadgets = 1;
  ++_InstanceCount;
}

zEzadoVE::~zEzadoVE() {
  --_InstanceCount;
}

void zEzadoVE::initialize(Actor* actor) {
  enemyKiller = static_cast<eEnemyKiller*>(actor->findGadget(&eEnemyKiller::_TypeInfo));
  setShape(static_cast<eHShape*>(actor->findNode(&eHShape::_TypeInfo)), -100, 200);
  setNotifier(actor);
  groundNormal = ePoint3(0, 0, 1);
  const eHeroSweepSettings s = installedSweepLink.settings(actor);
  skipWater = s.skipWater;
  if (s.skipHurtObject) {
    materials.setIfCheckMaterial(ePhysicProp::HURT_OBJECT, false);
    materials.setIfTraceMaterial(ePhysicProp::HURT_OBJECT, false);
  }
  lockedEdge = -1;
  firstPass = false;
}

void zEzadoVE::setShape(eHShape* s, float down, float up) {
  traceUp = ePoint3(0, 0, up);
  traceDown = ePoint3(0, 0, down);
  shape = s;
}

bool zEzadoVE::shapeReady() const { return shape && shape->getSliceCount() == 3 && !shape->isEditing(); }

bool zEzadoVE::bothSwitchesOff() const {
  const u32 t = currentType();
  return !materials.isCheckOn(t) && !materials.isTraceOn(t);
}

bool zEzadoVE::jumpAttacking() const { return enemyKiller && enemyKiller->isJumpAttacking(); }

Actor* zEzadoVE::notifierActor() const {
  if (!notifier || !notifier->instanceOf(&Actor::_TypeInfo)) return nullptr;
  return static_cast<Actor*>(notifier);
}

// ---- One sweep ----

void zEzadoVE::setPosition(ePoint3 p) {
  position = p;
  eEdge::centerCompare = p;
}

void zEzadoVE::beginIsect() {
  inActor = inForest = false;
  if (enemyKiller) enemyKiller->clearEnemies();
  ceilFound = midKind = groundKind = 0;
  acute = acuteLower = acuteUpper = blocked = false;
  groundOwner = nullptr;
  groundProp = nullptr;
  materials.clearMaterials();
  groundType = ceilType = -1;
  groundNormal = ePoint3(0, 0, 1);
  sliceEdgeCount[0] = sliceEdgeCount[1] = sliceEdgeCount[2] = 0;
  actorEdgeCount = 0;
  eEdge* edges = store();
  for (int i = 0; i < kEdges; ++i) edges[i].flags = 0;
  finite = isFinite(position);
  queryBox = getBox();
  traceBox = getTraceBox();
  shapeBox = getHShapeBox();
  respond = true;
}

int zEzadoVE::iterateColliders(eALBox* box) {
  ++zEzadoVE_iterateColliders;
  if (!sweepable()) {
    hitFlag = 0;
    return 0;
  }
  return eIsectAction::iterateColliders(box);
}

void zEzadoVE::closeIsect(int) {
  if (traceEnabled) {
    if (ceilFound) ceilPoint += position;
    if (midKind) midPoint += position;
    if (groundKind) groundPoint += position;
  }
  response = ePoint3(0, 0, 0);

  // Actor and wall edges into one list, then a stable insertion sort: ties
  // keep the order in which they were offered.
  eEdge* edges = store();
  eEdge merged[kEdges];
  int n = 0;
  for (int i = 0; i < kWallEdges; ++i) {
    if (i < kActorEdges && _actorEdge()[i].isValid()) merged[n++] = _actorEdge()[i];
    if (edges[i].isValid()) merged[n++] = edges[i];
  }
  for (int i = 1; i < n; ++i) {
    const eEdge e = merged[i];
    int j = i;
    for (; j > 0 && eEdge::compare(e, merged[j - 1]) < 0; --j) merged[j] = merged[j - 1];
    merged[j] = e;
  }
  for (int i = 0; i < n; ++i) {
    edges[i] = merged[i];
    edgeDirs[i] = ePoint3(0, 0, 0);
  }
  edgeCount = n;
}

// ---- Boxes ----

eBox3 zEzadoVE::getTraceBox() const {
  return {{position.x - 0.1f, position.y - 0.1f, position.z + traceDown.z},
          {position.x + 0.1f, position.y + 0.1f, position.z + traceUp.z}};
}

eBox3 zEzadoVE::getHShapeBox() {
  if (!shapeReady()) return getTraceBox();
  if (shape->isBoxBoundDirty()) {
    shape->recomputeBoxBound();
    shape->setFlags(eNode::kBoxBoundDirty, false);
  }
  const eBox3& b = shape->getBoxBound();
  return {b.min + position, b.max + position};
}

eBox3 zEzadoVE::getBox() {
  eBox3 b = getHShapeBox();
  const eBox3 t = getTraceBox();
  b.min.z = std::fmin(b.min.z, t.min.z);
  b.max.z = std::fmax(b.max.z, t.max.z);
  return b;
}

void zEzadoVE::localizeShapeBound() {
  const eMatrix4 M = objectTransform.toInverseMatrix4();
  M.xform43(localBox, queryBox);
  M.xform43(localShapeBox, shapeBox);
  M.xform43(localTraceBox, traceBox);
}

// ---- Meshes and actors ----

int zEzadoVE::isectMesh(eTriMesh* mesh) {
  if (int r = processMesh(mesh)) return r;
  if (actorsOnly && !inActor) return kGoOn;
  meshToWorld = placement(mesh).toMatrix4();
  materials.setCurrentMaterial(mesh->getMaterial());
  if (bothSwitchesOff()) return kGoOn;
  ++zEzadoVE_isectMesh;
  if (jumpAttacking() && currentType() == ePhysicProp::DESTROYABLE) respond = false;
  OwnHitScope own(currentHit);
  const int r = eIsectAction::isectMesh(mesh);
  if (currentHit) materials.enableCurrMatFlag(eMaterialService::kTouched);
  respond = true;
  return r;
}

int zEzadoVE::isectMeshChecker(eCollisionMesh* checker) {
  respond = checker->heroResponse;
  OwnHitScope own(currentHit);
  // Through this action's own mesh step: the mesh's placement, its material
  // and its touched mark, as for any other mesh.
  const int r = checker->mesh ? isectMesh(checker->mesh) : kGoOn;
  if (currentHit) checker->setIsHeroCollision(eCollision::kNormalContact, notifierActor());
  respond = true;
  return r;
}

int zEzadoVE::isectActor(ePivot* actor) {
  inActor = true;
  const int r = eIsectAction::isectActor(actor);
  inActor = false;
  return r;
}

int zEzadoVE::processActor(ePivot* actor) {
  if (int r = eIsectAction::processActor(actor)) return r;
  if (enemyKiller && actor->instanceOf(&Actor::_TypeInfo)) enemyKiller->addEnemy(static_cast<Actor*>(actor));
  return 0;
}

int zEzadoVE::isectForest(eForest* forest) {
  inForest = true;
  const int r = eIsectAction::isectForest(forest);
  inForest = false;
  return r;
}

// ---- Traced points ----

void zEzadoVE::checkTracedPoint(eGeometry* g, const ePoint3& P, const ePlane& plane) {
  const u32 t = currentType();
  const ePoint3& n = plane.n;
  const float L = t == ePhysicProp::SWAMP_FLOOR ? SLOPE_LIMIT_FOR_SWAMP_FLOOR : SLOPE_LIMIT_MIN_NORMAL_Z;
  const bool water = t & ePhysicProp::kWater, hurt = t & ePhysicProp::kHurt;
  if (water && waterDetectStart < P.z && P.z < waterDetectEnd) currentHit = 1;

  if (P.z >= 60.0f) {
    if (t == ePhysicProp::HURT_NO_RESPONSE) return;
    if (ceilFound == 0 || P.z < ceilPoint.z) {
      ceilPoint = P;
      ceilFound = 1;
      ceilType = static_cast<s32>(t);
    }
  } else if (P.z <= 30.0f) {
    if (groundKind != 0 && P.z < groundPoint.z) return;
    if (t == ePhysicProp::HURT_NO_RESPONSE) return;
    if (water && (!hurt || skipWater)) return;
    if (!hurt && !inForest) groundOwner = g;
    groundPoint = P;
    groundNormal = n;
    groundType = static_cast<s32>(t);
    groundProp = materials.getCurrentMaterial();
    groundKind = std::fabs(n.z) > L ? 1 : 2;
  } else {
    if (water && skipWater) return;
    if (t == ePhysicProp::HURT_NO_RESPONSE) {
      currentHit = 1;
      return;
    }
    if (water) return;
    midPoint = P;
    midKind = std::fabs(n.z) > L ? 1 : 2;
    groundType = static_cast<s32>(t);
    groundProp = materials.getCurrentMaterial();
  }
}

// ---- Ground and ceiling responses ----

void zEzadoVE::computeGroundResponse(const ePoint3& p, const float& step, int direction, float snap) {
  groundResponse = ePoint3(0, 0, 0);
  if (!isFinite(p) || !std::isfinite(step)) return;
  const float k = std::fmax(-15.0f, std::fmin(15.0f, -step));
  if (midKind == 1 && midPoint.z - p.z < 30.0f) {
    groundResponse = ePoint3(0, 0, midPoint.z - p.z);
  } else if (midKind == 2 && midPoint.z - p.z < 30.0f) {
    groundType = -5;
  } else if (groundKind == 1) {
    const float reach = direction == -1 ? snap : 15.0f;
    if (p.z - groundPoint.z <= reach) {
      float d = groundPoint.z - p.z;
      if (d < 0.0f && !snapDown) d = 0.0f;
      groundResponse = ePoint3(0, 0, d);
    } else {
      groundType = -1;
    }
  } else if (groundKind == 2) {
    if (direction == -1) {
      if (p.z - groundPoint.z <= 10.0f) {
        const ePoint3& n = groundNormal;
        const float h = std::sqrt(n.x * n.x + n.y * n.y);
        if (h > 0.001f) groundResponse = ePoint3(n.x * k * n.z / h, n.y * k * n.z / h, -k * h);
        groundType = -5;
      } else {
        groundType = -1;
      }
    } else if (direction == 1) {
      groundType = groundPoint.z >= p.z ? -5 : -1;
    } else if (p.z - groundPoint.z <= 15.0f) {
      groundResponse = ePoint3(0, 0, groundPoint.z - p.z);
      groundType = -5;
    } else {
      groundType = -1;
    }
  } else if (!(static_cast<u32>(groundType) & ePhysicProp::kHurt)) {
    groundType = -1;
  }
}

void zEzadoVE::computeCeilResponse(const ePoint3& p, float height) {
  ceilResponse = ePoint3(0, 0, 0);
  if (!isFinite(p) || !std::isfinite(height)) return;
  if (midKind == 1 && midPoint.z - p.z > 60.0f)
    ceilResponse = ePoint3(0, 0, midPoint.z - (p.z + height));
  else if (ceilFound != 0 && ceilPoint.z - p.z <= height)
    ceilResponse = ePoint3(0, 0, ceilPoint.z - (p.z + height));
  else
    ceilType = -1;
}

void zEzadoVE::computeCeilResponse(const ePoint3& p) { computeCeilResponse(p, shape ? shape->totalH() : 0.0f); }

// ---- Wall response ----

float zEzadoVE::computeWallResponse(const ePoint3&, ePoint3 start) {
  response = isFinite(start) ? ePoint3(start.x, start.y, 0) : ePoint3(0, 0, 0);
  firstPass = true;
  computeResponse();
  const bool locked = lockedEdge != -1;
  firstPass = false;
  if (!acute) {
    computeResponse();
    if (locked && !acute) computeResponse();
  }
  return response.length();
}

namespace {
// The direction from `from` to p in x and y, normalised.
ePoint3 flatDir(const ePoint3& p, const ePoint3& from) { return ePoint3(p.x - from.x, p.y - from.y, 0).normalize(); }
}  // namespace

void zEzadoVE::computeResponse() {
  lockedEdge = -1;
  if (edgeCount == 0) return;
  eEdge* edges = store();
  for (int i = 0; i < edgeCount; ++i) {
    eEdge& e = edges[i];
    const ePoint3 q = position + response;
    if (!e.isValid()) continue;
    e.computeProjection(q);
    const ePoint3 r = computeOneEdgeResponse(e);
    const float lambda = r.length(), rho = response.length();
    const ePoint3 nd = lambda != 0.0f ? r / lambda : ePoint3(0, 0, 0);
    const ePoint3 rd = rho != 0.0f ? response / rho : ePoint3(0, 0, 0);
    edgeDirs[i] = nd;

    if (acute && lambda != 0.0f && rho != 0.0f && nd % rd < LOCK_ANGLE_THRESHOLD) {
      if (firstPass && (q - e.p0) % nd > 0.0f) {
        acute = false;
        response = ePoint3(0, 0, 0);
        lockedEdge = i;
        for (int j = 0; j < edgeCount; ++j) edges[j].setValid(true);
        for (int j = 0; j < edgeCount; ++j) {
          if (j == i) continue;
          if (flatDir(edges[j].p0, e.p0) % nd <= 0.0001f && flatDir(edges[j].p1, e.p0) % nd <= 0.0001f)
            edges[j].setValid(false);
        }
      } else {
        blocked = true;
        response = ePoint3(0, 0, 0);
      }
      return;
    }

    int pair = -1;
    for (int j = 0; j < i; ++j) {
      if (!(nd % edgeDirs[j] < -0.01f)) continue;
      pair = j;
      if ((e.flags | edges[j].flags) & eEdge::kLowerCone) acuteLower = true;
      if ((e.flags | edges[j].flags) & eEdge::kUpperCone) acuteUpper = true;
    }
    if (pair >= 0) {
      response = computeAcuteEdgesResponse(e, edges[pair]);
      acute = true;
    } else if (!acute) {
      response += r;
      if (lambda > 0.0f) e.setValid(false);
    }
  }
}

ePoint3 zEzadoVE::computeOneEdgeResponse(const eEdge& e) {
  const ePoint3 q = position + response;
  const ePoint3 m = -e.getNormal(position), m2 = -e.getNormal(q);
  const ePoint3 zero(0, 0, 0);
  if (m.norm() < 0.5f) return zero;
  if (m % m2 < 0.0f) return zero;
  const float R = e.radius;
  if (e.within) {
    const float delta = std::fabs(e.distance(q));
    return delta >= R ? zero : m * (R - delta);
  }
  const ePoint3 w0(q.x - e.p0.x, q.y - e.p0.y, 0), w1(q.x - e.p1.x, q.y - e.p1.y, 0);
  if (w0.norm() + 0.01f >= R * R && w1.norm() + 0.01f >= R * R) return zero;
  const ePoint3& w = w0.norm() < w1.norm() ? w0 : w1;
  const float alpha = std::fabs(w % m), sigma = w.norm() - alpha * alpha;
  if (sigma >= R * R) return zero;
  return m * (std::sqrt(R * R - sigma) - alpha);
}

ePoint3 zEzadoVE::computeAcuteEdgesResponse(eEdge& e1, eEdge& e2) {
  const ePoint3 q = position + response;
  ePoint3 d1 = e1.p1 - e1.p0, d2 = e2.p1 - e2.p0;
  const ePoint3 m1 = (-e1.getNormal(q)).normalize(), m2 = (-e2.getNormal(q)).normalize();
  if (d1 % m2 < 0.0f) {
    d1 = -d1;
    std::swap(e1.p0, e1.p1);
  }
  if (d2 % m1 < 0.0f) {
    d2 = -d2;
    std::swap(e2.p0, e2.p1);
  }
  return (d1 + d2).normalize();
}
