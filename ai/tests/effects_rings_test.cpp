// The water circles: the ring sets' spawn rate, growth and fade, the shared
// pool of five slots (taken by splashes, given back when the rings die,
// built by the first gadget and torn down by the last), and the splash
// volume.
#include <gtest/gtest.h>

#include "ai/effects/eWaterCircles.h"
#include "engine/render/eEnvironment.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/eFactory.h"
#include "fx/effects/tests/effectKit.h"
#include "fx/particles/eParticleEmiter.h"
#include "script/runtime/GameLink.h"
#include "sound/eSoundDevice.h"

namespace {

Actor* theWader = nullptr;

struct Rings : testing::Test {
  void SetUp() override {
    kept = scriptGameLink();
    ScriptGameLink game = kept;
    game.getHero = [] { return theWader; };
    setScriptGameLink(game);
    theWader = stage.actor;
    sound = eSoundDevice::isNoSound;
    eSoundDevice::isNoSound = true;  // the splash sample is noted, not loaded
    eTriMesh* ring = new eTriMesh;
    ring->setName("ring");
    theFactory.addExternal(eWaterCircles::kRing, ring, loadFxObjectProxy);
    theFactory.addExternal(eWaterCircles::kSplashParticle, new ePointEmiter, loadArchive);
    theFactory.addExternal("water_splash.ar", new eTransform, loadFxObjectProxy);
    feet = new eTransform;
    feet->setName("feet");
    stage.actor->attachChild(feet, -1);
  }
  void TearDown() override {
    for (eRef<eWaterCircles>& g : gadgets) g->end(stage.actor, nullptr);
    gadgets.clear();
    theFactory.purge();
    setScriptGameLink(kept);
    theWader = nullptr;
    eSoundDevice::isNoSound = sound;
  }
  eWaterCircles* add(int circles = 32) {
    eRef<eWaterCircles> g = new eWaterCircles;
    g->boneName = "feet";
    g->numCircles = circles;
    g->waterSplashName = "water_splash.ar";
    g->begin(stage.actor, nullptr);
    g->restart();
    gadgets.push_back(g);
    return g.get();
  }
  effectKit::Stage stage;
  ScriptGameLink kept;
  bool sound = false;
  eTransform* feet = nullptr;
  std::vector<eRef<eWaterCircles>> gadgets;
};

TEST_F(Rings, TrailRingsSpawnEverySecondUpdateMovingAndEveryFifthStanding) {
  eWaterCircles* g = add();
  g->sendv(g, "splash");
  ASSERT_EQ(g->slot, 4) << "the last free slot";
  g->sendv(g, "on");
  const struct {
    float step;
    int every;
  } cases[] = {{10, 2}, {0, 5}};
  float time = 0;
  for (const auto& c : cases) {
    eWaterCircle& trail = eWaterCircles::circles[g->slot];
    std::string spawned;
    for (int u = 0; u < 10; ++u) {
      const eSRP srp(eQuat(0, 0, 0, 1), ePoint3(c.step * time, 0, 0), 1.0f);
      feet->setWorldSRP(srp);
      const int before = trail.freeRings.length();
      g->advance(++time, 1.0f);
      spawned += trail.freeRings.length() < before ? 'x' : '.';
    }
    std::string expected;
    for (int u = 0; u < 10; ++u) expected += (u + 1) % c.every == 0 ? 'x' : '.';
    EXPECT_EQ(spawned, expected) << "every " << c.every;
  }
}

TEST_F(Rings, ARingGrowsTurnsAndFadesOverItsLife) {
  eWaterCircle set;
  eRef<eGroup> parent = new eGroup;
  set.init(eWaterCircles::kRing, 2, parent);
  ASSERT_EQ(set.rings.length(), 3);
  EXPECT_EQ(parent->numChildren(), 3);
  set.reset(0);
  set.update(2, 0, {10, 20, 0}, eQuat(0, 0, 0, 1), true);
  const int r = set.activeRings[0];
  eTransform* ring = set.rings[r];
  EXPECT_EQ(ring->getLocalSRP().position, ePoint3(10, 20, 0));
  const struct {
    float age, scale, alpha;
    bool live;
  } steps[] = {{0, 0.5f, 1.0f, true}, {15, 1.75f, 1.0f, true}, {22.5f, 2.375f, 0.5f, true}, {30.5f, 0, 0, false}};
  float age = 0;
  for (const auto& s : steps) {
    set.update(2, s.age - age, {}, eQuat(0, 0, 0, 1), false);
    age = s.age;
    EXPECT_EQ(set.activeRings.length(), s.live ? 1 : 0) << s.age;
    if (!s.live) {
      EXPECT_EQ(ring->getLocalSRP().scale, 0.0f);
      EXPECT_FALSE(ring->hasFlags(eNode::kEnabled));
      continue;
    }
    EXPECT_FLOAT_EQ(ring->getLocalSRP().scale, s.scale) << s.age;
    EXPECT_FLOAT_EQ(ring->getIthChild(0)->getAlpha(), s.alpha) << s.age;
  }
}

TEST_F(Rings, OneSplashGivesAtMostTwoBigRingsAndTheSlotReturnsWhenAllDie) {
  eWaterCircles* g = add();
  g->sendv(g, "splash");
  EXPECT_EQ(g->splashPoint, ePoint3(0, 0, 8));
  EXPECT_TRUE(eWaterCircles::splashParticle[4]->hasFlags(eNode::kEnabled));
  EXPECT_TRUE(eWaterCircles::wcGroups[4]->hasFlags(eNode::kVisible | eNode::kEnabled))
      << "hidden by the restart, shown again by the splash";
  int bigSpawned = 0, smallSpawned = 0;
  float time = 100;  // long after the restart: the first attempts spawn at once
  for (int u = 0; u < 200 && g->slot >= 0; ++u) {
    const int big = eWaterCircles::bigCircles[4].freeRings.length(),
              small = eWaterCircles::smallCircles[4].freeRings.length();
    g->advance(++time, 1.0f);
    if (g->slot < 0) break;
    bigSpawned += eWaterCircles::bigCircles[4].freeRings.length() < big;
    smallSpawned += eWaterCircles::smallCircles[4].freeRings.length() < small;
  }
  EXPECT_EQ(bigSpawned, 2);
  EXPECT_EQ(smallSpawned, 15) << "every update while on (more than 0.5 apart)";
  EXPECT_EQ(g->slot, -1) << "every ring died";
  EXPECT_EQ(eWaterCircles::freeGroups.length(), 5);
  EXPECT_FALSE(eWaterCircles::splashPivot[4]->hasFlags(eNode::kEnabled)) << "the model hidden after 25 frames";
}

TEST_F(Rings, ASixthSplasherGetsNoSlot) {
  for (int i = 0; i < 6; ++i) add(4);
  for (int i = 0; i < 6; ++i) gadgets[i]->sendv(gadgets[i], "splash");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gadgets[i]->slot, 4 - i);
  EXPECT_EQ(gadgets[5]->slot, -1);
  eNode* pool = stage.scene->findNode(eString("waterCirclesGroup"));
  EXPECT_EQ(pool->getParent(), stage.scene.get());
  EXPECT_TRUE(pool->instanceOf(&eEnvironment::_TypeInfo)) << "the rings are lit as a group of their own";
}

