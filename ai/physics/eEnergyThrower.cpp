#include "ai/physics/eEnergyThrower.h"

#include <cmath>

#include "ai/physics/eSphereBasedPhysics.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "script/runtime/Actor.h"

E_REGISTER(eEnergyThrower, Gadget, 0xfa22b113);

namespace {

constexpr float kEnergyDegToRad = 0.017453292f;

}  // namespace

E_FEATURES(kEnergyThrowerFeatures)
  E_GPROP("thrower", eEnergyThrower, thrower, eMultiTargetThrower),
  E_FPROP("power", eEnergyThrower, power, 1.5f),
  E_BPROP("powerUpThrower", eEnergyThrower, powerUpThrower, false),
  E_MSG("throwEnergy", eFloat),
E_FEATURES_END

int eEnergyThrower::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kEnergyThrowerFeatures, self, eObject::handler);
  if (msg->equals("throwEnergy")) {
    const eFloat* n = objectAs<eFloat>(paramOf(msg));
    return static_cast<eEnergyThrower*>(self)->throwEnergy(n ? n->value : 0.0f);
  }
  return eObject::handler(self, msg);
}

void eEnergyThrower::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  if (!thrower) error("'prop %s.thrower' not specified.", *name);
  eEggsFactory* pool = thrower->pool;
  physicsIndex = pool ? pool->getEggGadgetIndex(&eSphereBasedPhysics::_TypeInfo) : 0;
  if (physicsIndex < 0) error("no eSphereBasedPhysics");
}

eSphereBasedPhysics* eEnergyThrower::bodyOf(Actor* item) {
  Gadget* g = physicsIndex >= 0 && physicsIndex < item->gadgets.length() ? item->gadgets[physicsIndex].get() : nullptr;
  if (!g || !g->instanceOf(&eSphereBasedPhysics::_TypeInfo)) error("no eSphereBasedPhysics");
  return static_cast<eSphereBasedPhysics*>(g);
}

int eEnergyThrower::throwEnergy(float count) {
  eEggsFactory* pool = thrower ? thrower->pool : nullptr;
  const int free = pool ? pool->getNumFreeSlots() : 0;
  const int wanted = static_cast<int>(count);
  const int n = wanted < free ? wanted : free;
  const float base = 90.0f * eRnd::ranf();
  for (int i = 0; i < n; ++i) {
    if (!pool->hasFreeSlot()) {
      warn("no free egg in factory...");
      continue;
    }
    thrower->showObjectAtBone();
    Actor* item = thrower->carried.get();
    if (!item) continue;
    eSphereBasedPhysics* body = bodyOf(item);
    if (powerUpThrower) {
      const float a1 = 360.0f * eRnd::ranf() * kEnergyDegToRad;
      const float a2 = 360.0f * eRnd::ranf() * kEnergyDegToRad;
      body->setForceVector(ePoint3(std::sin(a1), std::cos(a2), 6.0f));
      body->gravityFactor = 2.0f;
    } else {
      ePoint3 v(6, 6, 30);
      if (n > 1) {
        const float theta = (base + static_cast<float>(i) * 360.0f / static_cast<float>(n)) * kEnergyDegToRad;
        v = ePoint3(6.0f * std::sin(theta), 6.0f * std::cos(theta), 30.0f);
      }
      body->setForceVector(ePoint3(v.x * power, v.y * power, v.z * 0.4f * power));
      body->gravityFactor = 2.5f;
    }
    body->dumpFactor = 0.55f;
    body->rotationAttenuation = 5.0f;
    item->setFlags(ePivot::kSRPInheritance, false);
    item->setPos(actor->getWorldSRP().position + ePoint3(0, 0, kLift));
    item->dirtySphBound();
    item->setScl(1.0f);
    item->dirtySphBound();
    sendv(item, "activate");
    thrower->throwObject();
  }
  return 1;
}
