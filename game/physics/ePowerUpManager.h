// ePowerUpManager: the gadget on a hero that keeps the pushable objects in
// its reach and the hero's push physics. A pushable object registers with the
// manager of every local player's hero; the hero's script asks the status
// "canPush", which offers each registered object, in registration order, to
// the push physics: the first one it accepts becomes the object it holds.
//
//   state root { gadget ePowerUpManager powerUps; ... }   // before the push physics
//   state walk { if (powerUps.canPush) goto push; }
//
// Energy, hurt, death and collectables join this gadget with the power-ups.
#pragma once
#include "foundation/eArray.h"
#include "foundation/natives/Gadget.h"

class ePushableObject;
class eTransform;
class ePushPhysics;

class ePowerUpManager : public Gadget {
 public:
  E_CLASS(ePowerUpManager)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  // Forgets the registered objects: they register again.
  void restart() override;

  // Appends an object not listed yet.
  void registerPushable(ePushableObject* object);
  // The last entry takes the removed one's place.
  void unregisterPushable(ePushableObject* object);
  void setPushPhysics(ePushPhysics* physics) { pushPhysics = physics; }
  // The push physics accepts one of the registered objects.
  bool canPush();
  // The sender of the last "decrease_energy_position" that reached the hero;
  // null when none.
  // seam: the energy handling, when it joins this gadget, records the sender.
  eTransform* lastAttacker() const { return nullptr; }

  eArray<ePushableObject*> pushables;  // not owned
  ePushPhysics* pushPhysics = nullptr;  // not owned
};

extern u32 ePowerUpManager_ClassID;
