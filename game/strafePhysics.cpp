#include "game/strafePhysics.h"

#include <cmath>

#include "game/physicsMath.h"
#include "game/projectiles/eEggTarget.h"
#include "script/runtime/Actor.h"
#include "script/runtime/eEnumMsg.h"

E_REGISTER(eStrafeTarget, Gadget, 0xba2dff2);

E_FEATURES(kStrafeTargetFeatures)
  E_MSG("acquireRotation"),
  E_MSG("activate"),
  E_MSG("deactivate"),
  E_STATUS("isActive"),
  E_BPROP("constrain", eStrafeTarget, constrain, true),
  E_FPROP("actorYawStep", eStrafeTarget, actorYawStep, 90.0f),
E_FEATURES_END

int eStrafeTarget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kStrafeTargetFeatures, self, eObject::handler);
  eStrafeTarget* g = static_cast<eStrafeTarget*>(self);
  if (msg->equals("acquireRotation")) {
    if (g->actor) g->reference = g->actor->getWorldSRP().rotation;
    return 1;
  }
  if (msg->equals("activate") || msg->equals("deactivate")) {
    g->isActive = msg->equals("activate");
    return 1;
  }
  return eObject::handler(self, msg);
}

int eStrafeTarget::strafeCenterListener(eObject* self, eMsg* msg) {
  static_cast<eStrafeTarget*>(self)->centre = objectAs<eEggTarget>(paramOf(msg));
  return -1;
}

void eStrafeTarget::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->addListener(this, strafeCenterListener, "strafe_center", &eEggTarget::_TypeInfo);
}

bool eStrafeTarget::getStatus(const eString& name, eObject* param) {
  if (name == "isActive") return isActive;
  return Gadget::getStatus(name, param);
}

void eStrafeTarget::restart() {
  centre = nullptr;
  isActive = false;
}

eQuat eStrafeTarget::getStrafeRotation(float dt) {
  if (constrain) return actor ? actor->getInitialSRP().rotation : reference;
  if (!centre || !actor) return reference;
  const eSRP& world = actor->getWorldSRP();
  constexpr float kDeg = 57.29578f;
  const ePoint3 forward = world.rotation * ePoint3(0, -1, 0);
  const float current = kDeg * std::atan2(forward.x, forward.y) + 180.0f;
  const ePoint3 d = centre->getTargetPos() - world.position;
  const float wanted = kDeg * std::atan2(d.x, d.y) + 180.0f;
  float diff = wanted - current;
  if (diff > 180.0f) diff -= 360.0f;
  if (diff < -180.0f) diff += 360.0f;
  const float step = actorYawStep * dt;
  diff = std::fmax(-step, std::fmin(step, diff));
  reference = quantizedYaw(current + diff);
  return reference;
}
