#include "game/physics/eEarWalkPhysics.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/scene/collision/eIsectShapes.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"
#include "game/camera/eCameraTarget.h"
#include "game/collision/checkers.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/base/physicsMath.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eEarWalkPhysics, ePhysics, 0x2df06);

using P = ePhysicProp;

E_FEATURES(kEarWalkFeatures)
  E_FPROP("hangHeight", eEarWalkPhysics, hangHeight, 110.0f),
E_FEATURES_END

E_TABLE_HANDLER(eEarWalkPhysics, eBasePhysics, kEarWalkFeatures)

void eEarWalkPhysics::begin(Actor* a, State* s) {
  ePhysics::begin(a, s);
  cameraTarget = static_cast<eCameraTarget*>(a->findGadget(&eCameraTarget::_TypeInfo));
  ownState = s;
}

void eEarWalkPhysics::enter(State* entered) {
  ePhysics::enter(entered);
  if (entered == ownState) inside = true;
}

void eEarWalkPhysics::leave(State* left) {
  if (left == ownState) {
    if (cameraTarget) cameraTarget->disableFixedPivotPt();
    inside = false;
  }
  ePhysics::leave(left);
}

void eEarWalkPhysics::update(eAnimate* anim) {
  if (!inside) std::cout << "update outside .enter/.leave pair." << eendl;
  ePhysics::update(anim);
}

void eEarWalkPhysics::restart() {
  ePhysics::restart();
  inside = false;
}

ePoint3 eEarWalkPhysics::padResponse() {
  eQuat q = startSRP.rotation;
  if (pad->isOutSideDeadZone()) {
    eQuat target = pad->getOrientation(pad->getLeftStick());
    target.unify();
    q.slerp(q, target, 0.1f);
    q.unify();
  }
  newSRP = eSRP(q, startSRP.position, newSRP.scale);
  newSRP = animDelta + newSRP;
  history->motionV = perStep(newSRP.position - startSRP.position, frameStep, history->motionV);
  return newSRP.position - startSRP.position;
}

void eEarWalkPhysics::collisionResponse() {
  const ePoint3 V = padMove;
  ePoint3 p = startSRP.position;
  const int n = std::clamp(static_cast<int>(std::ceil(V.length() / 5.0f)), 1, 10);
  const ePoint3 step = V / static_cast<float>(n);
  if (history->checkVerticalBounding(p, nullptr).ceilType == static_cast<s32>(P::KILL_WATER))
    history->toggleEnvFlagOn(eHistory::kInKillWater);

  eMaterialService& mats = heroIA.materials;
  const ePoint3 hang(0, 0, hangHeight);
  for (int i = 0; i < n; ++i) {
    p += step;
    mats.setIfCheckMaterial(P::EARWALK, false);
    mats.setIfTraceMaterial(P::EARWALK, true);
    heroIA.setPosition(p);
    heroIA.collectAll = 1;
    heroIA.ignoredNode = nullptr;
    heroIA.beginIsect();
    heroIA.iterateColliders(actor->getALBox());
    heroIA.closeIsect(0);
    if (mats.ifTouchMaterial(P::HURT_OBJECT) || mats.ifTouchMaterial(P::HURT_GROUND))
      history->toggleEnvFlagOn(eHistory::kWallHurtObject);
    heroIA.computeWallResponse(p, ePoint3(0, 0, 0));
    const ePoint3 w = heroIA.getResponse();
    p += w;
    if (heroIA.isLocked()) history->setGroundType(0);
    heroIA.computeCeilResponse(p, 30.0f + hangHeight);
    const bool found = heroIA.getCeilPoint(ceilPoint);
    if (unitOrZero(w) % unitOrZero(V) < -0.5f) {
      p = ceilAnchor - hang;
      break;
    }
    if (found && heroIA.getCeilType() == static_cast<s32>(P::EARWALK)) {
      p = ceilPoint - hang;
      ceilAnchor = ceilPoint;
    } else {
      const ePoint3 c = ceilAnchor - hang;
      if (getCeilSlidingPoint(p, c))
        ceilAnchor = p + hang;
      else
        p = c;
    }
  }
  newSRP.position = p;
  if (inside && cameraTarget) cameraTarget->enableAndSetFixedPivotPt(p - ePoint3(0, 0, cameraTarget->lookAtH));
}

eEarWalkPhysics::Ceiling eEarWalkPhysics::traceCeiling(const ePoint3& p) {
  Ceiling out;
  eHeroVerticalTrace t;
  t.setPtFromToRef(p, 0.0f, 400.0f, 0.0f);
  t.skipWaterGround = t.skipHurtGround = true;
  t.setNoCollideMask(0x20);
  t.iterateColliders(actor->getALBox());
  if (t.ceilType != static_cast<s32>(P::EARWALK)) return out;
  out.walkable = true;
  out.point = t.getCeilPoint();
  out.normal = t.ceilNormal;
  auto* mesh = objectAs<eTriMesh>(t.getCeilGeo());
  if (mesh && t.getIsCeilTriMesh() && mesh->getGeoSet()) {
    triangleCorners(mesh, t.getCeilTriID(), eIsectAction::placement(mesh).toMatrix4(), out.corners);
    out.triangle = true;
  }
  return out;
}

bool eEarWalkPhysics::getCeilSlidingPoint(ePoint3& P, ePoint3 c) {
  const Ceiling here = traceCeiling(c);
  if (!here.walkable || !here.triangle) {
    P = c;
    return false;
  }
  const ePoint3* W = here.corners;
  const ePoint3& N = here.normal;
  const ePoint3 e[3] = {unitOrZero(W[0] - W[1]), unitOrZero(W[2] - W[0]), unitOrZero(W[1] - W[2])};
  const ePoint3 through[3] = {W[1], W[0], W[2]};
  const ePoint3 A = c + ePoint3(0, 0, hangHeight);
  int k = 0;
  float nearest = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float dist = std::fabs(unitOrZero(N ^ e[i]) % (A - through[i]));
    if (i == 0 || dist < nearest) {
      nearest = dist;
      k = i;
    }
  }
  const ePoint3 S = c + e[k] * (e[k] % padMove);
  const Ceiling there = traceCeiling(S);
  if (!there.walkable) {
    P = c;
    return false;
  }
  P = there.point - ePoint3(0, 0, hangHeight);
  return true;
}
