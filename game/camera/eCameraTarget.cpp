#include "game/camera/eCameraTarget.h"

#include <cmath>
#include <cstring>
#include <iostream>

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eScene.h"
#include "foundation/eGeom.h"
#include "foundation/platform/gle.h"
#include "game/camera/cameraDebug.h"
#include "game/collision/eExtraAlbox.h"
#include "game/camera/eGameCamera.h"
#include "game/powerups/findGadgetIndex.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/eReplicator.h"

E_REGISTER(eCameraTarget, Gadget, 0xca3e7a10);

namespace {

float horizontalLength(const ePoint3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

ePoint3 unit(const ePoint3& v) {
  const float l = v.length();
  return l > 0 ? v * (1.0f / l) : v;
}


void printPoint(int row, const char* format, const ePoint3& p) {
  glePrintf(10, cameraOverlayRow(row), format, p.x, p.y, p.z);
}

}  // namespace

E_FEATURES(kCameraTargetFeatures)
  E_BPROP("useTracePoint", eCameraTarget, useTracePoint, true),
  E_FPROP("sphBoundOffset", eCameraTarget, sphBoundOffset, 70.0f),
  E_FPROP("sphBoundRadius", eCameraTarget, sphBoundRadius, 80.0f),
  E_FPROP("lookAtH", eCameraTarget, lookAtH, 120.0f),
  E_BPROP("rotateLookAtH", eCameraTarget, rotateLookAtH, false),
  E_FPROP("offsetInterpMult", eCameraTarget, offsetInterpMult, 1.0f),
  E_FPROP("offsetEaseFrom", eCameraTarget, offsetEaseFrom, 10.0f),
  E_FPROP("offsetEaseTo", eCameraTarget, offsetEaseTo, 40.0f),
  E_FPROP("slopeEpsilon", eCameraTarget, slopeEpsilon, 1.0f),
  E_FPROP("maxZVelocity", eCameraTarget, maxZVelocity, 3.0f),
  E_FPROP("gravityAccel", eCameraTarget, gravityAccel, 2.0f),
  E_FPROP("gravityZDist", eCameraTarget, gravityZDist, 20.0f),
  E_IPROP("numFilterSamples", eCameraTarget, numFilterSamples, 8),
  E_BPROP("keepTracePointMode", eCameraTarget, keepTracePointMode, false),
  E_FPROP("slaveCameraBlendTime", eCameraTarget, slaveCameraBlendTime, 45.0f),
  E_BPROP("canBlendOnChange", eCameraTarget, canBlendOnChange, false),
  E_MSG("disableSphBound"),
  E_MSG("enableSphBound"),
  E_MSG("setActorPosAsTracePoint"),
E_FEATURES_END

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr std::size_t kOffsetH = offsetof(eCameraTarget, offsetH), kOffsetZ = offsetof(eCameraTarget, offsetZ);
#pragma GCC diagnostic pop

}  // namespace

int eCameraTarget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) {
    eFloatValue::handler(self, kOffsetH, "offsetH", msg, 0.0f);
    eFloatValue::handler(self, kOffsetZ, "offsetZ", msg, 0.0f);
    return e->declare(kCameraTargetFeatures, self, eObject::handler);
  }
  auto* t = static_cast<eCameraTarget*>(self);
  if (!t) return eObject::handler(self, msg);
  if (eFloatValue::handler(self, kOffsetH, "offsetH", msg, 0.0f) == 1) return 1;
  if (eFloatValue::handler(self, kOffsetZ, "offsetZ", msg, 0.0f) == 1) return 1;
  if ((msg->equals("disableSphBound") || msg->equals("enableSphBound"))) {
    t->sphBoundOn = msg->equals("enableSphBound");
    return 1;
  }
  if (msg->equals("setActorPosAsTracePoint")) {
    if (t->actor) t->targetPos = t->tracePoint = t->actor->getWorldSRP().position;
    return 1;
  }
  return eObject::handler(self, msg);
}

eCameraTarget::eCameraTarget() = default;

void eCameraTarget::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  gadgetIndex = findGadgetIndex(a, this);
}

