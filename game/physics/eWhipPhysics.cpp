#include "game/physics/eWhipPhysics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eGeom.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/collision/eHShape.h"
#include "game/base/physicsMath.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eWhipPhysics, eJumpPhysics, 0x6113013);

namespace {


bool startsWith(const eNode* n, const char* prefix) {
  return std::strncmp(*n->getName(), prefix, std::strlen(prefix)) == 0;
}

template <class F>
void forEachNode(eNode* n, const F& f) {
  f(n);
  if (eGroup* g = objectAs<eGroup>(n))
    for (int i = 0; i < g->numChildren(); ++i) forEachNode(g->getIthChild(i), f);
}

// The spring's pull on a from b: along a -> b, k L plus the damping of the
// closing speed; none between coincident points.
ePoint3 spring(const ePoint3& pa, const ePoint3& va, const ePoint3& pb, const ePoint3& vb) {
  const ePoint3 e = pb - pa;
  const float L = e.length();
  if (L == 0.0f) return ePoint3(0, 0, 0);
  const ePoint3 u = e * eWhipPhysics::rsqrtf(L * L);
  const float k = L >= 15.0f ? 0.125f : 0.0f;
  return u * (k * L) + u * (0.2f * ((vb - va) % u));
}

eQuat fromAxes(const ePoint3& x, const ePoint3& y, const ePoint3& z) {
  const ePoint3 axes[3] = {x, y, z};
  eQuat q;
  eQuat_eCoords(q, axes);
  return q;
}

}  // namespace

E_FEATURES(kWhipFeatures)
  E_SIMPLE_PROC("startWhip", eWhipPhysics, startWhip),
  E_SIMPLE_PROC("noWhip", eWhipPhysics, noWhip),
E_FEATURES_END

E_TABLE_HANDLER(eWhipPhysics, eJumpPhysics, kWhipFeatures)

eWhipPhysics::~eWhipPhysics() = default;

float eWhipPhysics::rsqrtf(float x) { return 1.0f / std::sqrt(x); }

ePoint3 eWhipPhysics::computeEuler(const eQuat& q) { return computeEulerRPY(q); }

void eWhipPhysics::begin(Actor* a, State* s) {
  eJumpPhysics::begin(a, s);
  whipPoints.empty();
  if (eScene* scene = eScene::current())
    forEachNode(scene, [&](eNode* n) {
      if (eNaviPoint* p = objectAs<eNaviPoint>(n); p && startsWith(p, "+whipPoint")) whipPoints.add(p);
    });
  for (int i = 0; i < whipPoints.length(); ++i)
    std::cout << egreen << "   -- " << i + 1 << " / " << whipPoints.length() << ": "
              << *whipPoints[i]->formatFullName() << eendl;
  leftArm = nullptr;
  forEachNode(a, [&](eNode* n) {
    if (eTransform* t = objectAs<eTransform>(n); t && !leftArm && startsWith(t, "+IK_leftArm")) leftArm = t;
  });
  if (!leftArm) error("%s not found.", "+IK_leftArm");
}

void eWhipPhysics::clearSwing() {
  prevOmega = omega = omegaAcc = ePoint3(0, 0, 0);
  _relVelTeta = _relVelFi = 0.0f;
  for (ePoint3& a : ropeAxes) a = ePoint3(0, 0, 0);
  for (ePoint3& a : heroAxes) a = ePoint3(0, 0, 0);
}

void eWhipPhysics::restart() {
  eJumpPhysics::restart();
  _naviPt = nullptr;
  clearSwing();
  noWhipFlag = false;
}

eNaviPoint* eWhipPhysics::findBestNaviPt() {
  const eSRP& local = actor->getLocalSRP();
  ePoint3 ahead = local.rotation * ePoint3(0, -500, 0);
  if (pad->isOutSideDeadZone()) {
    eQuat q = pad->getOrientation(pad->getLeftStick());
    q.unify();
    ahead = q * ePoint3(0, -500, 0);
  }
  const ePoint3 probe = local.position + ahead;
  eNaviPoint* best = nullptr;
  float nearest = 0.0f;
  for (eNaviPoint* p : whipPoints) {
    const float d = dist2D(p->getWorldSRP().position, probe);
    if (!best || d < nearest) {
      best = p;
      nearest = d;
    }
  }
  return best && nearest <= 500.0f ? best : nullptr;
}

