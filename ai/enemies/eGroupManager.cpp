#include "ai/enemies/eGroupManager.h"

#include <cmath>
#include <iostream>

#include "ai/enemies/eGroupCtrl.h"
#include "app/eMPGame.h"
#include "foundation/console.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eGroupManager, Gadget, 0xfa9283);

eGroupManager theGroupManager;

int eGroupManager::handler(eObject* self, eMsg* msg) { return eObject::handler(self, msg); }

eGroupManager::eGroupManager() {
  setName(eString("theGroupManager"));
  if (this == &theGroupManager) mkRef();  // the static object is never freed
}

eGroupManager::~eGroupManager() {
  registeredActors.empty();
  spawners.empty();
}

void eGroupManager::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  clearHeroInfo();
}

void eGroupManager::end(Actor* a, State* s) {
  clearHeroInfo();
  semaphores.clear();
  spawners.empty();
  registeredActors.empty();
  Gadget::end(a, s);
}

void eGroupManager::restart() {
  for (int h = 0; h < kHeroes; ++h) {
    attackersAmount[h] = defaultAttackersAmount[h];
    attackersCount[h] = 0;
  }
  for (Semaphore& s : semaphores)
    for (bool& b : s.state) b = false;
  clearHeroInfo();
}

void eGroupManager::clearHeroInfo() {
  for (eGroupHeroInfo& info : heroInfo) info.clear();
}

// ---- Registered actors ----

void eGroupManager::registerActor(Actor* actor) {
  if (registeredActors.find(actor) < 0) registeredActors.add(actor);
}

bool eGroupManager::anyGet(const eString& statePath) {
  for (Actor* a : registeredActors)
    if (a->isInState(*statePath)) return true;
  return false;
}

bool eGroupManager::meGet(Actor* actor, const eString& statePath) { return actor->isInState(*statePath); }

// ---- Semaphores ----

eGroupManager::Semaphore* eGroupManager::findSemaphore(const eString& name) {
  for (Semaphore& s : semaphores)
    if (s.name.length() == name.length() && s.name == name) return &s;
  return nullptr;
}

void eGroupManager::setSemaphore(const eString& name, int hero, bool state) {
  if (hero == -1) {
    std::cout << "WARNING: no leader for setSemaphore( sn='" << *name << "', state=" << (state ? 1 : 0) << " )" << eendl;
    return;
  }
  if (!validHero(hero)) return;
  Semaphore* s = findSemaphore(name);
  if (!s) {
    semaphores.push_back(Semaphore{name, {}});
    semaphores.back().state[hero] = state;
    return;
  }
  if (name != kAttackSemaphore) {
    s->state[hero] = state;
    return;
  }
  if (state)
    ++attackersCount[hero];
  else if (attackersCount[hero] > 0)
    --attackersCount[hero];
  s->state[hero] = attackersCount[hero] >= attackersAmount[hero];
}

bool eGroupManager::getSemaphore(const eString& name, int hero) {
  if (hero == -1) return true;
  Semaphore* s = validHero(hero) ? findSemaphore(name) : nullptr;
  if (!s) errorf("Try to get semaphore %s state, but semaphore is not defined! (idx=%i)", *name, hero);
  return s->state[hero];
}

void eGroupManager::update_AttackSemaState(int hero) {
  if (!validHero(hero)) return;
  if (Semaphore* s = findSemaphore(eString(kAttackSemaphore)))
    s->state[hero] = attackersCount[hero] >= attackersAmount[hero];
}

void eGroupManager::setAttackersAmount(int hero, int n) {
  if (validHero(hero)) attackersAmount[hero] = n < 0 ? 1 : n;
}

void eGroupManager::restoreDefaultAttackersAmount(int hero) {
  if (validHero(hero)) attackersAmount[hero] = defaultAttackersAmount[hero];
}

// ---- Attackers ----

namespace {

Actor* heroActor(int hero) {
  return hero >= 0 && hero < theMPGame.getPlayerCount() ? theMPGame.getPlayer(hero) : nullptr;
}

float distance(const ePoint3& a, const ePoint3& b) { return (a - b).length(); }

}  // namespace

