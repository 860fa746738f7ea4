// The particle pool (turns, the shared root group, the bad mode), distance
// degradation, the rain drops' pools and splashes, the split-screen
// installers and the actor-time texture scrolling.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/look/eActorTimeTexTransformCtrl.h"
#include "ai/look/eDegradateActor.h"
#include "ai/look/eInstallStaticSwitch2.h"
#include "ai/look/eInstallSwitchForExternalEnvAndLight.h"
#include "ai/look/eParticleManager.h"
#include "ai/look/eRainDrops.h"
#include "ai/world/eNodeContainer.h"
#include "app/eMPGame.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eObserver.h"
#include "engine/render/eTexture.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eStaticSwitch.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "foundation/tests/deathTest.h"
#include "fx/effects/tests/effectKit.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/levels/levelGeometry.h"
#include "script/runtime/tests/scopedViewers.h"

namespace {

bool same(const eQuat& a, const eQuat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// ---- Particle pool ----

struct Particles : testing::Test {
  effectKit::Stage stage;
  eRef<eParticleManager> pool = new eParticleManager;
  void SetUp() override {
    theFactory.purge();
    theFactory.addExternal("sparks.ar", new ePointEmiter, loadArchive);
    pool->particleName = "sparks.ar";
  }
  void TearDown() override { theFactory.purge(); }
  void fire(eGroup* at) {
    eRefMsg m("attachTo", at);
    eParticleManager::handler(pool, &m);
  }
};

TEST_F(Particles, TheFourthShotReusesTheFirstEmitter) {
  pool->begin(stage.actor, nullptr);
  ASSERT_EQ(pool->emitters.length(), 3);
  EXPECT_TRUE(pool->emitters[0]->hasFlags(eNode::kNoCommit));
  eRef<eGroup> at[4] = {new eGroup, new eGroup, new eGroup, new eGroup};
  for (eRef<eGroup>& g : at) fire(g);
  EXPECT_EQ(pool->emitters[0]->getParent(), at[3].get()) << "taken from its first place";
  EXPECT_EQ(at[0]->numChildren(), 0);
  EXPECT_EQ(pool->emitters[1]->getParent(), at[1].get());
  pool->begin(stage.actor, nullptr);
  EXPECT_EQ(pool->emitters.length(), 3) << "built once";
  pool->restart();
  for (eRef<eParticleEmiter>& e : pool->emitters) EXPECT_EQ(e->getParent(), nullptr);
  eCloner cloner;
  EXPECT_EQ(pool->clone(cloner), pool.get()) << "a cloned actor shares its manager";
}

TEST_F(Particles, SceneRootModeSharesOneGroupAndTurnsTheOffset) {
  pool->attachToSceneRoot = true;
  pool->ignoreRotation = true;
  pool->offsetX = 10;
  pool->begin(stage.actor, nullptr);
  eRef<eParticleManager> other = new eParticleManager;
  other->particleName = "sparks.ar";
  other->attachToSceneRoot = true;
  other->begin(stage.actor, nullptr);
  EXPECT_EQ(pool->rootGroup, other->rootGroup);
  EXPECT_EQ(pool->rootGroup->numChildren(), 6) << "three holders each";
  // Moved this update: its world SRP is not refreshed yet, its place is.
  eRef<eTransform> target = new eTransform;
  target->setLocalSRP(eSRP(eQuat(eAxisAngle({0, 0, 1}, 16384, true)), ePoint3(100, 0, 0), 1));
  target->setWorldSRP(eSRP(eCtorIDENTITY));
  fire(target);
  const eSRP& h = pool->holders[0]->getLocalSRP();
  EXPECT_TRUE(same(h.rotation, eQuat(0, 0, 0, 1))) << "the world axes kept";
  EXPECT_NEAR((h.position - ePoint3(100, 0, 0)).length(), 10, 1e-4f);
  EXPECT_GT(std::fabs(h.position.y), 9.9f) << "the offset turned with the target";
}

TEST_F(Particles, ManagerUpdateNeedsTheSceneRoot) {
  pool->managerUpdate = true;
  pool->begin(stage.actor, nullptr);
  eRef<eGroup> g = new eGroup;
  EXPECT_DEATH(
      {
        consoleToStderr();
        fire(g);
      },
      "_managerUpdate can be used only with attachToSceenRoot == true");
}

// ---- Degradation ----

TEST(Degradation, TheActorIsOnWithinDistant) {
  ScopedViewers viewers;
  effectKit::Stage stage;
  eRef<eDegradateActor> lod = new eDegradateActor;
  lod->begin(stage.actor, nullptr);
  stage.actor->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), 1));
  lod->postUpdate();
  EXPECT_TRUE(stage.actor->hasFlags(eNode::kEnabled)) << "no camera: nothing changes";
  eRef<eObserver> camera = new eObserver;
  ScopedViewers::observer = camera;
  const struct {
    float x;
    bool useVisible, degrade, enabled, visible;
  } cases[] = {
      {5000, false, true, true, true},   // exactly distant is near
      {5001, false, true, false, true},  // far: disabled
      {5001, true, true, false, false},  // useVisible: the other flag, enabled left as it was
      {10, true, false, false, false},   // degradation off: flags frozen
      {10, true, true, false, true},
  };
  for (const auto& c : cases) {
    camera->setPos({c.x, 0, 0});
    lod->useVisible = c.useVisible;
    if (c.degrade) lod->enableDegradation(); else lod->disableDegradation();
    stage.scene->update(1, 1);
    EXPECT_EQ(stage.actor->hasFlags(eNode::kEnabled), c.enabled) << c.x << " " << c.useVisible;
    EXPECT_EQ(stage.actor->hasFlags(eNode::kVisible), c.visible) << c.x << " " << c.useVisible;
  }
  lod->end(stage.actor, nullptr);
  EXPECT_EQ(stage.scene->postUpdates.length(), 0);
}

