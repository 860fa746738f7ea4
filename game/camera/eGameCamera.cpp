#include "game/camera/eGameCamera.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/eArchive.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eFactory.h"
#include "foundation/eGeom.h"
#include "foundation/eMiscINI.h"
#include "foundation/errors.h"
#include "foundation/platform/eInputManager.h"
#include "game/camera/eCameraTarget.h"
#include "game/camera/eFollowCameraCtrl.h"
#include "game/camera/ePathCamCtrl.h"
#include "foundation/natives/eEnumMsg.h"
#include "sdk/host/options.h"

E_REGISTER(eGameCamera, eCamera, 0xca4e7a2);

float eGameCamera::_CmdLineFarPlane = 0;
float eGameCamera::_MiscIniNearPlane = 16;
float eGameCamera::_MiscIniFarPlane = 110000;

namespace {

constexpr int kDebugCameraKey = '*';

// What getCtrl answers: the game camera is controlled, but by no object of its own.
class ControlledMarker : public eCameraCtrl {
 public:
  void eval(eObserver*, float, float) override {}
  void setTarget(ePivot*) override {}
  void reset(eObserver*) override {}
};

ePathCamCtrl* pathCtrlOf(eCamera* camera) {
  eCameraCtrl* c = camera ? camera->ctrl.get() : nullptr;
  return c && c->instanceOf(&ePathCamCtrl::_TypeInfo) ? static_cast<ePathCamCtrl*>(c) : nullptr;
}

float mix(float a, float b, float w) { return a + w * (b - a); }
ePoint3 mix(const ePoint3& a, const ePoint3& b, float w) { return a + (b - a) * w; }

}  // namespace

// ---- Queue entries ----

void eGameCamera::BlendQueueEntry::set(eCameraCtrl2* follow, eCameraTarget* target, eCamera* cam, float start,
                                       float time) {
  originCtrl = follow;
  originId = cam ? static_cast<const void*>(cam->ctrl.get()) : static_cast<const void*>(follow);
  targetCtrl = target;
  camera = cam;
  startTime = start;
  blendTime = time;
  weight = time <= 0 ? 1.0f : 0.0f;
}

void eGameCamera::BlendQueueEntry::recomputeWeight(float now) {
  if (blendTime <= 0) return;
  const float w = (now - startTime) / blendTime;
  weight = w > 1 ? 1.0f : w;
}

// ---- Life ----

eGameCamera::eGameCamera(const eString& name) {
  setName(name);
  shakeOffsetCtrl = loadShakingCameraOffsetCtrl();
}

eGameCamera::~eGameCamera() { shakeOffsetCtrl = nullptr; }

void eGameCamera::serialize(eArchive& ar) {
  if (egetKeyToggleCount(kDebugCameraKey) % 4 == 3)
    eObserver::serialize(ar);
  else
    eCamera::serialize(ar);
}

eCameraCtrl* eGameCamera::getCtrl() {
  static ControlledMarker marker;
  return &marker;
}

void eGameCamera::begin() {
  eCamera::begin();
  // The camera's broadphase box becomes an entry point, so that the colliders
  // around it are found from where the camera stands.
  eScene* scene = eScene::current();
  if (eALBox* box = getALBox(); box && scene) {
    AxisListEntryRequest* request = new AxisListEntryRequest;  // the manager's queue holds it
    request->creator = this;
    request->entryNode = this;
    request->bounds = box->getBounds();
    scene->getCollisionMgr().createAxisListEntry(request);
  }
  _MiscIniNearPlane = std::strtof(theMiscINI.getProp("nearPlane", "16"), nullptr);
  _MiscIniFarPlane = std::strtof(theMiscINI.getProp("farPlane", "110000"), nullptr);
}

void eGameCamera::end() {
  // A request still queued must not outlive the camera it names.
  if (eScene* scene = eScene::current()) {
    eArray<eRef<AxisListEntryRequest>>& queued = scene->getCollisionMgr().requests;
    for (int i = queued.length() - 1; i >= 0; --i)
      if (queued[i]->entryNode == this) queued.removeOrdered(queued[i]);
  }
  eCamera::end();
}

