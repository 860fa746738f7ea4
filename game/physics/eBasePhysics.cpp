#include "game/physics/eBasePhysics.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/eMultiCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/render/eObserver.h"
#include "engine/scene/collision/eCylinderIsectAction.h"
#include "engine/scene/geometry/eGeoEdge.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eEulerAngles.h"
#include "foundation/eGeom.h"
#include "foundation/errors.h"
#include "foundation/platform/gle.h"
#include "game/physics/eContactNotifier.h"
#include "game/collision/eExtraAlbox.h"
#include "game/collision/checkers.h"
#include "game/world/eAddFX.h"
#include "game/physics/eSplineExtension.h"
#include "game/physics/eEdgePhysics.h"
#include "game/hero/eHistory.h"
#include "game/hero/eLookAtCtrl.h"
#include "game/hero/ePadGadget.h"
#include "game/base/physicsMath.h"
#include "game/collision/eSphereResponseIA.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER_FLAGS(eBasePhysics, Gadget, 0x2df00, eTypeInfo::kAbstract);
E_REGISTER(ePhysics, eBasePhysics, 0x2df01);

float precipiceLimit = std::sin(20.0f * ePI / 180.0f);
float roll_slopeLimit = std::cos(35.0f * ePI / 180.0f);

namespace {

using P = ePhysicProp;

// The substeps that keep each at most `per` long along `length`: 1 to `most`.
int substepsFor(float length, float per, int most) {
  const float n = std::ceil(length / per);
  return n >= 1.0f ? static_cast<int>(std::fmin(n, static_cast<float>(most))) : 1;
}

// Surface words: -1 none, other small negatives are the action's own codes.
bool isSurface(s32 t) { return t >= 0 || t < -16; }
bool isWater(s32 t) { return isSurface(t) && (static_cast<u32>(t) & P::kWater); }
bool isHurting(s32 t) { return isSurface(t) && (static_cast<u32>(t) & P::kHurt); }

// The turn about +Z by a radians, quantised to 1/65536 of a turn.
eQuat quantizedYawRad(float a) { return quantizedYaw(a * 180.0f / ePI); }

}  // namespace

bool finiteSRP(const eSRP& s) {
  return isFinite(s.position) && std::isfinite(s.rotation.x) && std::isfinite(s.rotation.y) &&
         std::isfinite(s.rotation.z) && std::isfinite(s.rotation.w) && std::isfinite(s.scale);
}

eQuat buildYawQuatFromDir2D(const float* d) { return buildQuat(0, 0, 1, std::atan2(d[0], d[1])); }

eQuat multQuatByVector3(const eQuat& q, const ePoint3& v) { return q * eQuat(v.x, v.y, v.z, 0.0f); }

// ---- Script interface ----

