#include "engine/render/eObserver.h"

#include <cmath>

#include "engine/anim/eAnimate.h"
#include "engine/render/eDrawContext.h"
#include "foundation/angleUnits.h"
#include "foundation/platform/gle.h"
#include "foundation/eArchive.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eCloner.h"
#include "sdk/os/os.h"

E_REGISTER_FLAGS(eCameraCtrl, eRefCounter, 0x202122, eTypeInfo::kAbstract);
E_REGISTER(eObserver, eTransform, 0x5000);

eMatrix4 _ProjectionMatrix(eCtorIDENTITY);
float _FovMultiplier = 1.0f;
float lastObserverTime = 0.0f;
namespace {
constinit eObserverLink installedObserverLink{};
}  // namespace

const eObserverLink& observerLink() { return installedObserverLink; }
void setObserverLink(const eObserverLink& link) { installedObserverLink = link; }

eObserver* eObserver::current() {
  if (eObserver* o = installedObserverLink.applicationObserver()) return o;
  return eDrawContext::_Current ? eDrawContext::_Current->observer : nullptr;
}

namespace {

eQuat turn(const ePoint3& axis, int32_t units) { return eQuat(eAxisAngle(axis, units)); }

}  // namespace

eObserver::eObserver(const eString&, const ePoint3& pos, float p, float y) {
  local.position = pos;
  setPitchYaw(p, y);
  setOrtho(-200, 200, -200, 200);
  setRange(32, 220000);
  setPersp(75);
  setName("Observer");
  flags |= 0x40000041;
}

eObserver::eObserver(eObserver& o, eCloner& cloner)
    : eTransform(o, cloner),
      lookAtOrigin(o.lookAtOrigin),
      isOrtho(o.isOrtho),
      orthoRight(o.orthoRight),
      orthoLeft(o.orthoLeft),
      orthoBottom(o.orthoBottom),
      orthoTop(o.orthoTop),
      fov(o.fov),
      rangeNear(o.rangeNear),
      rangeFar(o.rangeFar),
      dir(o.dir),
      up(o.up),
      right(o.right),
      pitch(o.pitch),
      yaw(o.yaw) {
  ctrl = cloner.clone(o.ctrl.get());
}

eObserver::~eObserver() { ctrl = nullptr; }

void eObserver::serialize(eArchive& ar) {
  if (ar.getVersion() >= kVersionNode && !ar.isStateOnly()) eNode::serialize(ar);
  ar << local << world;
  if (ar.getVersion() >= kVersionSRPCtrl) serializeSRPCtrl(ar);
  ar << isOrtho << orthoRight << orthoLeft << orthoBottom << orthoTop << fov;
  // The range is written but not taken back: a loaded observer keeps its own.
  float n = rangeNear, f = rangeFar;
  ar << n << f;
  ar << dir << up << right << pitch << yaw;
  if (ar.getVersion() >= kVersionLookAtOrigin)
    ar << lookAtOrigin;
  else
    lookAtOrigin = false;
  if (ar.getVersion() >= kVersionCtrl) ar << ctrl;
}

void eObserver::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) {
  flags &= ~(kZBindRotValid | kFullBillboardValid);
  if (!(anim && anim->paused)) {
    const OSTime start = OSGetTime();
    evalAttachedCtrl(dt, time);
    lastObserverTime = static_cast<float>(static_cast<double>(OSGetTime() - start) / OS_TIMER_CLOCK);
  }
  eTransform::update(anim, dt, time, parentSRP, parentMoved);
}

void eObserver::attachCtrl(eCameraCtrl* c) {
  if (c && c != ctrl.get()) ctrl = c;
}

void eObserver::evalAttachedCtrl(float step, float time) {
  if (ctrl) ctrl->eval(this, step, time);
}

void eObserver::setOrtho(float left, float r, float bottom, float top) {
  orthoRight = r, orthoLeft = left, orthoBottom = bottom, orthoTop = top;
  isOrtho = true;
}