void eCameraTarget::restart() {
  eScene* scene = eScene::current();
  eAnimate* clock = scene ? &scene->getPlayer() : nullptr;
  offsetH.restart(clock);
  offsetZ.restart(clock);
  tracePointUsed = useTracePoint;
  floorNormal = {0, 0, 1};
  groundType = -1;
  sphBoundOn = true;
  zChangePending = 0;
  alBox = nullptr;
  if (actor) {
    auto* extra = static_cast<eExtraAlbox*>(actor->findGadget(&eExtraAlbox::_TypeInfo));
    alBox = extra && extra->getBox() ? extra->getBox() : actor->getALBox();
  }
  if (!alBox) error("no ALBox. use /prop misc.sphere.radius = 1/ to create it...");
  resetGravity();
}

int eCameraTarget::dispatch(int kind, eObject* param) {
  const eFloat* f = objectAs<eFloat>(param);
  switch (kind) {
    case kEventPivotOn:
      isFixedPivotPt = true;
      if (f) tracePoint.z = f->value;
      return 1;
    case kEventPivotOff:
      isFixedPivotPt = false;
      return 1;
    case kEventZChange:
      if (f) zChangePending += f->value;
      return 1;
    default:
      return -1;
  }
}

ePoint3 eCameraTarget::getTargetPos() { return targetPos + ePoint3(0, 0, offsetValue + offsetH.computeValue()); }

eQuat eCameraTarget::getTargetRot() { return actor ? actor->getWorldSRP().rotation : eQuat(0, 0, 0, 1); }

eString eCameraTarget::getTargetName() {
  return eString(getType()->getName()) + ": " + (actor ? actor->getName() : eString(""));
}

ePoint3 eCameraTarget::getLookAtPt() {
  const float h = lookAtH + offsetZ.computeValue();
  if (rotateLookAtH && actor) return getTargetPos() + actor->getWorldSRP().rotation * ePoint3(0, 0, h);
  return getTargetPos() + ePoint3(0, 0, h);
}

void eCameraTarget::notifyChange(const ePoint3& from, const ePoint3& to) {
  zChangePending += to.z - from.z;
  if (zChangePending != 0 && theMPGame.isMPServer()) {
    eRef<eFloat> value = new eFloat(zChangePending);
    theReplicator.record(actor, this, kEventZChange, value, RPL_GADGET_EVENT);
    zChangePending = 0;
  }
}

void eCameraTarget::enableAndSetFixedPivotPt(const ePoint3& p) {
  if (theMPGame.isMPServer() && !(isFixedPivotPt && tracePoint.z == p.z)) {
    eRef<eFloat> value = new eFloat(p.z);
    theReplicator.record(actor, this, kEventPivotOn, value, RPL_GADGET_EVENT);
  }
  isFixedPivotPt = true;
  tracePoint = p;
}

void eCameraTarget::disableFixedPivotPt() {
  if (theMPGame.isMPServer()) theReplicator.record(actor, this, kEventPivotOff, nullptr, RPL_GADGET_EVENT);
  isFixedPivotPt = false;
}

float eCameraTarget::computeGravityMovement(float dt) {
  const float t0 = gravityTime, t1 = t0 + dt;
  gravityTime = t1;
  return gravityAccel * (0.5f * t1 * t1 - 0.5f * t0 * t0);
}

void eCameraTarget::recomputeOffset(float x) {
  const float d = x - offsetValue;
  const float a = std::fabs(d);
  offsetDuration = offsetInterpMult * std::fmin(5.0f * std::log(1.0f + a), 2.0f * a);
  offsetElapsed = 0;
  offsetDiff = d;
  offsetValue = -d;
}

bool eCameraTarget::isTargetOnGround() const {
  if (groundType == -1 || groundType == kHurtLava) return false;
  return tracePoint.z - 50 <= actorPos.z && actorPos.z <= tracePoint.z + 5;
}

void eCameraTarget::updatePosRotALBox() {
  if (!actor) return;
  actor->postLoadLocalSRP();
  if (alBox) alBox->setPos(actor->getWorldSRP().position);
}