E_FEATURES(kBasePhysicsFeatures)
  E_MSG("resetYaw"),
  E_MSG("discardRollPitch"),
  E_MSG("setAnimRate", eFloat),
  E_MSG("setContactNotifier", eContactNotifier),
  E_MSG("setSplineExtension", eSplineExtension),
  E_BPROP("isWii", eBasePhysics, isWii, false),
  E_BPROP("disableDirtyMoving", eBasePhysics, disableDirtyMoving, false),
  E_BPROP("targetingToLastEnemy", eBasePhysics, targetingToLastEnemy, false),
  E_FPROP("rotMomentScale", eBasePhysics, rotMomentScale, 0.1f),
  E_FPROP("maxVelocityXY", eBasePhysics, maxVelocityXY, 17.0f),
  E_FPROP("inertia", eBasePhysics, inertia, 1.0f),
  E_FPROP("gravity", eBasePhysics, gravity, 0.0f),
  E_FPROP("dragCoeff", eBasePhysics, dragCoeff, 1.0f / 1350.0f),
  E_BPROP("collision", eBasePhysics, collision, true),
  E_SIMPLE_PROC("isToKill", eBasePhysics, isToKillP),
  E_SIMPLE_PROC("endOfBasePhysics", eBasePhysics, endOfBasePhysics),
  E_SIMPLE_PROC("isActorMovingIntoWall", eBasePhysics, isActorMovingIntoWall),
  E_SIMPLE_PROC("isSensorMovingIntoWall", eBasePhysics, isSensorMovingIntoWall),
  E_FPROP("dotDirSensor", eBasePhysics, dotDirSensor, -0.1f),
  E_STATUS("overGroundHeightGT", eFloat),
  E_MSG("playFXAtGroundPoint"),
  E_MSG("discardFX"),
  E_MSG("playFX"),
  E_MSG("playFXAt", eTransform),
  E_MSG("setFX", eAddFX),
  E_FPROP("groundSnap", eBasePhysics, groundSnap, 0.1f),
  E_FPROP("edgeDetectorR", eBasePhysics, edgeDetectorR, 0.0f),
  E_FPROP("edgeDetectorY", eBasePhysics, edgeDetectorY, 0.0f),
  E_FPROP("edgeDetectorZ", eBasePhysics, edgeDetectorZ, 0.0f),
  E_FPROP("edgeVCylR", eBasePhysics, edgeVCylR, 15.0f),
  E_FPROP("edgeVCylH", eBasePhysics, edgeVCylH, 27.5f),
  E_FPROP("edgeVCylOffset", eBasePhysics, edgeVCylOffset, 81.25f),
  E_BPROP("skipExtraEdgeCheck", eBasePhysics, skipExtraEdgeCheck, false),
  E_FPROP("maxPrecipiceFallingTime", eBasePhysics, maxPrecipiceFallingTime, 35.0f),
  E_BPROP("allowPrecipiceCheck", eBasePhysics, allowPrecipiceCheck, true),
  E_BPROP("isParachute", eBasePhysics, isParachute, false),
  E_BPROP("isDogCart", eBasePhysics, isDogCart, false),
  E_BPROP("isHorse", eBasePhysics, isHorse, false),
  E_BPROP("isBull", eBasePhysics, isBull, false),
  E_BPROP("startMove", eBasePhysics, startMove, true),
  E_FPROP("sensorOffsetX", eBasePhysics, sensorOffsetX, 50.0f),
  E_FPROP("sensorOffsetZ", eBasePhysics, sensorOffsetZ, 100.0f),
  E_FPROP("sensorSphereRadius", eBasePhysics, sensorSphereRadius, 50.0f),
E_FEATURES_END

int eBasePhysics::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kBasePhysicsFeatures, self, eObject::handler);
  eBasePhysics* g = static_cast<eBasePhysics*>(self);
  eObject* param = paramOf(msg);
  if (msg->equals("resetYaw")) {
    if (g->actor && eApplication::_Current) {
      if (eObserver* obs = eApplication::_Current->getObserver()) {
        const ePoint3 d = obs->getWorldSRP().position - g->actor->getWorldSRP().position;
        const eQuat q = quantizedYawRad(std::atan2(d.x, d.y));
        eSRP local = g->actor->getLocalSRP();
        local.rotation = q;
        g->actor->setLocalSRP(local);
        eSRP world = g->actor->getWorldSRP();
        world.rotation = q;
        g->actor->setWorldSRP(world);
        g->startSRP.rotation = g->newSRP.rotation = q;
        g->actor->dirtySphBound();
      }
    }
    return 1;
  }
  if (msg->equals("discardRollPitch")) {
    if (g->actor) {
      const ePoint3 f = g->actor->getWorldSRP().rotation * ePoint3(0, -1, 0);
      g->actor->setRot(quantizedYawRad(std::atan2(f.x, f.y) + ePI));
      g->actor->dirtySphBound();
    }
    return 1;
  }
  if (msg->equals("setAnimRate")) {
    if (eFloat* f = objectAs<eFloat>(param)) g->animRate = f->value;
    return 1;
  }
  if (msg->equals("setContactNotifier")) {
    g->contactNotifier = objectAs<eContactNotifier>(param);
    return 1;
  }
  if (msg->equals("setSplineExtension")) {
    g->splineExtension = objectAs<eSplineExtension>(param);
    return 1;
  }
  if (msg->equals("playFXAtGroundPoint")) {
    if (g->fx) g->fxAtGroundPoint = true;
    return 1;
  }
  if (msg->equals("discardFX")) {
    g->fxAtGroundPoint = false;
    return 1;
  }
  if (msg->equals("playFX")) {
    if (g->fx) g->fx->attachAndPlayAt(eSRP(eCtorIDENTITY));
    return 1;
  }
  if (msg->equals("playFXAt")) {
    eTransform* node = objectAs<eTransform>(param);
    if (g->fx && node) g->fx->attachAndPlayAt(node->getWorldSRP());
    return 1;
  }
  if (msg->equals("setFX")) {
    g->fx = objectAs<eAddFX>(param);
    return 1;
  }
  return eObject::handler(self, msg);
}

