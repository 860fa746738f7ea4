#include "ai/effects/eMenhir.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/anim/eExtraRotMultiCtrl.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eSphereIsectAction.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/eScene.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eMsg.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/camera/eGameCamera.h"
#include "game/projectiles/eEggTarget.h"
#include "script/runtime/Actor.h"

E_REGISTER(eMenhir, Gadget, 0xfaa11883);
E_REGISTER(eMenhirSP, Gadget, 0xfaa11284);

namespace {

constexpr u32 kNoCollide = 0xC0;

ePoint3 unit(const ePoint3& v) { return v.length() > 0.0f ? v.normalize() : ePoint3(0, 0, 0); }

// The hurt cylinder "+wybuch" and its rotation controller, set to apply a
// rotation at once (not eased, not after the animation).
void findHurtCylinder(Gadget* g, Actor* a, eTransform*& xform, eExtraRotMultiCtrl*& ctrl) {
  eNode* n = a->findNode(eString("+wybuch"));
  if (!n || !n->instanceOf(&eTransform::_TypeInfo)) g->error("Cannot find xfrom +wybuch");
  xform = static_cast<eTransform*>(n);
  ctrl = nullptr;
  attachMultiRotController(&xform, &ctrl);
  ctrl->_postRotated = false;
  ctrl->_fixedStep = false;
  ctrl->_interpolationFactor = 1.0f;
}

// The cylinder keeps the world's orientation.
void uprightHurtCylinder(eTransform* xform, eExtraRotMultiCtrl* ctrl) {
  if (!xform || !ctrl) return;
  eTransform* parent = xform->getParentTransform();
  ctrl->setRot(parent ? parent->getWorldSRP().rotation.inverse() : eQuat(0, 0, 0, 1));
}

// Does a sphere at c touch the world around the stone (the thrower aside)?
bool touchesWorld(Actor* stone, Actor* thrower, const ePoint3& c, float radius) {
  eSphereIsectAction q;
  q.radius = radius;
  q.centre = c;
  q.collectAll = 1;
  q.setNotifier(stone);
  q.setNoCollideMask(kNoCollide);
  q.ignoredNode = thrower;
  return stone->getALBox() && q.iterateColliders(stone->getALBox());
}

void worldCollision(Gadget* g) {
  eMsg msg{eString("worldCollision")};
  g->send(g->actor, &msg);
}

int onEagle(eObject* self, eMsg* msg, Actor*& out) {
  (void)self;
  out = objectAs<Actor>(paramOf(msg));
  return -1;
}

int ignored(eObject*, eMsg*) { return -1; }

}  // namespace

eQuat computeFollowRotation(const ePoint3& d) {
  const eQuat yaw = quatOfRadians(ePoint3(0, 0, 1), kPiFiveDigits + std::atan2(d.x, d.y));
  const float h = std::sqrt(d.x * d.x + d.y * d.y);
  if (h <= 0.0001f) return yaw;
  const ePoint3 axis = (yaw * ePoint3(1, 0, 0)).normalize();
  return yaw * quatOfRadians(axis, 4.712385f + std::atan2(-h, d.z));
}

// ---- eMenhir ----

E_FEATURES(kMenhirFeatures)
  E_MSG("start"),
  E_MSG("shakeTheCamera"),
  E_MSG("setHurtCylinderRotation"),
  E_EVENT("worldCollision"),
  E_EVENT("forceShakeTheCamera"),
E_FEATURES_END

int eMenhir::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kMenhirFeatures, self, eObject::handler);
  auto* g = static_cast<eMenhir*>(self);
  if (!g) return eObject::handler(self, msg);
  if (msg->equals("start")) return g->start(), 1;
  if (msg->equals("shakeTheCamera")) return g->shakeTheCamera(), 1;
  if (msg->equals("setHurtCylinderRotation")) return uprightHurtCylinder(g->hurtXform, g->hurtCtrl), 1;
  return eObject::handler(self, msg);
}

