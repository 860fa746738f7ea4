#include "game/camera/eFollowCameraCtrl.h"

#include <cmath>
#include <iostream>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/scene/eScene.h"
#include "engine/scene/collision/eTracer.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/eArchive.h"
#include "foundation/eGeom.h"
#include "foundation/platform/gle.h"
#include "game/camera/eBinoculars.h"
#include "game/camera/cameraDebug.h"
#include "game/physics/eStrafePhysics.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/eMsg.h"

E_REGISTER(eCameraZonePacket, eRefCounter, 0xca3e7a05);
E_REGISTER(eFollowCameraCtrl, eCameraTarget, 0x12455672);

// ---- Zone packets ----

void eCameraZonePacket::serialize(eArchive& ar) {
  ar << optimalH << optimalR;
  if (ar.getVersion() < kVersionHint) {
    if (ar.isLoading()) hintMode = 0;
    return;
  }
  ar << hintMode;
  if (hintMode != 0) ar << hintVector.x << hintVector.y << hintVector.z;
}

// ---- Script interface ----

E_FEATURES(kFollowCameraFeatures)
  E_BPROP("useCollision", eFollowCameraCtrl, useCollision, true),
  E_BPROP("skipWater", eFollowCameraCtrl, skipWater, true),
  E_BPROP("isFrozen", eFollowCameraCtrl, isFrozen, false),
  E_BPROP("forceSubjectiveView", eFollowCameraCtrl, forceSubjectiveView, false),
  E_BPROP("useTargetPitch", eFollowCameraCtrl, useTargetPitch, false),
  E_FPROP("forceViewYaw", eFollowCameraCtrl, forceViewYaw, -1.0f),
  E_FPROP("svInterpTotal", eFollowCameraCtrl, svInterpTotal, 30.0f),
  E_FPROP("svToggleTime", eFollowCameraCtrl, svToggleTime, 15.0f),
  E_FPROP("svEaseFrom", eFollowCameraCtrl, svEaseFrom, 25.0f),
  E_FPROP("svEaseTo", eFollowCameraCtrl, svEaseTo, 25.0f),
  E_FPROP("svPitchLerpBgn", eFollowCameraCtrl, svPitchLerpBgn, 2.0f),
  E_FPROP("svPitchSpeed", eFollowCameraCtrl, svPitchSpeed, 4.0f),
  E_FPROP("svYawSpeed", eFollowCameraCtrl, svYawSpeed, 5.0f),
  E_FPROP("initialSubjectiveViewFov", eFollowCameraCtrl, initialSubjectiveViewFov, -1.0f),
  E_FPROP("svOffsetZ", eFollowCameraCtrl, svOffsetZ, 0.0f),
  E_GPROP("svBinoculars", eFollowCameraCtrl, svBinoculars, eBinoculars),
  E_EVENT("beginSubjectiveView"),
  E_EVENT("endSubjectiveView"),
  E_MSG("enableSubjectiveView"),
  E_MSG("disableSubjectiveView"),
  E_MSG("cut"),
  E_MSG("enterCameraZone", eCameraZonePacket),
  E_MSG("leaveCameraZone"),
  E_MSG("makeCurrent"),
  E_MSG("scheduleCurrent"),
  E_FPROP("defaultOptimalR", eFollowCameraCtrl, defaultOptimalR, 280.0f),
  E_FPROP("defaultOptimalH", eFollowCameraCtrl, defaultOptimalH, 180.0f),
  E_BPROP("keepDirection", eFollowCameraCtrl, keepDirection, false),
  E_FPROP("rsXDegsPerFrame", eFollowCameraCtrl, rsXDegsPerFrame, 7.0f),
  E_FPROP("rsYDegsPerFrame", eFollowCameraCtrl, rsYDegsPerFrame, 1.0f),
  E_FPROP("rsYMaxPitch", eFollowCameraCtrl, rsYMaxPitch, 60.0f),
  E_FPROP("rsYMinPitch", eFollowCameraCtrl, rsYMinPitch, -15.0f),
  E_BPROP("rsActive", eFollowCameraCtrl, rsActive, true),
  E_BPROP("rsXActive", eFollowCameraCtrl, rsXActive, true),
  E_BPROP("rsYActive", eFollowCameraCtrl, rsYActive, true),
  E_BPROP("rsCanShowIcon", eFollowCameraCtrl, rsCanShowIcon, true),
  E_FPROP("cdrOffset", eFollowCameraCtrl, cdrOffset, 120.0f),
  E_BPROP("backPropagation", eFollowCameraCtrl, backPropagation, true),
  E_MSG("setOptimalRH", eFloatPair),
  E_MSG("setDefaultRH"),
  E_MSG("enableCollisions"),
  E_MSG("disableCollisions"),
  E_MSG("disableZBlendOnce"),
  E_BPROP("allowAutoYR", eFollowCameraCtrl, allowAutoYR, false),
  E_BPROP("useDummyTargetForResponse", eFollowCameraCtrl, useDummyTargetForResponse, true),
  E_MSG("freezeCamera"),
  E_MSG("unfreezeCamera"),
  E_MSG("resetCameraTarget"),
  E_BPROP("disableViewerFilter", eFollowCameraCtrl, disableViewerFilter, false),
  E_BPROP("useR2ToFB", eFollowCameraCtrl, useR2ToFB, false),
  E_BPROP("allowZLocking", eFollowCameraCtrl, allowZLocking, true),
  E_MSG("setPosRotCamera", eTransform),
  E_MSG("setPosRotCameraYaw", eTransform),
  E_MSG("setCameraYawOffset", eFloat),
  E_FPROP("precipiceZLimit", eFollowCameraCtrl, precipiceZLimit, 800.0f),
  E_BPROP("allowRedundantChanges", eFollowCameraCtrl, allowRedundantChanges, false),
  E_BPROP("useFovX", eFollowCameraCtrl, useFovX, false),