// ---- Life ----

eBasePhysics::eBasePhysics() = default;
eBasePhysics::~eBasePhysics() = default;

void eBasePhysics::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  if (!a->getALBox()) error("Need eALBox...");
  history = static_cast<eHistory*>(findGadget(s, &eHistory::_TypeInfo));
  if (!history) error("Need eHistory...");
  pad = static_cast<ePadGadget*>(findGadget(s, &ePadGadget::_TypeInfo));
  if (!pad) error("Need ePadGadget...");
  neck = static_cast<eGiraffeNeck*>(findGadget(s, &eGiraffeNeck::_TypeInfo));
  a->setFlags(ePivot::kCtrlEval, false);
  attachHShape();
  heroIA.initialize(a);
  heroIA.setWaterDetect(history->detectWaterStart, history->detectWaterEnd);
  history->motionV = ePoint3(0, 0, 0);
  actorMovingIntoWall = false;
  animRate = 1.0f;
  contactNotifier = nullptr;
  splineExtension = nullptr;
  edgePhysics = static_cast<eEdgePhysics*>(a->findGadget(&eEdgePhysics::_TypeInfo));
  extraAlbox = static_cast<eExtraAlbox*>(findGadget(s, &eExtraAlbox::_TypeInfo));
  fxAtGroundPoint = false;
  fx = nullptr;
  onSlope = false;
  precipiceState = 0;
  precipiceFallTime = 0.0f;
}

void eBasePhysics::restart() {
  actorMovingIntoWall = sensorMovingIntoWall = false;
  heroIA.restart();
  contactNotifier = nullptr;
  animRate = 1.0f;
  splineExtension = nullptr;
  isToKill = false;
  heightOverGround = 0.0f;
  precipiceState = 0;
  precipiceFallTime = 0.0f;
  fxAtGroundPoint = false;
  fx = nullptr;
  precipiceCheckTime = 0.0f;
  onSlope = false;
  stopped = false;
}

bool eBasePhysics::getStatus(const eString& name, eObject* param) {
  if (name == "overGroundHeightGT") {
    const eFloat* f = objectAs<eFloat>(param);
    const float h = f ? f->value : 0.0f;
    if (onSlope && h == 35.0f) return true;
    return heightOverGround > h;
  }
  return Gadget::getStatus(name, param);
}

void eBasePhysics::attachHShape() {
  if (!actor || actor->findNode(&eHShape::_TypeInfo)) return;
  eHShape* shape = new eHShape;
  shape->beginEdit();
  shape->setOffset(history->traceH, 0.0f);
  shape->setRH(0, history->shapeR, history->lowerConeH);
  shape->setRH(1, history->shapeR, history->cyliderH);
  shape->setRH(2, 0.0f, history->upperConeH);
  shape->endEdit();
  shape->attachTo(actor, -1);
}

void eBasePhysics::sendEvents() { history->sendEnviromentEvents(); }

void eBasePhysics::setAnimRate(float rate) { actor->getPlayer().setRate(rate, 0.0f); }

// ---- The physics frame ----

float eBasePhysics::sceneStep() {
  eScene* scene = eScene::current();
  return scene ? scene->getPlayer().delta : 0.0f;
}

ePoint3 eBasePhysics::perStep(const ePoint3& v, float step, const ePoint3& keep) {
  return step != 0.0f ? v / step : keep;
}

bool eBasePhysics::isOutranked() const {
  if (!actor) return false;
  for (int depth = actor->pathLength - 1; depth >= 0; --depth) {
    bool mine = false, other = false;
    for (State* s = actor->activePath[depth]; s; s = s->getInherited())
      for (const GadgetDesc& d : s->gadgetDecls) {
        const Gadget* g = d.index < actor->gadgets.length() ? actor->gadgets[d.index].get() : nullptr;
        if (g == this)
          mine = true;
        else if (g && g->instanceOf(&ePhysics::_TypeInfo))
          other = true;
      }
    if (mine) return false;
    if (other) return true;
  }
  return false;
}

