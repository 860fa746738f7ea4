// eZubKiller: an enemy's melee combat, both ways. A hero who touches the enemy
// while not attacking is hurt (combatResolver: the hero's hurt type, then
// "death_type", "decrease_energy_position" and "decrease_energy" to its
// power-up manager, and "hit" on the enemy). A hero's blow that reaches the
// enemy ("attacked_by_derid" from the hero's attack sphere) is accepted from
// the front, or from any side for tail and jump attacks or with
// skipSideCheck, and raises "anyAttack" and the event of its type. An attack
// a hero starts nearby ("hero_starts_attack" from its eEnemyKiller) raises
// "startingAnyAttack" and the starting event of its type. Statuses answer the
// enemy's script about the heroes (attacking, anticipating, dead, linked ...).
//
//   state root { gadget eZubKiller zub { energyDecrease = 2; groupCtrl = group; } }
//   on anyAttack { if (zub.getAttackStrength() > 1) ... }
//   if (zub.isAttacking) ...       // the hero the group controller assigned
//
// It holds the eEnemyKiller of every player's hero from begin on (all heroes
// carry their gadgets in the same order: the index found on the first serves
// the others). STEALTH and MONUMENT never raise "anyAttack" nor
// "startingAnyAttack". "breakZubAttack" is declared but not implemented:
// the message stops the program, the status is undefined.
#pragma once
#include "foundation/eLinkTable.h"
#include "foundation/natives/Gadget.h"

class eEnemyKiller;

// What enemy combat asks of the enemies' group controller (owner: ai).
struct eZubKillerGroupLink {
  // The hero index the controller assigned, -1 for none.
  int (*assignedHero)(Gadget* groupCtrl) = [](Gadget*) { return 0; };
};
const eZubKillerGroupLink& zubKillerGroupLink();
void setZubKillerGroupLink(const eZubKillerGroupLink& link);
E_LINK_TABLE(eZubKillerGroupLink, zubKillerGroupLink, setZubKillerGroupLink, E_SLOT(assignedHero));

// What enemy combat asks of the hero's own gadgets (owner: game/hero).
struct eZubKillerHeroLink {
  // True when the hero has no pad gadget or its steering is not disabled.
  bool (*isSteeringEnabled)(Actor* hero) = [](Actor*) { return true; };
  // The actor the hero is linked to (its parent link), or null.
  Actor* (*linkedParent)(Actor* hero) = [](Actor*) -> Actor* { return nullptr; };
};
const eZubKillerHeroLink& zubKillerHeroLink();
void setZubKillerHeroLink(const eZubKillerHeroLink& link);
E_LINK_TABLE(eZubKillerHeroLink, zubKillerHeroLink, setZubKillerHeroLink,
             E_SLOT(isSteeringEnabled),
             E_SLOT(linkedParent));

class eZubKiller : public Gadget {
 public:
  E_CLASS(eZubKiller)
  E_HANDLER()
  static constexpr int kPlayers = 4;
  enum { Hurt_FALLBACK = 1, Hurt_SPLASH = 2 };

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void restart() override;

  // Hurts a hero who touched the enemy (see the header).
  virtual void combatResolver(Actor* hero);
  // A blow of the type by player p's hero: accepted or rejected by side.
  virtual void checkIfZubHit(int type, int p);

  int getAttackStrength() { return attackStrength; }
  void printAttackInfo(const eString& label);
  // The hero whose attacks "isAttacking" and "isAnticipating" read: the group
  // controller's assigned hero, else player 0's; null for none.
  eEnemyKiller* assignedKiller();

  float energyDecrease = 1.0f;
  bool canHurt = true;
  bool forceHurt = false;
  bool skipSideCheck = false;
  int hurtType = Hurt_FALLBACK;
  bool allowLeaderContactsOnly = false;
  bool notifyEnemyContactToLeader = false;
  Actor* lastAttacker = nullptr;  // not owned
  int attackStrength = 0;
  eEnemyKiller* heroKillers[kPlayers] = {};  // not owned
  Gadget* groupCtrl = nullptr;               // the enemy's eGroupCtrl; not owned
  bool isBlocking = false;

 private:
  static int onHeroStartsAttack(eObject* self, eMsg* msg);
  static int onAttacked(eObject* self, eMsg* msg);
  static int onTouch(eObject* self, eMsg* msg);
  // Some player's hero answers the question.
  template <class Pred>
  bool anyHero(Pred pred) const;
};

extern u32 eZubKiller_ClassID;
