#include "ai/enemies/eNeckCtrl.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "ai/enemies/aimAngles.h"
#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "engine/anim/eAnimate.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eTransform.h"
#include "foundation/console.h"
#include "foundation/eGeom.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/eGameApplication.h"
#include "game/world/viewCone.h"
#include "script/runtime/Actor.h"

E_REGISTER(eNeckCtrl, eLookAtCtrl, 0x3bb4efbe);
E_REGISTER(eBoneMPAutoTargeting, eLookAtCtrl, 0x3c14efbe);

namespace {

// "deactivate" of both gadgets: the extra rotation back to the identity.
void deactivate(eLookAtCtrl* look) {
  if (look->_rotCtrl) look->_rotCtrl->setRot(eQuat::identityQuat);
}

eTransform* boneNamed(Actor* actor, const eString& name) {
  eNode* n = actor->findNode(name);
  return n && n->instanceOf(&eTransform::_TypeInfo) ? static_cast<eTransform*>(n) : nullptr;
}

// v times the whole part of mult, within the limits in degrees.
int scaledWithin(int v, float mult, float lo, float hi) {
  const int scaled = static_cast<int>(mult) * v;
  return std::clamp(scaled, unitsOfDegrees(lo), unitsOfDegrees(hi));
}

}  // namespace

// ---- eNeckCtrl ----

E_FEATURES(kNeckFeatures)
  E_FPROP("pitchMaxAngle", eNeckCtrl, pitchMaxAngle, 45.0f),
  E_FPROP("pitchMinAngle", eNeckCtrl, pitchMinAngle, -45.0f),
  E_FPROP("yawMaxAngle", eNeckCtrl, yawMaxAngle, 45.0f),
  E_FPROP("yawMinAngle", eNeckCtrl, yawMinAngle, -45.0f),
  E_FPROP("refOffset.x", eNeckCtrl, refOffsetX, 0.0f),
  E_FPROP("refOffset.y", eNeckCtrl, refOffsetY, 0.0f),
  E_FPROP("refOffset.z", eNeckCtrl, refOffsetZ, 0.0f),
  E_SPROP("referenceBone", eNeckCtrl, referenceBone, ""),
  E_BPROP("allowYaw", eNeckCtrl, allowYaw, false),
  E_BPROP("allowPitch", eNeckCtrl, allowPitch, false),
  E_BPROP("yawPostRotated", eNeckCtrl, yawPostRotated, false),
  E_BPROP("lookAtNegZ", eNeckCtrl, lookAtNegZ, false),
  E_BPROP("useProceduralAnimation", eNeckCtrl, useProceduralAnimation, false),
  E_BPROP("targetOffsetApliedOnTargetMove", eNeckCtrl, targetOffsetApliedOnTargetMove, false),
  E_IPROP("yawAxis", eNeckCtrl, yawAxis, 1),
  E_FPROP("yawMult", eNeckCtrl, yawMult, 1.0f),
  E_FPROP("pitchMult", eNeckCtrl, pitchMult, 1.0f),
  E_FPROP("localTargetOffset.x", eNeckCtrl, localTargetOffsetX, 0.0f),
  E_FPROP("localTargetOffset.y", eNeckCtrl, localTargetOffsetY, 0.0f),
  E_FPROP("localTargetOffset.z", eNeckCtrl, localTargetOffsetZ, 0.0f),
  E_FPROP("proceduralAnimationScale", eNeckCtrl, proceduralAnimationScale, 0.3f),
  E_FPROP("proceduralAnimationTempo", eNeckCtrl, proceduralAnimationTempo, 1.0f),
  E_STATUS("heroInsight", eFloat),
  E_MSG("activate"),
  E_MSG("deactivate"),
  E_MSG("enablePitch"),
  E_MSG("disablePitch"),
  E_MSG("setTarget", eTransform),
E_FEATURES_END