void eBasePhysics::update(eAnimate* anim) {
  if (!actor || !history || !pad || isOutranked()) return;
  if (egetKeyToggleCount('X') % 3 == 2)
    glePrintf(100, 140, "%5.2f %5.2f %5.2f", startSRP.position.x, startSRP.position.y, startSRP.position.z);
  runFrame(anim ? anim->delta : 0.0f);
}

void eBasePhysics::keepStartOnNonFinite() {
  if (finiteSRP(newSRP) && isFinite(history->motionV) && isFinite(padMove)) return;
  newSRP = startSRP;
  padMove = ePoint3(0, 0, 0);
  history->motionV = ePoint3(0, 0, 0);
}

void eBasePhysics::runFrame(float dt) {
  isWii = true;
  frameStep = dt;
  startSRP = actor->getLocalSRP();
  history->linkToParent(startSRP);
  newSRP = startSRP;
  setAnimRate(animRate);
  animDelta = actor->getSRPCtrlDelta();
  padMove = ePoint3(0, 0, 0);
  if (!stopped) {
    padMove = finiteSRP(animDelta) ? padResponse() : ePoint3(NAN, NAN, NAN);
    keepStartOnNonFinite();
  }
  history->setPrevParent(history->getGeoParent());
  history->setParent(nullptr);
  if (contactNotifier) contactNotifier->beginContact();
  if (!stopped) collisionResponse();
  if (contactNotifier) contactNotifier->endContact(newSRP.rotation);
  keepStartOnNonFinite();
  actor->setLocalSRP(newSRP);
  actor->dirtySphBound();
  sendEvents();
}

// ---- Motion integration ----

ePoint3 eBasePhysics::computeEulerRPY(const eQuat& q) {
  eEulerAngles e(eEulerAngles::kOrderYXZ);
  e.fromMatrix(eMatrix4(q));
  return ePoint3(e.x, e.y, e.z);
}

eQuat eBasePhysics::integrateRotation(const eQuat&, const eQuat& target) {
  const float s = sceneStep();
  const ePoint3 e0 = computeEulerRPY(startSRP.rotation), e1 = computeEulerRPY(target);
  const float a = normalizeAngle(-e0.y), b = normalizeAngle(-e0.x);
  float c = rotMomentScale * normalizeAngle(e1.z - e0.z);
  if (!(targetingToLastEnemy || pad->isOutSideDeadZone() || isParachute)) c = 0.0f;
  float& wz = history->yawRate;
  float& wx = history->pitchRate;
  float& wy = history->rollRate;
  wz += s * (c - 0.4f * wz);
  wx += s * (a / 10.0f - 0.4f * wx);
  wy += s * (b / 10.0f - 0.4f * wy);
  return advanceByRates(startSRP.rotation, ePoint3(wx, wy, wz), s);
}

eQuat advanceByRates(eQuat q, const ePoint3& w, float dt) {
  q.w = -q.w;
  q.unify();
  q = q + multQuatByVector3(q, w) * (0.5f * dt);
  q.unify();
  q.w = -q.w;
  return q;
}

void eBasePhysics::computeVelocityXY(const ePoint3& force) {
  const float s = sceneStep();
  ePoint3& vel = history->motionV;
  ePoint3 v(vel.x, vel.y, 0);
  const float k = heroIA.getGroundType() == -1 ? 1.0f : pad->movementRate;
  const float vmax = history->wedged ? 0.0f : maxVelocityXY * k;
  float friction = 0.45f;
  if (vmax > 0.1f) {
    const float a = force.length() / (vmax * vmax);
    if (vmax > 5.0f) friction = 0.025f;
    const float speed = v.length();
    if (speed > 1.05f * vmax)
      v = v - v * (friction * s);
    else
      v = v + (force - unitOrZero(v) * (a * speed * speed)) * s;
  } else {
    v = v - v * (0.45f * s);
  }
  vel.x = v.x;
  vel.y = v.y;
}

void eBasePhysics::addGravityForce() {
  const float s = sceneStep();
  float& vz = history->motionV.z;
  const s32 g = history->groundType;
  if (g == -1 || g == -4 || g == -5) {
    const float drag = -dragCoeff * vz * std::fabs(vz);
    vz += s * (drag - gravity);
    newSRP.position.z += vz * s;
  }
  if (vz < -78.9f) isToKill = true;
}

// ---- Collision response ----