E_FEATURES_END

namespace {

struct Blendable {
  const char* name;
  std::size_t offset;
  float def;
};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const Blendable kBlendables[] = {
    {"fov", offsetof(eFollowCameraCtrl, fov), 75},
    {"secondTargetInfluence", offsetof(eFollowCameraCtrl, secondTargetInfluence), 1},
    {"rStep", offsetof(eFollowCameraCtrl, rStep), 6},
    {"hStep", offsetof(eFollowCameraCtrl, hStep), 6},
    {"yawStep", offsetof(eFollowCameraCtrl, yawStep), 0},
};
#pragma GCC diagnostic pop

}  // namespace

int eFollowCameraCtrl::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) {
    for (const Blendable& b : kBlendables) eFloatValue::handler(self, b.offset, b.name, msg, b.def);
    return e->declare(kFollowCameraFeatures, self, eCameraTarget::handler);
  }
  auto* c = static_cast<eFollowCameraCtrl*>(self);
  if (!c) return eCameraTarget::handler(self, msg);
  for (const Blendable& b : kBlendables)
    if (eFloatValue::handler(self, b.offset, b.name, msg, b.def) == 1) return 1;
  eRefCounter* param = paramOf(msg);
  struct Flag {
    const char* name;
    bool eFollowCameraCtrl::*field;
    bool value;
  };
  static constexpr Flag kFlags[] = {
      {"enableSubjectiveView", &eFollowCameraCtrl::svEnabled, true},
      {"disableSubjectiveView", &eFollowCameraCtrl::svEnabled, false},
      {"enableCollisions", &eFollowCameraCtrl::collisionsOn, true},
      {"disableCollisions", &eFollowCameraCtrl::collisionsOn, false},
      {"disableZBlendOnce", &eFollowCameraCtrl::zBlendOffOnce, true},
      {"freezeCamera", &eFollowCameraCtrl::frozen, true},
      {"unfreezeCamera", &eFollowCameraCtrl::frozen, false},
      {"forceCameraBehind", &eFollowCameraCtrl::forceBehind, true},
  };
  for (const Flag& f : kFlags)
    if (msg->equals(f.name)) {
      c->*f.field = f.value;
      return 1;
    }
  if (msg->equals("cut")) {
    c->cut();
    return 1;
  }
  if (msg->equals("makeCurrent") || msg->equals("scheduleCurrent")) {
    c->makeCurrent(msg->equals("scheduleCurrent"));
    return 1;
  }
  if (msg->equals("setOptimalRH")) {
    if (const eFloatPair* rh = objectAs<eFloatPair>(param)) c->setOptimalRH(rh->a, rh->b);
    return 1;
  }
  if (msg->equals("setDefaultRH")) {
    c->setDefaultRH();
    return 1;
  }
  if (msg->equals("resetCameraTarget")) {
    c->resetTargetCT();
    return 1;
  }
  if (msg->equals("setCameraYawOffset")) {
    if (const eFloat* f = objectAs<eFloat>(param)) c->yawOffset = f->value;
    return 1;
  }
  if (msg->equals("setPosRotCamera") || msg->equals("setPosRotCameraYaw")) {
    if (c->actor && param) {
      c->sendr(c->actor, "setRot", param);
      c->sendr(c->actor, "setRot", param);
    }
    c->cutYawOffset = msg->equals("setPosRotCamera") ? 0.0f : c->yawOffset;
    c->makeCut();
    c->cutYawOffset = kUnset;
    return 1;
  }
  return eCameraTarget::handler(self, msg);
}

