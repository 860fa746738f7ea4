// eGroupCtrl: makes an actor an enemy known to theGroupManager. Through it
// the enemy's script defines, sets and reads the manager's semaphores for its
// hero (its leader), says whether it attacks, changes how many attackers its
// hero allows and asks whether it or any group member is in a state; the
// manager tells it "setAttackSemaphoreF" when it must stop attacking.
//
//   state root { gadget eGroupCtrl group; }
//   enter { send group "defineSemaphore"("atak"); }
//   if (group.checkSemaphore("atak")) ...   // true while the hero's slots are full
//   send group "setSemaphoreT"("atak"); group.setIsAttacking(true);
//
// The gadget begins by registering its actor and joining a hero (see
// eGroupManager.h); an enemy without a hero (hero -1) has its semaphore sets
// refused with a warning and reads every semaphore as true. It is never
// replicated to network peers.
#pragma once
#include "foundation/natives/Gadget.h"

class eGroupCtrl : public Gadget {
 public:
  E_CLASS(eGroupCtrl)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  // Takes the actor's thrower actor; joins a hero if it has not joined one
  // since begin or restart and there is one now. A joined enemy's thrower
  // actor enters the manager's spawners.
  void update(eAnimate* player) override;
  void restart() override;
  bool getStatus(const eString& name, eObject* param) override;
  bool isReplicable() const override { return false; }

  void enemyReassignedTo(int h) { hero = h; }
  void setIsAttacking(bool on) { attacking = on; }
  void die();
  void reborn() {}
  void incAttackersAmount();
  void restoreDefaultAttackersAmount();

  int hero = -1;
  bool attacking = false;
  // The actor of the thrower that threw this enemy (the spawner that
  // produced it: the holder a projectile thrower records on the actor), read
  // at begin and each update; null for an enemy placed in the level.
  Actor* throwerActor = nullptr;

 private:
  bool joined = false;  // assigned once since begin
};

extern u32 eGroupCtrl_ClassID;