bool eBasePhysics::checkIfSlope(const ePoint3& groundPoint, const ePoint3& n, const ePoint3& position) const {
  return position.z - groundPoint.z < 40.0f && 0.0f < n.z && n.z < roll_slopeLimit;
}

void eBasePhysics::compResVelocity(ePoint3 response, float restitution) {
  ePoint3& v = history->motionV;
  if (v % response >= 0.0f) return;
  const ePoint3 n = unitOrZero(response);
  v = v - n * ((1.0f + restitution) * (v % n));
}

void eBasePhysics::underWaterNeckSetting(float waterTop, bool under) {
  history->waterTopZ = waterTop;
  if (under) history->toggleEnvFlagOn(eHistory::kInGiraffeWater);
  const float R = history->shapeR, offset = history->traceH, h0 = history->lowerConeH, h2 = history->upperConeH;
  float h1 = history->cyliderH;
  if (neck) {
    neck->setWaterTop(waterTop, under);
    if (under) {
      const float grow = waterTop - actor->getLocalSRP().position.z - (offset + h0 + h1);
      if (grow > 0.0f) h1 += grow;
    }
  }
  if (eHShape* shape = heroIA.shape) {
    shape->beginEdit();
    shape->setOffset(offset, 0.0f);
    shape->setRH(0, R, h0);
    shape->setRH(1, R, h1);
    shape->setRH(2, 0.0f, h2);
    shape->endEdit();
  }
}

void eBasePhysics::precipiceCheck(const ePoint3&) {
  precipiceCheckTime += frameStep;
  if (!extraAlbox || precipiceState == 2) return;
  const int r = extraAlbox->checkPrecipice(precipiceCheckTime, gravity);
  if (r == 0) {
    precipiceState = 0;
    return;
  }
  if (precipiceState == 0) {
    precipiceFallTime = 0.0f;
    std::cout << "precipice at " << actor->getWorldSRP().position.z << eendl;
  }
  precipiceState = r;
}

// ---- Wall sensor and ledge detection ----

ePoint3 eBasePhysics::computeSensorResponse() {
  // One sensor for every physics: calls never overlap.
  static eSphereResponseIA ia;
  const ePoint3 f = startSRP.rotation * ePoint3(0, -1, 0);
  ia.initialize(sensorSphereRadius, startSRP.position + f * sensorOffsetX + ePoint3(0, 0, sensorOffsetZ));
  ia.setNotifier(actor);
  ia.setNoCollideMask(0xc0);
  ia.materials.setIfCheckMaterial(P::KILL_WATER, true);
  ia.materials.setIfCheckMaterial(P::GIRAFFE_WATER, true);
  ia.iterateColliders(actor->getALBox());
  ia.computeResponse();
  const ePoint3 r = unitOrZero(ia.getResponse());
  sensorMovingIntoWall = r % unitOrZero(history->motionV) < dotDirSensor;
  const ePoint3 w = unitOrZero(heroIA.getResponse());
  actorMovingIntoWall = w % f < dotDirSensor && w.length() != 0.0f;
  return r;
}

bool eBasePhysics::detectEdge() {
  if (theMPGame.isMPClient()) return false;
  eEdgeIsectAction probe;
  probe.maxDist = edgeDetectorR;
  probe.origin = newSRP.position;
  probe.rotation = newSRP.rotation;
  probe.localOffset = ePoint3(0, -edgeDetectorY, edgeDetectorZ);
  probe.draw();
  probe.iterateColliders(actor->getALBox());
  if (!probe.found) return false;

  const ePoint3 W = eIsectAction::placement(probe.edgeGeo).toMatrix4().xform43(probe.edgePoint);
  const ePoint3 D = newSRP.rotation * probe.localOffset;
  const float a = actor->getLocalSRP().position.z + D.z, b = newSRP.position.z + D.z;
  if (!((W.z > a - 9.0f || W.z > b - 9.0f) && (W.z < a + 18.0f || W.z < b + 18.0f))) return false;

  // A floor right behind the edge: the edge of the floor the character is on.
  const ePoint3 Q = W + probe.edgeNormal * edgeDetectorY;
  eCheckGround floor;
  floor.collectAll = 1;
  floor.start = ePoint3(Q.x, Q.y, Q.z - 30.0f);
  floor.end = ePoint3(Q.x, Q.y, Q.z + 50.0f);
  floor.iterateColliders(actor->getALBox());
  if (floor.found) return false;

  history->edgeNavyPoint = probe.edgePoint;
  history->edgeLocalBegin = probe.edgeV0;
  history->edgeLocalEnd = probe.edgeV1;
  history->edgeOwner = probe.edgeGeo;
  history->edgeNormal = probe.edgeNormal;
  if (skipExtraEdgeCheck) {
    history->toggleEnvFlagOn(eHistory::kAtEdge);
    return true;
  }
  if (edgePhysics) {
    ePoint3 p;
    eQuat q = eQuat::identityQuat;
    edgePhysics->computeWorldEdgeNavy(p, q, eEdgePhysics::kPoseOnly);
    p.z += edgeVCylOffset;
    eCylinderIsectAction room;
    room.radius = edgeVCylR;
    room.height = edgeVCylH;
    room.position = p;
    room.collectAll = 0;
    room.setNoCollideMask(0x20);
    room.iterateColliders(actor->getALBox());
    if (!room.isCollision() && !edgePhysics->checkCutCollision(newSRP.position, p))
      history->toggleEnvFlagOn(eHistory::kAtEdge);
  }
  return true;
}