bool eCameraTarget::findFloor() {
  if (!actor) return false;
  const ePoint3 pos = actor->getWorldSRP().position;
  eCameraVerticalTrace probe;
  probe.setPtFromToRef(pos, -5000, 600, 50);
  if (alBox) probe.iterateColliders(alBox);
  groundType = probe.groundType;
  const bool underWater = probe.isCeil() && (probe.ceilType & kWaterFlag);
  floorFound = groundType >= 0 || underWater;
  ceilingValid = true;
  ceilingPoint = probe.isCeil() && !underWater ? probe.ceilPoint : pos + ePoint3(0, 0, 600);
  if (cameraOverlayShown()) {
    glePrintf(10, cameraOverlayRow(0), "isCeil:    %i, cpt.z: %6.2f", probe.isCeil() ? 1 : 0, probe.ceilPoint.z);
    glePrintf(10, cameraOverlayRow(1), "isGround: %i, fpt.z: %6.2f", probe.isGround() ? 1 : 0, probe.groundPoint.z);
    if (underWater) glePrintf(10, cameraOverlayRow(2), "UNDERWATER: isGround: %i", probe.isGround() ? 1 : 0);
  }
  if (underWater) {
    tracePoint = probe.ceilPoint;
    floorNormal = {0, 0, 1};
    if (probe.isGround() && probe.groundPoint.z > probe.ceilPoint.z) tracePoint.z = probe.groundPoint.z;
    return true;
  }
  if (probe.isGround()) {
    tracePoint = probe.groundPoint;
    floorNormal = probe.groundNormal;
    return true;
  }
  tracePoint.x = pos.x;
  tracePoint.y = pos.y;
  return false;
}

void eCameraTarget::preUpdate() {
  zChangeApplied = 0;
  updatePosRotALBox();
  tracePointBefore = tracePoint;
  const float z0 = tracePoint.z;
  findFloor();
  if (isFixedPivotPt) tracePoint.z = z0;
  tracePointAfter = tracePoint;
}

void eCameraTarget::preEval(float dt, float t) {
  if (!actor) return;
  const ePoint3 prevTargetPos = targetPos;
  followTargetPos(dt, t);
  if (cameraOverlayShown()) printTargetOverlay();
  if (cameraPlotPage(1)) {
    cameraPlot(kCurveY, "float(_lookAtH) / 5.f + 15.f", lookAtH / 5.0f + 15.0f);
    cameraPlot(kCurveB, "_offsetValue / 5.f + 50.f", offsetValue / 5.0f + 50.0f);
  } else if (cameraPlotPage(4)) {
    cameraPlot(kCurveW, "50.0f + _offsetValue * 0.1f", 50.0f + offsetValue * 0.1f);
  } else if (cameraPlotPage(7)) {
    cameraPlot(kCurveR, "fabsf(prevTargetPos.z - tracePoint.z)", std::fabs(prevTargetPos.z - tracePoint.z));
    cameraPlot(kCurveP, "10.0f * dt", 10.0f * dt);
  }
}

void eCameraTarget::printTargetOverlay() {
  printPoint(3, "tracePoint/floor: %6.2f, %6.2f, %10.6f", tracePoint);
  printPoint(4, "tracePoint/floor to target diff: %6.2f, %6.2f, %10.6f", targetPos - tracePoint);
  printPoint(5, " tracePos: %6.2f, %6.2f, %16.12f", ePoint3(actorPos.x, actorPos.y, tracePoint.z));
  printPoint(6, "    targetPos: %6.2f, %6.2f, %16.12f", targetPos);
  glePrintf(10, cameraOverlayRow(7), "_offsetValue = %6.2f, offsetH = %6.1f, offsetZ = %6.1f, lookAtH = %6.1f",
            offsetValue, offsetH.computeValue(), offsetZ.computeValue(), lookAtH);
  glePrintf(10, cameraOverlayRow(8), "isFixedPivotPt = %i", isFixedPivotPt ? 1 : 0);
}

