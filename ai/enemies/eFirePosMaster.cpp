#include "ai/enemies/eFirePosMaster.h"

#include <algorithm>
#include <cmath>

#include "ai/enemies/aimAngles.h"
#include "engine/anim/eAnimate.h"
#include "engine/anim/eExtraRotMultiCtrl.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eGeometry.h"
#include "foundation/eGeom.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/eGameApplication.h"
#include "game/hero/eLookAtCtrl.h"
#include "game/hero/sceneStep.h"
#include "game/projectiles/eEggTarget.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "game/projectiles/targeting.h"
#include "game/world/viewCone.h"
#include "script/runtime/Actor.h"

E_REGISTER(eFirePosMaster, Gadget, 0x3a221c84);

namespace {

const char* const kArmBones[] = {"RightArm", "RightForeArm", "RightHand"};
const char* const kMarkedBitmap = "characters\\zub\\textures\\tf.bmp";
constexpr float kFirstCost = 1e11f;

float sinDegrees(float degrees) { return std::sin(degrees * (ePI / 180.0f)); }

// The turn about axis (0 X, 2 Z) by an angle in degrees, through 16-bit units.
eQuat turnDegrees(int axis, float degrees) { return axisTurn(axis, unitsOfDegrees(degrees)); }

eTransform* armBone(Gadget* g, Actor* actor, const char* name) {
  eNode* n = findNodeByNameAndType(actor, eString(name), &eTransform::_TypeInfo);
  if (!n) g->error("Cannot find xform %s in eFirePosMaster ! \n", name);
  return static_cast<eTransform*>(n);
}

// Textures of the hero's geometry drawn from the marked bitmap get flag 0x8.
struct MarkTextures : eTraverseAction {
  int action(eNode* node) override {
    if (!node->instanceOf(&eGeometry::_TypeInfo)) return kContinue;
    const eMaterial* m = static_cast<eGeometry*>(node)->getMaterial();
    for (int i = 0; m && i < m->getNumMaps(); ++i) {
      eTexture* t = m->getMap(i);
      const eBitmap* b = t ? t->getTexImage() : nullptr;
      if (b && stricmp(*b->name, kMarkedBitmap) == 0) t->disableMipmap();
    }
    return kContinue;
  }
};

}  // namespace

// ---- eFirePosCtrl ----

eSRP eFirePosCtrl::getValue(eAnimate* anim) {
  const eSRP base = inner->getValue(anim);
  eCtrl<eSRP>* track = master->poseAnim >= 0 && master->poseAnim < inner->numTracks() ? inner->getTrack(master->poseAnim)
                                                                                      : nullptr;
  const eSRP pose = track ? track->getValue(master->poseTime) : base;
  const float s = master->active ? sinDegrees(90.0f * weight)
                                 : std::clamp(1.0f - sinDegrees(90.0f * (weight + 1.0f)), 0.0f, 1.0f);
  eSRP v;
  v.position = base.position * (1.0f - s) + pose.position * s;
  v.scale = base.scale * (1.0f - s) + pose.scale * s;
  v.rotation.slerp(base.rotation, pose.rotation, s);
  const float step = anim ? anim->delta : 0.0f;
  weight += master->active ? step / master->blendFactorIn : -step / master->blendFactorOut;
  weight = std::clamp(weight, 0.0f, 1.0f);
  return v;
}

// ---- eFirePosMaster ----

E_FEATURES(kFirePosFeatures)
  E_MSG("activate"),
  E_MSG("deactivate"),
  E_MSG("restartAnim"),
  E_FPROP("blendFactorIn", eFirePosMaster, blendFactorIn, 2.0f),
  E_FPROP("blendFactorOut", eFirePosMaster, blendFactorOut, 12.0f),
  E_FPROP("timeToDeactivate", eFirePosMaster, timeToDeactivate, 30.0f),
E_FEATURES_END

int eFirePosMaster::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kFirePosFeatures, self, eObject::handler);
  auto* g = static_cast<eFirePosMaster*>(self);
  if (msg->equals("activate")) {
    g->active = true;
    g->countdown = g->timeToDeactivate;
    return 1;
  }
  if (msg->equals("deactivate")) {
    g->active = false;
    g->countdown = 0.0f;
    return 1;
  }
  if (msg->equals("restartAnim")) {
    g->poseTime = 0.0f;
    return 1;
  }
  return eObject::handler(self, msg);
}

