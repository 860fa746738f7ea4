// The arena on the virtual clock: two heroes, the first with the magnet, a
// swarm of scorpions thrown by the first. The same frames give the same
// positions, energies and events on every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ai/world/eMagnet.h"
#include "ai/world/eScorpionAttack.h"
#include "ai/world/tests/worldKit.h"
#include "app/eMPGame.h"
#include "engine/anim/eAnimate.h"
#include "game/multiplayer/ePowerUpManagerMP.h"

namespace {

using worldKit::place;
using worldKit::scripted;

float theArenaEnergy[2] = {};

// One run of `frames` frames: the trace of every fifth frame.
std::string arenaRun(int frames) {
  eRef<eScene> scene = new eScene;
  eScene* before = eScene::current();
  scene->setAsCurrent();
  eRef<Script> heroScript = worldKit::scriptOf("Hero"), swarmScript = worldKit::scriptOf("Skorpion");
  eRef<Actor> heroes[2] = {scripted("hero1", heroScript, scene), scripted("hero2", heroScript, scene)};
  place(heroes[0], {0, 0, 0});
  place(heroes[1], {40, -400, 0});
  theMPGame.detachAllPlayers();
  eRef<ePowerUpManagerMP> mgrs[2];
  eRef<eMagnet> magnet = new eMagnet;
  for (int i = 0; i < 2; ++i) {
    theMPGame.attachPlayer(heroes[i], nullptr);
    mgrs[i] = new ePowerUpManagerMP;
    mgrs[i]->actor = heroes[i];
    magnet->powerUpMgr[i] = mgrs[i];
    theArenaEnergy[i] = 100;
  }
  mgrs[0]->magnetActive = true;
  magnet->actor = heroes[0];
  magnet->ownerPlayer = 0;
  const ePowerUpHudLink kept = powerUpHudLink();
  ePowerUpHudLink hud = kept;
  hud.getCount = [](int, Actor* a) { return theArenaEnergy[a == theMPGame.getPlayer(1) ? 1 : 0]; };
  setPowerUpHudLink(hud);

  // The swarm: thrown by hero1 (its owner), running toward hero2.
  eRef<Actor> thrower = scripted("thrower", swarmScript, scene);
  thrower->owner = heroes[0];
  eScorpionAttack::scorpionsOnScene.empty();
  std::vector<eRef<Actor>> bodies;
  std::vector<eRef<eScorpionAttack>> swarm;
  for (int i = 0; i < 5; ++i) {
    eRef<Actor> s = scripted("s", swarmScript, scene);
    place(s, {-100.0f + 50.0f * float(i), 100, 0});
    eRef<eScorpionAttack> g = new eScorpionAttack;
    g->begin(s, nullptr);
    s->sendr(s, "eagle", thrower);
    g->start();
    bodies.push_back(s);
    swarm.push_back(g);
  }

  worldKit::Journal journal;
  eAnimate step;
  std::string trace;
  for (int f = 1; f <= frames; ++f) {
    magnet->update(&step);
    for (auto& g : swarm) g->update(nullptr);
    for (auto& s : bodies) place(s, s->getLocalSRP().position, s->getLocalSRP().rotation);
    // The scripts' answer to a drain: hero2 loses 5 energy per drain.
    int drains = 0;
    for (size_t at = 0; (at = journal.text().find("hero2:magnetTakeEnergy", at)) != std::string::npos; ++at) ++drains;
    theArenaEnergy[1] = 100.0f - 5.0f * float(drains);
    if (f % 5 == 0) {
      char line[160];
      const ePoint3 p = bodies[0]->getLocalSRP().position;
      std::snprintf(line, sizeof line, "%d: s0 (%.3f %.3f) rate %.4f energy %.0f events %zu\n", f, p.x, p.y,
                    swarm[0]->_rate, theArenaEnergy[1], journal.text().size());
      trace += line;
    }
  }
  swarm.clear();
  setPowerUpHudLink(kept);
  theMPGame.detachAllPlayers();
  eScorpionAttack::scorpionsOnScene.empty();
  scene->discard();
  if (before) before->setAsCurrent();
  return trace;
}

TEST(Arena, TheSameFramesGiveTheSameWorld) {
  const std::string first = arenaRun(60), second = arenaRun(60);
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("60: "), std::string::npos);
  // The swarm heads for hero2 (down the -y axis), never for its owner.
  float x = 0, y = 0;
  ASSERT_EQ(std::sscanf(first.c_str() + first.rfind("60: "), "60: s0 (%f %f)", &x, &y), 2);
  EXPECT_LT(y, 0.0f);
  EXPECT_EQ(first.find("energy 100"), std::string::npos) << "the magnet drains hero2 from the first frame:\n" << first;
  EXPECT_NE(first.find("energy 40 "), std::string::npos) << "one drain every five frames: 12 in 60\n" << first;
}

}  // namespace
