// The follow camera's update: one game-camera sub-step from the eye of the
// last one to the corrected eye of this one.
#include <cmath>
#include <cstdio>
#include <iostream>

#include "foundation/console.h"
#include "foundation/eGeom.h"
#include "foundation/platform/gle.h"
#include "game/camera/cameraDebug.h"
#include "game/camera/eCameraDeflector.h"
#include "game/camera/eFollowCameraCtrl.h"
#include "game/camera/eSecondCameraTarget.h"
#include "game/projectiles/eEggTarget.h"
#include "game/physics/eStrafePhysics.h"
#include "script/runtime/Actor.h"

namespace {

constexpr float kTwoPi = 2.0f * ePI;
const ePoint3 kBack(0, 1, 0);

float yawOf(const ePoint3& v) { return std::atan2(v.x, v.y); }
ePoint3 flat(const ePoint3& v) { return {v.x, v.y, 0}; }
ePoint3 turned(const ePoint3& v, float a) {
  ePoint3 out;
  rotateZ(out, v, a);
  return out;
}
float wrap(float a) {
  if (a > ePI) return a - kTwoPi;
  if (a < -ePI) return a + kTwoPi;
  return a;
}
void approach(float& v, float goal, float maxStep) {
  const float d = goal - v;
  v = std::fabs(d) <= maxStep ? goal : v + (d > 0 ? maxStep : -maxStep);
}

}  // namespace

float eFollowCameraCtrl::rotateLOS(ePoint3& los, float yaw, float maxStep) {
  const float y0 = yawOf(los);
  if (yaw > ePI) yaw -= kTwoPi;
  const float d = wrap(yaw - y0);
  if (d == 0) return 0;
  const float s = std::fmax(-maxStep, std::fmin(d, maxStep));
  los = turned(los, s);
  return s;
}

void eFollowCameraCtrl::applyRotationLimits(ePoint3& los, const ePoint3& n, float dt) {
  const float limit = 5.0f * kRadiansPerDegree * dt;
  const float a = std::fabs(computeAngle2D(los, n));
  if (a > limit) los = (n + (los - n) * (limit / a)).normalize();
}

ePoint3 eFollowCameraCtrl::responseDeflector(ePoint3 target, float offset, const ePoint3& W, float step) {
  const ePoint3 T = target + ePoint3(0, 0, offset);
  const ePoint3 L = W - T;
  const float rho = eCameraResponseContext::getRADIUS();
  ePoint3 result = W;
  if (!camera) return result;
  for (int i = 0; i < camera->deflectors.length(); ++i) {
    eCameraDeflector* d = camera->deflectors[i];
    if (eisKeyToggled('w')) d->debugDraw();
    const ePoint3 C = d->actor ? d->actor->getWorldSRP().position : ePoint3(0, 0, 0);
    const bool low = std::fmin(T.z, W.z) + rho < C.z + std::fmin(d->h1, d->h1 + d->h12);
    const float dT = flat(T - C).norm();
    if (dT > (rho + d->r2) * (rho + d->r2)) {
      d->targetIsOutside(low);
      continue;
    }
    // Slide beside the target, out of the deflector's line.
    const ePoint3 V = C - T;
    const ePoint3 right(V.y, -V.x, 0), left(-V.y, V.x, 0);
    const ePoint3 s = (right % L >= left % L ? right : left).normalize();
    if (flat(V) % flat(L) >= 0) {
      const ePoint3 Q = T + s * std::fmax(length2D(L), 150.0f) + ePoint3(0, 0, L.z);
      const ePoint3 toQ = Q - W;
      result = toQ.length() <= rho / 3 ? Q : W + toQ.normalize() * (rho / 3);
    }
    if (dT <= d->r2 * d->r2) d->targetIsInside(step, result.z - (C.z - rho + d->h1 + d->h12));
    else d->targetIsOutside(low);
    const float e = dist2D(result, C);
    bool capped = true;
    float h = 0;
    if (e <= d->r2) h = e < d->r1 ? d->h1 : d->h1 + (e - d->r1) / (d->r2 - d->r1) * d->h12;
    else if (dT <= d->r2 * d->r2) h = d->h1 + d->h12;
    else capped = false;
    if (capped) result.z = std::fmin(result.z, C.z - rho + h + d->getExtraHeight());
  }
  return result;
}

// Over a precipice the eye freezes.
bool eFollowCameraCtrl::freezeOverPrecipice(const ePoint3& T) {
  const bool noFloor = groundType < 0 || std::fabs(floorNormal.z) < std::sin(20.0f * kRadiansPerDegree);
  if (allowZLocking && eye.z > actorPos.z + precipiceZLimit && noFloor) {
    if (!zLocked) zLockTarget = T;
    zLocked = true;
    return true;
  }
  zLocked = false;
  return false;
}

