// Rain: nothing without an observer and a hero, the splash and burst pools
// when full, the two draws of a miss, downward normals, the splash's fade and
// recycling, and the one looping voice.
#include <gtest/gtest.h>

#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eObserver.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "foundation/eCloner.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "fx/ambient/eRain.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/levels/levelGeometry.h"
#include "script/runtime/Actor.h"
#include "script/runtime/tests/scopedViewers.h"
#include "sound/tests/soundKit.h"

namespace {

// The pools' archives in the resource cache, a floor (or roof) under the
// rain, the observer and the hero linked in for the scope.
struct RainStage {
  RainStage() {
    scene->setAsCurrent();
    theFactory.purge();
    eTriMesh* drop = new eTriMesh;
    drop->setGeoSet(geoKit::geoSet({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}));
    theFactory.addExternal(eRain::kSplashArchive, drop, loadObjectProxy);
    theFactory.addExternal(eRain::kDropArchive, new ePointEmiter, loadArchive);
    hero->setName("hero");
    scene->attachChild(hero, -1);
    rain->setName("Rain");
    scene->attachChild(rain, -1);
  }
  ~RainStage() {
    if (rain) rain->detach();
    rain = nullptr;
    theFactory.purge();
  }
  void linkViewers() {
    ScopedViewers::hero = hero;
    ScopedViewers::observer = observer;
  }
  // A 4000-wide surface at height z in a collider of its own.
  void surface(float z, bool facingDown = false) {
    eTransform* t = new eTransform("collider", scene);
    t->setNoCollisionFlags(0);
    const eSRP root(eCtorIDENTITY);
    t->update(nullptr, 0, 0, &root, false);
    new eALBox(t, eBox3({-3000, -3000, z - 50}, {3000, 3000, z + 50}));
    eRef<eGeoSet> gs =
        geoKit::geoSet(levelGeometry::corners(levelGeometry::flat(-2000, -2000, 2000, 2000, z, facingDown)));
    gs->buildAB();
    eTriMesh* m = new eTriMesh;
    m->setGeoSet(gs);
    m->setMaterial(new eMaterial);
    m->setNoCollisionFlags(0);
    m->attachTo(t, -1);
  }
  void update(float step = 1.0f) {
    anim.delta = step;
    rain->update(&anim, step, 0.0f, nullptr, false);
  }