void ePhysics::begin(Actor* a, State* s) {
  eBasePhysics::begin(a, s);
  // The attack's legs track leaves its first key in a straight line instead
  // of repeating it with an offset.
  const int track = a->getPlayer().getAnimByName(eString("attack_legs"));
  auto* multi = objectAs<eMultiCtrl<eCtrl<eSRP>>>(a->getSRPCtrl());
  if (track < 0 || !multi || track >= multi->numTracks()) return;
  auto* combine = objectAs<eSRPCombineCtrl>(multi->getTrack(track));
  auto* xyz = combine ? objectAs<eXYZPoint3Ctrl>(combine->posCtrl.get()) : nullptr;
  auto* y = xyz ? objectAs<eLeafCtrl<eFloatKey>>(xyz->yCtrl.get()) : nullptr;
  if (!y || y->oorBefore != OOR_RELATIVE || y->keys.isEmpty()) return;
  y->oorBefore = y->oorAfter = OOR_LINEAR;
  y->keys[0].inTangent = 15.0f;
}

ePoint3 ePhysics::padResponse() {
  const ePoint3 p = startSRP.position;
  eQuat r = startSRP.rotation;
  if (pad->isOutSideDeadZone()) {
    eQuat q = pad->getOrientation(pad->getLeftStick());
    q.unify();
    r.slerp(r, q, 0.7f);
  }
  newSRP = eSRP(r, p, newSRP.scale);
  newSRP = animDelta + newSRP;
  history->motionV = perStep(newSRP.position - p, frameStep, history->motionV);
  return newSRP.position - p;
}

void ePhysics::collisionResponse() {
  if (!collision) return;
  onSlope = false;
  ePoint3 P = startSRP.position;
  ePoint3 V = padMove;
  cutLongMove(V);
  int d = V.z > 0.0f ? 1 : V.z < 0.0f ? -1 : 0;
  const float k = 5.0f * frameStep;
  const float H = heroIA.shape ? heroIA.shape->totalH() : 0.0f;

  const bool noFooting = fitToVerticalBounds(P, V, d, H);
  checkPrecipiceAhead(P, d, noFooting);
  const int n = countSubsteps(V);
  const bool edgeAllowed = sweepSubsteps(P, V, n, d, k, H);
  newSRP.position = P;

  computeSensorResponse();
  if (edgeAllowed) detectEdge();
  velocityOfMotion(P);
}

void ePhysics::cutLongMove(ePoint3& V) const {
  const double R = history->shapeR, across = std::hypot(static_cast<double>(V.x), static_cast<double>(V.y));
  const double most = kMaxMoveRadii * R;
  if (!(R > 0.0) || !std::isfinite(across) || across <= most) return;
  V.x = static_cast<float>(V.x * (most / across));
  V.y = static_cast<float>(V.y * (most / across));
}