void eMenhir::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->addListener(this, [](eObject* self, eMsg* msg) {
    eEggTarget* t = objectAs<eEggTarget>(paramOf(msg));
    static_cast<eMenhir*>(self)->aimTarget = t ? t->actor : nullptr;
    return -1;
  }, "aim_to", &eEggTarget::_TypeInfo);
  a->addListener(this, [](eObject* self, eMsg* msg) { return onEagle(self, msg, static_cast<eMenhir*>(self)->eagleActor); },
                 "eagle", &Actor::_TypeInfo);
  a->addListener(this, [](eObject* self, eMsg* msg) {
    if (eTransform* t = objectAs<eTransform>(paramOf(msg))) static_cast<eMenhir*>(self)->startPos = t->getWorldSRP().position;
    return -1;
  }, "position", &eTransform::_TypeInfo);
  a->addListener(this, [](eObject* self, eMsg* msg) {
    const eFloat* f = objectAs<eFloat>(paramOf(msg));
    auto* g = static_cast<eMenhir*>(self);
    g->throwPower = f ? f->value : 0.0f;
    std::cout << "\n" << "eMenhir::power  " << g->throwPower << "\n\n";
    return -1;
  }, "powerL", &eFloat::_TypeInfo);
  findHurtCylinder(this, a, hurtXform, hurtCtrl);
}

void eMenhir::start() {
  if (theMPGame.isMPServer()) calculateTrajectory();
  launched = true;
}

void eMenhir::calculateTrajectory() {
  const eTransform* thrower = eagleActor ? static_cast<eTransform*>(eagleActor) : actor;
  const eSRP& from = thrower->getWorldSRP();
  actor->setFlags(eNode::kInheritTransform, false);
  actor->setRot(eQuat(eAxisAngle(ePoint3(1, 0, 0), -16384, true)) * from.rotation);
  actor->setPos(startPos);
  targetPos = from.position + (from.rotation * ePoint3(0, -1, 0)) * throwPower;
  travelled = 0.0f;
  const ePoint3 d(targetPos.x - startPos.x, targetPos.y - startPos.y, 0.0f);
  arcHeight = 68.0f + d.length() / 5.0f;
  flightDir = unit(d);
  launched = true;
}

ePoint3 eMenhir::nextPosition(const ePoint3& p, float dt, float ownerStep) {
  const float dx = targetPos.x - startPos.x, dy = targetPos.y - startPos.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float v = 25.0f + 25.0f * length * 0.0009765625f;
  const float s = dt * v;
  const bool first = travelled <= 0.0f;
  travelled += s;
  float t;
  if (length > 0.0f) {
    const float u = travelled / length;
    const float e = (std::pow(2.0f * u - 1.0f, 3.0f) + 1.0f) / 2.0f;
    t = 0.6f * u + 0.4f * e;
  } else {
    t = first ? 1.0f : 2.0f;  // a throw straight down lands at once
  }
  ePoint3 q;
  if (t <= 1.0f) {
    const float c = std::clamp(targetPos.z - startPos.z, -512.0f, 512.0f);
    q = ePoint3(startPos.x + flightDir.x * length * t, startPos.y + flightDir.y * length * t,
                startPos.z + arcHeight * std::sin(ePI * t) + c * t);
    if (s != 0.0f) sinkRate = (p.z - q.z) / s;
  } else {
    q = p + ePoint3(flightDir.x * s, flightDir.y * s, -sinkRate * s);
    flightDir = flightDir * 0.97f;
    sinkRate += 0.05f * ownerStep;
  }
  return q;
}

void eMenhir::update(eAnimate*) {
  if (!launched || !theMPGame.isMPServer()) return;
  eScene* scene = eScene::current();
  const float dt = scene ? scene->getPlayer().delta : 1.0f;
  const ePoint3 p = actor->getWorldSRP().position;
  ePoint3 q = nextPosition(p, dt, actor->getPlayer().delta);
  eQuat r = computeFollowRotation(unit(q - p));
  r.unify();
  const ePoint3 path = q - p;
  const float distance = path.length();
  for (float walked = kWalkStep; distance > 0.0f; walked += kWalkStep) {
    const ePoint3 c = p + path * (std::min(walked, distance) / distance);
    if (touchesWorld(actor, eagleActor, c, kWalkRadius)) {
      worldCollision(this);
      launched = false;
      q = c;
      break;
    }
    if (walked >= distance) break;
  }
  actor->setRot(r);
  actor->setPos(q);
}

void eMenhir::shakeTheCamera() {
  const int k = theNetMgr.getClientIndex();
  if (k < 0 || k >= eMPGame::kMaxViewports) return;
  const u8 avatar = theNetMgr.getPlayerAvatar(k);
  if (avatar == 0xFF || avatar >= eMPGame::kMaxViewports) return;
  Actor* hero = theMPGame.getPlayer(avatar);
  eObserver* camera = theMPGame.getObserver(k);
  if (!hero || !camera || !camera->instanceOf(&eGameCamera::_TypeInfo)) return;
  const float r = (hero->getWorldSRP().position - actor->getWorldSRP().position).length() / kShakeRange;
  if (r < 0.9f) static_cast<eGameCamera*>(camera)->shake(1.0f - r);
}

