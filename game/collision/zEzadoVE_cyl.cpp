// The hero intersection action against collision cylinder nodes (which may
// lean) and collision cylinder gadgets (always upright).
#include <cmath>

#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eIsectShapes.h"
#include "engine/scene/collision/eTracer.h"
#include "game/combat/eEnemyKiller.h"
#include "game/collision/zEzadoVE.h"
#include "script/runtime/gadgets/eCollision.h"

namespace {

// Keeps the spoke contact nearest to `center`, in world space.
class eTraceCylinderAndGetClosest : public eIsectAction {
 public:
  int hit(const ePoint3& p, eGeometry*, int, ePlane& plane) override {
    const ePoint3 w = toWorld.xform43(p);
    const float delta = (w - center).length();
    if (!found || delta < distance) {
      found = true;
      distance = delta;
      point = w;
      normal = toWorld.xform33(plane.n).normalize();
    }
    return kGoOn;
  }
  using eIsectAction::hit;
  eBox3 getBox() override { return {{0, 0, 0}, {0, 0, 0}}; }
  int processTri(eTriMesh*, int, int, int) override { return kGoOn; }

  bool found = false;
  ePoint3 center{0, 0, 0};
  eMatrix4 toLocal{eCtorIDENTITY};
  eMatrix4 toWorld{eCtorIDENTITY};
  ePoint3 point{0, 0, 0};
  ePoint3 normal{0, 0, 0};
  float distance = 99999.0f;
};

// The vertical trace through the owner's position: its hits become traced
// points, or "destroy" requests during a jump attack.
class eDIACyilinderTrace : public eTracer {
 public:
  int hit(const ePoint3& p, eGeometry* g, int, ePlane& plane) override {
    const ePoint3 P = objectTransform.toMatrix4().xform43(p) - position;
    const ePoint3 n = objectTransform.toMatrix4().xform33(plane.n).normalize();
    if (destroy) {
      if (P.z < 1.0f && notifier && g) notifier->sendv(g, "destroy");
      return kGoOn;
    }
    owner->checkTracedPoint(g, P, ePlane(n, -(n % P)));
    return kGoOn;
  }
  using eTracer::hit;

  zEzadoVE* owner = nullptr;
  ePoint3 position{0, 0, 0};
  bool destroy = false;
};

}  // namespace

int zEzadoVE::isectCylNode(eCylNode* cyl) {
  materials.setCurrentMaterial(cyl->getMaterial());
  if (int r = processCylNode(cyl)) return r;
  if (actorsOnly && !inActor) return kGoOn;
  if (bothSwitchesOff()) return kGoOn;
  ++zEzadoVE_isectCylNode;
  const bool destroyable = enemyKiller && currentType() == ePhysicProp::DESTROYABLE;
  bool destroy = false;
  if (destroyable && jumpAttacking()) respond = false, destroy = true;
  OwnHitScope own(currentHit);
  isectCylinder(cyl);

  eDIACyilinderTrace trace;
  trace.destroy = destroyable && jumpAttacking();
  if (destroyable) respond = !jumpAttacking();
  trace.collectAll = 1;
  trace.setNotifier(notifier);
  trace.start = position - ePoint3(0, 0, 100);
  trace.end = position + ePoint3(0, 0, 200);
  trace.owner = this;
  trace.position = position;
  trace.eTracer::isectCylNode(cyl);

  if (currentHit) {
    materials.enableCurrMatFlag(eMaterialService::kTouched);
    if (destroy && notifier) notifier->sendv(cyl, "destroy");
  }
  respond = true;
  notify(cyl);
  return kGoOn;
}

void zEzadoVE::isectCylinder(eCylNode* cyl) {
  const eSRP T = objectTransform;
  const float s = T.scale, r = cyl->radius, h = cyl->height;
  const float H1 = shape->getIthSliceH(1);
  const ePoint3 M = shape->getIthSliceWorldCenter(1, position) + ePoint3(0, 0, H1 * 0.5f);
  const ePoint3 C = T.position + T.rotation * ePoint3(0, 0, s * h * 0.5f);
  const ePoint3 axis = T.rotation * ePoint3(0, 0, 1);
  const ePoint3 D = (M - C).normalize();
  const ePoint3 Dp = (D - axis * (D % axis)).normalize();
  const float as = std::fabs(s);
  const ePoint3 topNear = C + axis * (as * h * 0.5f) + Dp * (as * r);
  const ePoint3 bottomNear = C - axis * (as * h * 0.5f) + Dp * (as * r);

  if (std::sqrt(axis.x * axis.x + axis.y * axis.y) > 0.0001f)
    checkCylinderInDirection(ePoint3(-axis.x, -axis.y, 0), topNear, bottomNear, T, r, h);
  const ePoint3 b = ePoint3(C.x - M.x, C.y - M.y, 0).normalize();
  checkCylinderInDirection(b, topNear, bottomNear, T, r, h);
  const ePoint3 a = ePoint3(axis.x, axis.y, 0).normalize();
  const ePoint3 c = (b - a * (b % a)).normalize();
  if (c.norm() > 0.0f) checkCylinderInDirection(c, topNear, bottomNear, T, r, h);
}