void eFollowCameraCtrl::approachOptimalRH() {
  if (allowInterp || autoYRAngle != 0) {
    approach(currentR, getOptimalR(), rStep.computeValue() * dt);
    approach(currentH, getOptimalH(), hStep.computeValue() * dt);
    if (currentR == getOptimalR() && currentH == getOptimalH()) allowInterp = false;
  }
}

void eFollowCameraCtrl::findSecondTargets(std::vector<eSecondCameraTarget*>& targets, bool& c, bool& verticalBarred,
                                          bool& snap, float& snapAngle) {
  if (camera)
    for (int i = 0; i < camera->secondTargets.length(); ++i) {
      eObject* o = camera->secondTargets[i];
      if (o && o->instanceOf(&eSecondCameraTarget::_TypeInfo)) targets.push_back(static_cast<eSecondCameraTarget*>(o));
    }
  for (eSecondCameraTarget* t : targets) {
    if (snap) break;
    ePoint3 V;
    if (t->yawStep.computeValue() != 1 || !t->counts(actorPos, V)) continue;
    snap = true;
    snapAngle = yawOf(V);
    if (!t->useCollision) c = false, verticalBarred = true;
  }
}

void eFollowCameraCtrl::steerPitchAndDistance(float sy, float z, float minPitch, float maxPitch, bool verticalBarred,
                                              bool subjective, bool& steered) {
  const bool overlay = cameraOverlayShown();
  if (rsActive && !allowInterp && !subjective) {
    const auto polar = [this](float p, float len) {
      currentR = len * std::cos(p);
      currentH = lookAtH + len * std::sin(p);
    };
    const auto printPolar = [this](int row) {
      glePrintf(10, cameraOverlayRow(row), "cPitch = %.2f, cDist = %.2f, _cH = %.2f, _cR = %.2f",
                std::atan2(currentH - lookAtH, currentR) / kRadiansPerDegree, computeCurrentDist(), currentH, currentR);
    };
    if (rsYActive && !verticalBarred && sy != 0) {
      float p = std::atan2(currentH - lookAtH, currentR);
      const float s = sy * dt * kRadiansPerDegree;
      if (p > minPitch && sy < 0) p = std::fmax(p + s, minPitch);
      else if (p < maxPitch && sy > 0) p = std::fmin(p + s, maxPitch);
      const float before = currentH;
      polar(p, std::hypot(currentR, currentH - lookAtH));
      if (currentH != before) steered = true;
      if (overlay) printPolar(16);
    }
    if (z != 0) {
      const float p = std::atan2(currentH - lookAtH, currentR);
      polar(p, std::fmax(std::hypot(currentR, currentH - lookAtH) + 4 * z * dt, 20.0f));
      if (overlay) printPolar(17);
    }
  }
  svPitchSum += sy * dt;
}

// A target rising close to the eye lifts it.
void eFollowCameraCtrl::liftOverRisingTarget(const ePoint3& A) {
  const ePoint3 V = A + ePoint3(0, 0, lookAtH) - eye;
  const float rise = A.z - lastActorPos.z;
  if (length2D(V) > 0 && length2D(V) < 60 && V.length() < 60 && rise > 0) {
    eye.z += rise;
    currentH += rise;
  }
  lastActorPos = A;
}

void eFollowCameraCtrl::limitTurnWhileTargetMoves(ePoint3& L, bool keep, float minPitch, float maxPitch) {
  if (keep && !secondTargetActive) {
    const float h = length2D(L);
    ePoint3 from = flat(eye - prevTargetPos);
    const float l = from.length();
    if (l > 0) {
      if (l < h) from = from * (h / l);
      L.x = from.x, L.y = from.y;
    }
  }

  {
    float d = L.length();
    ePoint3 N = eye - prevTargetPos;
    const float nd = N.length();
    if (nd != 0) N = N / nd;
    const float lh = length2D(L);
    const bool out = L.z > 0 ? L.z > lh * std::tan(maxPitch) : L.z < lh * std::tan(minPitch);
    if (out) {
      L = L.normalize();
      d = nd;
    } else {
      const ePoint3 h = flat(L).normalize() * std::sqrt(std::fmax(0.0f, 1 - N.z * N.z));
      L = ePoint3(h.x, h.y, N.z);
    }
    applyRotationLimits(L, N, dt);
    L = L * d;
  }
}