// ---- eMenhirSP ----

E_FEATURES(kMenhirSPFeatures)
  E_MSG("start"),
  E_MSG("setHurtCylinderRotation"),
  E_EVENT("worldCollision"),
E_FEATURES_END

int eMenhirSP::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kMenhirSPFeatures, self, eObject::handler);
  auto* g = static_cast<eMenhirSP*>(self);
  if (!g) return eObject::handler(self, msg);
  if (msg->equals("start")) return g->start(), 1;
  if (msg->equals("setHurtCylinderRotation")) return uprightHurtCylinder(g->hurtXform, g->hurtCtrl), 1;
  return eObject::handler(self, msg);
}

eMenhirSP::~eMenhirSP() = default;

void eMenhirSP::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->addListener(this, ignored, "aim_to", &eEggTarget::_TypeInfo);
  a->addListener(this, [](eObject* self, eMsg* msg) { return onEagle(self, msg, static_cast<eMenhirSP*>(self)->eagleActor); },
                 "eagle", &Actor::_TypeInfo);
  a->addListener(this, ignored, "position", &eTransform::_TypeInfo);
  shaftsGroup = sceneGroup(eString("shaftsGroup"));
  eRef<eParticleEmiter> emitter = loadEmitter("particle//fx//fx_menhir_show.ar");
  eRef<eMaterial> material = shaftMaterial(eString("bullets//Menhir//electricityCombo.bmp"));
  if (eTexture* t = material->getMap(0)) t->setFilterMode(0);
  shafts.empty();
  eRef<eOneShaft> beam = new eOneShaft;
  shafts.add(beam);
  beam->create(material.get(), emitter.get(), 10, shaftsGroup.get());
  beam->setWidth(60.0f);
  beam->setRadius(70.0f);
  beam->invertAxis(true);
  beam->setBlendFactor(0.5f);
  beam->setTimeScale(2.0f);
  beamSource = nullptr;
  findHurtCylinder(this, a, hurtXform, hurtCtrl);
}

void eMenhirSP::restart() {
  launched = false;
  if (theMPGame.getPlayerCount() > 1) {
    if (!beamSource) {
      Actor* second = theMPGame.getPlayer(1);
      eNode* torso = second ? second->findNode(eString("Torse")) : nullptr;
      if (!torso || !torso->instanceOf(&eTransform::_TypeInfo)) error(" NO bone Torse in BRUNDO");
      beamSource = static_cast<eTransform*>(torso);
    }
  } else {
    beamSource = actor;
  }
  for (eRef<eOneShaft>& beam : shafts) beam->restart();
}

void eMenhirSP::start() {
  launched = true;
  setUpSourceAndTarget();
}

void eMenhirSP::setUpSourceAndTarget() {
  const ePoint3 at = (eagleActor ? static_cast<eTransform*>(eagleActor) : actor)->getWorldSRP().position;
  const float u1 = eRnd::ranf(), u2 = eRnd::ranf();
  targetPos = at + ePoint3((u2 - 0.5f) * 1000.0f, (u1 - 0.5f) * 1000.0f, 800.0f);
  const float u3 = eRnd::ranf(), u4 = eRnd::ranf();
  driftDir = ePoint3(u4 - 0.5f, u3 - 0.5f, 0.0f);
  fallTime = 0.0f;
  if (theMPGame.getPlayer(1) && !shafts.isEmpty()) {
    eOneShaft* beam = shafts[0].get();
    beam->setStartPoint(beamSource);
    beam->setEndPoint(targetPos);
    beam->setTimeOut(10.0f + 5.0f * eRnd::ranf());
    beam->setParticleScl(1.0f);
  }
}

void eMenhirSP::update(eAnimate*) {
  if (!launched) return;
  const float dt = actor->getPlayer().delta;
  for (eRef<eOneShaft>& beam : shafts) beam->update(dt);
  const float w = std::max(fallTime - kWait, 0.0f);
  const ePoint3 c = targetPos + ePoint3(driftDir.x * w, driftDir.y * w, (driftDir.z - kFallSpeed) * w);
  fallTime += dt;
  const eQuat r = computeFollowRotation(unit(c - targetPos));
  if (touchesWorld(actor, eagleActor, c, kRadius)) {
    worldCollision(this);
    launched = false;
    return;
  }
  actor->setPos(c);
  actor->setRot(r);
}
