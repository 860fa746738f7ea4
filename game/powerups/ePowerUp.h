// ePowerUp: the gadget of a collectable. When a player's hero touches its
// actor, that hero's ePowerUpManager eats it: the HUD count of `type` grows
// by incrementCount, and the power-up raises "eaten" on its own actor (its
// script hides or removes it). A power-up whose count no HUD item shows is
// never eaten. With denyEatToBrundo the second player (index 1) may not eat
// it: its touch raises "forbidden" instead.
//
//   actor Gem { state root { gadget ePowerUp powerUp { type = 3; incrementCount = 1; }
//                            when (eaten) { hide(); } } }
//
// "forceEat" (the application's hero) and "forceEatByActor" (a player's
// hero) eat it without a touch. On a network client touches do nothing: the
// server's eat is replayed to the eating manager (dispatch id 1).
#pragma once
#include "foundation/natives/Gadget.h"

class ePowerUpManager;

class ePowerUp : public Gadget {
 public:
  E_CLASS(ePowerUp)
  E_HANDLER()
  static constexpr int kPlayers = 4;
  static int _BeginCount;  // power-ups begun

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void restart() override;

  // The player actor touched the power-up.
  void touchedBy(Actor* toucher);
  // The player's hero eats it, as a touch would but without the checks;
  // true when eaten ("eaten" raised).
  bool eatBy(Actor* player);
  // The actor that ate it last, else the application's hero.
  Actor* getTargetActor() const;

  int type = -1;
  int incrementCount = 1;
  ePowerUpManager* managers[kPlayers] = {};  // not owned; by viewport index
  int cost = 0;
  bool canCollideOthers = false;
  Actor* target = nullptr;  // not owned
  bool denyEatToBrundo = false;
};

extern u32 ePowerUp_ClassID;