// ---- Life ----

eFollowCameraCtrl::eFollowCameraCtrl() {
  for (const Blendable& b : kBlendables)
    reinterpret_cast<eFloatValue*>(reinterpret_cast<char*>(this) + b.offset)->set(b.def);
}

void eFollowCameraCtrl::begin(Actor* a, State* s) {
  eCameraTarget::begin(a, s);
  tpFov = perspFov = fov.computeValue();
  strafeTarget = a ? static_cast<eStrafeTarget*>(a->findGadget(&eStrafeTarget::_TypeInfo)) : nullptr;
  eNode* thrower = a ? a->findNode(eString("+throwR")) : nullptr;
  throwNode = thrower && thrower->getALBox() ? thrower : nullptr;
}

void eFollowCameraCtrl::restart() {
  currentH = defaultOptimalH;
  currentR = defaultOptimalR;
  optimalROverride = optimalHOverride = kUnset;
  rAtChange = currentR, hAtChange = currentH;
  allowInterp = false;
  eScene* scene = eScene::current();
  eAnimate* clock = scene ? &scene->getPlayer() : nullptr;
  for (eFloatValue* v : {&secondTargetInfluence, &rStep, &hStep, &yawStep, &fov}) v->restart(clock);
  eCameraTarget::restart();
  zonePacket = prevZonePacket = nullptr;
  zoneNode = prevZoneNode = nullptr;
  zoneTotal = zoneElapsed = zoneRatio = 0;
  svEnabled = false;
  collisionsOn = true;
  noCollideZone = false;
  zBlendOffOnce = false;
  updated = false;
  frozen = false;
  yawOffset = 0;
  cutYawOffset = kUnset;
  perspFov = tpFov;
  referenceRot = eQuat(0, 0, 0, 1);
  behindElapsed = behindDuration = -1;
  autoYRRequest = false;
  rdCount = 0;
  jitterFilter.restart();
  secondTargetActive = false;
  autoYRElapsed = 9999;
  autoYRAngle = 0;
  fastViewerFilter = false;
  svReset(true);
}

void eFollowCameraCtrl::makeCurrent(bool scheduled) {
  jitterFilter.restart();
  int index = actor ? theMPGame.convertActorNameToMPViewportIndex(actor) : 0;
  if (theNetMgr._enabled) {
    // Over the network each machine drives only its own player's camera, and
    // only from the controller of the avatar that player plays.
    const int viewport = index, slot = theNetMgr.getClientIndex();
    if (theMPGame.activeViewport >= 0) {
      const bool valid = slot >= 0 && slot < eNetMgr::kMaxPlayers && viewport >= 0;
      if (!valid || theNetMgr.getPlayerAvatar(slot) != viewport) return;
    }
    index = slot;
  }
  if (index < 0) index = 0;
  eObserver* observer = theMPGame.getObserver(index);
  if (!observer || !observer->instanceOf(&eGameCamera::_TypeInfo)) error("eGameCamera not found.");
  camera = static_cast<eGameCamera*>(observer);
  camera->setFollowCtrl(this, !scheduled, allowRedundantChanges);
}