TEST_F(Rings, ThePoolStaysWhileAnotherGadgetHoldsASlotAndGoesWithTheLast) {
  eWaterCircles* first = add(4);
  EXPECT_EQ(stage.actor->getVisCtrl(), nullptr) << "the builder drops the actor's visibility controller";
  eRef<eCtrl<float>> vis = new sceneKit::ValueCtrl<float>(1.0f);
  stage.actor->setVisCtrl(vis);
  eWaterCircles* second = add(4);
  EXPECT_EQ(stage.actor->getVisCtrl(), vis.get()) << "a later begin ends with the splash parameters";
  EXPECT_EQ(first->envGroup, second->envGroup) << "one pool";
  eRef<eGroup> pool = first->envGroup;
  second->sendv(second, "splash");
  first->sendv(first, "splash");
  first->end(stage.actor, nullptr);
  gadgets.erase(gadgets.begin());
  EXPECT_EQ(pool->getParent(), stage.scene.get()) << "the second still holds slot 4";
  EXPECT_EQ(eWaterCircles::freeGroups.length(), 4) << "the first gave its slot back";
  EXPECT_EQ(eWaterCircles::circles[second->slot].rings.length(), 5);
  for (int u = 0; u < 5; ++u) second->advance(static_cast<float>(u + 1), 1.0f);
  second->end(stage.actor, nullptr);
  gadgets.clear();
  EXPECT_EQ(pool->getParent(), nullptr) << "torn down by the last";
  EXPECT_EQ(eWaterCircles::circles[0].rings.length(), 0);
}

TEST_F(Rings, TheSplashIsQuieterFarFromTheListenerButNeverSilent) {
  const struct {
    float d, volume;
  } cases[] = {{0, 0.36f}, {1000, 0.36f}, {5500, 0.18f}, {9000, 0.072f}, {50000, 0.072f}};
  for (const auto& c : cases) EXPECT_NEAR(eWaterCircles::splashVolume(c.d), c.volume, 1e-6f) << c.d;
}

}  // namespace
