#include "game/projectiles/eEggTarget.h"

#include "foundation/natives/eEnumMsg.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "script/runtime/Actor.h"

E_REGISTER(eEggTarget, Gadget, 0x3bf45dcd);

E_FEATURES(kEggTargetFeatures)
  E_FPROP("maxCurrentTime", eEggTarget, maxCurrentTime, 5.0f),
  E_BPROP("offsetInLocal", eEggTarget, offsetInLocal, false),
  E_FPROP("priority", eEggTarget, priority, 1.0f),
  E_FPROP("xOffset", eEggTarget, xOffset, 0.0f),
  E_FPROP("yOffset", eEggTarget, yOffset, 0.0f),
  E_FPROP("zOffset", eEggTarget, zOffset, 0.0f),
  E_BPROP("targetHorizontaly", eEggTarget, targetHorizontaly, true),
  E_SPROP("boneName", eEggTarget, boneName, ""),
  E_MSG("setEnabled"),
  E_MSG("setDisabled"),
  E_MSG("setInvisible"),
  E_STATUS("isEggTarget"),
E_FEATURES_END

int eEggTarget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kEggTargetFeatures, self, eObject::handler);
  eEggTarget* t = static_cast<eEggTarget*>(self);
  if (msg->equals("setEnabled") || msg->equals("setDisabled")) {
    t->enableTarget(msg->equals("setEnabled"));
    return 1;
  }
  if (msg->equals("setInvisible")) {
    if (t->actor) {
      t->actor->setFlags(eNode::kVisible, false);
      t->actor->setNoCollisionFlags(255);
    }
    return 1;
  }
  return eObject::handler(self, msg);
}

void eEggTarget::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eMultiTargetThrower::addTarget(this);
  bone = a;
  if (!boneName.isEmpty()) {
    bone = a->findNode(boneName);
    if (!bone) error("no bone was found : '%s'. actor was dumped to log.", *boneName);
  }
  currentTimeLimit = maxCurrentTime;
  offset = ePoint3(xOffset, yOffset, zOffset);
  localOffset = offsetInLocal;
  scoreDivisor = priority;
}

void eEggTarget::end(Actor* a, State* s) {
  eMultiTargetThrower::removeTarget(this);
  Gadget::end(a, s);
}

bool eEggTarget::getStatus(const eString& name, eObject* param) {
  if (name == "isEggTarget") return eggTarget;
  if (name == "isCurrentTarget") return current;
  return Gadget::getStatus(name, param);
}

void eEggTarget::update(eAnimate* player) {
  currentTime += player ? player->delta : 0.0f;
  if (current && currentTime >= currentTimeLimit) current = false;
}

void eEggTarget::restart() {
  enableTarget(false);
  current = eggTarget = false;
  if (actor) {
    actor->setFlags(eNode::kVisible, true);
    actor->setNoCollisionFlags(0);
  }
  enabled = false;
  currentTime = 0.0f;
}

void eEggTarget::setAsCurrentTarget(bool on) {
  current = on;
  if (on) currentTime = 0.0f;
}

void eEggTarget::enableTarget(bool on) {
  enabled = on;
  if (on) return;
  setAsCurrentTarget(false);
  setAsEggTarget(false);
}

ePoint3 eEggTarget::getTargetPos() {
  const eTransform* t = objectAs<eTransform>(bone ? bone : actor);
  if (!t) return ePoint3(0, 0, 0);
  const eSRP& w = t->getWorldSRP();
  return w.position + (localOffset ? w.rotation * offset : offset);
}