void eGameCamera::preRestart() {
  setRange(_MiscIniNearPlane, _CmdLineFarPlane > _MiscIniNearPlane ? _CmdLineFarPlane : _MiscIniFarPlane);
  firstUpdate = true;
  blendClock = 0;
  hintStack.empty();
  secondTargets.empty();
  pendingFollowCtrl = nullptr;
  followCtrl = nullptr;
  blendCount = 0;
  blendHead = 0;
  vectorShake = {0, 0, 0};
  vectorShakeVel = vectorShakeAmp = 0;
  for (int i = 0; i < kShakeSlots; ++i) shakeTime[i] = 2 * shakeDuration, shakeStrength[i] = 1;
}

void eGameCamera::restart(eAnimate*) {
  checkFollowCtrlChange();
  steerYaw = steerPitch = steerAux = yawStickVel = 0;
  for (int i = 0; i < 4; ++i) pitchSamples[i] = auxSamples[i] = 0;
  steerButtonHeld = false;
  if (blendCount == 0) return;
  for (int k = 0; k < blendCount; ++k)
    if (entry(k).targetCtrl) entry(k).targetCtrl->preUpdate();
  updateBlendQueue(0, 1);
  for (int k = 0; k < blendCount; ++k)
    if (entry(k).targetCtrl) entry(k).targetCtrl->postUpdate();
}

void eGameCamera::postQuickSaveLoad() {
  if (followCtrl) cutTo(nullptr, PST_NONE);
}

// ---- Frame ----

void eGameCamera::evalAttachedCtrl(float dt, float) {
  checkFollowCtrlChange();
  if (blendCount == 0) return;
  updateSteering(dt);
  int n = 1;
  if (followTarget && followTarget->isLowPassFilterEnabled())
    n = std::max(1, std::min(3, static_cast<int>(std::ceil(150.0f * dt / 30.0f))));
  for (int k = 0; k < blendCount; ++k)
    if (entry(k).targetCtrl) entry(k).targetCtrl->preUpdate();
  for (int i = 1; i <= n; ++i) {
    updateBlendQueue(dt / float(n), float(i) / float(n));
    firstUpdate = false;
  }
  updateShakers(dt);
  for (int k = 0; k < blendCount; ++k)
    if (entry(k).targetCtrl) entry(k).targetCtrl->postUpdate();
}

bool eGameCamera::updateOriginCtrl(BlendQueueEntry& e, float step) {
  bool detach = false;
  if (eCamera* c = e.camera) {
    // The placed camera's controller moves this camera, not its master.
    if (c->ctrl) c->ctrl->eval(this, step, blendClock);
    e.eye = local.position;
    e.roll = c->roll;
    e.fovY = c->getCurrentFovY();
    ePathCamCtrl* path = pathCtrlOf(c);
    detach = e.targetCtrl && path && path->canDetach();
  } else if (e.originCtrl) {
    e.originCtrl->eval(step);
    e.eye = e.originCtrl->getFinalEye();
    e.fovY = e.originCtrl->getFovYAngle();
    e.roll = e.originCtrl->getRollAngle();
  }
  if (!e.targetCtrl && e.camera) {
    eCamera* c = e.camera;
    if (c->target) {
      e.targetPt = c->target->getWorldSRP().position;
    } else {
      const float l = dir.length();
      const ePoint3 d = l > 0 ? dir * (1.0f / l) : ePoint3(0, 1, 0);
      e.targetPt = e.eye + d * c->optimalDist;
    }
    // The placed camera's own banking.
    const ePoint3 v = e.targetPt - e.eye;
    ePoint3 r = v ^ ePoint3(0, 0, 1);
    if (r.length() > 0) {
      r = r * (1.0f / r.length());
      ePoint3 u = r ^ v;
      if (u.length() > 0) u = u * (1.0f / u.length());
      const ePoint3 y = c->getWorldSRP().rotation * ePoint3(0, 1, 0);
      e.roll -= std::atan2(y % r, y % u);
    }
  }
  return detach;
}