void zEzadoVE::checkCylinderInDirection(const ePoint3& dir, const ePoint3& topNear, const ePoint3& bottomNear,
                                        const eSRP& T, float r, float h) {
  if (dir.norm() == 0.0f) return;
  eTraceCylinderAndGetClosest col;
  col.toWorld = T.toMatrix4();
  col.toLocal = T.toInverseMatrix4();
  const auto spoke = [&](const ePoint3& X, float L) {
    traceCylinderLocal(col, col.toLocal.xform43(X), col.toLocal.xform43(X + dir * L), r, h, nullptr);
  };

  // The cylinder slice.
  const float H1 = shape->getIthSliceH(1), R1 = shape->getIthSliceR1(1);
  const ePoint3 M = shape->getIthSliceWorldCenter(1, position) + ePoint3(0, 0, H1 * 0.5f);
  col.center = M;
  spoke(M + ePoint3(0, 0, H1 * 0.5f), R1);
  spoke(M - ePoint3(0, 0, H1 * 0.5f), R1);
  if (std::fabs(topNear.z - M.z) <= H1 * 0.5f) spoke(ePoint3(M.x, M.y, topNear.z), R1);
  if (std::fabs(bottomNear.z - M.z) <= H1 * 0.5f) spoke(ePoint3(M.x, M.y, bottomNear.z), R1);
  if (col.found) {
    eEdge e = createEdge(ePoint3(col.normal.x, col.normal.y, 0).normalize(), col.point, 0, R1);
    if (respond) {
      e.flags = eEdge::kValid | eEdge::kCylinder;
      if (processEdge(e)) addEdge(e);
    }
    currentHit = 1;
  }

  // The lower cone, its apex at the shape's bottom.
  const float H0 = shape->getIthSliceH(0), R0 = shape->getIthSliceR2(0);
  const ePoint3 A = shape->getIthSliceWorldCenter(0, position);
  col.found = false;
  col.distance = 99999.0f;
  col.center = A;
  spoke(A + ePoint3(0, 0, H0), R0);
  if (H0 > 0.0f) {
    for (const float z : {topNear.z, bottomNear.z})
      if (std::fabs(z - (A.z + H0 * 0.5f)) <= H0 * 0.5f) spoke(ePoint3(A.x, A.y, z), R0 * (z - A.z) / H0);
  }
  if (col.found && col.point.z > A.z && H0 > 0.0f) {
    eEdge e = createEdge(ePoint3(col.normal.x, col.normal.y, 0).normalize(), col.point, 0,
                         R0 * (col.point.z - A.z) / H0);
    if (respond) {
      e.flags = eEdge::kValid | eEdge::kLowerCone;
      if (processEdge(e)) addEdge(e);
    }
    currentHit = 1;
  }
}

int zEzadoVE::isectCylinderChecker(eCollisionCylinder* chk) {
  if (!sweepable()) return kGoOn;
  materials.setCurrentMaterial(nullptr);
  const ePoint3 c = chk->getWorldPos();
  const float r = chk->getRadius(), h = chk->getHeight();
  const float H0 = shape->getIthSliceH(0), H1 = shape->getIthSliceH(1);
  const float R0 = shape->getIthSliceR2(0), R1 = shape->getIthSliceR1(1);
  const ePoint3 M = shape->getIthSliceWorldCenter(1, position) + ePoint3(0, 0, H1 * 0.5f);
  Actor* hero = notifierActor();

  if (cylinder_cylinder(*this, R1, H1, M, r, h, c)) {
    const ePoint3 v(M.x - c.x, M.y - c.y, 0);
    const float delta = v.length();
    // With the axis over the gadget's centre there is no direction to push.
    if (chk->heroResponse && delta >= 1e-6f) {
      eEdge e = createEdge(v / delta, M, std::fabs(delta - r), R0);
      addEdge(e);
    }
    chk->setIsHeroCollision(eCollision::kNormalContact, hero);
  }

  const ePoint3 A = shape->getIthSliceWorldCenter(0, position);
  const float top = c.z + h * 0.5f;
  if (A.z < top && top < A.z + H0) {
    const float rho = R0 * (top - A.z) / H0;
    const ePoint3 v(A.x - c.x, A.y - c.y, 0);
    const float delta = v.length();
    if (delta < rho + r) {
      if (chk->heroResponse) {
        const ePoint3 n = delta < 1e-6f ? ePoint3(0, 1, 0) : v / delta;
        eEdge e = delta <= r ? createEdge(-n, c, delta, rho + r - delta) : createEdge(-n, c, r, rho);
        addEdge(e);
      }
      chk->setIsHeroCollision(eCollision::kNormalContact, hero);
    }
  }

  if (chk->heroResponse && chk->canStandOn) {
    const float dx = position.x - c.x, dy = position.y - c.y;
    if (std::sqrt(dx * dx + dy * dy) < r) {
      const ePoint3 up(0, 0, c.z + h * 0.5f - position.z), down(0, 0, c.z - h * 0.5f - position.z);
      checkTracedPoint(nullptr, up, ePlane(ePoint3(0, 0, 1), -up.z));
      checkTracedPoint(nullptr, down, ePlane(ePoint3(0, 0, -1), down.z));
    }
  }
  return kGoOn;
}