  ScopedViewers viewers;
  eRef<eScene> scene = new eScene;
  eRef<Actor> hero = new Actor;
  eRef<eObserver> observer = new eObserver;
  eRef<eRain> rain = new eRain;
  eAnimate anim;
};

struct Rain : testing::Test {
  RainStage stage;
  eRain& rain = *stage.rain;
};

TEST_F(Rain, ConstructionSetsTheStreakField) {
  EXPECT_EQ(rain.recordCount, 500);
  EXPECT_EQ(rain.groupSize, 200);
  EXPECT_EQ(rain.halfExtent, 1300.0f);
  rain.create(true);
  EXPECT_EQ(rain.activeCount, 2000);
  ePoint3 o;
  rain.ofsFunction(o, 123.0f, 3);
  EXPECT_EQ(o, ePoint3(16, 8, 0)) << "streaks do not sway";
  EXPECT_EQ(rain.positions[1000].w, 13.0f);
  // A copy takes the rain's values and halves them under "-lqae" as a loaded field does.
  eSnow::particleLowDetail = true;
  eCloner cloner;
  eRef<eRain> copy = cloner.clone(&rain);
  eSnow::particleLowDetail = false;
  EXPECT_EQ(copy->recordCount, 250);
  EXPECT_EQ(copy->getTotalCount(), 1000);
}

TEST_F(Rain, BeginBuildsThePoolsTheBoxAndTheGroup) {
  rain.begin();
  EXPECT_EQ(rain.splashes.length(), eRain::kSplashes);
  EXPECT_EQ(rain.dropBursts.length(), eRain::kDrops);
  EXPECT_EQ(rain.freeSplashes.length(), 61);
  EXPECT_EQ(rain.splashes[0]->getLocalSRP().scale, 0.0f);
  EXPECT_EQ(rain.splashes[0]->getName(), "rainDrop");
  EXPECT_EQ(rain.dropBursts[10]->getName(), "rainDropParticles");
  ASSERT_TRUE(rain.rainGroup);
  EXPECT_EQ(rain.rainGroup->getName(), "Rain group");
  EXPECT_EQ(rain.rainGroup->getParent(), stage.scene.get());
  ASSERT_NE(rain.getALBox(), nullptr);
  const eBox3 b = rain.getALBox()->getBounds();
  EXPECT_EQ(b.max.x - b.min.x, 1124.0f);
  EXPECT_EQ(b.max.z - b.min.z, 650.0f);
  eRef<eEnvironment> first = rain.rainGroup;
  rain.begin();
  EXPECT_EQ(rain.rainGroup, first) << "a field begins once";
}

TEST_F(Rain, WithoutObserverOrHeroUpdateDoesNothing) {
  stage.surface(0);
  rain.begin();
  const u32 seed = eRnd::randomSeed;
  stage.update();
  ScopedViewers::hero = stage.hero;
  stage.update();
  EXPECT_EQ(eRnd::randomSeed, seed) << "no draws";
  EXPECT_TRUE(rain.activeSplashes.isEmpty());
}

TEST_F(Rain, AHitSpawnsOneSplashAndOneBurstAndAMissStillTakesTwoDraws) {
  rain.begin();
  stage.linkViewers();
  const u32 seed = eRnd::randomSeed;
  stage.update();
  const u32 after = eRnd::randomSeed;
  eRnd::randomSeed = seed;
  eRnd::ranf(), eRnd::ranf();
  EXPECT_EQ(after, eRnd::randomSeed) << "a miss: the two draws only";
  EXPECT_TRUE(rain.activeSplashes.isEmpty());

  stage.surface(-100);
  stage.update(0.0f);
  ASSERT_EQ(rain.activeSplashes.length(), 1);
  ASSERT_EQ(rain.activeDrops.length(), 1);
  eTransform* splash = rain.splashes[rain.activeSplashes[0]];
  EXPECT_EQ(splash->getParent(), rain.rainGroup.get());
  EXPECT_FLOAT_EQ(splash->getLocalSRP().position.z, -90.0f) << "10 above the hit";
  const eQuat& q = splash->getLocalSRP().rotation;
  EXPECT_NEAR(q.w, 1.0f, 1e-6f) << "flat ground: not turned";
  const float scale = rain.dropBursts[rain.activeDrops[0]]->getLocalSRP().scale;
  EXPECT_GE(scale, 0.8f);
  EXPECT_LE(scale, 1.1f);
}

TEST_F(Rain, ADownwardNormalCountsAsUpward) {
  rain.begin();
  stage.linkViewers();
  stage.surface(-100, true);
  stage.update(0.0f);
  ASSERT_EQ(rain.activeSplashes.length(), 1);
  const eQuat& q = rain.splashes[rain.activeSplashes[0]]->getLocalSRP().rotation;
  EXPECT_NEAR(q.w, 1.0f, 1e-6f);
  const eQuat tilted = eRain::splashRotation(ePoint3(0.6f, 0, 0.8f));
  EXPECT_NEAR((tilted * ePoint3(0, 0, 1)).z, 0.8f, 1e-3f) << "the splash faces the surface";
}

TEST_F(Rain, FullPoolsSpawnNothingOrSplashesWithoutBursts) {
  rain.begin();
  stage.linkViewers();
  stage.surface(-100);
  while (!rain.freeDrops.isEmpty()) rain.activeDrops.add(rain.freeDrops.pop());
  stage.update(0.0f);
  EXPECT_EQ(rain.activeSplashes.length(), 1) << "bursts all busy: the splash still comes";
  EXPECT_EQ(rain.activeDrops.length(), 11);
  while (!rain.freeSplashes.isEmpty()) rain.activeSplashes.add(rain.freeSplashes.pop());
  while (!rain.activeDrops.isEmpty()) rain.freeDrops.add(rain.activeDrops.pop());
  stage.update(0.0f);
  EXPECT_EQ(rain.activeSplashes.length(), 61);
  EXPECT_EQ(rain.activeDrops.length(), 0) << "no splash, no burst";
  rain.activeSplashes.empty();
  for (int i = 0; i < 61; ++i) rain.freeSplashes.add(i);
  rain.intensity = 0.95f;
  stage.update(0.0f);
  EXPECT_TRUE(rain.activeSplashes.isEmpty()) << "only above 0.95";
}

TEST_F(Rain, ASplashFadesToZeroAtFifteenAndIsRecycledAfterSixteen) {
  rain.begin();
  stage.linkViewers();
  stage.surface(-100);
  stage.update(0.0f);
  ASSERT_EQ(rain.activeSplashes.length(), 1);
  const int i = rain.activeSplashes[0];
  eTransform* splash = rain.splashes[i];
  rain.intensity = 0.5f;  // no more spawns
  for (int f = 1; f <= 15; ++f) stage.update(1.0f);
  EXPECT_FLOAT_EQ(splash->getAlpha(), 0.0f);
  EXPECT_FLOAT_EQ(splash->getLocalSRP().scale, 1.25f);
  EXPECT_EQ(rain.activeDrops.length(), 1) << "15 does not exceed 15";
  stage.update(1.0f);
  EXPECT_TRUE(rain.activeDrops.isEmpty()) << "the burst went back after 15";
  EXPECT_EQ(rain.activeSplashes.length(), 1) << "16 does not exceed 16";
  EXPECT_LT(splash->getAlpha(), 0.0f);
  stage.update(1.0f);
  EXPECT_TRUE(rain.activeSplashes.isEmpty());
  EXPECT_EQ(rain.freeSplashes[rain.freeSplashes.length() - 1], i);
  EXPECT_EQ(splash->getLocalSRP().scale, 0.0f);
  EXPECT_EQ(splash->getParent(), rain.rainGroup.get()) << "it stays under the group";
}

struct RainSound : SoundTest {};

int liveSounds(eSndEmiter* e) {
  int n = 0;
  for (eSound* s : e->sounds) n += !s->finished;
  return n;
}

TEST_F(RainSound, OneLoopPlaysAndTheRainTakesItAndItsGroupAlong) {
  writeSample(eRain::kSample, tone(250.0, 0.1, 0.5, 32000), true);
  RainStage stage;
  stage.linkViewers();
  stage.rain->begin();
  eSndEmiter* emitter = stage.rain->ambientEmitter;
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(liveSounds(emitter), 1);
  for (int f = 0; f < 5; ++f) stage.update();
  EXPECT_EQ(liveSounds(emitter), 1) << "begin marked the loop started";
  stage.rain->restart(nullptr);
  stage.update();
  EXPECT_EQ(liveSounds(emitter), 1) << "a restarted rain drops the loop it held";
  EXPECT_EQ(stage.rain->soundCallback->target, 1.0f);
  eRef<eSndEmiter> keep = emitter;
  eRef<eEnvironment> group = stage.rain->rainGroup;
  stage.rain->detach();
  stage.rain = nullptr;
  EXPECT_EQ(liveSounds(emitter), 0);
  EXPECT_EQ(group->getParent(), nullptr);
  emitter->restart(nullptr);
}

TEST(RainSoundCallback, EasesTowardsItsTargetWithASwell) {
  eRef<eRainSoundCallback> cb = new eRainSoundCallback;
  eSound sound;
  cb->target = 1.0f;
  EXPECT_TRUE(cb->update(&sound, nullptr, 1.0f, 0.0f));
  EXPECT_FLOAT_EQ(cb->current, 0.1f);
  EXPECT_FLOAT_EQ(sound.globalVolume, 0.1f * 0.79f);
  cb->current = cb->target;
  sound.globalVolume = 7;
  cb->update(&sound, nullptr, 1.0f, 45.0f);
  EXPECT_EQ(sound.globalVolume, 7.0f) << "nothing to ease: untouched";
}

}  // namespace