// ---- Rain drops ----

struct RainDrops : testing::Test {
  ScopedViewers viewers;
  effectKit::Stage stage;
  eRef<Actor> hero = new Actor;
  eRef<eObserver> observer = new eObserver;
  eRef<eRainDrops> rain = new eRainDrops;
  void SetUp() override {
    theFactory.purge();
    eTriMesh* drop = new eTriMesh;
    drop->setGeoSet(geoKit::geoSet({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}));
    theFactory.addExternal("rainDrop.ar", drop, loadObjectProxy);
    theFactory.addExternal("particle/fx/deszcz_krople.ar", new ePointEmiter, loadArchive);
    stage.scene->attachChild(hero, -1);
  }
  void TearDown() override { theFactory.purge(); }
  void linkViewers() {
    ScopedViewers::hero = hero;
    ScopedViewers::observer = observer;
  }
  // A 4000-wide surface at height z in a collider of its own.
  void surface(float z, bool facingDown = false) {
    eTransform* t = new eTransform("collider", stage.scene);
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
};

TEST_F(RainDrops, BeginBuildsThePoolsTheBoxAndTheGroup) {
  rain->begin(stage.actor, nullptr);
  EXPECT_EQ(rain->ringNodes.length(), 61);
  EXPECT_EQ(rain->freeRings[60], 60) << "the template is taken first";
  EXPECT_EQ(rain->burstNodes.length(), 31);
  EXPECT_EQ(rain->ringNodes[0]->getLocalSRP().scale, 0.0f);
  EXPECT_FALSE(rain->ringNodes[60]->hasFlags(eNode::kUpdated));
  EXPECT_TRUE(rain->burstNodes[0]->hasFlags(eNode::kUpdated));
  ASSERT_TRUE(stage.actor->getALBox());
  EXPECT_EQ(rain->group->getName(), "Rain drops group");
  EXPECT_EQ(rain->group->getParent(), stage.scene.get());
}

TEST_F(RainDrops, SplashesNeedAHeroAndGround) {
  surface(0);
  rain->begin(stage.actor, nullptr);
  const u32 seed = eRnd::randomSeed;
  rain->advance(1);
  EXPECT_EQ(rain->activeRings.length(), 0) << "no hero: nothing at all";
  EXPECT_EQ(eRnd::randomSeed, seed) << "not even a draw";
  linkViewers();
  rain->advance(1);
  ASSERT_EQ(rain->activeRings.length(), 3) << "three traced tries";
  const int r = rain->activeRings[0];
  EXPECT_NEAR(rain->ringNodes[r]->getLocalSRP().position.z, 10, 1e-3f);
  EXPECT_EQ(rain->ringNodes[r]->getParent(), rain->group.get());
  rain->advance(1);
  EXPECT_NEAR(rain->ringNodes[rain->activeRings[0]]->getLocalSRP().scale, 0.25f + 2 / 15.0f, 1e-5f);
  EXPECT_NEAR(rain->ringNodes[rain->activeRings[1]]->getLocalSRP().scale, 0.26f + 2 / 15.0f, 1e-5f)
      << "0.01 more per place in the list";
  EXPECT_NEAR(rain->ringNodes[rain->activeRings[1]]->getAlpha(), 1 - 2 / 15.0f, 1e-5f);
  ScopedViewers::hero = nullptr;
  const float age = rain->ringAge[r];
  rain->advance(5);
  EXPECT_EQ(rain->ringAge[r], age) << "no hero: no ageing";
  linkViewers();
  rain->showEffect(false);
  for (int i = 0; i < 20; ++i) rain->advance(1);
  EXPECT_EQ(rain->activeRings.length(), 0) << "aged out while no new splash came";
  EXPECT_EQ(rain->activeBursts.length(), 0);
}

TEST_F(RainDrops, OneRingWithoutCopiesAndNothingWithoutGround) {
  rain->maxNumCircles = 0;
  rain->begin(stage.actor, nullptr);
  ASSERT_EQ(rain->ringNodes.length(), 1);
  linkViewers();
  rain->advance(1);
  EXPECT_EQ(rain->activeRings.length(), 0) << "no ground under the box";
  surface(0);
  rain->advance(1);
  EXPECT_EQ(rain->activeRings.length(), 1) << "one ring only";
}

TEST_F(RainDrops, ADownwardSurfaceIsSplashedFacingUp) {
  rain->begin(stage.actor, nullptr);
  ASSERT_TRUE(rain->splash({0, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(rain->splash({0, 0, 0}, {0, 0, -1}));
  ASSERT_FALSE(same(rain->ringNodes[60]->getLocalSRP().rotation, rain->ringNodes[59]->getLocalSRP().rotation));
  surface(0, true);
  linkViewers();
  rain->advance(1);
  ASSERT_EQ(rain->activeRings.length(), 5);
  for (int k = 2; k < 5; ++k)
    EXPECT_TRUE(same(rain->ringNodes[rain->activeRings[k]]->getLocalSRP().rotation,
                     rain->ringNodes[60]->getLocalSRP().rotation))
        << "the flipped normal faces up";
}

// ---- Split-screen installers ----

struct Installers : testing::Test {
  effectKit::Stage stage;
  eRef<Actor> second = new Actor;
  eOmniLight* light = new eOmniLight;
  eEnvironment* env = new eEnvironment("room");
  void SetUp() override {
    light->setName("lamp");
    env->setName("room");
    stage.scene->attachChild(light, -1);
    stage.scene->attachChild(env, -1);
    second->setName("hero2");
    stage.scene->attachChild(second, -1);
  }
  void TearDown() override { theMPGame.detachAllPlayers(); }
  eRef<eInstallSwitchForExternalEnvAndLight> installer(Actor* a) {
    eRef<eInstallSwitchForExternalEnvAndLight> g = new eInstallSwitchForExternalEnvAndLight;
    g->setName("sw");
    g->omniLightRef = "/lamp";
    g->environmentRef = "/room";
    g->begin(a, nullptr);
    return g;
  }
};

TEST_F(Installers, TheSecondPlayerGetsItsOwnLightAndEnvironment) {
  eRef<eInstallSwitchForExternalEnvAndLight> unbegun = new eInstallSwitchForExternalEnvAndLight;
  EXPECT_EQ(unbegun->getOmniLight(), nullptr);
  EXPECT_EQ(installer(stage.actor)->getOmniLight(), light) << "one player: no copy";
  EXPECT_EQ(stage.scene->numChildren(), 4);
  theMPGame.attachPlayer(stage.actor, nullptr);
  theMPGame.attachPlayer(second, nullptr);
  EXPECT_EQ(installer(stage.actor)->getOmniLight(), light);
  eRef<eInstallSwitchForExternalEnvAndLight> two = installer(second);
  eOmniLight* copy = two->getOmniLight();
  ASSERT_NE(copy, light);
  EXPECT_EQ(copy->getName(), "lamp2");
  EXPECT_EQ(stage.scene->indexOfChild(copy), stage.scene->indexOfChild(light) + 1);
  eGroup* sw = env->getParent();
  ASSERT_TRUE(sw->instanceOf(&eStaticSwitch::_TypeInfo));
  EXPECT_EQ(sw->getIthChild(0), env);
  EXPECT_TRUE(sw->getIthChild(1)->instanceOf(&eEnvironment::_TypeInfo));
  two->begin(second, nullptr);
  EXPECT_EQ(two->getOmniLight(), copy) << "a second begin reuses the copy";
  EXPECT_EQ(env->getParent(), sw) << "and no further switch";
}

TEST_F(Installers, TwoContainersMakeOneSwitchAndAnEmptyOneNothing) {
  eGroup* dayA = new eGroup(eString("day_a"), stage.actor);
  new eGroup(eString("night_a"), stage.actor);
  eRef<eNodeContainer> day = new eNodeContainer, night = new eNodeContainer, none = new eNodeContainer;
  day->prefix = "day_", night->prefix = "night_", none->prefix = "dusk_";
  for (eNodeContainer* c : {day.get(), night.get(), none.get()}) c->begin(stage.actor, nullptr);
  eRef<eInstallStaticSwitch2> sw = new eInstallStaticSwitch2;
  const int before = stage.actor->numChildren();
  sw->process(day, none);
  sw->process(day, nullptr);
  EXPECT_EQ(stage.actor->numChildren(), before) << "not even the switch";
  Cell args[2] = {Cell::ofObject(day), Cell::ofObject(night)};
  EXPECT_EQ(sw->processT(args + 2), args);
  eNode* made = stage.actor->getIthChild(1);
  ASSERT_TRUE(made->instanceOf(&eStaticSwitch::_TypeInfo));
  auto* s = static_cast<eStaticSwitch*>(made);
  EXPECT_EQ(dayA->getParent(), s->getIthChild(0));
  EXPECT_EQ(static_cast<eGroup*>(s->getIthChild(1))->getIthChild(0)->getName(), "night_a");
  EXPECT_EQ(stage.actor->getIthChild(0)->getName(), "") << "an empty group holds the old place";
}

// ---- Texture scrolling ----

TEST(TexScroll, TheOffsetIsTheActorsClock) {
  effectKit::Stage stage;
  eRef<eInstallActorTimeTexTransformCtrl> flow = new eInstallActorTimeTexTransformCtrl;
  eRef<eTexture> map = new eTexture;
  map->texTransform = new eTexTransform;
  eRef<eMaterial> m = new eMaterial;
  m->setNumMaps(1);
  m->maps[0] = map;
  eRef<eTriMesh> river = new eTriMesh;
  river->setMaterial(m);
  flow->installUCtrl(river);
  EXPECT_EQ(map->texTransform->getUOffset(0), 0.0f) << "before begin the slot empties";
  flow->begin(stage.actor, nullptr);
  flow->installUCtrl(river);
  flow->installVCtrl(river);
  flow->installUCtrl(nullptr);
  stage.actor->getPlayer().setOuterTime(10.25f);
  const float u = map->texTransform->getUOffset(123.0f);
  EXPECT_EQ(u, 10.25f);
  EXPECT_EQ(u - std::floor(u), 0.25f) << "the part the draw uses";
  EXPECT_EQ(map->texTransform->getVOffset(0), 10.25f) << "diagonal";
  EXPECT_EQ(flow->ctrl->getRefCount(), 3) << "the gadget and both slots";
}

TEST(TexScrollDeathTest, AMeshWithAnAnimatedMapIsNeeded) {
  effectKit::Stage stage;
  eRef<eInstallActorTimeTexTransformCtrl> flow = new eInstallActorTimeTexTransformCtrl;
  flow->begin(stage.actor, nullptr);
  eRef<eGroup> group = new eGroup(eString("sign"), stage.actor);
  eRef<eTriMesh> bare = new eTriMesh;
  bare->setName("bare");
  eRef<eTriMesh> plain = new eTriMesh;
  plain->setName("plain");
  eRef<eMaterial> m = new eMaterial;
  m->setNumMaps(1);
  m->maps[0] = new eTexture;
  plain->setMaterial(m);
  const struct {
    eNode* node;
    const char* message;
  } cases[] = {{group, "'.*sign' - need eTriMesh, got eGroup\\."},
               {bare, "No material assigned to eTriMesh 'bare'\\."},
               {plain, "Need animated UV Transform \\(eTexTransform\\) in material assigned to eTriMesh 'plain'\\."}};
  for (const auto& c : cases)
    EXPECT_DEATH(
        {
          consoleToStderr();
          flow->installUCtrl(c.node);
        },
        c.message);
}

}  // namespace
