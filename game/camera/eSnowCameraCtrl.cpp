#include "game/camera/eSnowCameraCtrl.h"

#include <cmath>
#include <iostream>

#include "app/eApplication.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eSnowCameraCtrl, eFollowCameraCtrl, 0xca3e7a33);

namespace {

constexpr int kGraphKey = '\\';
constexpr int kGraphPage = 7;
constexpr float kProbeReach = 10000;
constexpr float kProbeRef = 10;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr std::size_t kRatioOffset = offsetof(eSnowCameraCtrl, traceToTargetRatio);
#pragma GCC diagnostic pop

}  // namespace

// ---- N-patches ----

ePoint3 eNPatchTess::eval(const ePoint3 P[3], const ePoint3 N[3], const ePoint3& p) {
  const ePoint3 v0 = P[0] - P[2], v1 = P[1] - P[2], v2 = p - P[2];
  const float d00 = v0 % v0, d01 = v0 % v1, d11 = v1 % v1, d20 = v2 % v0, d21 = v2 % v1;
  const float denom = d00 * d11 - d01 * d01;
  if (!(std::fabs(denom) > 0)) return p;
  const float u = (d11 * d20 - d01 * d21) / denom;
  const float v = (d00 * d21 - d01 * d20) / denom;
  const float w = 1 - u - v;
  // Edge control point next to corner i towards corner j.
  const auto edge = [&](int i, int j) { return (P[i] * 2 + P[j] - N[i] * ((P[j] - P[i]) % N[i])) * (1.0f / 3); };
  const ePoint3 b210 = edge(0, 1), b120 = edge(1, 0), b021 = edge(1, 2);
  const ePoint3 b012 = edge(2, 1), b102 = edge(2, 0), b201 = edge(0, 2);
  const ePoint3 E = (b210 + b120 + b021 + b012 + b102 + b201) * (1.0f / 6);
  const ePoint3 V = (P[0] + P[1] + P[2]) * (1.0f / 3);
  const ePoint3 b111 = E + (E - V) * 0.5f;
  return P[0] * (u * u * u) + P[1] * (v * v * v) + P[2] * (w * w * w) + b210 * (3 * u * u * v) +
         b120 * (3 * u * v * v) + b201 * (3 * u * u * w) + b021 * (3 * v * v * w) + b102 * (3 * u * w * w) +
         b012 * (3 * v * w * w) + b111 * (6 * u * v * w);
}

// ---- Script interface ----

E_FEATURES(kSnowCameraFeatures)
  E_FPROP("pathDirAmount", eSnowCameraCtrl, pathDirAmount, 0.5f),
  E_BPROP("disableNPatchTess", eSnowCameraCtrl, disableNPatchTess, false),
  E_MSG("enableRelativeSteering"),
  E_MSG("disableRelativeSteering"),
E_FEATURES_END

int eSnowCameraCtrl::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) {
    eFloatValue::handler(self, kRatioOffset, "traceToTargetRatio", msg, 0.6f);
    return e->declare(kSnowCameraFeatures, self, eFollowCameraCtrl::handler);
  }
  auto* c = static_cast<eSnowCameraCtrl*>(self);
  if (!c) return eFollowCameraCtrl::handler(self, msg);
  if (msg->equals("enableRelativeSteering") || msg->equals("disableRelativeSteering")) {
    c->relativeSteering = msg->equals("enableRelativeSteering");
    return 1;
  }
  if (eFloatValue::handler(self, kRatioOffset, "traceToTargetRatio", msg, 0.6f) == 1) return 1;
  return eFollowCameraCtrl::handler(self, msg);
}

// ---- Life ----

eSnowCameraCtrl::eSnowCameraCtrl() { traceToTargetRatio.set(0.6f); }

void eSnowCameraCtrl::restart() {
  eScene* scene = eScene::current();
  traceToTargetRatio.restart(scene ? &scene->getPlayer() : nullptr);
  if (actor) actor->setWorldSRP(actor->getLocalSRP());
  eFollowCameraCtrl::restart();
  relativeSteering = false;
  _coverTime = 0;
}

void eSnowCameraCtrl::makeCut() {
  eFollowCameraCtrl::makeCut();
  _coverTime = 0;
}

void eSnowCameraCtrl::resetTargetPos() {
  eFollowCameraCtrl::resetTargetPos();
  _lowPos = tracePoint;
  _lowTrack = -1;
}

bool eSnowCameraCtrl::isTracePointUsed() { return relativeSteering || eFollowCameraCtrl::isTracePointUsed(); }

// ---- The floor ----