void eCameraTarget::followTargetPos(float dt, float t) {
  // Support motion reported by notifyChange, spread over the sub-steps.
  const float a = t * zChangePending;
  if (a != zChangeApplied) {
    tracePoint.z += a - zChangeApplied;
    targetPos.z += a - zChangeApplied;
    zChangeApplied = a;
  }
  const float pinnedZ = tracePoint.z;
  tracePoint = t == 1.0f ? tracePointAfter : tracePointBefore + (tracePointAfter - tracePointBefore) * t;
  if (isFixedPivotPt) tracePoint.z = pinnedZ;
  const ePoint3 world = actor->getWorldSRP().position;
  actorPos = t == 1.0f ? world : prevActorPos + (world - prevActorPos) * t;
  ePoint3 prev = targetPos;

  if (offsetDuration > 0) {
    offsetElapsed += dt;
    const float r = offsetElapsed / offsetDuration;
    if (r >= 1) {
      offsetValue = 0;
      offsetDuration = -1;
    } else {
      offsetValue = -(1.0f - ease(r, offsetEaseFrom, offsetEaseTo)) * offsetDiff;
    }
  }

  if (!keepTracePointMode && useTracePoint != isTracePointUsed()) {
    if (useTracePoint) {
      if (tracePointUsed) {
        warn("tracePoint already enabled");
      } else {
        const float d = tracePoint.z - actorPos.z;
        if (d > 0) recomputeOffset(-notifyHChange(d));
        tracePointUsed = true;
      }
    } else if (!tracePointUsed) {
      warn("tracePoint already disabled");
    } else {
      recomputeOffset(-notifyHChange(targetPos.z - actorPos.z));
      targetPos = actorPos;
      tracePointUsed = false;
    }
  }
  if (!tracePointUsed) {
    targetPos = actorPos;
    return;
  }

  const ePoint3 p(actorPos.x, actorPos.y, tracePoint.z);
  // Slopes: the previous height rises with the floor along the move.
  if (std::fabs(floorNormal.z) >= 0.766f && groundType >= 0) {
    const ePoint3& n = floorNormal;
    const float s = horizontalLength(n);
    if (s > 0.0001f) {
      const ePoint3 u(-n.z * n.x / s, -n.z * n.y / s, s);
      const ePoint3 d = p - prev;
      const ePoint3 m = unit(d);
      prev.z += u.z * (m.x * u.x + m.y * u.y) * horizontalLength(d) / horizontalLength(u);
    }
  }
  ePoint3 result = prev;
  const float dz = p.z - prev.z;
  if (dz > 0 || isTargetOnGround()) {
    result.z = p.z;
    resetGravity();
    if (std::fabs(dz) > slopeEpsilon * dt && (std::fabs(dz) > maxZVelocity * dt || offsetDuration <= 0))
      recomputeOffset(dz);
  } else if (!isFixedPivotPt && floorFound && prev.z - actorPos.z > gravityZDist) {
    result.z = std::fmax(p.z, prev.z - computeGravityMovement(dt));
  } else {
    resetGravity();
  }
  result.x = p.x;
  result.y = p.y;
  // Over a walkable floor the point never hangs more than 400 above the actor.
  if (result.z - actorPos.z > 400 && groundType >= 0 && groundType != kHurtLava &&
      std::fabs(floorNormal.z) > 0.34202015f)
    result.z = actorPos.z + 400;
  targetPos = result;
}

void eCameraTarget::postUpdate() {
  zChangePending = 0;
  zChangeApplied = 0;
  if (actor) prevActorPos = actor->getWorldSRP().position;
}