int eGroupManager::getPosInAttackersDistRank(eGroupCtrl* enemy, int hero) {
  Actor* h = heroActor(hero);
  if (!h || !enemy->actor) return 1;
  const ePoint3& at = h->getWorldSRP().position;
  const float d = distance(enemy->actor->getWorldSRP().position, at);
  int rank = 1;
  for (eGroupCtrl* other : heroInfo[hero].enemies)
    if (other != enemy && other->attacking && other->actor && distance(other->actor->getWorldSRP().position, at) <= d)
      ++rank;
  return rank;
}

void eGroupManager::checkEveryEnemyIsRedundantAttacker(int hero) {
  if (!validHero(hero)) return;
  // Copied: a script may drop its hold (and so change nothing here) at once.
  const eArray<eGroupCtrl*> enemies = heroInfo[hero].enemies;
  for (eGroupCtrl* e : enemies)
    if (e->attacking && e->actor && getPosInAttackersDistRank(e, hero) > attackersAmount[hero])
      sendv(e->actor, "setAttackSemaphoreF");
}

// ---- Assignment ----

void eGroupManager::unassignFromHero(int hero, eGroupCtrl* enemy) {
  if (validHero(hero)) heroInfo[hero].enemies.removeSwap(enemy);
}

void eGroupManager::reassignSingleEnemy(int to, int from) {
  Actor* target = heroActor(to);
  if (!target || !validHero(from)) return;
  const ePoint3& at = target->getLocalSRP().position;
  eGroupCtrl* pick = nullptr;
  float best = 3.37e38f;
  for (eGroupCtrl* e : heroInfo[from].enemies) {
    if (e->attacking || !e->actor) continue;
    const float d = distance(e->actor->getLocalSRP().position, at);
    if (d < best) {
      best = d;
      pick = e;
    }
  }
  if (!pick) return;
  heroInfo[from].enemies.removeSwap(pick);
  heroInfo[to].enemies.add(pick);
  pick->enemyReassignedTo(to);
}

void eGroupManager::updateLocations() {
  const int players = theMPGame.getPlayerCount();
  for (int i = 0; i < players && i < kHeroes; ++i) {
    Actor* hero = theMPGame.getPlayer(i);
    eGroupHeroInfo& info = heroInfo[i];
    eNaviInfo now;
    if (hero && hero->hasFlags(eNode::kEnabled)) {
      bool onGround = false;
      now = theNaviWorld.testGround(onGround, hero->getWorldSRP().position, false);
      if (now.mesh != info.location.mesh) {
        info.enemies.empty();
        info.factories.empty();
      } else {
        updateHeroEFactories(i);
      }
    } else {
      info.enemies.empty();
      info.factories.empty();
    }
    info.location = now;
  }
}

// Only the heroes of players take part: the infos above the player count hold
// no hero, and two of them without a mesh would otherwise form a group that
// enemies are handed to.
void eGroupManager::balanceGroups() {
  const int heroes = theMPGame.getPlayerCount() < kHeroes ? theMPGame.getPlayerCount() : kHeroes;
  bool done[kHeroes] = {};
  auto sameMesh = [this](int a, int b) { return heroInfo[a].location.mesh == heroInfo[b].location.mesh; };
  auto n = [this](int a, int b) { return getEnemiesNumberFromCommonEF(a, b); };
  for (int i = 0; i < heroes; ++i) {
    if (done[i]) continue;
    // The group's total: hero i's own share (towards its first partner) and
    // every partner's share towards i; for two heroes n(i, j) + n(j, i).
    int count = 1, total = 0;
    for (int j = i + 1; j < heroes; ++j) {
      if (!sameMesh(i, j) || n(i, j) < 0) continue;
      if (count == 1) total = n(i, j);
      ++count;
      total += n(j, i);
      done[j] = true;
    }
    if (count == 1) continue;
    for (int k = i; k < heroes; ++k) {
      if (!sameMesh(i, k) || n(k, i) < (total + 1) / count + 1) continue;
      int receiver = -1;
      for (int l = 0; l < heroes; ++l) {
        if (!sameMesh(i, l) || n(l, k) < 0) continue;
        if (receiver < 0 || n(l, k) < n(receiver, l)) receiver = l;
      }
      if (receiver >= 0) reassignSingleEnemy(receiver, k);
    }
  }
}

