// The flamer stream: the wall block and its two messages, the latency after
// a block, the range ramp and the ground splash, the cone's distance, height
// and yaw limits, a client that hits nothing, the geometry's capacity and a
// hero without a multiplayer manager.
#include "fx/effects/eFireFlamerEffect.h"

#include <gtest/gtest.h>

#include <map>

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "foundation/eFactory.h"
#include "foundation/tests/deathTest.h"
#include "fx/effects/tests/effectKit.h"
#include "fx/look/tests/lookKit.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/levels/levelGeometry.h"
#include "game/multiplayer/ePowerUpManagerMP.h"

namespace {

std::map<Actor*, ePowerUpManagerMP*> theManagers;

struct Flamer : testing::Test {
  Flamer() {
    theMPGame.detachAllPlayers();
    theFactory.purge();
    theFactory.addExternal("particle//fx//waterGunEffect.ar", new ePointEmiter, loadArchive);
    theFactory.addExternal("particle//fx//waterGunGroundEffect.ar", new ePointEmiter, loadArchive);
    disc.writeImage("particle/textures/banka_2.ebt", 200, 220, 255);
    disc.writeImage("particle/textures/sopel.ebt", 120, 170, 255);
    eFireFlamerLink link = kept;
    link.findManagerMP = [](Actor* hero) -> ePowerUpManagerMP* {
      auto at = theManagers.find(hero);
      return at == theManagers.end() ? nullptr : at->second;
    };
    setFireFlamerLink(link);
    new eALBox(shooter(), eBox3({-600, -600, -600}, {600, 600, 600}));
    victim->setName("victim");
    stage.scene->attachChild(victim, -1);
  }
  ~Flamer() override {
    if (gun->actor) gun->end(shooter(), nullptr);
    theMPGame.detachAllPlayers();
    theMPGame.setActiveViewport(-1);
    theManagers.clear();
    setFireFlamerLink(kept);
    theFactory.purge();
  }
  Actor* shooter() { return stage.actor; }
  static void place(eTransform* t, const ePoint3& p) {
    const eSRP srp(eQuat(0, 0, 0, 1), p, 1.0f);
    t->setLocalSRP(srp);
    t->setWorldSRP(srp);
  }
  // Both heroes in the game, each with a manager; the gun begun and ready.
  void arm() {
    for (Actor* a : {shooter(), static_cast<Actor*>(victim.get())}) {
      theMPGame.attachPlayer(a, nullptr);
      eRef<ePowerUpManagerMP>& m = managers.emplace_back(new ePowerUpManagerMP);
      theManagers[a] = m;
    }
    gun->begin(shooter(), nullptr);
    gun->restart();
  }
  // A block filling y from -60 to -40 in front of the gun.
  eTransform* wall() {
    eTransform* t = new eTransform("wall", stage.scene);
    t->setNoCollisionFlags(0);
    const eSRP root(eCtorIDENTITY);
    t->update(nullptr, 0, 0, &root, false);
    new eALBox(t, eBox3({-500, -70, -500}, {500, -30, 500}));
    eRef<eGeoSet> gs = geoKit::geoSet(levelGeometry::corners(levelGeometry::box({-500, -60, -500}, {500, -40, 500})));
    gs->buildAB();
    eTriMesh* m = new eTriMesh;
    m->setGeoSet(gs);
    m->setNoCollisionFlags(0);
    m->attachTo(t, -1);
    return t;
  }
  std::string frames(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      gun->advance(1.0f);
      for (const std::string& h : stage.actor->heard) out += std::to_string(i + 1) + ":" + h + " ";
      stage.actor->heard.clear();
    }
    return out;
  }

  eFireFlamerLink kept = fireFlamerLink();
  lookKit::Disc disc;
  effectKit::Stage stage;
  eRef<effectKit::Heard> victim = new effectKit::Heard;
  std::vector<eRef<ePowerUpManagerMP>> managers;
  eRef<eFireFlamerEffect> gun = new eFireFlamerEffect;
};

TEST_F(Flamer, AWallBlocksOnceAndTheFreedStreamWaitsThreePlusTheLatency) {
  arm();
  eTransform* w = wall();
  gun->startFlame();
  EXPECT_EQ(frames(3), "1:weaponCollisionOn ") << "once";
  EXPECT_FALSE(gun->stream->emitting);
  w->getALBox()->removeFromAxisList();
  EXPECT_EQ(frames(1), "1:weaponCollisionOff ");
  int emitsAt = 0;
  for (int f = 2; f <= 9 && !emitsAt; ++f) {
    gun->advance(1.0f);
    if (gun->stream->emitting) emitsAt = f;
  }
  EXPECT_EQ(emitsAt, 8) << "more than 3 + 4 frames after the last blocked update";
}

