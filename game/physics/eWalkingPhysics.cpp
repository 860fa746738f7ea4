#include "game/physics/eWalkingPhysics.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/eKeyToggles.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/eGeom.h"
#include "foundation/platform/gle.h"
#include "game/combat/eEnemyKiller.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/base/physicsMath.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eWalkingPhysics, ePhysics, 0x2df02);

float findBestEnemy_minCosAngle = 0.25881905f;

namespace {

// The walking physics' start-up: the slope limits of the collision response
// and the ledge detection, and the attack's search cone.
const bool kTuned = [] {
  const float c35 = std::cos(35.0f * ePI / 180.0f);
  SLOPE_LIMIT_MIN_NORMAL_Z = roll_slopeLimit = c35;
  findBestEnemy_minCosAngle = std::cos(75.0f * ePI / 180.0f);
  return true;
}();

constexpr u32 kGiraffeWater = ePhysicProp::GIRAFFE_WATER;

}  // namespace

E_FEATURES(kWalkingFeatures)
  E_BPROP("useAnalog", eWalkingPhysics, useAnalog, true),
  E_BPROP("doNotMove", eWalkingPhysics, doNotMove, false),
  E_BPROP("isAttack", eWalkingPhysics, isAttack, false),
  E_STATUS("motionFast"),
  E_STATUS("motionStand"),
  E_STATUS("velocityRangeStand"),
  E_STATUS("velocityRangeFast"),
  E_FPROP("slowModeStickRange", eWalkingPhysics, slowModeStickRange, 0.95f),
  E_FPROP("minFastRate", eWalkingPhysics, minFastRate, 0.8f),
  E_FPROP("maxFastRate", eWalkingPhysics, maxFastRate, 1.0f),
  E_IPROP("currVelocityRange", eWalkingPhysics, currVelocityRange, 0),
  E_ICONST("MOTION_FAST", 1),
  E_FPROP("easeMaxTime", eWalkingPhysics, easeMaxTime, 100.0f),
  E_FPROP("easeFrom", eWalkingPhysics, easeFrom, 0.7f),
  E_MSG("enterWalk"),
  E_SIMPLE_PROC("enterAttacking", eWalkingPhysics, enterAttacking),
  E_EVENT("swimOutOfWater"),
  E_BPROP("usePrevSRPToQuant", eWalkingPhysics, usePrevSRPToQuant, false),
E_FEATURES_END

int eWalkingPhysics::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kWalkingFeatures, self, eBasePhysics::handler);
  eWalkingPhysics* g = static_cast<eWalkingPhysics*>(self);
  if (msg->equals("enterWalk")) {
    g->enterWalk();
    return 1;
  }
  // Others must hear these too.
  if (msg->equals("endSubjectiveView") || msg->equals("forceStandbyState") || msg->equals("quickLoadNotification")) {
    g->enterWalk();
    return -1;
  }
  return eBasePhysics::handler(self, msg);
}

void eWalkingPhysics::begin(Actor* a, State* s) {
  ePhysics::begin(a, s);
  enemyKiller = static_cast<eEnemyKiller*>(a->findGadget(&eEnemyKiller::_TypeInfo));
}

void eWalkingPhysics::restart() {
  eBasePhysics::restart();
  velocityRange = 1;
  speed = 0.0f;
  easeTime = 0.0f;
  attacking = false;
  target = nullptr;
}

bool eWalkingPhysics::getStatus(const eString& name, eObject* param) {
  if (name == "motionFast") return true;
  if (name == "motionStand") return false;
  if (name == "velocityRangeStand") return velocityRange == 0;
  if (name == "velocityRangeFast") return velocityRange == 1;
  return ePhysics::getStatus(name, param);
}

void eWalkingPhysics::enterWalk() {
  if (history) speed = length2D(history->motionV);
}

void eWalkingPhysics::enterAttacking() {
  eQuat q = pad && pad->isOutSideDeadZone() ? pad->getOrientation(pad->getLeftStick())
                                            : (actor ? actor->getLocalSRP().rotation : eQuat::identityQuat);
  q.unify();
  attackRotation = q;
  attacking = true;
  target = nullptr;
}

Actor* eWalkingPhysics::findBestEnemy() {
  if (!enemyKiller || !actor) return nullptr;
  const eQuat facing =
      pad->isOutSideDeadZone() ? pad->getOrientation(pad->getLeftStick()) : actor->getWorldSRP().rotation;
  const ePoint3 d = facing * ePoint3(0, -1, 0);
  const ePoint3 dFlat = unitOrZero(ePoint3(d.x, d.y, 0));
  const ePoint3& from = actor->getWorldSRP().position;
  Actor* best = nullptr;
  float bestCos = findBestEnemy_minCosAngle;
  for (Actor* enemy : enemyKiller->enemies) {
    if (!enemy) continue;
    const ePoint3 e = enemy->getWorldSRP().position - from;
    const float c = std::clamp(dFlat % unitOrZero(ePoint3(e.x, e.y, 0)), -1.0f, 1.0f);
    if (e.length() < 200.0f && c > bestCos) {
      best = enemy;
      bestCos = c;
    }
  }
  return best;
}