bool ePhysics::fitToVerticalBounds(ePoint3& P, ePoint3& V, int& d, float H) {
  eHistory* const h = history;
  const eHistory::VerticalHits probe = h->checkVerticalBounding(P + ePoint3(V.x, V.y, 0), nullptr);
  const s32 cT = probe.ceilType, gT = probe.groundType;
  const ePoint3 &cP = probe.ceilPoint, &gP = probe.groundPoint, &gN = probe.groundNormal;
  if (gT != -1) onSlope = checkIfSlope(gP, gN, P);
  if (cT == static_cast<s32>(P::KILL_WATER)) h->toggleEnvFlagOn(eHistory::kInKillWater);

  // No room to stand under the ceiling at the target.
  if (cT != -1 && !isWater(cT) && !isHurting(cT) && cP.z - P.z < H && gT != -1 && gP.z >= P.z) {
    V = ePoint3(0, 0, 0);
    d = 0;
    if (splineExtension) splineExtension->rollBack(P);
  }
  underWaterNeckSetting(cP.z, cT == static_cast<s32>(P::GIRAFFE_WATER) && P.z < cP.z - h->ceilingHeight);

  if (gT != -1 && !(h->skipWater && isWater(gT))) {
    // A descent stops on the probed ground, and steps onto walkable ground
    // that lies above the start; ground too steep to walk on that rises ahead
    // stops it where it is, so that the descent never climbs the slope.
    if (d == -1 && P.z + V.z < gP.z)
      V.z = gN.z < SLOPE_LIMIT_MIN_NORMAL_Z ? std::fmin(gP.z - P.z, 0.0f) : gP.z - P.z;
    heightOverGround = P.z - gP.z;
    if (fxAtGroundPoint && fx) {
      fx->attachAndPlayAt(eSRP(eQuat::identityQuat, gP, actor->getWorldSRP().scale));
      fxAtGroundPoint = false;
    }
  } else {
    heightOverGround = 1000.0f;
  }
  if (d == 1 && cT != -1 && !isWater(cT) && P.z + H + V.z > cP.z) V.z = cP.z - (P.z + H);
  return gT == -1 || std::fabs(gN.z) < precipiceLimit;
}

void ePhysics::checkPrecipiceAhead(const ePoint3& P, int d, bool noFooting) {
  eHistory* const h = history;
  if (precipiceState != 2) {
    if (noFooting && d == -1 && allowPrecipiceCheck) {
      precipiceCheck(P);
    } else {
      precipiceState = 0;
      precipiceCheckTime = 0.0f;
    }
  }
  if (precipiceState != 0) {
    precipiceFallTime += sceneStep();
    if (precipiceFallTime >= maxPrecipiceFallingTime) h->toggleEnvFlagOn(eHistory::kOverPrecipice);
  }
}

// Substeps: at most 10 across and 30 up or down each, 1 to 5 of them, and
// more where a step across would be longer than the shape's radius (a longer
// step carries the shape through a thin wall): then none is longer than the
// radius. One along a spline, 10 while wedged under gravity, and one for a
// move by no number (the frame keeps its start then).
int ePhysics::countSubsteps(const ePoint3& V) {
  eHistory* const h = history;
  const float across = length2D(V), R = h->shapeR;
  int n = std::max(substepsFor(across, 10.0f, 5), substepsFor(std::fabs(V.z), 30.0f, 5));
  if (!isFinite(V)) n = 1;
  else if (R > 0.0f && across > R * static_cast<float>(n)) n = substepsFor(across, R, kMaxMoveRadii);
  if (splineExtension) n = 1;
  if (h->wedged && gravity != 0.0f) n = 10;
  return n;
}