void eGameCamera::updateBlendQueue(float step, float frac) {
  if (blendCount > 1) {
    int newestFull = 0;
    for (int k = 1; k < blendCount; ++k) {
      entry(k).recomputeWeight(blendClock);
      if (entry(k).weight == 1.0f) newestFull = k;
    }
    blendHead += newestFull;
    blendCount -= newestFull;
  }
  ePoint3 accTarget(0, 0, 0), accEye(0, 0, 0);
  float accRoll = 0, accFov = 0;
  for (int k = 0; k < blendCount; ++k) {
    BlendQueueEntry& e = entry(k);
    BlendQueueEntry* eyeSource = nullptr;
    BlendQueueEntry* lookSource = nullptr;
    for (int j = 0; j < k && !(eyeSource && lookSource); ++j) {
      BlendQueueEntry& p = entry(j);
      if (!eyeSource && p.originId == e.originId) eyeSource = &p;
      // Look-at points are shared where they come from one source: one target
      // controller (evaluated once a sub-step, so its easing runs once), or
      // one target node of two placed cameras.
      if (!lookSource && (e.targetCtrl ? p.targetCtrl == e.targetCtrl
                                       : !p.targetCtrl && p.camera && e.camera && p.camera->target &&
                                             p.camera->target == e.camera->target))
        lookSource = &p;
    }
    if (!lookSource) {
      if (e.targetCtrl) {
        e.targetCtrl->preEval(step, frac);
        e.targetPt = e.targetCtrl->getLookAtPt();
      }
      lookSource = &e;
    }
    if (!eyeSource) {
      if (updateOriginCtrl(e, step) && k == blendCount - 1) blendTo(nullptr, PST_NONE);
      eyeSource = &e;
    }
    if (k == 0) {
      accTarget = lookSource->targetPt;
      accEye = eyeSource->eye;
      accRoll = eyeSource->roll;
      accFov = eyeSource->fovY;
    } else {
      const float w = ease(e.weight, 0.5f, 0.5f);
      accTarget = mix(accTarget, lookSource->targetPt, w);
      accEye = mix(accEye, eyeSource->eye, w);
      accRoll = mix(accRoll, eyeSource->roll, w);
      accFov = mix(accFov, eyeSource->fovY, w);
    }
  }
  if (blendCount > 0) {
    setPos(accEye);
    if (!isOrtho) fov = accFov * kDegreesPerRadian;
    if (entry(blendCount - 1).targetCtrl) {
      if (followTarget) followTarget->applyLookAtPoint(this, accTarget, accRoll);
    } else {
      setDirRoll(accTarget - accEye, accRoll);
    }
  }
  blendClock += step;
}

// ---- Cuts, blends and the follow controller ----

eCamera* eGameCamera::getSlaveCamera() const {
  return blendCount > 0 ? blendQueue[(blendHead + blendCount - 1) % kQueueSize].camera : nullptr;
}

void eGameCamera::addBlend(eCameraCtrl2* origin, eCameraTarget* target, eCamera* camera, float startTime,
                           float blendTime) {
  if (blendTime <= 0) {
    blendHead = 0;
    blendCount = 1;
    blendQueue[0].set(origin, target, camera, startTime, blendTime);
    return;
  }
  // The ring is full of live entries: the oldest gives way.
  if (blendCount == kQueueSize) {
    ++blendHead;
    --blendCount;
  }
  blendQueue[(blendHead + blendCount) % kQueueSize].set(origin, target, camera, startTime, blendTime);
  ++blendCount;
}

void eGameCamera::resetSlaveCameraPathCtrl(eCamera* camera, ePathSearchType type) {
  ePathCamCtrl* path = pathCtrlOf(camera);
  if (!path) return;
  checkFollowCtrlChange();
  path->setCameraTarget(followTarget);
  path->reset2(this, type);
}

