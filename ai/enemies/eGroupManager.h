// eGroupManager: the enemies of a level against the heroes of up to four
// players. There is one, the global gadget theGroupManager in the static pool;
// scripts reach it only through each enemy's eGroupCtrl.
//
// Per hero (a player index of theMPGame, 0 to 3; -1 means none) it keeps the
// enemies assigned to it, the enemy spawners whose box holds it and the
// navigation location under it. Named semaphores hold one state per hero; the
// attack semaphore "atak" counts the enemies attacking a hero and reads true
// once the hero's attack slots (its attackers amount) are full.
//
//   gm.setSemaphore("atak", 0, false);   // defines the entry (count untouched)
//   gm.setSemaphore("atak", 0, true);    // an enemy takes a slot: count 1
//   if (gm.getSemaphore("atak", 0)) ...  // full with the default amount of 1
//   gm.preUpdate();                      // each update substep: balance heroes
//
// How enemies enter the lists: an eGroupCtrl that begins is assigned
// (assignNewEnemy) to the nearest hero standing on its own navigation mesh,
// ties to the lower index; with no hero on its mesh to the nearest hero; in
// a one-player game to hero 0; with no hero yet, at its first update that
// finds one. Its end unassigns it. An enemy's thrower actor (the spawner
// that threw it; a pool's enemy joins before its throw and names it after)
// enters the spawner list once. After that only reassignSingleEnemy moves
// enemies, one per overloaded hero per substep, towards a companion on the
// same mesh.
//
// Invariant: an enemy listed under hero h has hero index h. Emptying a hero's
// list (it left its mesh, was disabled, left a spawner's box) leaves the
// enemies' own hero indexes as they were.
#pragma once
#include <vector>

#include "ai/navigation/eNaviWorld.h"
#include "foundation/eArray.h"
#include "foundation/natives/Gadget.h"

class eGroupCtrl;

struct eGroupHeroInfo {
  eGroupHeroInfo() = default;
  ~eGroupHeroInfo() { clear(); }
  eGroupHeroInfo(const eGroupHeroInfo&) = delete;
  eGroupHeroInfo& operator=(const eGroupHeroInfo&) = delete;
  // Both lists freed, no location.
  void clear() {
    enemies.empty();
    factories.empty();
    location = eNaviInfo();
  }

  eArray<eGroupCtrl*> enemies;  // unordered; not owned
  eArray<Actor*> factories;     // spawners whose box holds the hero; not owned
  eNaviInfo location;           // mesh null, triangle -1 while the hero is not enabled
};

class eGroupManager : public Gadget {
 public:
  E_CLASS(eGroupManager)
  E_HANDLER()
  static constexpr int kHeroes = 4;
  static constexpr const char* kAttackSemaphore = "atak";
  static constexpr int kDefaultAttackers[kHeroes] = {1, 2, 1, 1};

  eGroupManager();
  ~eGroupManager() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;

  void registerActor(Actor* actor);
  bool anyGet(const eString& statePath);
  bool meGet(Actor* actor, const eString& statePath);

  void setSemaphore(const eString& name, int hero, bool state);
  // True for hero -1; fatal for a name without an entry.
  bool getSemaphore(const eString& name, int hero);
  void update_AttackSemaState(int hero);
  void setAttackersAmount(int hero, int n);
  void restoreDefaultAttackersAmount(int hero);
  int getPosInAttackersDistRank(eGroupCtrl* enemy, int hero);
  void checkEveryEnemyIsRedundantAttacker(int hero);

  void unassignFromHero(int hero, eGroupCtrl* enemy);
  void reassignSingleEnemy(int to, int from);
  void reassignEnemies();
  void preUpdate();
  // The hero an enemy that begins (or updates unassigned) goes to, as the
  // header says; -1 while no player has a hero.
  int chooseHeroFor(eGroupCtrl* enemy);
  // Lists the enemy under the hero chosen for it and tells it; its thrower
  // actor joins the spawners. False while there is no hero yet.
  bool assignNewEnemy(eGroupCtrl* enemy);
  // Lists the spawner once; nothing for null.
  void addSpawner(Actor* spawner);

  bool isHeroInsideBox(int hero, Actor* spawner);
  void updateHeroEFactories(int hero);
  int getEnemiesNumberFromEF(int hero, Actor* spawner);
  int getEnemiesNumberFromCommonEF(int a, int b);
  void clearHeroInfo();

  struct Semaphore {
    eString name;
    bool state[kHeroes] = {};
  };
  Semaphore* findSemaphore(const eString& name);

  eArray<Actor*> registeredActors;  // not owned
  eArray<Actor*> spawners;          // not owned
  eGroupHeroInfo heroInfo[kHeroes];
  std::vector<Semaphore> semaphores;  // in order of first definition
  int attackersCount[kHeroes] = {};
  int attackersAmount[kHeroes] = {};
  int defaultAttackersAmount[kHeroes] = {1, 2, 1, 1};

 private:
  // Steps 5 and 6 of the balancing: the heroes' locations, then the groups.
  void updateLocations();
  void balanceGroups();
  static bool validHero(int hero) { return hero >= 0 && hero < kHeroes; }
};

extern u32 eGroupManager_ClassID;
extern eGroupManager theGroupManager;