void eWalkingPhysics::swimming(ePoint3& position) {
  const float s = sceneStep();
  ePoint3& v = history->motionV;
  heroIA.materials.setIfCheckMaterial(kGiraffeWater, false);
  heroIA.materials.setIfTraceMaterial(kGiraffeWater, false);
  if (history->groundType == 0 && v.z < 0.0f) v.z = 0.0f;
  const ePoint3 G(0, 0, -3);
  ePoint3 B(0, 0, 4.5f);
  ePoint3 D(0, 0, 0.01f * v.z * std::fabs(v.z));

  eHistory::VerticalHits hits;
  if (!doNotMove) {
    hits = history->checkVerticalBounding(position, nullptr);
    if (hits.ceilType != static_cast<s32>(kGiraffeWater) || hits.ceilPoint.z - position.z < 50.0f) {
      sendv(actor, "swimOutOfWater");
      return;
    }
  } else {
    hits = history->checkVerticalBoundingForTracker(position);
  }
  const float h = history->actorHeight;
  float u = 0.0f;
  ePoint3 S(0, 0, 0);
  if (hits.ceilType == static_cast<s32>(kGiraffeWater)) {
    u = hits.ceilPoint.z - position.z;
    if (u < h) {
      const float k = u / h;
      B = B * k;
      D = v.z < 0.0f ? D * k : D * (4.0f * (2.0f - k * k));
    }
    S = G + B;
  }
  // The stroke: the first and last 5 frames of the swimming animation push.
  const eAnimState& st = actor->getPlayer().newest();
  const float T = st.length();
  float w = 0.0f;
  if (T > 0.0f) {
    const float p = (st.time - st.interval.min) / T, a = 5.0f / T, b = 35.0f / T;
    if (0.0f < p && p < a)
      w = 0.5f * (1.0f + std::cos(ePI * p / a));
    else if (b < p && p < 1.0f)
      w = 0.5f * (1.0f + std::cos(ePI * (p - 1.0f) / a));
  }
  const float l = pad->getLeftLength();
  const bool moving = l > 0.1f && !doNotMove;
  S += B * ((moving ? 0.3f : 0.1f) * w);
  v += S * s;
  const float before = v.z;
  v -= D * s;
  if ((before > 0.0f && v.z < 0.0f) || (before < 0.0f && v.z > 0.0f)) v.z = 0.0f;
  if (!doNotMove && l < 0.1f && u > h)
    position += v * s;
  else
    position.z += v.z * s;
}

ePoint3 eWalkingPhysics::padResponse() {
  const float s = sceneStep();
  heroIA.snapDown = !history->isSwimming;
  eQuat m = startSRP.rotation;
  pad->computeMoveDir(m);
  const bool stick = pad->isOutSideDeadZone();

  if (isAttack) {
    const ePoint3 d = attacking ? ePoint3(0, -length2D(history->motionV) * s, 0) : animDelta.position * newSRP.scale;
    newSRP.rotation = integrateRotation(newSRP.rotation, attackRotation);
    newSRP.position += newSRP.rotation * ePoint3(0, -1, 0) * d.length();
    addGravityForce();
    attacking = false;
    if (!target) target = findBestEnemy();
    if (targetingToLastEnemy && target) {
      const ePoint3 away = actor->getWorldSRP().position - target->getWorldSRP().position;
      const float dir[2] = {away.x, away.y};
      newSRP.rotation = integrateRotation(newSRP.rotation, buildYawQuatFromDir2D(dir));
    }
    const ePoint3 moved = newSRP.position - startSRP.position;
    history->motionV = perStep(moved, s, history->motionV);
    return moved;
  }

  newSRP.rotation = integrateRotation(newSRP.rotation, stick ? m : startSRP.rotation);
  float rate, L;
  eQuat q;
  if (!stick || doNotMove) {
    speed -= 0.45f * speed * s;
    velocityRange = 0;
    rate = animRate;
    easeTime = 0.0f;
    L = speed * s;
    q = newSRP.rotation;
  } else {
    const float l = pad->getLeftLength();
    float a = applyDeadZone(l, pad->getDeadZone());
    float e = 1.0f;
    if (easeMaxTime > 0.0f) {
      easeTime += s;
      e = ease(std::clamp(easeTime / easeMaxTime, 0.0f, 1.0f), easeFrom, 0.0f);
      a *= e;
    }
    velocityRange = 1;
    const float r = std::max(0.0f, (a - slowModeStickRange) / (1.0f - slowModeStickRange));
    rate = minFastRate + r * (maxFastRate - minFastRate);
    computeVelocityXY(m * ePoint3(0, -inertia * l, 0));
    speed = length2D(history->motionV);
    L = speed * s;
    if (easeMaxTime > 0.0f) L *= e;
    q = m;
    // The developer plot of the walk.
    if (egetKeyToggleCount(0x5C) % 13 == 2) {
      userYName = "20.f*_velocityXY/_maxVelocityXY";
      userYData = 20.0f * speed / maxVelocityXY;
      userBName = "20.f*distance/(dt*_maxVelocityXY)";
      userBData = 20.0f * L / (s * maxVelocityXY);
      userGName = "20.f*stickScale";
      userGData = 20.0f * a;
    }
  }

  // Along the ground where it is walkable.
  ePoint3 n = heroIA.getGroundNormal();
  if (std::fabs(n.z) < SLOPE_LIMIT_MIN_NORMAL_Z) n = ePoint3(0, 0, 1);
  const ePoint3 f = unitOrZero(q * ePoint3(0, -1, 0));
  const ePoint3 g = unitOrZero((n ^ f) ^ n);
  const ePoint3 h = unitOrZero(ePoint3(g.x, g.y, 0));
  const ePoint3 M(h.x * L, h.y * L, g.z * L);

  lastRate = rate * pad->movementRate;
  actor->getPlayer().setRate(lastRate, 0.0f);
  if (usePrevSRPToQuant) startSRP = actor->getPrevWorldSRP();
  if (history->isSwimming) swimming(newSRP.position);
  newSRP.position += M;
  addGravityForce();
  const ePoint3 moved = newSRP.position - startSRP.position;
  history->motionV = perStep(moved, s, history->motionV);
  speed = length2D(history->motionV);
  return moved;
}
