#include "game/camera/eSecondCameraTarget.h"

#include <cmath>

#include "app/eApplication.h"
#include "engine/render/eObserver.h"
#include "foundation/eGeom.h"
#include "game/camera/eGameCamera.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eSecondCameraTarget, Gadget, 0xca3e7a20);
E_REGISTER(eOctopussy2ndTarget, eSecondCameraTarget, 0xca3e7a21);

E_FEATURES(kSecondTargetFeatures)
  E_MSG("activate"),
  E_MSG("passivate"),
  E_FPROP("deadZone", eSecondCameraTarget, deadZone, 256.0f),
  E_FPROP("maxRange", eSecondCameraTarget, maxRange, 1024.0f),
  E_FPROP("lowerHeight", eSecondCameraTarget, lowerHeight, -128.0f),
  E_FPROP("upperHeight", eSecondCameraTarget, upperHeight, 128.0f),
  E_BPROP("useCollision", eSecondCameraTarget, useCollision, true),
E_FEATURES_END

E_FEATURES(kOctopussyFeatures)
  E_FPROP("radius", eOctopussy2ndTarget, radius, 1024.0f),
E_FEATURES_END

namespace {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const std::size_t kYawStep = offsetof(eSecondCameraTarget, yawStep);
#pragma GCC diagnostic pop
}  // namespace

int eSecondCameraTarget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) {
    eFloatValue::handler(self, kYawStep, "yawStep", msg, 0.01f);
    return e->declare(kSecondTargetFeatures, self, eObject::handler);
  }
  auto* t = static_cast<eSecondCameraTarget*>(self);
  if (!t) return eObject::handler(self, msg);
  if (eFloatValue::handler(self, kYawStep, "yawStep", msg, 0.01f) == 1) return 1;
  if (msg->equals("activate") || msg->equals("passivate")) {
    t->_active = msg->equals("activate");
    return 1;
  }
  return eObject::handler(self, msg);
}

E_TABLE_HANDLER(eOctopussy2ndTarget, eSecondCameraTarget, kOctopussyFeatures)

void eSecondCameraTarget::restart() {
  yawStep.restart(actor ? &actor->getPlayer() : nullptr);
  _active = false;
  eObserver* camera = eApplication::_Current ? eApplication::_Current->getObserver() : nullptr;
  if (camera) sendr(camera, "set2ndTarget", this);
}

void eSecondCameraTarget::end(Actor* a, State* s) {
  eObserver* camera = eApplication::_Current ? eApplication::_Current->getObserver() : nullptr;
  if (camera && camera->instanceOf(&eGameCamera::_TypeInfo)) static_cast<eGameCamera*>(camera)->removeSecondTarget(this);
  Gadget::end(a, s);
}

ePoint3 eSecondCameraTarget::actorPosition() const {
  return actor ? actor->getWorldSRP().position : ePoint3(0, 0, 0);
}

ePoint3 eSecondCameraTarget::getPos(const ePoint3&) { return actorPosition(); }

bool eSecondCameraTarget::counts(const ePoint3& from, ePoint3& toFrom) {
  if (!_active) return false;
  toFrom = from - getPos(from);
  const float d = toFrom.length();
  return deadZone < d && d < maxRange;
}

ePoint3 eOctopussy2ndTarget::getPos(const ePoint3& from) {
  const ePoint3 V = actorPosition() - from;
  const float d = V.length();
  if (d <= 1) {
    info("fail");
    return actorPosition();
  }
  // Within the circle the grazing angle is a right angle.
  const float ratio = std::fmin(radius / d, 1.0f);
  ePoint3 turned;
  rotateZ(turned, V, std::asin(ratio));
  return from + turned;
}