void* eFollowCameraCtrl::queryInterface(const eTypeInfo* type) {
  return type == &eCameraTarget::_TypeInfo ? static_cast<eCameraTarget*>(this) : nullptr;
}

// ---- Optimal values ----

float eFollowCameraCtrl::getOptimalR() const {
  if (optimalROverride != kUnset) return optimalROverride;
  if (zonePacket && zoneTotal >= 0) return zonePacket->optimalR;
  return defaultOptimalR;
}

float eFollowCameraCtrl::getOptimalH() const {
  if (optimalHOverride != kUnset) return optimalHOverride;
  if (zonePacket && zoneTotal >= 0) return zonePacket->optimalH;
  return defaultOptimalH;
}

float eFollowCameraCtrl::getTargetDist() const {
  const float h = getOptimalH() - lookAtH, r = getOptimalR();
  return std::sqrt(h * h + r * r);
}

float eFollowCameraCtrl::getOptimalPitch() const { return std::atan2(getOptimalH() - lookAtH, getOptimalR()); }

float eFollowCameraCtrl::computeCurrentDist() const {
  const float h = currentH - lookAtH;
  return std::sqrt(currentR * currentR + h * h);
}

float eFollowCameraCtrl::getSphBoundOffset() {
  const float k = std::fmin(computeCurrentDist() / 150.0f, 1.0f);
  return lookAtH + k * (sphBoundOffset - lookAtH);
}

float eFollowCameraCtrl::getSphBoundRadius() {
  if (svBlend < 0.9f) return -1;
  return std::fmin(computeCurrentDist() / 150.0f, 1.0f) * sphBoundRadius;
}

float eFollowCameraCtrl::getFovYAngle() {
  const float radians = perspFov * kRadiansPerDegree;
  return useFovX ? computeFovYFromFovX(radians, 4.0f / 3.0f * theMPGame.getAspect()) : radians;
}

void eFollowCameraCtrl::setOptimalRH(float r, float h) {
  optimalROverride = r;
  optimalHOverride = h;
  rAtChange = currentR, hAtChange = currentH;
  allowInterp = true;
}

void eFollowCameraCtrl::setDefaultRH() {
  if (optimalROverride == kUnset && optimalHOverride == kUnset) return;
  optimalROverride = optimalHOverride = kUnset;
  rAtChange = currentR, hAtChange = currentH;
  allowInterp = true;
}

// ---- Zones ----

void eFollowCameraCtrl::setCameraZonePacket(eCameraZonePacket* packet, eTransform* node) {
  prevZonePacket = nullptr;
  prevZoneNode = nullptr;
  if (!packet && !zonePacket) return;
  noCollideZone = node && node->getName().findSubString(eString("CH-no_collide")) >= 0;
  allowInterp = true;
  if (packet) {
    optimalHOverride = packet->optimalH;
    optimalROverride = packet->optimalR;
  } else {
    optimalHOverride = optimalROverride = kUnset;
  }
  if (zonePacket && packet) {
    if (zonePacket->hintMode != 0 && zoneTotal == 0) {
      prevZonePacket = zonePacket;
      prevZoneNode = zoneNode;
    }
    if (packet == zonePacket && node == zoneNode) {
      // Re-entering the held zone: the blend goes on from the ratio reached.
      float r = zoneTotal > 0 ? zoneElapsed / zoneTotal : zoneTotal < 0 ? zoneElapsed / kZoneBlend : 1.0f;
      r = std::fmax(0.0f, std::fmin(1.0f, r));
      prevZonePacket = nullptr;
      prevZoneNode = nullptr;
      zoneTotal = kZoneBlend;
      zoneElapsed = r * kZoneBlend;
      return;
    }
    zoneTotal = kZoneBlend;
    zoneElapsed = 0;
    zonePacket = packet;
    zoneNode = node;
    return;
  }
  if (zonePacket) {
    zoneTotal = -kZoneBlend;
    zoneElapsed = kZoneBlend;
    return;
  }
  zoneTotal = kZoneBlend;
  zoneElapsed = 0;
  zonePacket = packet;
  zoneNode = node;
}