void eFollowCameraCtrl::backPropagate(ePoint3& L, const ePoint3& M, float sy) {
  if (backPropagation && !allowInterp && (sy == 0 || !rsActive) && M != ePoint3(0, 0, 0)) {
    const float a = dist2D(eye, prevTargetPos), b = length2D(L), g = b - a, R = getOptimalR();
    if (g > 0 && currentR < R) currentR = std::fmin(currentR + g, R);
    if (g <= 0 && currentR > R) currentR = std::fmax(currentR + g, R);
    if (g > 0) {
      const float H = getOptimalH();
      currentH = H + a * (currentH - H) / b;
    }
  }

  if (std::fabs(L.z - currentH) >= 0.0001f || std::fabs(length2D(L) - currentR) >= 0.0001f) {
    const ePoint3 h = flat(L).normalize() * currentR;
    L = ePoint3(h.x, h.y, currentH);
  }
}

// Turn behind the actor.
void eFollowCameraCtrl::turnBehind(ePoint3& L, bool hint, bool& steered) {
  if (forceBehind && !allowInterp && behindDuration <= 0 && rsActive && rsXActive) {
    steered = true;
    const ePoint3 back = getTargetRot() * kBack;
    behindAngle = computeAngle2D(L, back);
    if (behindAngle > 0.001f) {
      const float cz = (back ^ L).z;
      behindSign = std::fabs(cz) < 0.001f ? 0.0f : cz < 0 ? -1.0f : 1.0f;
      behindElapsed = 0;
      behindDone = 0;
      behindDuration = 5 * (behindAngle + ePI / 16) / ePI;
    }
    optimalROverride = optimalHOverride = kUnset;
    rAtChange = currentR, hAtChange = currentH;
    allowInterp = true;
  }
  forceBehind = false;
  fastViewerFilter = false;
  if (behindDuration > 0) {
    steered = true;
    behindElapsed += dt;
    float r;
    if (behindElapsed >= behindDuration) {
      r = 1;
      behindDuration = -1;
    } else {
      r = behindElapsed / behindDuration;
    }
    const float done = behindAngle * ease(r, 0.5f, 0.5f);
    const float s = behindSign * (done - behindDone);
    behindDone = done;
    if (!hint) {
      fastViewerFilter = true;
      L = turned(L, s);
      responseContext._steerYaw += s;
    }
  }
}

// A cornered camera turns away to the side with more room.
void eFollowCameraCtrl::turnCorneredCamera(ePoint3& L, const ePoint3& T, eALBox* box) {
  if (autoYRAngle == 0) {
    const bool steep = currentH - lookAtH > currentR && allowAutoYR;
    if (steep || autoYRRequest) {
      const float a = steep ? ePI / 2 : ePI / 4;
      float room[2];
      for (int i = 0; i < 2; ++i) {
        ePoint3 P = flat(turned(L, i == 0 ? -a : a)).normalize() * getOptimalR();
        P.z = getOptimalH();
        eCameraResponseContext probe;
        ePoint3 out;
        probe.cdr(out, T + P, T + P, T, T, box, cdrOffset, true, skipWater, 1000, false, 0);
        room[i] = (T + ePoint3(0, 0, cdrOffset) - out).length();
      }
      startAutoYR(room[0] > room[1] ? -a : a, steep ? 15 : 5);
      optimalROverride = optimalHOverride = kUnset;
    }
  }
  if (autoYRAngle != 0) {
    const float s = autoYRAngle * dt / autoYRDuration;
    autoYRElapsed += dt;
    if (autoYRElapsed >= autoYRDuration) autoYRAngle = 0;
    L = turned(L, s);
    responseContext._steerYaw += s;
  }
}