TEST_F(Flamer, TheRangeGrowsOverTenFramesAndTheGroundSplashStartsThen) {
  arm();
  gun->startFlame();
  for (int f = 1; f <= 12; ++f) {
    gun->advance(1.0f);
    const float reach = (eFireFlamerEffect::kMaxReach / 1.9f - 8.0f) + (eFireFlamerEffect::kMaxReach / 2.1f - 8.0f);
    if (f >= 4) EXPECT_NEAR(gun->range, std::min(f, 10) * reach / 10.0f, 0.5f) << "frame " << f;
  }
  EXPECT_EQ(gun->reachCountdown, 0.0f);
  EXPECT_FALSE(gun->groundEmitter->isPaused()) << "the ground splash started";
  EXPECT_NEAR(gun->groundXform->getLocalSRP().position.y, -(281.47f * 0.9988f + 253.9f * 0.9285f), 1.0f);
}

TEST_F(Flamer, TheConeLimitsDistanceHeightAndYaw) {
  EXPECT_NEAR(eFireFlamerEffect::yawLimit(0), 9.28f, 1e-4f);
  EXPECT_EQ(eFireFlamerEffect::yawLimit(336), 16.0f);
  EXPECT_EQ(eFireFlamerEffect::yawLimit(1000), 16.0f);
  const float range = 200;
  const struct {
    const char* name;
    ePoint3 at;
    bool hit;
  } cases[] = {
      {"just inside range + 64", {0, -263, 0}, true},
      {"just outside range + 64", {0, -265, 0}, false},
      // Not a hero: the target's position itself, the shooter's 64 up.
      {"89 above the shooter's eye", {0, -100, 64 + 89}, true},
      {"90 above the shooter's eye", {0, -100, 64 + 90}, false},
      {"exactly 90 below", {0, -100, 64 - 90}, true},
      {"91 below", {0, -100, 64 - 91}, false},
      {"13 degrees off (limit 13.28 at range 200)", {100 * std::sin(0.2269f), -100 * std::cos(0.2269f), 0}, true},
      {"14 degrees off", {100 * std::sin(0.2443f), -100 * std::cos(0.2443f), 0}, false},
      {"behind", {0, 100, 0}, false},
  };
  for (const auto& c : cases) {
    place(victim, c.at);
    EXPECT_EQ(eFireFlamerEffect::checkIfActorInFireFlamesCone(shooter(), victim, range), c.hit) << c.name;
  }
  place(victim, {50 * std::sin(0.1571f), -50 * std::cos(0.1571f), 0});
  EXPECT_TRUE(eFireFlamerEffect::checkIfActorInFireFlamesCone(shooter(), victim, 0)) << "9 degrees at range 0";
  place(victim, {50 * std::sin(0.1745f), -50 * std::cos(0.1745f), 0});
  EXPECT_FALSE(eFireFlamerEffect::checkIfActorInFireFlamesCone(shooter(), victim, 0)) << "10 degrees at range 0";
}

TEST_F(Flamer, HeroesInTheConeAreTouchedButNotFromAClient) {
  arm();
  place(victim, {0, -150, 0});
  gun->startFlame();
  for (int f = 0; f < 6; ++f) gun->advance(1.0f);
  EXPECT_EQ(victim->take().find("fireFlamerTouch") != std::string::npos, true);
  EXPECT_EQ(managers[1]->lastTouchSender, shooter()) << "the victim's manager knows who shot";
  theMPGame.setActiveViewport(0);
  theMPGame.isServer = false;
  for (int f = 0; f < 6; ++f) gun->advance(1.0f);
  EXPECT_EQ(victim->take(), "") << "a client hits nothing";
  EXPECT_TRUE(gun->stream->emitting) << "but still draws the stream";
}

TEST_F(Flamer, AGeometryHoldsOneParticleLessThanItsCount) {
  eRef<eFireFlamerEffectGeometry> g = new eFireFlamerEffectGeometry;
  g->setTotalCount(5);
  g->lifetime = 100;
  g->rate = 50;
  g->startEmit();
  g->step(0, 1);
  g->step(1, 1);
  EXPECT_EQ(g->liveCount, 4);
  g->fillArrays();
  EXPECT_EQ(g->activeCount, 4);
}

TEST_F(Flamer, AHeroWithoutAMultiplayerManagerStops) {
  theMPGame.attachPlayer(victim, nullptr);
  EXPECT_DEATH(
      {
        consoleToStderr();
        gun->begin(shooter(), nullptr);
      },
      "Cannot find ePowerUpManagerMP gadget in hero ");
}

}  // namespace