void eGameCamera::blendTo(eCamera* camera, ePathSearchType type) {
  if (ignoreCuts) return;
  if (camera) {
    if (camera == getSlaveCamera()) return;
    resetSlaveCameraPathCtrl(camera, type);
    const float time = followTarget ? followTarget->slaveCameraBlendTime : 45.0f;
    addBlend(nullptr, camera->useGameTarget ? followTarget : nullptr, camera, blendClock, time);
    return;
  }
  if (!followCtrl) return;
  bool targetInQueue = false, ctrlInQueue = false;
  for (int k = 0; k < blendCount; ++k) {
    targetInQueue |= entry(k).targetCtrl == followTarget;
    ctrlInQueue |= !entry(k).camera && entry(k).originCtrl == followCtrl;
  }
  if (!targetInQueue) followCtrl->resetTarget();
  if (!ctrlInQueue) followCtrl->makeBlend();
  addBlend(followCtrl, followTarget, nullptr, blendClock, 45);
}

void eGameCamera::cutTo(eCamera* camera, ePathSearchType type) {
  if (ignoreCuts) return;
  if (followTarget) followTarget->resetSamples();
  if (camera) {
    resetSlaveCameraPathCtrl(camera, type);
    addBlend(nullptr, camera->useGameTarget ? followTarget : nullptr, camera, blendClock, 0);
    if (followCtrl) followCtrl->notifyCutToOtherCamera(camera);
    return;
  }
  if (!followCtrl) return;
  followCtrl->makeCut();
  addBlend(followCtrl, followTarget, nullptr, blendClock, 0);
}

void eGameCamera::setFollowCtrl(eCameraCtrl2* ctrl, bool activate, bool force) {
  if (!pendingFollowCtrl && !force && ctrl == followCtrl) return;
  pendingFollowCtrl = ctrl;
  pendingActivate = activate;
}

void eGameCamera::checkFollowCtrlChange() {
  if (!pendingFollowCtrl) return;
  followCtrl = pendingFollowCtrl;
  pendingFollowCtrl = nullptr;
  notifyHint();
  eCameraTarget* previous = followTarget;
  followTarget = static_cast<eCameraTarget*>(followCtrl->queryInterface(&eCameraTarget::_TypeInfo));
  bool blend = false;
  if (pendingActivate && blendCount > 0 && blendClock > 0 && previous &&
      ((followTarget && followTarget->canBlendOnChange) || previous->canBlendOnChange)) {
    bool targetInQueue = false;
    for (int k = 0; k < blendCount; ++k) targetInQueue |= entry(k).targetCtrl == followTarget;
    if (!targetInQueue) followCtrl->resetTarget();
    blend = followCtrl->makeBlend();
  } else {
    followCtrl->makeCut();
  }
  if (ePathCamCtrl* path = pathCtrlOf(getSlaveCamera())) path->setCameraTarget(followTarget);
  if (pendingActivate) addBlend(followCtrl, followTarget, nullptr, blendClock, blend ? 45.0f : 0.0f);
}

void eGameCamera::unregisterDeflector(eCameraDeflector* d) {
  while (deflectors.removeOrdered(d)) {
  }
}

void eGameCamera::removeSecondTarget(eObject* o) {
  while (secondTargets.removeOrdered(o)) {
  }
}

// ---- Orientation ----

void eGameCamera::setDirRoll(const ePoint3& d, float rollAngle) {
  const float l = d.length();
  if (!(l > 0)) return;
  const ePoint3 n = d * (1.0f / l);
  const float y = std::atan2(n.x, n.y);
  const float p = -std::asin(std::fmax(-1.0f, std::fmin(1.0f, n.z)));
  yaw = y * kDegreesPerRadian;
  pitch = p * kDegreesPerRadian;
  const eQuat q = quatOfRadians({0, 1, 0}, rollAngle) * quatOfRadians({1, 0, 0}, p) * quatOfRadians({0, 0, 1}, y);
  dir = n;
  right = q * ePoint3(1, 0, 0);
  up = q * ePoint3(0, 0, 1);
  local.rotation = q * quatOfRadians(right.normalize(), -ePI / 2);
  flags &= ~(kZBindRotValid | kFullBillboardValid);
  dirtySphBound();
}