// Direction: zone hints, the strafe centre, second targets, behind the actor.
void eFollowCameraCtrl::turnTowardsDirection(ePoint3& L, const ePoint3& T, const ePoint3& A, bool strafing,
                                             float frontYaw, float turnRate,
                                             const std::vector<eSecondCameraTarget*>& targets, bool snap,
                                             float snapAngle) {
  eCameraZonePacket* packet = prevZonePacket ? prevZonePacket : zonePacket;
  eTransform* node = prevZonePacket ? prevZoneNode : zoneNode;
  const float w = prevZonePacket ? 1 - zoneRatio : zoneRatio;
  if (packet && packet->hintMode != 0) {
    const eSRP& srp = node ? node->getWorldSRP() : eSRP(eCtorIDENTITY);
    const ePoint3 H = srp.toMatrix4().xform43(packet->hintVector);
    ePoint3 dir = packet->hintMode == 3 ? H - srp.position : H - T;
    if (packet->hintMode == 2) dir = -dir;
    const float y = yawOf(dir);
    responseContext._steerYaw += snap ? rotateLOS(L, snapAngle + w * wrap(y - snapAngle), kTwoPi)
                                      : rotateLOS(L, y, w * 4 * kRadiansPerDegree * dt);
  } else {
    secondTargetActive = false;
    if (strafing && strafeTarget->centre) {
      const ePoint3 centre = strafeTarget->centre->actor ? strafeTarget->centre->actor->getWorldSRP().position : A;
      responseContext._steerYaw += rotateLOS(L, yawOf(A - centre), 15 * kRadiansPerDegree * dt);
    } else {
      const float influence = secondTargetInfluence.computeValue();
      for (eSecondCameraTarget* t : targets) {
        ePoint3 V;
        if (!t->counts(actorPos, V)) continue;
        secondTargetActive = true;
        const float w2 = t->yawStep.computeValue();
        const float s = w2 == 1 ? kTwoPi * influence : dt * w2 * ePI * influence;
        responseContext._steerYaw += rotateLOS(L, yawOf(V), s);
      }
      if (!secondTargetActive && turnRate > 0) {
        const ePoint3 back = getTargetRot() * kBack;
        responseContext._steerYaw += rotateLOS(L, normalizeAngle(yawOf(back) + frontYaw * kRadiansPerDegree),
                                               turnRate * dt * kRadiansPerDegree);
      }
    }
  }
}

// A target walking into the camera: the eye rolls up over it and keeps 60 from the look-at point.
ePoint3 eFollowCameraCtrl::rollOverApproachingTarget(ePoint3 W, const ePoint3& M, const ePoint3& A, const ePoint3& T) {
  ePoint3 la = getLookAtPt();
  la.z = std::fmax(la.z, A.z + lookAtH);
  ePoint3 D = la - W;
  const ePoint3 viewDir = camera ? camera->dir : ePoint3(0, 0, 0);
  if (M % viewDir <= 0 && length2D(D) != 0) {
    if (length2D(D) < 60) {
      const float lift = rsYMaxPitch == 20 ? 0.0f : std::fmin(closeTime, 30.0f * std::sqrt(2.0f));
      if (D.z > 0) {
        D.z = -lift;
        W.z = la.z + lift;
      }
      if (D.length() < 60) W = la - D * (60 / D.length());
      currentH = W.z - T.z;
      currentR = dist2D(W, T);
      closeTime += dt;
    } else {
      closeTime = 0;
    }
  }
  return W;
}

// The deflectors and the collision response move the wanted eye W to out.
void eFollowCameraCtrl::respondToCollision(ePoint3& out, ePoint3 W, const ePoint3& P, const ePoint3& T, eALBox* box,
                                           bool steered, bool subjective) {
  W = responseDeflector(P, cdrOffset, W, dt);
  responder.process(box, dt, W, eye, P, prevCdrTarget, cdrOffset);
  const bool rd = responseContext.cdr(out, W, eye, P, prevCdrTarget, box, cdrOffset, steered, skipWater,
                                      getTargetDist(), subjective, dt);
  if (svBlend == 1) {
    const float before = computeCurrentDist();
    currentH = out.z - T.z;
    currentR = dist2D(out, T);
    const float now = computeCurrentDist();
    if (now > before && now > 0) {
      const float k2 = before / now;
      currentR *= k2;
      currentH = lookAtH + (currentH - lookAtH) * k2;
    }
    rdCount = rd ? rdCount + 1 : 0;
    const float dist = computeCurrentDist();
    if (rdCount > 5 && dist < before && !steered && dist < 24.0f / 59.0f * getTargetDist()) autoYRRequest = true;
  }
}

