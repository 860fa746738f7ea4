#include "game/physics/ePowerUpManager.h"

#include "game/physics/ePushPhysics.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(ePowerUpManager, Gadget, 0x2f551);

E_FEATURES(kPowerUpManagerFeatures)
  E_STATUS("canPush"),
E_FEATURES_END

int ePowerUpManager::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPowerUpManagerFeatures, self, eObject::handler);
  return eObject::handler(self, msg);
}

void ePowerUpManager::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  // The push physics of a state declared before this one has registered
  // already; it keeps its place.
}

void ePowerUpManager::restart() { pushables.empty(); }

bool ePowerUpManager::getStatus(const eString& name, eObject* param) {
  if (name == "canPush") return canPush();
  return Gadget::getStatus(name, param);
}

void ePowerUpManager::registerPushable(ePushableObject* object) {
  if (object && pushables.find(object) < 0) pushables.add(object);
}

void ePowerUpManager::unregisterPushable(ePushableObject* object) { pushables.removeSwap(object); }

bool ePowerUpManager::canPush() {
  if (!pushPhysics) return false;
  for (ePushableObject* object : pushables)
    if (pushPhysics->acceptPushable(object)) return true;
  return false;
}
