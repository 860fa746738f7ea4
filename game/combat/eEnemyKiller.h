// eEnemyKiller: the hero's current melee attack. The hero's attack states set
// the attack type, its strength and its active frame window, then call
// "startAttack"; on the next update the gadget announces the attack
// ("hero_starts_attack" with the type) to the actors the hero's collision
// sweep met that asked for attack messages, and keeps the attack clock. The
// rest of the combat code asks: is the hero attacking (types 1 to 10), is it
// the jump attack, is it blocking, is the clock inside the window.
//
//   state Kick { eEnemyKiller killer { attackType = 5; attackStrength = 2;
//                                      startFrame = 10; endFrame = 20; }
//                enter { killer.startAttack(); } }
//   if (killer->isAttacking() && killer->isInAttackTime()) ...
//
// The collision sweep empties the enemy list, buffer included, when it
// begins and hands it every actor it enters (addEnemy). Enemies write the
// hurt they gave (receivedHurtType), whether a hit was accepted and their own
// combat gadget (lastEnemy). Every hero carries one, beside its
// ePowerUpManager ("No ePowerUpManager." at begin otherwise).
#pragma once
#include "foundation/eArray.h"
#include "foundation/natives/Gadget.h"

class ePowerUpManager;
class eZubKiller;

class eEnemyKiller : public Gadget {
 public:
  E_CLASS(eEnemyKiller)
  E_HANDLER()

  enum eAttackType {
    NONE = 0,
    PUNCH,
    LEFT_HAND,
    RIGHT_HAND,
    LEFT_LEG,
    RIGHT_LEG,
    TAIL,
    LEG,
    JUMP,
    ROLL,
    INFINITY_ROLL,
    STEALTH,
    MONUMENT,
    BLOCK,
  };
  // receivedHurtType.
  enum { kFallBackHurt = 1, kSplashHurt = 2 };

  ~eEnemyKiller() override { enemies.empty(); }
  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  // Announces a started attack once, then advances the attack clock.
  void update(eAnimate* player) override;
  void restart() override { lastEnemy = nullptr; }

  // The clock from 0; types other than NONE and BLOCK are announced at the
  // next update, with enemyHit and notifyLeader cleared.
  void startAttack();
  int getAttackType() const { return attackType; }
  // An attack type from 1 to 10 (11 and 12 are stances, 13 blocking).
  bool isAttacking() const { return !isBlock() && attackType >= PUNCH && attackType <= INFINITY_ROLL; }
  bool isJumpAttacking() const { return attackType == JUMP; }
  bool isBlock() const { return attackType == BLOCK; }
  // Without a window (endFrame < 0) always; else startFrame - h <= the clock
  // <= endFrame + h, h half the scene's update step.
  bool isInAttackTime() const;
  bool isLastEnemyBlocking() const;
  void clearLastEnemy() { lastEnemy = nullptr; }
  void addEnemy(Actor* a) { enemies.add(a); }
  // Frees the buffer: count and capacity 0.
  void clearEnemies() { enemies.empty(); }

  int attackType = NONE;
  int attackStrength = 0;
  int receivedHurtType = 0;
  float startFrame = 0.0f;
  float endFrame = -1.0f;
  float attackTime = 0.0f;
  eArray<Actor*> enemies;          // not owned
  eZubKiller* lastEnemy = nullptr;  // not owned
  bool attackStarted = false;
  bool enemyHit = false;
  bool notifyLeader = false;
  ePowerUpManager* powerUpManager = nullptr;  // not owned
  // Read by enemy combat ("isSteeringEnabled") when the hero's steering is
  // disabled; the hero's pad and parent link reach it through
  // zubKillerHeroLink() (eZubKiller.h).
  bool canAttackLeader = false;
};

extern u32 eEnemyKiller_ClassID;