void eCameraTarget::applyLookAtPoint(eGameCamera* camera, ePoint3 lookAt, float roll) {
  const ePoint3 eye = camera->getLocalSRP().position;
  const ePoint3 toLook = lookAt - eye;
  const ePoint3 dir = unit(toLook);
  const float hd = horizontalLength(toLook);
  float pitch = computePitch(dir);

  const float r = getSphBoundRadius();
  const bool overlay = cameraOverlayShown();
  if (overlay) glePrintf(10, cameraOverlayRow(9), "cma pitch = %6.2f", pitch * kDegreesPerRadianFromPi);
  if (r >= 0 && sphBoundOn) {
    const ePoint3 c = actorPos + ePoint3(0, 0, getSphBoundOffset());
    const ePoint3 toC = c - eye;
    const float sp = computePitch(toC);
    const float half = std::atan2(r, toC.length());
    const float fov2 = camera->fov * kRadiansPerDegree * 0.5f;
    const float rel = sp - pitch;
    const float top = rel + half, bottom = -rel + half;
    if (rel > 0 && top > fov2) pitch += top - fov2;
    else if (rel <= 0 && bottom > fov2) pitch -= bottom - fov2;
    if (overlay) {
      u32 bits;
      std::memcpy(&bits, &half, sizeof bits);
      glePrintf(10, cameraOverlayRow(10), "sph pitch = %6.2f", sp * kDegreesPerRadianFromPi);
      glePrintf(10, cameraOverlayRow(11), "sphFOV_2 = %6.2f / %6.2f / %08X", half * kDegreesPerRadianFromPi, r, bits);
      glePrintf(10, cameraOverlayRow(12), "perspFOV_2 = %6.2f", fov2 * kDegreesPerRadianFromPi);
      glePrintf(10, cameraOverlayRow(13), "sphPitchInCameraSpace = %6.2f", rel * kDegreesPerRadianFromPi);
      if (rel > 0 && top > fov2)
        glePrintf(10, cameraOverlayRow(14), "TOP: OUTSIDE - sphTopPitchInCS: %6.2f / corrected dirPitch: %6.2f",
                  top * kDegreesPerRadianFromPi, pitch * kDegreesPerRadianFromPi);
      else if (rel > 0)
        glePrintf(10, cameraOverlayRow(14), "TOP: INSIDE  - sphTopPitchInCS: %6.2f", top * kDegreesPerRadianFromPi);
      else if (bottom > fov2)
        glePrintf(10, cameraOverlayRow(14), "BTM: OUTSIDE - sphBtmPitchInCS: %6.2f / corrected dirPitch: %6.2f",
                  bottom * kDegreesPerRadianFromPi, pitch * kDegreesPerRadianFromPi);
      else
        glePrintf(10, cameraOverlayRow(14), "BTM: INSIDE  - %6.2f", bottom * kDegreesPerRadianFromPi);
    }
  }

  for (int i = kMaxSamples - 1; i > 0; --i) samples[i] = samples[i - 1];
  samples[0] = {lookAt, pitch, hd, eye};
  if (sampleCount < kMaxSamples) ++sampleCount;

  int n = std::min(getNumFilterSamples(), sampleCount);
  if (!(wasUpdated() && isLowPassFilterEnabled())) n = 1;
  n = std::max(1, std::min(n, kMaxSamples));
  ePoint3 sum(0, 0, 0);
  float p = 0, h = 0, z = 0;
  for (int i = 0; i < n; ++i) {
    sum = sum + (samples[i].lookAt - samples[i].eye);
    p += samples[i].pitch;
    h += samples[i].hDist;
    z += samples[i].eye.z;
  }
  p /= float(n), h /= float(n), z /= float(n);
  ePoint3 d(sum.x, sum.y, 0);
  const float hl = horizontalLength(d);
  if (hl > 0) d = d * (1.0f / hl);
  if (d.x * d.x + d.y * d.y < 0.5f) {
    std::cout << "WARNING: assert fail cmaDir2D.isNormalized()\n";
    d = {1, 0, 0};
  }
  const ePoint3 direction(d.x * std::cos(p), d.y * std::cos(p), std::sin(p));
  camera->setDirRoll(direction, roll);
  camera->setPos({lookAt.x - d.x * h, lookAt.y - d.y * h, z});
  for (int i = n; i < kMaxSamples; ++i) samples[i] = samples[n - 1];
}

void eCameraTarget::resetFloor() {
  updatePosRotALBox();
  if (!actor) return;
  actorPos = prevActorPos = actor->getWorldSRP().position;
  if (!findFloor()) {
    std::cout << "eCameraTarget::resetFloor(): no ground: " << groundType << "\n";
    tracePoint = actorPos;
  }
  tracePointBefore = tracePointAfter = tracePoint;
}

void eCameraTarget::resetTargetPos() { targetPos = tracePointUsed ? tracePoint : actorPos; }

void eCameraTarget::resetTargetCT() {
  offsetDuration = -1;
  offsetValue = 0;
  resetGravity();
  floorFound = false;
  zChangePending = 0;
  isFixedPivotPt = false;
  resetFloor();
  resetTargetPos();
  ceilingValid = false;
  resetSamples();
}