void eGameCamera::setDirUpRightOrient(const ePoint3& d, const ePoint3& u, const ePoint3& r, const eQuat&) {
  dir = d;
  up = u;
  right = -r;
  const float y = std::atan2(d.x, d.y);
  const float p = -std::asin(d.z / d.length());
  yaw = y * kDegreesPerRadian;
  pitch = p * kDegreesPerRadian;
  const float py = unitsOfRadians(p) * kRadiansPerUnit, yy = unitsOfRadians(y) * kRadiansPerUnit;
  local.rotation = quatOfRadians({1, 0, 0}, py) * quatOfRadians({0, 0, 1}, yy) * quatOfRadians(r.normalize(), -ePI / 2);
  flags &= ~(kZBindRotValid | kFullBillboardValid);
  dirtySphBound();
}

// ---- Pads, debug camera ----

void eGameCamera::setActivePad(int player) {
  // In a network game only the local player's camera takes cuts.
  const bool network = theMPGame.activeViewport >= 0;
  ignoreCuts = network && player != theNetMgr.getClientIndex();
  activePad = theMPGame.isMPClient() ? 1 : player + 1;
}

void eGameCamera::forceDebugCamera() {
  esetKeyToggleCount(kDebugCameraKey, 1);
  updateMouseExclusive();
}

void eGameCamera::forceGameCamera() {
  esetKeyToggleCount(kDebugCameraKey, 0);
  updateMouseExclusive();
}

// ---- Shakes ----

eRef<eCtrl<ePoint3>> eGameCamera::loadShakingCameraOffsetCtrl() {
  eRef<eRefCounter> copy = theFactory.clone(kShakeArchive, loadFxObjectProxy);
  eNode* dummy = nullptr;
  if (copy && copy->instanceOf(&eNode::_TypeInfo)) {
    eNode* root = static_cast<eNode*>(copy.get());
    if (root->getName() == kShakeDummy) dummy = root;
    else if (root->instanceOf(&eGroup::_TypeInfo)) dummy = static_cast<eGroup*>(root)->findNode(kShakeDummy);
  }
  if (!dummy) errorf("%s: dummy '%s' not found.", kShakeArchive, kShakeDummy);
  if (!dummy->instanceOf(&eTransform::_TypeInfo)) errorf("%s: dummy '%s' must be eTransform.", kShakeArchive, kShakeDummy);
  eCtrl<eSRP>* xform = static_cast<eTransform*>(dummy)->getSRPCtrl();
  if (!xform || !xform->instanceOf(&eSRPCombineCtrl::_TypeInfo))
    errorf("%s: xform of dummy '%s' hasn't eSRPCombineCtrl.", kShakeArchive, kShakeDummy);
  return static_cast<eSRPCombineCtrl*>(xform)->posCtrl;
}

void eGameCamera::shake(float strength) {
  for (int i = 0; i < kShakeSlots; ++i)
    if (shakeTime[i] >= shakeDuration) {
      shakeTime[i] = 0;
      shakeStrength[i] = strength;
      return;
    }
}

void eGameCamera::startVectorShake(const ePoint3& v) {
  vectorShake = v * 5.0f;
  vectorShakeVel = 0;
  vectorShakeAmp = 1;
}

void eGameCamera::updateShakers(float dt) {
  for (int i = 0; i < kShakeSlots; ++i) {
    if (shakeTime[i] > shakeDuration) continue;
    if (shakeOffsetCtrl) {
      const ePoint3 offset = shakeOffsetCtrl->getValue(shakeTime[i]) * shakeStrength[i];
      local.position += local.rotation * offset;
    }
    shakeTime[i] += dt;
  }
  if (std::fabs(vectorShakeVel) > 0.0001f || std::fabs(vectorShakeAmp) > 0.0001f) {
    vectorShakeVel += dt * (-0.5f * vectorShakeAmp - 0.45f * vectorShakeVel);
    vectorShakeAmp += dt * vectorShakeVel;
    local.position -= local.rotation * (vectorShake * vectorShakeAmp);
  }
}