void eGroupManager::reassignEnemies() {
  updateLocations();
  balanceGroups();
}

void eGroupManager::preUpdate() {
  if (!theMPGame.isMPClient()) reassignEnemies();
}

int eGroupManager::chooseHeroFor(eGroupCtrl* enemy) {
  const int players = theMPGame.getPlayerCount() < kHeroes ? theMPGame.getPlayerCount() : kHeroes;
  // The heroes' locations first: an enemy listed now stays listed at the
  // next substep's location update.
  updateLocations();
  if (players == 1) return heroActor(0) ? 0 : -1;
  if (!enemy->actor) return -1;
  const ePoint3& at = enemy->actor->getWorldSRP().position;
  bool onGround = false;
  eNaviMesh* mine = theNaviWorld.testGround(onGround, at, false).mesh;
  int onMesh = -1, any = -1;
  float onMeshBest = 0.0f, anyBest = 0.0f;
  for (int h = 0; h < players; ++h) {
    Actor* hero = heroActor(h);
    if (!hero) continue;
    const float d = distance(hero->getWorldSRP().position, at);
    if (any < 0 || d < anyBest) any = h, anyBest = d;
    if (heroInfo[h].location.mesh == mine && (onMesh < 0 || d < onMeshBest)) onMesh = h, onMeshBest = d;
  }
  return onMesh >= 0 ? onMesh : any;
}

bool eGroupManager::assignNewEnemy(eGroupCtrl* enemy) {
  const int hero = chooseHeroFor(enemy);
  if (hero < 0) return false;
  if (heroInfo[hero].enemies.find(enemy) < 0) heroInfo[hero].enemies.add(enemy);
  enemy->enemyReassignedTo(hero);
  addSpawner(enemy->throwerActor);
  return true;
}

void eGroupManager::addSpawner(Actor* spawner) {
  if (spawner && spawners.find(spawner) < 0) spawners.add(spawner);
}

// ---- Spawners ----

int eGroupManager::getEnemiesNumberFromEF(int hero, Actor* spawner) {
  if (!validHero(hero)) return 0;
  if (!spawner) return heroInfo[hero].enemies.length();
  int n = 0;
  for (eGroupCtrl* e : heroInfo[hero].enemies) n += e->throwerActor == spawner;
  return n;
}

int eGroupManager::getEnemiesNumberFromCommonEF(int a, int b) {
  if (spawners.isEmpty()) return heroInfo[a].enemies.length();
  int n = -1;
  for (Actor* s : heroInfo[a].factories) {
    if (heroInfo[b].factories.find(s) < 0) continue;
    if (n < 0) n = 0;
    n += getEnemiesNumberFromEF(a, s);
  }
  return n;
}

bool eGroupManager::isHeroInsideBox(int hero, Actor* spawner) {
  if (!spawner) return true;
  Actor* h = heroActor(hero);
  if (!h || spawner->cells.length() < 8) return true;
  const ePoint3 size(spawner->cells[5].f, spawner->cells[6].f, spawner->cells[7].f);
  if (size.x <= 0.0f || size.y <= 0.0f) return true;
  const eSRP& box = spawner->getLocalSRP();
  const ePoint3 p = box.rotation.inverse() * (h->getWorldSRP().position - box.position);
  return std::fabs(p.x) <= 0.5f * size.x && std::fabs(p.y) <= 0.5f * size.y && std::fabs(p.z) <= 0.5f * size.z;
}

void eGroupManager::updateHeroEFactories(int hero) {
  eGroupHeroInfo& info = heroInfo[hero];
  for (Actor* s : info.factories) {
    if (isHeroInsideBox(hero, s)) continue;
    for (int i = info.enemies.length() - 1; i >= 0; --i)
      if (info.enemies[i]->throwerActor == s) info.enemies.removeSwap(info.enemies[i]);
  }
  info.factories.empty();
  for (Actor* s : spawners)
    if (isHeroInsideBox(hero, s)) info.factories.add(s);
}