bool ePhysics::sweepSubsteps(ePoint3& P, const ePoint3& V, int n, int d, float k, float H) {
  eHistory* const h = history;
  ePoint3 vStep(0, 0, V.z / static_cast<float>(n));
  ePoint3 hStep(V.x / static_cast<float>(n), V.y / static_cast<float>(n), 0);
  const float z = V.z / static_cast<float>(n);
  bool edgeAllowed = true;

  eMaterialService& mats = heroIA.materials;
  for (int i = 0; i < n; ++i) {
    P += vStep + hStep;
    heroIA.setPosition(P);
    heroIA.collectAll = 1;
    heroIA.ignoredNode = nullptr;
    heroIA.beginIsect();
    heroIA.iterateColliders(actor->getALBox());
    heroIA.closeIsect(d);

    if (mats.ifTouchMaterial(P::KILL_OBJECT))
      h->toggleEnvFlagOn(eHistory::kWallKillObject);
    else if (mats.ifTouchMaterial(P::HURT_LAVA))
      h->toggleEnvFlagOn(eHistory::kWallHurtLava);
    else if (mats.ifAnyHurtObjectFound())
      h->toggleEnvFlagOn(eHistory::kWallHurtObject);
    if (mats.ifTouchMaterial(P::KILL_WATER) || mats.ifTouchMaterial(P::GIRAFFE_WATER))
      h->toggleEnvFlagOn(eHistory::kInWater);

    heroIA.computeGroundResponse(P, z, d, groundSnap);
    ePoint3 g = heroIA.getGroundResponse();
    if (isHorse) g.x = g.y = 0.0f;
    h->setGroundType(heroIA.getGroundType());
    h->setCeilType(heroIA.getCeilType());
    heroIA.computeCeilResponse(P);
    ePoint3 c = heroIA.getCeilResponse();
    const s32 t = heroIA.getCeilType();
    if (t != -1 && isWater(t)) c = ePoint3(0, 0, 0);
    heroIA.computeWallResponse(P, g);
    ePoint3 w = isHorse ? ePoint3(0, 0, 0) : heroIA.getResponse();

    const bool wedged = heroIA.isAcuteEdgesSet();
    if (wedged) {
      edgeAllowed = false;
      h->wedged = true;
      h->motionV.x = w.x;
      h->motionV.y = w.y;
      P -= hStep;
      if ((heroIA.acuteLower && vStep.z < 0.0f) || (heroIA.acuteUpper && vStep.z > 0.0f)) P -= vStep;
      w = ePoint3(w.x * k, w.y * k, 0);
      hStep = ePoint3(0, 0, 0);
    }
    P += w;
    if (splineExtension && w.length() != 0.0f) splineExtension->translate(P, w);
    if (heroIA.isLocked() || (wedged && w.length() == 0.0f)) {
      edgeAllowed = false;
      P -= hStep;
      const s32 gt = heroIA.getGroundType();
      h->setGroundType(isHurting(gt) ? gt : 0);
      h->locked = true;
      break;
    }
    h->locked = false;
    if (!wedged) {
      h->wedged = false;
      if (w.length() > hStep.length() / 5.0f) {
        const ePoint3 e = unitOrZero(w);
        const float s = e % h->motionV;
        if (s < 0.0f) h->motionV -= e * s;
      }
      if (h->groundType != -1 && t != -1 && !isWater(t)) {
        // Squeezed between ground and ceiling: back to the start.
        P = startSRP.position;
        vStep = hStep = ePoint3(0, 0, 0);
        if (splineExtension) splineExtension->rollBack(P);
      } else {
        if (d == -1 || (h->motionV.z * g.z >= 0.0f && std::fabs(heroIA.getGroundNormal().z) >= SLOPE_LIMIT_MIN_NORMAL_Z))
          P += g;
        if (t == -1 || !isWater(t)) {
          P += c;
          if (splineExtension) splineExtension->translate(P, c);
        }
      }
      if (unitOrZero(g) % unitOrZero(w) < -0.8f) h->setGroundType(0);
    }
    if (h->ceilType == static_cast<s32>(P::EARWALK)) {
      ePoint3 q;
      heroIA.getCeilPoint(q);
      const float gap = q.z - (P.z + H);
      if (gap < 15.0f || gap > 25.0f) h->setCeilType(0);
    }
    if (h->groundType != -1) {
      h->setParent(heroIA.getGroundOwner());
      h->groundMaterial = heroIA.getGroundProp();
      h->lastGroundPoint = P;
    } else {
      h->setParent(nullptr);
    }
  }
  return edgeAllowed;
}

// The velocity of the motion made.
void ePhysics::velocityOfMotion(const ePoint3& P) {
  eHistory* const h = history;
  const float s = sceneStep();
  const ePoint3& S = startSRP.position;
  if (startMove && isDogCart) return;
  ePoint3& v = h->motionV;
  const bool wall = heroIA.getResponse().length() != 0.0f;
  if (!isParachute || wall) v = perStep(P - S, s, v);
  const float vxy = length2D(v);
  const bool limit = (isHorse || isBull) ? wall : !isDogCart;
  if (limit && vxy > maxVelocityXY) {
    const float f = maxVelocityXY / vxy;
    v.x *= f, v.y *= f;
  }
  if (isDogCart) {
    if (!wall && s != 0.0f) v.z = (P.z - S.z) / s;
    compResVelocity(heroIA.getResponse(), 0.0f);
  }
}
