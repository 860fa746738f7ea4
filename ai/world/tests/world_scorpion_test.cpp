// eScorpionAttack: the class-wide list, the flock terms, targets, rate and
// home point, facing.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/world/eScorpionAttack.h"
#include "ai/world/tests/worldKit.h"
#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "game/levels/tests/levelKit.h"

namespace {

using worldKit::place;
using worldKit::scripted;

constexpr float kSwarmEps = 1e-4f;

struct Swarm : testing::Test {
  eRef<Script> script = worldKit::scriptOf("Skorpion");
  std::vector<eRef<Actor>> actors;
  std::vector<eRef<eScorpionAttack>> legs;
  eRef<Actor> thrower = scripted("thrower", script);
  eRef<Actor> owner = scripted("owner", script);

  Swarm() {
    eScorpionAttack::scorpionsOnScene.empty();
    theMPGame.detachAllPlayers();
    thrower->owner = owner;
    place(owner, {0, 0, 0});
  }
  ~Swarm() override {
    legs.clear();
    theMPGame.detachAllPlayers();
    eScorpionAttack::scorpionsOnScene.empty();
  }
  eScorpionAttack* scorpion(const ePoint3& at, bool eagle = true) {
    eRef<Actor> a = scripted("s", script);
    place(a, at);
    eRef<eScorpionAttack> g = new eScorpionAttack;
    g->begin(a, nullptr);
    if (eagle) a->sendr(a, "eagle", thrower);
    actors.push_back(a);
    legs.push_back(g);
    return g;
  }
  Actor* player(const ePoint3& at) {
    eRef<Actor> p = scripted("p", script);
    place(p, at);
    actors.push_back(p);
    theMPGame.attachPlayer(p, nullptr);
    return p;
  }
};

TEST_F(Swarm, TheListAndTheFlockTerms) {
  eScorpionAttack* a = scorpion({0, 0, 0});
  EXPECT_EQ(a->_owner, owner.get()) << "the owner of the actor \"eagle\" names";
  a->start();
  ePoint3 sep, coh, ali;
  a->flockTerms(sep, coh, ali);
  EXPECT_EQ(sep, ePoint3(0, 0, 0)) << "alone: no flock terms";

  eScorpionAttack* b = scorpion({0.5f, 0, 0});
  b->start();
  a->flockTerms(sep, coh, ali);
  EXPECT_NEAR(sep.x, -0.5f, kSwarmEps) << "below 1 unit the raw difference";
  EXPECT_NEAR(coh.x, 1.0f, kSwarmEps);

  eScorpionAttack* c = scorpion({0, 0, 0});
  c->start();
  c->flockTerms(sep, coh, ali);
  EXPECT_NEAR(sep.x, -0.5f, kSwarmEps) << "the one on the same spot adds nothing";

  a->start();  // listed twice
  ASSERT_EQ(eScorpionAttack::scorpionsOnScene.length(), 4);
  a->flockTerms(sep, coh, ali);
  EXPECT_NEAR(sep.x, -0.5f, kSwarmEps) << "its own loop skips both entries";
  c->flockTerms(sep, coh, ali);
  EXPECT_NEAR(coh.length(), 1.0f, 1e-3f) << "only the direction of the cohesion counts";
  a->stop();
  ASSERT_EQ(eScorpionAttack::scorpionsOnScene.length(), 3);
  EXPECT_EQ(eScorpionAttack::scorpionsOnScene[2], a->actor) << "one stop removes the first entry";

  // Ending changes nothing: only "stop" and restart take it out. A
  // destroyed one leaves the list entirely.
  a->start();
  a->end(a->actor, nullptr);
  EXPECT_GE(eScorpionAttack::scorpionsOnScene.find(actors[0]), 0);
  EXPECT_TRUE(a->_running);
  legs[0] = nullptr;
  EXPECT_EQ(eScorpionAttack::scorpionsOnScene.find(actors[0]), -1) << "destroyed after its end";
  legs[1] = nullptr;
  EXPECT_EQ(eScorpionAttack::scorpionsOnScene.find(actors[1]), -1);
  c->restart();
  EXPECT_EQ(eScorpionAttack::scorpionsOnScene.length(), 0);
}

TEST_F(Swarm, TargetsWithinTheLimits) {
  eScorpionAttack* s = scorpion({0, 0, 0});
  const struct {
    const char* name;
    ePoint3 at;
    bool found;
  } cases[] = {
      {"near", {0, 1000, 0}, true},
      {"1500 away", {0, 1500, 0}, false},
      {"400 above", {0, 100, 400}, false},
      {"399 above", {0, 100, 399}, true},
  };
  for (const auto& c : cases) {
    theMPGame.detachAllPlayers();
    player(c.at);
    ePoint3 t;
    EXPECT_EQ(s->findTarget(t), c.found) << c.name;
  }
  theMPGame.detachAllPlayers();
  theMPGame.attachPlayer(owner, nullptr);
  ePoint3 t;
  EXPECT_FALSE(s->findTarget(t)) << "never the owner";
}

TEST_F(Swarm, StartWithoutAnOwnerRunsAlongItsOwnForwardAxis) {
  eScorpionAttack* s = scorpion({0, 0, 0}, false);
  place(s->actor, {0, 0, 0}, eQuat(eAxisAngle(ePoint3(0, 0, 1), 16384, true)));
  player({0, 5000, 0});
  s->start();
  EXPECT_EQ(s->_owner, nullptr);
  EXPECT_NEAR((s->_direction - s->actor->getWorldSRP().rotation * ePoint3(0, -1, 0)).length(), 0, kSwarmEps);
  EXPECT_EQ(s->_rate, 0.5f);
  EXPECT_TRUE(s->_isTarget);
}

TEST_F(Swarm, RateRisesWithATargetAndTheHomePointFollowsIt) {
  eScorpionAttack* s = scorpion({0, 0, 0});
  Actor* p = player({0, -1000, 0});
  s->start();
  for (int n = 1; n <= 40; ++n) {
    s->update(nullptr);
    EXPECT_NEAR(s->_rate, std::min(1.0f, 0.5f * std::pow(1.02f, static_cast<float>(n))), 1e-4f) << n;
    place(s->actor, s->actor->getLocalSRP().position, s->actor->getLocalSRP().rotation);
  }
  ASSERT_EQ(s->_rate, 1.0f);
  p->setFlags(eNode::kEnabled, false);
  s->update(nullptr);
  EXPECT_FALSE(s->_isTarget);
  EXPECT_NEAR((s->_homePoint - s->actor->getLocalSRP().position).length(), 0, kSwarmEps) << "at rate 1: on the scorpion";

  eScorpionAttack* slow = scorpion({500, 0, 0});
  slow->start();  // no target: rate 0.5
  slow->_isTarget = true;
  slow->update(nullptr);
  EXPECT_NEAR((slow->_homePoint - slow->actor->getLocalSRP().position).length(), 32, 1e-3f) << "at 0.5: 32 behind";
}

TEST_F(Swarm, HurtingGroundRaisesDieOnEveryUpdateUntilStopped) {
  levelKit::Level level;
  const ePoint3 at = levelKit::at(levelKit::kHurt, -100, -100, -2);
  eScorpionAttack* s = scorpion(at);
  level.scene->attachChild(s->actor, -1);
  new eALBox(s->actor, eBox3(at - ePoint3(100, 100, 100), at + ePoint3(100, 100, 200)));
  s->start();
  const auto dies = [] {
    int n = 0;
    for (size_t at = 0; (at = worldKit::journal().find("s:die", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  worldKit::Journal j;
  for (int u = 0; u < 3; ++u) s->update(nullptr);
  EXPECT_EQ(dies(), 3) << j.text();
  s->stop();
  s->update(nullptr);
  EXPECT_EQ(dies(), 3) << "a stopped scorpion does nothing";
  s->actor->detach();
}

TEST(ScorpionFacing, VerticalDirectionsTurnByYawOnly) {
  const eQuat up = scorpionFacing({0, 0, 1}), down = scorpionFacing({0, 0, -1});
  for (const eQuat& q : {up, down}) {
    EXPECT_NEAR(q.x, 0, kSwarmEps);
    EXPECT_NEAR(q.y, 0, kSwarmEps);
  }
  const eQuat level = scorpionFacing({1, 0, 0});
  EXPECT_NEAR((level * ePoint3(0, -1, 0) - ePoint3(1, 0, 0)).length(), 0, 1e-3f) << "forward along the direction";
}

}  // namespace