void eObserver::setPitchYaw(float p, float y) {
  pitch = p, yaw = y;
  const eQuat q = turn({1, 0, 0}, unitsOfDegrees(p)) * turn({0, 0, 1}, unitsOfDegrees(y));
  right = q * ePoint3(1, 0, 0);
  dir = q * ePoint3(0, 1, 0);
  up = q * ePoint3(0, 0, 1);
  local.rotation = q * turn(right, -16384);
  flags &= ~(kZBindRotValid | kFullBillboardValid);
}

void eObserver::rotate(float dPitch, float dYaw) {
  float p = pitch + dPitch;
  p = p < -89.0f ? -89.0f : p > 89.0f ? 89.0f : p;
  setPitchYaw(p, std::fmod(yaw + dYaw, 360.0f));
}

void eObserver::setDirUpRight(const ePoint3& d, const ePoint3&, const ePoint3&) {
  setPitchYaw(-std::asin(d.z / d.length()) * kDegreesPerRadian, std::atan2(d.x, d.y) * kDegreesPerRadian);
}

void eObserver::setDir(const ePoint3& d) {
  setDirUpRight(d, up, right);
  dir = d;
}

float eObserver::aspect() const { return 1.3333334f * installedObserverLink.aspectFactor(); }

void eObserver::applyProjection() {
  const float k = aspect();
  // The box's extents go to the projection as top, bottom, left, right, so
  // the picture spans what the clip planes keep: ±top vertically, ±top·k across.
  _ProjectionMatrix = isOrtho ? gleSetupOrthoProjection(orthoTop, -orthoTop, -orthoTop * k, orthoTop * k, rangeNear, rangeFar)
                              : gleSetupPerspProjection(fov * _FovMultiplier, k, rangeNear, rangeFar);
}

void eObserver::apply(eDrawContext* dc) {
  if (lookAtOrigin) local.position = dir * -local.position.length();
  applyProjection();
  dc->matrixStack.lookAt(local.position, local.position + dir, up);
  setupFrustumClipPlanes();
}

void eObserver::setupFrustumClipPlanes() {
  ePlane* c = clipPlanes;
  c[4] = {{0, 0, -1}, -rangeNear};
  c[5] = {{0, 0, 1}, rangeFar};
  if (isOrtho) {
    const float t = orthoTop, w = gleWindowAspect();
    const float gy = 1500.0f * t / 224.0f, gx = 1500.0f * t * w / 320.0f;
    c[0] = {{0, 1, 0}, t}, c[1] = {{0, -1, 0}, t}, c[2] = {{1, 0, 0}, t * w}, c[3] = {{-1, 0, 0}, t * w};
    c[6] = {{0, 1, 0}, gy}, c[7] = {{0, -1, 0}, gy}, c[8] = {{1, 0, 0}, gx}, c[9] = {{-1, 0, 0}, gx};
    return;
  }
  const float h = 0.5f * fov * _FovMultiplier * kRadiansPerDegree;
  const float hx = std::atan(aspect() * std::tan(h));
  const float g1 = std::atan(1500.0f * std::tan(h) / (0.5f * static_cast<float>(gleWindowHeight())));
  const float g2 = std::atan(1500.0f * std::tan(hx) / (0.5f * static_cast<float>(gleWindowWidth())));
  const auto sides = [c](int first, float v, float hz) {
    c[first] = {{0, std::cos(v), -std::sin(v)}, 0};
    c[first + 1] = {{0, -std::cos(v), -std::sin(v)}, 0};
    c[first + 2] = {{std::cos(hz), 0, -std::sin(hz)}, 0};
    c[first + 3] = {{-std::cos(hz), 0, -std::sin(hz)}, 0};
  };
  sides(0, h, hx);
  sides(6, g1, g2);
}

const eQuat& eObserver::getZBindBillboardRot() {
  if (!hasFlags(kZBindRotValid)) {
    const ePoint3 r = local.rotation * ePoint3(1, 0, 0);
    zBindRot = turn({0, 0, 1}, unitsOfRadians(std::atan2(r.x, r.y)) + 16384);
    flags |= kZBindRotValid;
  }
  return zBindRot;
}

const eQuat& eObserver::getFullBillboard() {
  if (!hasFlags(kFullBillboardValid)) {
    fullBillboardRot = turn({1, 0, 0}, 16384) * local.rotation;
    flags |= kFullBillboardValid;
  }
  return fullBillboardRot;
}