void eWhipPhysics::startWhip() {
  _naviPt = findBestNaviPt();
  if (!_naviPt) {
    noWhipFlag = true;
    return;
  }
  noWhipFlag = false;
  swingTime = 0.0f;
  const ePoint3 W = _naviPt->getWorldSRP().position;
  std::cout << "_naviPt at " << W.x << ", " << W.y << ", " << W.z << eendl;

  ropeYawRef = 0.0f;
  ePoint3 dir = leftArm->getWorldSRP().position - W;
  ropeLength = dir.length();
  dir = unitOrZero(dir);
  const float flat[2] = {-dir.x, -dir.y};
  const eQuat q = buildYawQuatFromDir2D(flat);
  const bool forward = std::fabs(pad->getLeftStick().y) >= 0.9f;
  const float link = ropeLength / 10.0f;
  for (int i = 0; i < kPoints; ++i) {
    const float fi = static_cast<float>(i);
    chainPos[i] = W + dir * (fi * link);
    ePoint3 v = q * ePoint3(forward ? -4.0f * fi : 4.0f * fi, 0, 0);
    v.z -= fi * link * dir.z / 100.0f;
    if (std::fabs(dir.z) > 0.8f) v = q * ePoint3(4.0f * fi, 0, 0);
    chainVel[i] = v;
  }
  prevHandVel = chainVel[kPoints - 1];
  clearSwing();
  heroAxes[1] = q * ePoint3(0, -1, 0);
  computeSpringPos(true);
  const ePoint3 d = ropeRot.inverse() * ePoint3(0, 0, -1);
  _relTeta = std::atan2(d.y, d.x);
  _relFi = std::acos(std::clamp(d.z / d.length(), -1.0f, 1.0f));
  std::cout << "--init----------------------------------------" << eendl;
  std::cout << "_relTeta = " << _relTeta * kDegreesPerRadianFromPi << "   _relFi = " << _relFi * kDegreesPerRadianFromPi << eendl;
}

ePoint3 eWhipPhysics::stickForce() const {
  if (!pad->isOutSideDeadZone()) return ePoint3(0, 0, 0);
  eQuat q = pad->getOrientation(pad->getLeftStick());
  q.unify();
  const ePoint3 s = q * ePoint3(0, -3, 0) * pad->getLeftLength();
  // After the first 50 frames the stick only works against the hand's
  // acceleration.
  if (s % (chainVel[kPoints - 1] - prevHandVel) > 0.0f && swingTime > 50.0f) return ePoint3(0, 0, 0);
  return s;
}

void eWhipPhysics::computeSpringPos(bool starting) {
  const float dt = sceneStep();
  ePoint3* p = chainPos;
  ePoint3* v = chainVel;
  auto S = [&](int a, int b) { return spring(p[a], v[a], p[b], v[b]); };
  ePoint3 F[kPoints];
  for (int i = 1; i <= 9; ++i) F[i] = S(i, i + 1) - S(i - 1, i);
  F[10] = ePoint3(0, 0, -5) - S(9, 10);
  for (int i = 2; i <= 8; ++i) F[i] += (S(i, i + 2) - S(i - 2, i)) * 0.5f;
  F[1] += S(1, 3) * 0.15f;
  F[9] -= S(7, 9) * 0.15f;
  F[10] -= S(8, 10) * 0.15f;
  for (int i = 3; i <= 7; ++i) F[i] += (S(i, i + 3) - S(i - 3, i)) * 0.25f;
  F[1] += S(1, 4) * 0.025f;
  F[2] += S(2, 5) * 0.025f;
  F[8] -= S(5, 8) * 0.025f;
  F[9] -= S(6, 9) * 0.025f;
  F[10] -= S(7, 10) * 0.025f;
  F[10] += stickForce();

  const ePoint3 W = _naviPt->getWorldSRP().position;
  p[0] = W;
  v[0] = ePoint3(0, 0, 0);
  for (int i = 1; i < kPoints; ++i) {
    v[i] += (F[i] - v[i] * 0.01f) * dt;
    p[i] += v[i] * dt;
  }

  const ePoint3 d = p[10] - W;
  const float dd = d % d;
  omega = dd != 0.0f ? (d ^ v[10]) / dd : ePoint3(0, 0, 0);
  omegaAcc = dt != 0.0f ? (omega - prevOmega) / dt : ePoint3(0, 0, 0);
  prevOmega = omega;
  prevHandVel = v[10];

  const ePoint3 u = unitOrZero(d);
  const float yaw = std::atan2(u.y, u.x);
  if (starting) ropeYawRef = yaw;
  if (length2D(u) > 0.001f) {
    const ePoint3 A0 = unitOrZero(u ^ ePoint3(0, 0, 1));
    const ePoint3 B = unitOrZero(u ^ A0);
    ropeAxes[0] = -A0;
    ropeAxes[1] = B;
    ropeAxes[2] = -u;
    _relTeta -= yaw - ropeYawRef;
    ropeYawRef = yaw;
  } else if (ropeAxes[2].length() == 0.0f) {
    // Straight up or down before any frame was built: the world axes about
    // the rope.
    ropeAxes[2] = u.length() != 0.0f ? -u : ePoint3(0, 0, 1);
    ropeAxes[0] = ePoint3(1, 0, 0);
    ropeAxes[1] = ropeAxes[2] ^ ropeAxes[0];
  }
  ropeRot = fromAxes(ropeAxes[0], ropeAxes[1], ropeAxes[2]);
  handEnd[0] = p[10].x;
  handEnd[1] = p[10].y;
  handEnd[2] = p[10].z;
  handEnd[3] = 1.0f;
}