int eNeckCtrl::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kNeckFeatures, self, eLookAtCtrl::handler);
  auto* g = static_cast<eNeckCtrl*>(self);
  if (msg->equals("activate")) return g->active = true, 1;
  if (msg->equals("deactivate")) {
    g->active = false;
    deactivate(g);
    return 1;
  }
  if (msg->equals("enablePitch") || msg->equals("disablePitch")) return g->pitchEnabled = msg->equals("enablePitch"), 1;
  if (msg->equals("setTarget")) {
    if (eTransform* t = objectAs<eTransform>(paramOf(msg))) {
      g->targetNode = t;
      std::cout << "setTarget\t" << *(g->actor ? g->actor->getName() : eString()) << " to " << *t->formatFullName()
                << eendl;
    }
    return 1;
  }
  return eLookAtCtrl::handler(self, msg);
}

void eNeckCtrl::begin(Actor* a, State* s) {
  eLookAtCtrl::begin(a, s);
  neck = boneNamed(a, boneName);
  if (!neck) error("eNeckCtrl cannot find bone %s in actor %s", *boneName, *a->getName());
  reference = nullptr;
  if (!referenceBone.isEmpty()) {
    reference = boneNamed(a, referenceBone);
    if (!reference) error("eNeckCtrl cannot find refernece bone %s in actor %s", *referenceBone, *a->getName());
  }
  active = true;
}

void eNeckCtrl::restart() {
  eLookAtCtrl::restart();
  pitchEnabled = true;
  active = true;
  proceduralTime = 0.0f;
}

bool eNeckCtrl::getStatus(const eString& name, eObject* param) {
  if (name == "heroInsight") {
    const eFloat* limit = objectAs<eFloat>(param);
    return heroInsight(limit ? limit->value : 0.0f);
  }
  return eLookAtCtrl::getStatus(name, param);
}

bool eNeckCtrl::heroInsight(float limit) {
  Actor* hero = gameHero();
  if (!hero || !neck) return false;
  const ePoint3 f = neck->getWorldSRP().rotation * ePoint3(0, -1, 0);
  const ePoint3 d = hero->getLocalSRP().position - neck->getWorldSRP().position;
  // This test's own degree factor, a float a little below 180 / pi.
  constexpr float kDegrees = 57.2957763671875f;
  const float diff = std::fabs(std::atan2(d.y, d.x) * kDegrees - std::atan2(f.y, f.x) * kDegrees);
  return diff < limit || diff > 360.0f - limit;
}

ePoint3 eNeckCtrl::getTargetPos() {
  if (targetNode) return targetNode->getWorldSRP().position;
  Actor* hero = gameHero();
  if (!hero) {
    eObserver* camera = eApplication::_Current ? eApplication::_Current->getObserver() : nullptr;
    return camera ? camera->getLocalSRP().position : ePoint3(0, 0, 0);
  }
  const eSRP& at = hero->getWorldSRP();
  const ePoint3 offset(localTargetOffsetX, localTargetOffsetY, localTargetOffsetZ);
  if (!(offset.norm() > 0.1f)) return at.position;
  const bool still = (at.position - hero->getPrevWorldSRP().position).length() < kMovedEnough;
  const float factor = targetOffsetApliedOnTargetMove && still ? 0.0f : 1.0f;
  return at.position + at.rotation * offset * factor;
}

void eNeckCtrl::multiply(const eQuat& q, bool post) {
  if (_rotCtrl) {
    post ? _rotCtrl->mulPostRot(q) : _rotCtrl->mulPreRot(q);
  } else {
    _rot = post ? q * _rot : _rot * q;
  }
}

