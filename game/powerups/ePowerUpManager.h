// ePowerUpManager: a character's energy, hurt, death and immortality, and the
// pushable objects in its reach. It sits on every hero (and on any actor that
// needs energy); enemies, the environment and scripts hurt the character
// through decreaseEnergy, and its events tell the character's script:
//
//   "hurt"  energy was taken and some is left
//   "die"   energy reached 0 (the last hit raises "die", never "hurt")
//
// Energy is not kept here: it is the HUD count of type energyIndex (24 by
// default, a per-player count) for the manager's actor, read and written
// through powerUpHudLink(), truncated toward zero.
//
// Who may hurt: the environmental deaths (hurt ground, lava, kill water,
// precipice) always do; other death types not while immortal (setImmortal)
// or with energy decrease disabled; enemy hurts (DEATH_ENEMY) not with
// enemyHurtDisabled either. Enemies send the hero "death_type" (eInt),
// "decrease_energy_position" (eFloatTriple, the blow's point: front or back
// attack, and lastAttacker()) and "decrease_energy" (eInt); those and
// "takeEnergy"/"giveEnergy" reach the manager before the hero's script.
//
//   state root { gadget ePowerUpManager powerUps { initialEnergyCount = 100; } }
//   powerUps.takeEnergy(10);  powerUps.setImmortal(60);  // 60 frames
//   if (powerUps.isImmortal) ...
//
// Pushables: a pushable object registers with the manager of every local
// player's hero; "canPush" offers each registered object, in registration
// order, to the hero's push physics.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eLinkTable.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"

class ePowerUp;
class ePushableObject;
class eTransform;

// What the manager and the power-ups ask of the HUD's counts (owner: ui).
// Without a HUD the counts are kept here, from 0 to 100, and every eat counts.
struct ePowerUpHudLink {
  float (*getCount)(int type, Actor* actor) = [](int type, Actor* actor) { return ownCount(type, actor); };
  // Both clamp to 0 .. the count's maximum.
  void (*setCount)(int type, float value, Actor* actor) = [](int type, float value, Actor* actor) {
    ownCount(type, actor) = value < 0.0f ? 0.0f : (value > 100.0f ? 100.0f : value);
  };
  void (*modifyCount)(int type, float delta, Actor* actor) = [](int type, float delta, Actor* actor) {
    float& c = ownCount(type, actor);
    c = c + delta < 0.0f ? 0.0f : (c + delta > 100.0f ? 100.0f : c + delta);
  };
  // Adds the power-up's incrementCount to the count of its type; nonzero when
  // a HUD item showing that count was updated (the power-up is eaten).
  int (*powerupEaten)(Actor* eater, ePowerUp* powerUp) = ownPowerupEaten;

  static float& ownCount(int type, Actor* actor);
  static int ownPowerupEaten(Actor* eater, ePowerUp* powerUp);
};
const ePowerUpHudLink& powerUpHudLink();
void setPowerUpHudLink(const ePowerUpHudLink& link);
E_LINK_TABLE(ePowerUpHudLink, powerUpHudLink, setPowerUpHudLink,
             E_SLOT(getCount),
             E_SLOT(setCount),
             E_SLOT(modifyCount),
             E_SLOT(powerupEaten));

// What the manager asks of the game above it (owner: game).
struct ePowerUpGameLink {
  // The push physics (a gadget of the hero) takes that object now.
  bool (*acceptPushable)(Gadget* pushPhysics, ePushableObject* object) = [](Gadget*, ePushableObject*) {
    return false;
  };
  // A scene restart at the next tick.
  void (*requestRestart)() = [] {};
  // The application's active checkpoint actor, or null.
  Actor* (*activeCheckpoint)() = []() -> Actor* { return nullptr; };
};
const ePowerUpGameLink& powerUpGameLink();
void setPowerUpGameLink(const ePowerUpGameLink& link);
E_LINK_TABLE(ePowerUpGameLink, powerUpGameLink, setPowerUpGameLink,
             E_SLOT(acceptPushable),
             E_SLOT(requestRestart),
             E_SLOT(activeCheckpoint));