// ---- Hints ----

void eGameCamera::notifyHint() {
  if (!followCtrl) return;
  if (hintStack.isEmpty()) {
    followCtrl->setCameraZonePacket(nullptr, nullptr);
    return;
  }
  const Hint& top = hintStack[hintStack.length() - 1];
  followCtrl->setCameraZonePacket(top.packet, top.zone ? top.zone->getParentTransform() : nullptr);
  if (firstUpdate) followCtrl->makeCut();
}

void eGameCamera::enterHint(eCameraZonePacket* packet, eNode* zone) {
  hintStack.add({packet, zone});
  notifyHint();
}

void eGameCamera::leaveHint(eNode* zone) {
  if (!hintStack.isEmpty()) {
    int found = -1;
    for (int i = 0; i < hintStack.length() && found < 0; ++i)
      if (hintStack[i].zone == zone) found = i;
    if (found < 0) {
      std::cout << "[MC" << activePad << "]::leaveHint(): Unable to pop. clearing everyting." << eendl;
      hintStack.empty();
    } else {
      for (int i = found; i + 1 < hintStack.length(); ++i) hintStack[i] = hintStack[i + 1];
      hintStack.resize(hintStack.length() - 1);
    }
  }
  notifyHint();
}

int eGameCamera::disableHintZone() {
  if (hintStack.isEmpty()) return 1;
  eNode* zone = hintStack[hintStack.length() - 1].zone;
  leaveHint(zone);
  if (zone) sendv(zone, "disable");
  return 1;
}

// ---- Steering ----

void eGameCamera::updateSteering(float dt) {
  eInputManager::setActivePad(activePad);
  const BlendQueueEntry* newest = blendCount > 0 ? &entry(blendCount - 1) : nullptr;
  const bool firstPerson = newest && !newest->camera && newest->originCtrl && newest->originCtrl->isInSubjectiveView();
  steerButtonHeld = eInputManager::isDown(13);
  for (int i = 0; i < 3; ++i) pitchSamples[i] = pitchSamples[i + 1], auxSamples[i] = auxSamples[i + 1];
  const float ly = applyDeadZone(eInputManager::getLY(), 0.4f), ry = applyDeadZone(eInputManager::getRY(), 0.4f);
  pitchSamples[3] = firstPerson ? 3.0f * ly : -ry;
  auxSamples[3] = firstPerson ? -ry : 0.0f;
  const float x = firstPerson ? applyDeadZone(eInputManager::getLX(), 0.4f) : -applyDeadZone(eInputManager::getRX(), 0.4f);
  if (x != 0) {
    yawStickVel += dt * (0.001f * x - 0.055f * yawStickVel);
  } else if (dt > 1.01f) {
    for (int half = 0; half < 2; ++half) yawStickVel += 0.5f * dt * (-0.95f * yawStickVel);
  } else {
    yawStickVel += dt * (-0.95f * yawStickVel);
  }
  float h = steerYaw / 38.0f;
  h += dt * (yawStickVel - 0.4f * h);
  steerYaw = 38.0f * h;
  const auto weighted = [](const float* s) { return 0.1f * s[0] + 0.2f * s[1] + 0.3f * s[2] + 0.4f * s[3]; };
  steerPitch = weighted(pitchSamples);
  steerAux = weighted(auxSamples);
  if (steerYaw != 0 || steerPitch != 0 || steerAux != 0) eim_preventPowerSaving();
  eInputManager::setActivePad(0);
}

// ---- Script interface ----

namespace {

struct CameraMsg {
  const char* name;
  bool cut;
  ePathSearchType type;
};
constexpr CameraMsg kCameraMsgs[] = {
    {"blend_to_camera", false, PST_NONE},         {"blend_to_camera_bidir_search", false, PST_BIDIR},
    {"blend_to_camera_fwd_search", false, PST_FWD}, {"blend_to_camera_bkw_search", false, PST_BKW},
    {"cut_to_camera", true, PST_NONE},            {"cut_to_camera_bidir_search", true, PST_BIDIR},
    {"cut_to_camera_fwd_search", true, PST_FWD},  {"cut_to_camera_bkw_search", true, PST_BKW},
};

}  // namespace