void eNeckCtrl::update(eAnimate* anim) {
  if (!enabled || !active) return;
  proceduralTime += anim ? anim->delta : 0.0f;
  const ePoint3 target = getTargetPos();
  float idlePitch = 0.0f, idleYaw = 0.0f;  // degrees
  if (useProceduralAnimation) {
    const float t = proceduralTime * proceduralAnimationTempo;
    idlePitch = proceduralAnimationScale * (std::cos(3.3f * t) + std::sin(6.2f * t)) * std::fabs(pitchMaxAngle - pitchMinAngle);
    idleYaw = proceduralAnimationScale * (std::cos(4.5f * t) + std::sin(5.1f * t)) * std::fabs(yawMaxAngle - yawMinAngle);
  }
  const eTransform* origin = reference ? reference : static_cast<eTransform*>(actor);
  const eSRP& from = origin->getWorldSRP();
  const ePoint3 d = from.position + ePoint3(refOffsetX, refOffsetY, refOffsetZ) - target;

  if (lookAtNegZ) {
    ePoint3 axes[3];
    axes[2] = d.normalize();
    const ePoint3 forward = actor->getWorldSRP().rotation * ePoint3(0, -1, 0);
    axes[0] = (axes[2] ^ forward).normalize();
    axes[1] = (axes[2] ^ axes[0]).normalize();
    eQuat q;
    eQuat_eCoords(q, axes);
    setRotation(q);
  } else {
    std::int16_t a = wrap16(wrap16(bearingUnits(d)) - headingUnits(from.rotation));
    a = wrap16(a + unitsOfDegrees(idlePitch));
    const int pitch = scaledWithin(a, pitchMult, pitchMinAngle, pitchMaxAngle);
    const bool pitched = allowPitch && pitchEnabled;
    if (pitched) setAngle(static_cast<short>(pitch));
    const std::int16_t e = wrap16(unitsOfRadians(std::atan2(d.z - 100.0f, length2D(d))) + unitsOfDegrees(idleYaw));
    const int yaw = scaledWithin(e, yawMult, yawMinAngle, yawMaxAngle);
    if (allowYaw) {
      // Without the horizontal turn nothing else resets the rotation: the
      // vertical turn starts from the identity, so it never builds up.
      if (!pitched) setRotation(eQuat::identityQuat);
      multiply(axisTurn(yawAxis, yaw), yawPostRotated);
    }
  }
  eLookAtCtrl::update(anim);
}

// ---- eBoneMPAutoTargeting ----

E_FEATURES(kAutoTargetingFeatures)
  E_MSG("activate"),
  E_MSG("deactivate"),
E_FEATURES_END

int eBoneMPAutoTargeting::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kAutoTargetingFeatures, self, eLookAtCtrl::handler);
  auto* g = static_cast<eBoneMPAutoTargeting*>(self);
  if (msg->equals("activate")) return g->active = true, 1;
  if (msg->equals("deactivate")) {
    g->active = false;
    deactivate(g);
    return 1;
  }
  return eLookAtCtrl::handler(self, msg);
}

void eBoneMPAutoTargeting::begin(Actor* a, State* s) {
  eLookAtCtrl::begin(a, s);
  if (_rotCtrl && _neckBone) {
    _rotCtrl->_inWorld = true;
    _neckBone->setParentTransform(_neckBone->getParentTransform());
    _rotCtrl->_parent = _neckBone->getParentTransform();
  }
  active = true;
}

void eBoneMPAutoTargeting::update(eAnimate* anim) {
  enabled = true;
  // Deactivated, the bone stays at rest until "activate".
  if (!active) return;
  targetActor = nullptr;
  for (int i = 0; i < theMPGame.getPlayerCount() && !targetActor; ++i) {
    Actor* player = theMPGame.getPlayer(i);
    if (player && player != actor && checkIfActorInCone(actor, player, 360.0f, nullptr, -1.0f)) targetActor = player;
  }
  if (!targetActor) {
    setAngle(0);
  } else {
    pitchAxis = 0;
    const eSRP& own = actor->getWorldSRP();
    const ePoint3 d = own.position - targetActor->getWorldSRP().position;
    const int a = wrap16(wrap16(bearingUnits(d)) - headingUnits(own.rotation));
    setAngle(static_cast<short>(std::clamp(a, -unitsOfDegrees(kYawLimit), unitsOfDegrees(kYawLimit))));
  }
  eLookAtCtrl::update(anim);
}