eQuat eWhipPhysics::integrateRot(eQuat current, eQuat target) {
  const float dt = sceneStep();
  const eQuat inv = ropeRot.inverse();
  eQuat c = inv * current, t = inv * target;
  c.unify();
  t.unify();
  const ePoint3 a = computeEuler(c), b = computeEuler(t);
  const float d1 = normalizeAngle(b.x - a.x), d2 = normalizeAngle(b.y - a.y), d3 = normalizeAngle(b.z - a.z);
  float& w1 = history->yawRate;
  float& w2 = history->pitchRate;
  float& w3 = history->rollRate;
  w1 += dt * (d3 / 10.0f - 0.4f * w1);
  w2 += dt * (d2 / 10.0f - 0.4f * w2);
  w3 += dt * (d1 / 10.0f - 0.4f * w3);
  return advanceByRates(current, ePoint3(w2, w3, w1), dt);
}

ePoint3 eWhipPhysics::padResponse() {
  if (!_naviPt) return ePoint3(0, 0, 0);
  const float dt = sceneStep();
  constexpr float R = kBodyRadius;
  computeSpringPos(false);

  const float sT = std::sin(_relTeta), cT = std::cos(_relTeta), sF = std::sin(_relFi), cF = std::cos(_relFi);
  const float vT = _relVelTeta, vF = _relVelFi;
  const ePoint3 r = ePoint3(sF * cT, sF * sT, cF) * R;
  const ePoint3 p = ropeRot * r;
  const ePoint3 rdot = ePoint3(vF * cF * cT - vT * sF * sT, vF * cF * sT + vT * sF * cT, -vF * sF) * R;

  const ePoint3 W = omegaAcc, O = omega;
  const ePoint3 d = chainPos[10] - _naviPt->getWorldSRP().position;
  const ePoint3 a = ropeRot * (W ^ r);
  const ePoint3 b = ropeRot * (O ^ (O ^ r));
  const ePoint3 c = ropeRot.inverse() * (W ^ (d + (O ^ (O ^ d))));
  const ePoint3 f = a + b + c;
  const ePoint3 k = ropeRot * ((O * 2.0f) ^ rdot);
  const ePoint3 m = ePoint3(vF * vF * cT * sF + 2 * vF * vT * cF * sT + vT * vT * sF * cT,
                            vF * vF * sT * sF - 2 * vF * vT * cF * cT + vT * vT * sF * sT, vF * vF * cF) *
                    R;
  const ePoint3 F = m - k - f;

  float s = sF;
  if (std::fabs(s) < 0.01f) s = s < 0.0f ? -0.01f : 0.01f;
  const float tetaForce = (F.x * sT - F.y * cT) / (R * R * s);
  const float fiForce = F.z / (50.0f * R * s) + 5.0f * sF / R;
  _relVelTeta += dt * (tetaForce - 0.02f * _relVelTeta);
  _relVelFi += dt * (fiForce - 0.02f * _relVelFi);
  _relTeta += _relVelTeta * dt;
  _relFi += _relVelFi * dt;
  std::cout << "relTetaForce = " << tetaForce << "    relFiForce = " << fiForce << eendl;
  std::cout << "_relFi  = " << _relFi * kDegreesPerRadianFromPi << "   _relTeta = " << _relTeta * kDegreesPerRadianFromPi << eendl;
  std::cout << "_relVelFi  = " << _relVelFi * kDegreesPerRadianFromPi << "   _relVelTeta = " << _relVelTeta * kDegreesPerRadianFromPi << eendl;

  const ePoint3 n = unitOrZero(p);
  const ePoint3 side = unitOrZero(n ^ heroAxes[1]);
  const eQuat H = fromAxes(side, unitOrZero(side ^ n), -n);
  if (pad->isOutSideDeadZone() && swingTime > 50.0f) {
    const ePoint3 h = unitOrZero(chainVel[10]);
    const ePoint3 side2 = unitOrZero(n ^ -h);
    newSRP.rotation = integrateRot(H, fromAxes(side2, unitOrZero(side2 ^ n), -n));
  } else {
    integrateRot(H, H);
    newSRP.rotation = H;
  }
  newSRP.position = ePoint3(handEnd[0], handEnd[1], handEnd[2]) + newSRP.rotation * ePoint3(0, 0, -R);
  heroAxes[0] = newSRP.rotation * ePoint3(1, 0, 0);
  heroAxes[1] = newSRP.rotation * ePoint3(0, 1, 0);
  heroAxes[2] = newSRP.rotation * ePoint3(0, 0, 1);
  swingTime += dt;
  history->motionV = perStep(chainPos[10] + p - startSRP.position, dt, history->motionV);
  return newSRP.position - startSRP.position;
}