class ePowerUpManager : public Gadget {
 public:
  E_CLASS(ePowerUpManager)
  E_HANDLER()

  enum eDeathType {
    DEATH_ENEMY = 0,
    DEATH_NORMAL = 1,
    DEATH_HURTGROUND = 2,
    DEATH_LAVA = 3,
    DEATH_WATER = 4,
    DEATH_PRECIPICE = 5,
    DEATH_BEAR = 6,
    DEATH_SNOWBOARD = 7,
  };
  // The debug key that makes every hero immortal.
  static constexpr int kImmortalKey = 'y';

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate* player) override;
  void restart() override;
  // Id 1 eats the given power-up (a replayed eat); others -1.
  int dispatch(int id, eObject* param) override;

  virtual int eatPowerUp(ePowerUp* powerUp);
  virtual int eatPowerUp(int) { return 0; }
  virtual void decreaseEnergy(int amount, bool sendHurt);
  virtual void notifyGuestAboutEnergyChange() {}
  virtual void setEnergyAndUpdateUI(int energy) { setEnergy(energy); }
  virtual int parseExtraType(eString) { return -1; }
  virtual void kill();

  int getEnergy();
  void setEnergy(int energy);
  // Capped at initialEnergyCount.
  void increaseEnergy(int n);
  void setImmortal(float frames);
  // Immortal, energy decrease disabled, or the debug key 'y' toggled.
  bool isImmortal() const;
  // "DEATH_ENEMY" ... "DEATH_PRECIPICE" (ground hurt is "DEATH_HURT_GROUND");
  // any other text, the constant's own name "DEATH_HURTGROUND" too, is
  // DEATH_NORMAL.
  static int parseDeathType(const eString& name);
  void setDieType(const eString& name) { deathType = parseDeathType(name); }
  // The blow's point and its sender: attack side 1 ("isBackAttack") when the
  // point lies on the forward side (0, -1, 0) of the actor, else 0.
  void setHurtPosition(const ePoint3& point, eObject* sender);
  // The actor whose "decrease_energy_position" reached the manager last
  // (the enemy that hurt the character); null when none or not a transform.
  eTransform* lastAttacker() const;

  // Appends an object not listed yet.
  void registerPushable(ePushableObject* object);
  // The last entry takes the removed one's place.
  void unregisterPushable(ePushableObject* object);
  void setPushPhysics(Gadget* physics) { pushPhysics = physics; }
  // The push physics accepts one of the registered objects.
  bool canPush();

  float initialEnergyCount = 100.0f;
  bool energyDecreaseDisabled = false;
  bool sendHurtButDoNotDecreaseEnergy = false;
  bool immortal = false;
  float immortalDuration = 0.0f;
  float immortalTimer = 0.0f;
  bool isStaticEnergy = false;
  int deathType = DEATH_NORMAL;
  int attackSide = 0;  // 0 front, 1 back
  ePoint3 lastHurtPosition{0, 0, 0};
  // Held until restart or end, so a freed enemy never leaves it dangling.
  eRef<eRefCounter> lastHurtSender;
  float throwDisabledTime = 0.0f;
  bool invisibleForEnemies = false;
  bool wasReincarnated = false;
  float periodShow = 1.5f, periodHide = 0.5f;
  float blinkSwitchTime = 0.0f;
  bool blinkHidden = false;
  bool unlimitedBoomerangs = false;
  bool enemyHurtDisabled = false;
  eArray<ePushableObject*> pushables;  // not owned
  Gadget* pushPhysics = nullptr;       // not owned
  int energyIndex = 24;

 private:
  void reincarnate();
  void blink(bool hidden);
};

extern u32 ePowerUpManager_ClassID;