void eFollowCameraCtrl::updateCameraZoneInterpRatio() {
  if (zoneTotal == 0) return;
  float r;
  if (zoneTotal > 0) {
    zoneElapsed += dt;
    if (zoneElapsed <= zoneTotal) {
      r = zoneElapsed / zoneTotal;
    } else {
      zoneTotal = 0;
      r = 1;
    }
  } else {
    zoneElapsed -= dt;
    if (zoneElapsed >= 0) {
      r = zoneElapsed / kZoneBlend;
    } else {
      zoneTotal = 0;
      zonePacket = nullptr;
      prevZonePacket = nullptr;
      r = 0;
    }
  }
  zoneRatio = ease(r, 0.5f, 0.5f);
}

void eFollowCameraCtrl::finishPendingCameraZoneSettingsInterpolation() {
  if (zoneTotal < 0) zonePacket = nullptr;
  zoneElapsed = zoneTotal = 0;
  zoneRatio = zonePacket ? 1.0f : 0.0f;
}

// ---- Evaluation ----

ePoint3 eFollowCameraCtrl::actorWorldPos() const { return actor ? actor->getWorldSRP().position : actorPos; }

eALBox* eFollowCameraCtrl::colliderBox() const { return camera ? camera->getALBox() : nullptr; }

void eFollowCameraCtrl::boxAround(const ePoint3& p) {
  eALBox* box = colliderBox();
  if (!box) return;
  const ePoint3 A = actorWorldPos();
  const float h = (p - A).length();
  box->set(A - ePoint3(h, h, h), A + ePoint3(h, h, h));
}

ePoint3 eFollowCameraCtrl::getCDRTargetPt(const ePoint3& T) {
  ePoint3 P = actorPos;
  if (useDummyTargetForResponse) P.z = std::fmax(P.z, T.z);
  if (isFixedPivotPt) P.z = tracePoint.z;
  if (ceilingValid) {
    P.z = std::fmin(P.z, ceilingPoint.z - cdrOffset - 5);
    P.z = std::fmax(P.z, actorWorldPos().z);
  }
  return P;
}

void eFollowCameraCtrl::eval(float step) {
  if (cameraOverlayShown())
    glePrintf(10, cameraOverlayRow(15), "[%s] %s [%s]", getType()->getName(), actor ? *actor->getName() : "",
              actor && actor->script ? *actor->script->name : "");
  if (isFrozen || frozen) return;
  update(step);
  finalEye = eye;
  if (!disableViewerFilter)
    viewerFilter.filter(finalEye, finalEye, getTargetPos() + ePoint3(0, 0, lookAtH), step, fastViewerFilter);
  if (camera) camera->setPos(finalEye);
}

// ---- Cuts and blends ----

ePoint3 eFollowCameraCtrl::recomputeOptimalOrigin() {
  float a = cutYawOffset != kUnset ? cutYawOffset : (strafeTarget && strafeTarget->isActive) ? 0.0f : forceViewYaw;
  if (a >= 0) {
    // The turn is quantised to 1/65536 of a turn, as the rotations are.
    const int i = unitsOfDegrees(a);
    const float half = static_cast<float>((i >> 1) & 0x7FFF) * (2.0f * ePI / 65536.0f);
    const eQuat turn(0, 0, std::sin(half), std::cos(half));
    const eQuat actorRot = actor ? actor->getWorldSRP().rotation : eQuat(0, 0, 0, 1);
    referenceRot = actorRot * turn;
  }
  float d = std::fmax(getTargetDist(), 28.0f);
  d = useTargetPitch ? std::fmin(d, 400.0f) : std::fmin(d, cutMaxDist);
  cutDist = d;
  const ePoint3 v(0, cutDist * std::cos(cutPitch), lookAtH + cutDist * std::sin(cutPitch));
  eQuat R = referenceRot;
  if (!useTargetPitch) {
    const ePoint3 f = R * ePoint3(1, 0, 0);
    R = buildQuat(UP_VEC, std::atan2(-f.y, f.x));
  }
  return getTargetPos() + R * v;
}

