// eEnemyKiller: the hero's attack gadget as the character physics sees it.
// The hero's attack states set "attackType"; the collision sweep asks whether
// the hero attacks (isAttacking), whether it is the jump attack
// (isJumpAttacking), and hands it every actor the sweep enters (addEnemy).
// The sweep empties the list, buffer included, when it begins, so a sweep
// that meets no actor allocates nothing.
//
//   state Attack { eEnemyKiller killer { attackType = 8; } }   // JUMP
//   if (killer->isJumpAttacking()) ...
//
// Only what the character physics needs is here; the attack clock, windows,
// strength and the enemies' replies belong to the combat code.
#pragma once
#include "foundation/eArray.h"
#include "foundation/natives/Gadget.h"

class eEnemyKiller : public Gadget {
 public:
  E_CLASS(eEnemyKiller)
  E_HANDLER()

  enum eAttackType { NONE = 0, JUMP = 8, INFINITY_ROLL = 10, BLOCK = 13 };

  ~eEnemyKiller() override { enemies.empty(); }
  void restart() override { enemies.empty(); }

  // An attack type from 1 to 10 (11 and up are stances, 13 blocking).
  bool isAttacking() const { return attackType >= 1 && attackType <= INFINITY_ROLL; }
  bool isJumpAttacking() const { return attackType == JUMP; }
  void addEnemy(Actor* a) { enemies.add(a); }
  // Frees the buffer: count and capacity 0.
  void clearEnemies() { enemies.empty(); }

  int attackType = NONE;
  eArray<Actor*> enemies;  // not owned
};

extern u32 eEnemyKiller_ClassID;