void eFirePosMaster::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  for (const char* name : kArmBones) {
    eTransform* bone = armBone(this, a, name);
    eCtrl<eSRP>* own = bone->getSRPCtrl();
    if (own && own->instanceOf(&eMultiCtrl<eCtrl<eSRP>>::_TypeInfo))
      bone->setSRPCtrl(new eFirePosCtrl(static_cast<eMultiCtrl<eCtrl<eSRP>>*>(own), this));
  }
  poseAnim = a->getPlayer().getAnimByName(eString("fire_pos"));
  arm = armBone(this, a, kArmBones[0]);
  armCtrl = nullptr;
  attachMultiRotController(&arm, &armCtrl);
  leaveScene();
  scene = eScene::current();
  if (scene) scene->addPostUpdateCallback(this);
  if (Actor* hero = gameHero()) {
    MarkTextures mark;
    hero->traverse(mark);
  }
}

void eFirePosMaster::end(Actor* a, State* s) {
  leaveScene();
  Gadget::end(a, s);
}

void eFirePosMaster::leaveScene() {
  if (scene) scene->removePostUpdateCallback(this);
  scene = nullptr;
}

void eFirePosMaster::restart() {
  active = false;
  countdown = 0.0f;
  aimYaw = 0.0f;
}

Actor* eFirePosMaster::findTarget() {
  const eArray<eEggTarget*> targets = eMultiTargetThrower::_Targets;
  const ePoint3 from = actor->getWorldSRP().position;
  eEggTarget* chosen = nullptr;
  float best = kFirstCost;
  for (eEggTarget* t : targets) {
    if (!t || !t->enabled) continue;
    const ePoint3 p = t->getTargetPos();
    const float cost = calculateTargetCost(actor, p, true, kReach);
    if ((p - from).length() <= kReach && cost >= 0.0f && cost < best) {
      best = cost;
      chosen = t;
    }
  }
  if (!chosen || !chosen->actor || !checkIfActorInCone(actor, chosen->actor, kConeYaw, nullptr, kConePitch))
    return nullptr;
  return chosen->actor;
}

void eFirePosMaster::postUpdate() {
  if (!actor || !armCtrl) return;
  const float dt = sceneStep();
  if (countdown > 0.0f) {
    countdown -= dt;
    // Reaching 0 ends the activity too: a countdown left at exactly 0 would
    // never be counted down again.
    if (countdown <= 0.0f) {
      countdown = 0.0f;
      active = false;
    }
  }
  if (!active) {
    armCtrl->_interpolationFactor = 0.1f;
    armCtrl->setRot(eQuat::identityQuat);
    return;
  }
  const eSRP& own = actor->getWorldSRP();
  if (Actor* target = findTarget()) {
    const ePoint3 d = own.position - target->getWorldSRP().position;
    const std::int16_t diff = wrap16(bearingUnits(d) - headingUnits(own.rotation));
    aimYaw = 0.95f * aimYaw + 0.05f * (static_cast<float>(diff) * 0.0054931640625f);
  } else {
    aimYaw *= 0.99f;
  }
  aimYaw = std::clamp(aimYaw, -kMaxAimYaw, kMaxAimYaw);
  poseTime += dt;

  const eTransform* parent = arm->getParentTransform();
  const eQuat parentRot = parent ? parent->getWorldSRP().rotation : eQuat::identityQuat;
  // Pitch: levels the arm's parent Y axis; a vertical one needs no correction.
  eQuat pitch = eQuat::identityQuat;
  const ePoint3 v = (parentRot * ePoint3(0, 1, 0)).normalize();
  const float s = length2D(v);
  if (s > 1e-4f) pitch = turnDegrees(0, 90.0f + std::atan2(-s, v.z) * kDegreesPerRadian);
  // Yaw: the parent's facing onto the actor's, plus the aim.
  ePoint3 f = own.rotation * ePoint3(0, -1, 0);
  ePoint3 g = parentRot * ePoint3(0, -1, 0);
  f.z = g.z = 0.0f;
  f = f.normalize();
  g = g.normalize();
  const eQuat yaw =
      turnDegrees(2, std::atan2(f.x, f.y) * kDegreesPerRadian - std::atan2(g.x, g.y) * kDegreesPerRadian + aimYaw);
  armCtrl->_interpolationFactor = 1.0f;
  armCtrl->setRot(pitch * yaw);
}