namespace {
constexpr host::Option kGameCameraOptions[] = {
    {"-fp=", true, "the game camera's far plane"},
};
constexpr host::OptionTable kGameCameraOptionTable{"eGameCamera", kGameCameraOptions};
}  // namespace

const host::OptionTable& eGameCamera::optionTable() { return kGameCameraOptionTable; }

E_FEATURES(kGameCameraFeatures)
  E_MSG("shake"),
  E_MSG("shake", eFloat),
  E_MSG("shake", eFloatTriple),
  E_MSG("enterCameraZone", eCameraZonePacket),
  E_MSG("leaveCameraZone"),
  E_MSG("disableHintZone"),
  E_MSG("setDefaultNear"),
  E_MSG("setNear", eFloat),
  E_MSG("cut_to_camera", eCamera),
  E_MSG("blend_to_camera", eCamera),
E_FEATURES_END

int eGameCamera::handler(eObject* self, eMsg* msg) {
  if (const eString* option = optionOf(msg, kGameCameraOptionTable)) {
    if (option->startsWith("-fp=")) {
      _CmdLineFarPlane = std::strtof(**option + 4, nullptr);
      return 1;
    }
    return eCamera::handler(self, msg);
  }
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kGameCameraFeatures, self, eCamera::handler);
  auto* cam = static_cast<eGameCamera*>(self);
  if (!cam) return eCamera::handler(self, msg);
  eRefCounter* param = paramOf(msg);
  for (const CameraMsg& m : kCameraMsgs)
    if (msg->equals(m.name)) {
      eCamera* target = objectAs<eCamera>(param);
      if (m.cut) cam->cutTo(target, m.type);
      else cam->blendTo(target, m.type);
      return 1;
    }
  if (msg->equals("cut_to_game_camera")) {
    if (cam->getSlaveCamera() || cam->blendCount > 1) cam->cutTo(nullptr, PST_NONE);
    return 1;
  }
  if (msg->equals("blend_to_game_camera")) {
    if (cam->getSlaveCamera()) cam->blendTo(nullptr, PST_NONE);
    return 1;
  }
  if (msg->equals("look_at") || msg->equals("look_at_nothing") || msg->equals("look_at_zub")) {
    std::cout << "eGameCamera::setLookAtTarget(): deprecated." << eendl;
    return 1;
  }
  if (msg->equals("enterCameraZone")) {
    eObject* sender = msg->getSender();
    cam->enterHint(objectAs<eCameraZonePacket>(param), sender && sender->instanceOf(&eNode::_TypeInfo) ? static_cast<eNode*>(sender) : nullptr);
    return 1;
  }
  if (msg->equals("leaveCameraZone")) {
    eObject* sender = msg->getSender();
    cam->leaveHint(sender && sender->instanceOf(&eNode::_TypeInfo) ? static_cast<eNode*>(sender) : nullptr);
    return 1;
  }
  if (msg->equals("shake")) {
    if (eFloatTriple* v = objectAs<eFloatTriple>(param)) cam->startVectorShake(ePoint3(*v));
    else if (eFloat* f = objectAs<eFloat>(param)) cam->shake(f->value);
    else cam->shake(1.0f);
    return 1;
  }
  if (msg->equals("disableHintZone")) return cam->disableHintZone();
  if (msg->equals("set2ndTarget")) {
    if (param) cam->secondTargets.add(param);
    return 1;
  }
  if (msg->equals("setDefaultNear") || msg->equals("setNear")) {
    const eFloat* f = objectAs<eFloat>(param);
    cam->rangeNear = msg->equals("setNear") ? (f ? f->value : cam->rangeNear) : 16.0f;
    std::cout << "me->depthNear = " << cam->rangeNear << eendl;
    return 1;
  }
  if (cam->followCtrl && cam->followTarget) return cam->followTarget->vhandler(msg);
  return eCamera::handler(self, msg);
}
