// The hero intersection action against collision sphere nodes and collision
// sphere gadgets.
#include <cmath>
#include <iostream>

#include "engine/scene/collision/eIsectShapes.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/collision/eTracer.h"
#include "foundation/console.h"
#include "game/combat/eEnemyKiller.h"
#include "game/collision/zEzadoVE.h"
#include "script/runtime/gadgets/eCollision.h"

bool zEzadoVE::clearSight(const ePoint3& S) {
  if (sightCache < 0) {
    eClosestDistanceTracer tracer(0x38);
    const bool clear = currentColliderBox ? tracer.test(currentColliderBox, position + ePoint3(0, 0, 70),
                                                        S + ePoint3(0, 0, 10))
                                          : true;
    sightCache = clear ? 1 : 0;
  }
  return sightCache == 1;
}

int zEzadoVE::isectSphNode(eSphNode* sph) {
  materials.setCurrentMaterial(sph->getMaterial());
  if (int r = processSphNode(sph)) return r;
  if (actorsOnly && !inActor) return kGoOn;
  if (bothSwitchesOff()) return kGoOn;
  ++zEzadoVE_isectSphNode;
  const u32 t = currentType();
  if (t == ePhysicProp::DESTROYABLE) {
    static bool warned = false;
    if (!warned) {
      warned = true;
      std::cout << "WARNING : destroyable material on eSphNode[" << *sph->getName() << "]" << eendl;
      std::cout << "          some artifacts may ocurre..." << eendl;
    }
  }
  sightCache = -1;
  bool destroy = false;
  if (enemyKiller && enemyKiller->isAttacking() && t == ePhysicProp::DESTROYABLE) respond = false, destroy = true;
  OwnHitScope own(currentHit);

  const ePoint3 S = objectTransform.position;
  const float rho = sph->radius * std::fabs(objectTransform.scale);
  const float top = S.z + rho, bottom = S.z - rho;
  const float H0 = shape->getIthSliceH(0), H1 = shape->getIthSliceH(1), H2 = shape->getIthSliceH(2);
  const float R0 = shape->getIthSliceR2(0);
  coneSphere(top, bottom, shape->getIthSliceWorldCenter(0, position), H0, R0, sph);
  coneSphere(top, bottom, shape->getIthSliceWorldCenter(2, position) + ePoint3(0, 0, H2), -H2,
             shape->getIthSliceR1(2), sph);

  const ePoint3 B = shape->getIthSliceWorldCenter(1, position);
  if (top < B.z + H1 && bottom > B.z) {
    const ePoint3 v = B - S;
    const float delta = v.length();
    if (delta != 0.0f && (t != ePhysicProp::HURT_NO_RESPONSE || clearSight(S))) {
      eEdge e = createEdge(v / delta, B, std::fabs(delta - rho), R0);
      currentHit = 1;
      if (processEdge(e)) addEdge(e);
    }
  }

  if (currentHit) {
    materials.enableCurrMatFlag(eMaterialService::kTouched);
    if (destroy && notifier) notifier->sendv(sph, "destroy");
  }
  notify(sph);

  if (respond) {
    const float dx = S.x - position.x, dy = S.y - position.y, d2 = dx * dx + dy * dy;
    if (d2 < rho * rho) {
      const float eta = std::sqrt(rho * rho - d2);
      const ePoint3 P(0, 0, S.z + eta - position.z);
      const ePoint3 n = ePoint3(-dx, -dy, eta).normalize();
      const u8 hitBefore = currentHit;
      checkTracedPoint(sph, P, ePlane(n, -(n % P)));
      if (!hitBefore && currentHit && t == ePhysicProp::HURT_NO_RESPONSE) currentHit = clearSight(S) ? 1 : 0;
    }
  }
  respond = true;
  return kGoOn;
}

void zEzadoVE::coneSphere(float top, float bottom, ePoint3 apex, float H, float R, eSphNode*) {
  const ePoint3 S = objectTransform.position;
  const float rho = std::fabs(top - bottom) * 0.5f;
  const bool noResponse = currentType() == ePhysicProp::HURT_NO_RESPONSE;
  const ePoint3 v(S.x - apex.x, S.y - apex.y, 0);
  const float delta = v.length();
  const ePoint3 n = delta != 0.0f ? v / delta : v;
  const float zb = apex.z + H;

  if (top > zb && bottom < zb) {
    const float hr = std::sqrt(std::fmax(0.0f, rho * rho - (zb - S.z) * (zb - S.z)));
    if (delta <= R + rho && (!noResponse || clearSight(S))) {
      eEdge e = createEdge(-n, apex + ePoint3(0, 0, H), delta - hr, R);
      currentHit = 1;
      if (processEdge(e)) addEdge(e);
    }
    return;
  }
  if ((top < zb && bottom > apex.z) || (top > apex.z && bottom < apex.z)) {
    const ePoint3 N = ePoint3(H * H * n.x, H * H * n.y, -H * R).normalize();
    const ePoint3 F = S - N * (N % (S - apex));
    if ((S - F).length() < rho) {
      const float hr = std::sqrt(std::fmax(0.0f, rho * rho - (F.z - S.z) * (F.z - S.z)));
      const float c = R * (F.z - apex.z) / H;
      if (!noResponse || clearSight(S)) {
        currentHit = 1;
        if (c >= 0.0f) {
          eEdge e = createEdge(n, ePoint3(S.x, S.y, F.z), hr, c);
          if (processEdge(e)) addEdge(e);
        }
      }
    }
    return;
  }
  if (bottom >= zb || top <= apex.z + 0.001f) return;
  std::clog << " --- unknown sphere cone case ---" << eendl;
  std::clog << " top Sphere : " << top << eendl;
  std::clog << " bot Sphere : " << bottom << eendl;
  std::clog << " center.z   : " << apex.z << eendl;
  std::clog << " H          : " << H << eendl;
  std::clog << " sph center : (" << S.x << ", " << S.y << ", " << S.z << ")" << eendl;
  std::clog << " sph R      : " << rho << eendl;
}

int zEzadoVE::isectSphereChecker(eCollisionSphere* chk) {
  if (!sweepable()) return kGoOn;
  materials.setCurrentMaterial(nullptr);
  const ePoint3 c = chk->getWorldPos();
  const float rho = chk->getRadius();
  const float H1 = shape->getIthSliceH(1), R0 = shape->getIthSliceR2(0), R1 = shape->getIthSliceR1(1);
  const ePoint3 M = shape->getIthSliceWorldCenter(1, position) + ePoint3(0, 0, H1 * 0.5f);

  if (cylinder_sphere(*this, R1, H1, M, rho, c)) {
    const ePoint3 v(M.x - c.x, M.y - c.y, 0);
    const float delta = v.length();
    if (chk->heroResponse && delta != 0.0f) {
      eEdge e = createEdge(v / delta, M, std::fabs(delta - rho), R0);
      addEdge(e);
    }
    chk->setIsHeroCollision(eCollision::kNormalContact, notifierActor());
  }

  if (chk->heroResponse && chk->canStandOn) {
    const float dx = c.x - position.x, dy = c.y - position.y, d2 = dx * dx + dy * dy;
    if (d2 < rho * rho) {
      const float eta = std::sqrt(rho * rho - d2);
      const ePoint3 P(0, 0, c.z + eta - position.z);
      const ePoint3 n = ePoint3(-dx, -dy, eta).normalize();
      checkTracedPoint(nullptr, P, ePlane(n, -(n % P)));
    }
  }
  return kGoOn;
}