void eFollowCameraCtrl::update(float step) {
  bool steered = false;
  responseContext.start();
  updated = true;
  const ePoint3 T = getTargetPos();
  const ePoint3 A = actorWorldPos();
  if (freezeOverPrecipice(T)) return;

  dt = step;
  updateCameraZoneInterpRatio();
  boxAround(eye);
  eALBox* box = colliderBox();
  svUpdate(true);
  approachOptimalRH();

  bool c = collisionApplies();
  bool verticalBarred = false;
  bool snap = false;
  float snapAngle = 0;
  std::vector<eSecondCameraTarget*> targets;
  findSecondTargets(targets, c, verticalBarred, snap, snapAngle);

  const bool subjective = isInSubjectiveView();
  float k = 1;
  if (subjective) {
    k = std::sin(svFov * 0.5f * kRadiansPerDegree) / std::sin(37.5f * kRadiansPerDegree);
    steered = true;
  }
  const float sx = (camera ? camera->steerYaw : 0) * rsXDegsPerFrame * k;
  const float sy = (camera ? camera->steerPitch : 0) * rsYDegsPerFrame * k;
  const float z = camera ? camera->steerAux : 0;

  float minPitch = rsYMinPitch * kRadiansPerDegree, maxPitch = rsYMaxPitch * kRadiansPerDegree;
  const bool hint = hasDirectionHint();
  if (rsYMaxPitch == 20) {
    maxPitch = 0;
    if (hint) {
      const float zp = std::atan2(zonePacket->optimalH - lookAtH, zonePacket->optimalR);
      minPitch = std::fmin(minPitch, zp);
      maxPitch = std::fmax(maxPitch, zp);
    }
  }

  steerPitchAndDistance(sy, z, minPitch, maxPitch, verticalBarred, subjective, steered);
  liftOverRisingTarget(A);

  const ePoint3 M = T - prevTargetPos;
  ePoint3 L = eye - T;

  const bool strafing = strafeTarget && strafeTarget->isActive;
  float frontYaw = forceViewYaw, turnRate = yawStep.computeValue();
  bool keep = keepDirection;
  if (strafing) {
    frontYaw = 0, keep = true, turnRate = 15;
  } else if (frontYaw < 0 && !(frontYaw == -1 && turnRate == 0)) {
    char line[128];
    std::snprintf(line, sizeof line, "WARNING: please specify non-negative frontViewYaw(%.1f) for nonzero yawStep(%.1f)",
                  frontYaw, turnRate);
    std::cout << ered << line << enormal << eendl;
  }

  limitTurnWhileTargetMoves(L, keep, minPitch, maxPitch);
  backPropagate(L, M, sy);
  turnBehind(L, hint, steered);

  if (sx != 0 && rsActive && rsXActive && !hint) {
    L = turned(L, sx * dt * kRadiansPerDegree);
    steered = true;
  }

  turnCorneredCamera(L, T, box);
  turnTowardsDirection(L, T, A, strafing, frontYaw, turnRate, targets, snap, snapAngle);

  applyLimitToLOS(L);
  ePoint3 W = T + L;
  autoYRRequest = false;
  const ePoint3 P = getCDRTargetPt(T);
  ePoint3 out = W;
  if (c) {
    W = rollOverApproachingTarget(W, M, A, T);
    respondToCollision(out, W, P, T, box, steered, subjective);
  } else {
    rdCount = 0;
  }
  prevCdrTarget = P;
  prevTargetPos = T;
  eye = out;
  publishUpdate(L);

  if (subjective) {
    if (svBlend == 0) svFov = std::fmax(5.0f, std::fmin(svFov - 0.5f * z, 75.0f));
    setPerspFov(svBlend * (tpFov - svFov) + svFov);
  } else {
    setPerspFov(fov.computeValue());
  }
}

void eFollowCameraCtrl::publishUpdate(const ePoint3& los) {
  if (cameraOverlayShown()) {
    glePrintf(10, cameraOverlayRow(18), "cR: %.2f, cH: %.2f, targetDist: %.2f", currentR, currentH, getTargetDist());
    glePrintf(10, cameraOverlayRow(19), "oR: %.2f, oH: %.2f", getOptimalR(), getOptimalH());
    glePrintf(10, cameraOverlayRow(20), "eye at (%7.2f, %7.2f, %7.2f)", eye.x, eye.y, eye.z);
  }
  if (cameraPlotPage(5)) {
    cameraPlot(kCurveY, "(_currentH - 250.f) * 3.f + 80.f", (currentH - 250.0f) * 3.0f + 80.0f);
    cameraPlot(kCurveB, "(_currentR - 500.f) * 3.f + 70.f", (currentR - 500.0f) * 3.0f + 70.0f);
  } else if (cameraPlotPage(4)) {
    cameraPlot(kCurveY, "_currentH / 10.f + 30.f", currentH / 10.0f + 30.0f);
    cameraPlot(kCurveB, "_currentR / 10.f + 30.f", currentR / 10.0f + 30.0f);
    cameraPlot(kCurveG, "_allowInterp * 5.f + 25.f", (allowInterp ? 5.0f : 0.0f) + 25.0f);
    cameraPlot(kCurveR, "targetPos.z / 10.f + 0.f", targetPos.z / 10.0f);
    cameraPlot(kCurveP, "los.z / 10.f + 20.f", los.z / 10.0f + 20.0f);
  }
}