void eFollowCameraCtrl::resetCameraPosition() {
  cutPitch = getOptimalPitch();
  cutDist = cutMaxDist = getTargetDist();
  dt = 1;
  referenceRot = actor ? actor->getWorldSRP().rotation : eQuat(0, 0, 0, 1);
  eye = recomputeOptimalOrigin();
}

void eFollowCameraCtrl::cut() {
  dt = 1;
  resetTargetCT();
  finishPendingCameraZoneSettingsInterpolation();
  prevTargetPos = getTargetPos();
  if (zonePacket) {
    currentH = optimalHOverride = zonePacket->optimalH;
    currentR = optimalROverride = zonePacket->optimalR;
  } else {
    currentH = defaultOptimalH;
    currentR = defaultOptimalR;
    optimalROverride = optimalHOverride = kUnset;
  }
  rAtChange = currentR, hAtChange = currentH;
  allowInterp = false;
  svReset(false);
  resetCameraPosition();
}

void eFollowCameraCtrl::makeCut() {
  updatePosRotALBox();
  const ePoint3 A = actorWorldPos();
  if (!(isFrozen || frozen)) {
    finishPendingCameraZoneSettingsInterpolation();
    cut();
    boxAround(eye);
    responseContext.restart();
    const ePoint3 T = getTargetPos();
    const ePoint3 P = getCDRTargetPt(T);
    if (collisionApplies()) {
      for (int i = 0; i < 3; ++i) {
        ePoint3 out;
        responseContext.cdr(out, eye, eye, P, P, colliderBox(), cdrOffset, i == 0, skipWater, -1, false, 0);
        eye = out;
      }
      currentH = eye.z - T.z;
      currentR = dist2D(eye, T);
    }
    prevCdrTarget = P;
  }
  jitterFilter.restart();
  finalEye = eye;
  viewerFilter.restart(eye);
  responder.restart();
  zLocked = false;
  closeTime = 0;
  lastActorPos = A;
  forceBehind = false;
}

bool eFollowCameraCtrl::makeBlend() {
  updatePosRotALBox();
  if (isFrozen || frozen) {
    forceBehind = false;
    return true;
  }
  dt = 1;
  finishPendingCameraZoneSettingsInterpolation();
  svReset(false);
  const ePoint3 T = getTargetPos();
  prevTargetPos = T;
  prevCdrTarget = getCDRTargetPt(T);
  const ePoint3 C = camera ? camera->getLocalSRP().position : eye;
  const ePoint3 dir = ePoint3(C.x - T.x, C.y - T.y, 0).normalize();
  const ePoint3 wanted(T.x + dir.x * getOptimalR(), T.y + dir.y * getOptimalR(), T.z + getOptimalH());
  currentH = getOptimalH();
  currentR = dist2D(wanted, T);
  if (isDistLT(wanted, C, 1024) && isSafe(wanted) && canTrace(wanted, C)) {
    eye = wanted;
    viewerFilter.restart(C);
    forceBehind = false;
    return true;
  }
  makeCut();
  return false;
}

bool eFollowCameraCtrl::isDistLT(const ePoint3& a, const ePoint3& b, float limit) {
  if ((a - b).norm() < limit * limit) return true;
  std::cout << "using makeCut(): NOT isDistLT(" << limit << "), dist = " << (a - b).length() << eendl;
  return false;
}

bool eFollowCameraCtrl::isSafe(const ePoint3& p) {
  const ePoint3 P = getCDRTargetPt(getTargetPos());
  responseContext.restart();
  eye = p;
  boxAround(p);
  ePoint3 out;
  responseContext.cdr(out, p, p, P, P, colliderBox(), cdrOffset, false, skipWater, -1, false, 0);
  if ((out - p).norm() < 1) return true;
  std::cout << "using makeCut(): NOT isSafe, response dist = " << (out - p).length() << eendl;
  return false;
}

bool eFollowCameraCtrl::canTrace(const ePoint3& a, const ePoint3& b) {
  if (!throwNode || !throwNode->getALBox()) return true;
  eClosestDistanceTracer tracer(0x38);
  if (tracer.test(throwNode->getALBox(), a, b)) return true;
  std::cout << "using makeCut(): NOT canTrace" << eendl;
  return false;
}