ePoint3 eSnowCameraCtrl::nPatchPoint(const eVerticalTrace& probe) {
  const ePoint3& ground = probe.getGroundPoint();
  eGeometry* geo = probe.getGroundGeo();
  if (!geo || !geo->instanceOf(&eTriMesh::_TypeInfo)) return ground;
  auto* mesh = static_cast<eTriMesh*>(geo);
  const eGeoSet* gs = mesh->getGeoSet();
  if (!gs || !gs->getPointArray()) return ground;
  const e3fXArray* normals = gs->getNormalArray();
  if (!normals) {
    static bool warned = false;
    if (!warned) std::cout << "WARNING: " << *mesh->getName() << " has no normals." << eendl;
    warned = true;
    return ground;
  }
  int c[3];
  gs->triCorners(static_cast<u32>(probe.getGroundTriID()), c);
  const e3fXArray& points = *gs->getPointArray();
  ePoint3 P[3], N[3];
  for (int i = 0; i < 3; ++i) {
    P[i] = points[c[i]];
    N[i] = (*normals)[c[i]];
  }
  const eSRP& placement = eIsectAction::placement(mesh);
  const ePoint3 local = placement.inverse().toMatrix4().xform43(ground);
  const ePoint3 np = placement.toMatrix4().xform43(eNPatchTess::eval(P, N, local));
  if (egetKeyToggleCount(kGraphKey) % 13 == kGraphPage) {
    userYName = "(npPt.x - pt.x) + 50.0f";
    userYData = np.x - ground.x + 50;
    userBName = "(npPt.y - pt.y) + 50.0f";
    userBData = np.y - ground.y + 50;
    userGName = "(npPt.z - pt.z) + 50.0f";
    userGData = np.z - ground.z + 50;
  }
  return np;
}

bool eSnowCameraCtrl::findFloor() {
  if (!actor) return false;
  const ePoint3 A = actor->getWorldSRP().position;
  eVerticalTrace probe;
  probe.setNoCollideMask(kNoCollideFlag);
  probe.setPtFromToRef(A, -kProbeReach, kProbeReach, kProbeRef);
  // The actor's own broadphase box, even where the target follows an extra box.
  if (eALBox* box = actor->getALBox()) probe.iterateColliders(box);
  // Only the trace point moves: the target's ground type, floor normal,
  // floor flag and ceiling keep what they held.
  const ePoint3 held(A.x, A.y, tracePoint.z);
  const bool water = probe.isCeil() && (probe.ceilType & kWaterFlag);
  if (_coverTime > kFrozenCover) {
    tracePoint = held;
    return false;
  }
  if (probe.isCeil() && probe.getIsCeilTriMesh() && probe.getCeilGeo()) {
    const u16 flags = probe.getCeilGeo()->getNoCollisionFlags();
    if ((flags & kCoverFlag) && !(flags & kNoCollideFlag)) {
      tracePoint = held;
      eScene* scene = eScene::current();
      _coverTime += scene ? scene->getPlayer().delta : 0.0f;
      return false;
    }
  }
  _coverTime = 0;
  if (water) {
    tracePoint = probe.ceilPoint - ePoint3(0, 0, lookAtH);
    if (probe.isGround() && tracePoint.z < probe.groundPoint.z) tracePoint.z = probe.groundPoint.z;
    return true;
  }
  if (probe.isGround() && probe.getIsGroundTriMesh()) {
    tracePoint = disableNPatchTess ? probe.getGroundPoint() : nPatchPoint(probe);
    return true;
  }
  tracePoint = held;
  return false;
}

// ---- Drops and the look-at target ----

void eSnowCameraCtrl::preEval(float dt, float t) {
  eFollowCameraCtrl::preEval(dt, t);
  const ePoint3 TP = tracePoint;
  const ePoint3 H = actorPos;
  if (std::fabs(_lowPos.z - TP.z) > kDropLimit) _lowTrack = 0;
  if (_lowTrack < 0) {
    _lowPos = TP;
    return;
  }
  ++_lowTrack;
  if (H.z < _lowPos.z) {
    _lowPos = H;
  } else {
    _lowPos.x = TP.x;
    _lowPos.y = TP.y;
  }
  if (_lowPos.z <= TP.z) {
    if (TP.z - _lowPos.z > 0.001f) {
      recomputeOffset(TP.z - _lowPos.z);
      _lowTrack = -1;
    }
    _lowPos = TP;
  }
}

ePoint3 eSnowCameraCtrl::getTargetPos() {
  if (relativeSteering || _coverTime > 0) return tracePoint;
  const ePoint3 B(_lowPos.x, _lowPos.y, _lowPos.z + offsetValue);
  return B + (actorWorldPos() - B) * traceToTargetRatio.computeValue();
}

ePoint3 eSnowCameraCtrl::getCDRTargetPt(const ePoint3& T) {
  ePoint3 P = eFollowCameraCtrl::getCDRTargetPt(T);
  if (_coverTime > 0) P.z = std::fmax(P.z, tracePoint.z);
  return P;
}
