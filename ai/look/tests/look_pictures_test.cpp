// Pictures of the look gadgets through the rasteriser, against stored PNGs
// (BRISKO_UPDATE_PICTURES=1 writes them anew): the gun in its own projection
// over a floor, the sky and clouds half-way into a tint, rain rings on a
// floor, the gun with the radar in the HUD (and with the rain as well), and
// two players' views of one room lit by a lamp each.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/look/eGunCursor.h"
#include "ai/look/eInstallSwitchForExternalEnvAndLight.h"
#include "ai/look/eRadar.h"
#include "ai/look/eRainDrops.h"
#include "ai/look/eSkyColorModyfier.h"
#include "app/eMPGame.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/render/tests/roomKit.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/levels/levelGeometry.h"
#include "script/runtime/Actor.h"
#include "script/runtime/tests/scopedViewers.h"
#include "testsupport/referencePicture.h"
#include "ui/hud/tests/hudKit.h"

namespace {

void floorOf(eGroup* parent) {
  roomKit::mesh("floor", parent, roomKit::material(false),
                roomKit::grid({{-800, -200, 0}, {1600, 0, 0}, {0, 1600, 0}}, 8), {70, 140, 60, 255});
}

// A post right in front of the camera (the gun is drawn over it anyway) and
// the crossbow "crossBow.ar" the gun cursor loads.
void postAndCrossbow(eGroup* scene) {
  roomKit::mesh("post", scene, roomKit::material(false), roomKit::boxFaces({{-60, -150, 200}, {60, -120, 400}}),
                {200, 200, 200, 255});
  eRef<eGroup> weapon = new eGroup;
  roomKit::mesh("stock", weapon, roomKit::material(false), roomKit::boxFaces({{-12, -12, -140}, {12, 12, 60}}),
                {150, 90, 40, 255});
  roomKit::mesh("bow", weapon, roomKit::material(false), roomKit::boxFaces({{-90, -6, 40}, {90, 6, 52}}),
                {90, 60, 30, 255});
  theFactory.addExternal("crossBow.ar", weapon, loadActorObjectProxy);
}

// Ground the rain's traces hit (a broadphase box over a collider floor), the
// ring model and the burst emitter the rain loads.
void rainGround(eGroup* scene) {
  eTransform* ground = new eTransform("collider", scene);
  ground->setNoCollisionFlags(0);
  const eSRP root(eCtorIDENTITY);
  ground->update(nullptr, 0, 0, &root, false);
  new eALBox(ground, eBox3({-3000, -3000, -50}, {3000, 3000, 50}));
  eTriMesh* collider = roomKit::mesh("floor", ground, roomKit::material(false),
                                     roomKit::grid({{-800, -200, 0}, {1600, 0, 0}, {0, 1600, 0}}, 8),
                                     {70, 140, 60, 255});
  collider->getGeoSet()->buildAB();
  collider->setNoCollisionFlags(0);
  eRef<eGroup> ring = new eGroup;
  roomKit::mesh("ring", ring, roomKit::material(false, eMaterial::TM_BLEND), {{{-20, -20, 0}, {40, 0, 0}, {0, 40, 0}}},
                {200, 220, 255, 200});
  theFactory.addExternal("rainDrop.ar", ring, loadObjectProxy);
  theFactory.addExternal("particle/fx/deszcz_krople.ar", new ePointEmiter, loadArchive);
}

struct LookGadgetPictures : sceneDrawKit::SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    scene->setAsCurrent();
    theFactory.purge();
    obs->setPos({0, -200, 300});
    obs->setPitchYaw(30, 0);
  }
  void TearDown() override {
    theMPGame.detachAllPlayers();
    theFactory.purge();
    SceneTest::TearDown();
  }
  std::vector<u8> rgb() {
    std::vector<u8> out;
    for (const gxtest::Rgba& p : picture()) out.insert(out.end(), {p.r, p.g, p.b});
    return out;
  }
  void frame() {
    roomKit::compileMeshes(scene);
    clear({20, 30, 40, 255});
    draw();
  }
  void floor() { floorOf(scene); }
  Actor* actor(const char* name) {
    Actor* a = new Actor;
    a->setName(name);
    scene->attachChild(a, -1);
    return a;
  }
};

TEST_F(LookGadgetPictures, TheGunOverTheScene) {
  floor();
  postAndCrossbow(scene);
  scene->attachChild(obs, -1);
  eRef<eGunCursor> gun = new eGunCursor;
  gun->build(obs);
  gun->setPivotPos({60, -40, -260});
  gun->update(nullptr);
  scene->update(0, 0);
  frame();
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/look/tests/pictures/gun_over_scene.png"));
  gun->end(nullptr, nullptr);
  obs->detach();
}

TEST_F(LookGadgetPictures, TheSkyHalfWayIntoATint) {
  floor();
  Actor* holder = actor("skyHolder");
  eGroup* sky = new eGroup(eString("+niebo"), holder);
  roomKit::mesh("dome", sky, roomKit::material(false), roomKit::boxFaces({{-900, -400, -300}, {900, 1500, 900}}),
                {255, 255, 255, 255});
  eGroup* clouds = new eGroup(eString("+chmurki"), holder);
  roomKit::mesh("cloud", clouds, roomKit::material(false, eMaterial::TM_BLEND),
                {{{-400, 900, 350}, {800, 0, 0}, {0, 0, 150}}}, {255, 255, 255, 200});
  eRef<eSkyColorModyfier> tint = new eSkyColorModyfier;
  tint->begin(holder, nullptr);
  tint->restart();
  tint->setPreset(eSkyColorModyfier::kPresets[3]);
  tint->enableEffect();
  for (int i = 0; i < 11; ++i) tint->advance(1.0f);
  scene->update(0, 0);
  frame();
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/look/tests/pictures/sky_half_tint.png"));
}

TEST_F(LookGadgetPictures, RainRingsOnTheFloor) {
  eRnd::randomSeed = 7;
  rainGround(scene);
  Actor* hero = actor("hero");
  hero->setPos({0, 600, 0});
  Actor* holder = actor("rain");
  eRef<eRainDrops> rain = new eRainDrops;
  rain->begin(holder, nullptr);
  ScopedViewers viewers(hero, obs);
  for (int i = 0; i < 12; ++i) rain->advance(1.0f);
  scene->update(0, 0);
  frame();
  EXPECT_GT(rain->activeRings.length(), 10);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/look/tests/pictures/rain_rings.png"));
}

// ---- The shooting sequence's HUD ----

// The HUD's scene (its 2D group "OrthoNode", theUIManager begun) with the
// floor, the post and the crossbow; the player "hero" stands at the origin,
// seen through obs, with the gun in its projection and the radar in its HUD
// group. The radar's pictures on the disc: a dark disc with a bright rim and
// a red square marker.
struct ShootingPictures : hudKit::HudTest {
  void SetUp() override {
    HudTest::SetUp();
    scene->setAsCurrent();
    theFactory.purge();
    useDisc();
    writeMedia("menu/ui/radar.ebt", roundel(32, {20, 60, 30, 170}, {120, 240, 120, 255}));
    writeMedia("menu/uiMP/point.ebt", roundel(8, {230, 40, 40, 255}, {230, 40, 40, 255}, true));
    obs->setPos({0, -200, 300});
    obs->setPitchYaw(30, 0);
    floorOf(scene);
    postAndCrossbow(scene);
    scene->attachChild(obs, -1);
    hero = actor();
    hero->setName("hero");
    theMPGame.attachPlayer(hero, obs);
    beginManager();
    gun->build(obs);
    gun->setPivotPos({60, -40, -260});
    gun->update(nullptr);
    // The corner a script's radar starts in (its defaults).
    radar->radarPosX.set(612);
    radar->radarPosY.set(20);
    radar->begin(hero, nullptr);
    // Ahead, behind on the right, far off to the left (on the rim) and one
    // disabled ahead on the left (no marker).
    const ePoint3 at[] = {{0, 900, 0}, {700, -500, 0}, {-6000, 0, 0}, {-400, 400, 0}};
    for (const ePoint3& p : at) {
      eRef<eTransform> t = new eTransform;
      t->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), p, 1));
      radar->addTarget(t);
      targets.push_back(t);
    }
    targets.back()->setFlags(eNode::kEnabled, false);
  }
  void TearDown() override {
    radar->end(hero, nullptr);
    gun->end(nullptr, nullptr);
    obs->detach();
    targets.clear();
    HudTest::TearDown();
  }
  // A size x size picture: a disc of `inside` with a rim of `rim` two pixels
  // wide, transparent outside (or the whole square filled).
  static std::vector<u8> roundel(int size, eRGBAColor inside, eRGBAColor rim, bool square = false) {
    eRef<eBitmap> b = new eBitmap(size, size, eBitmap::RGBA8);
    const float c = (size - 1) / 2.0f, r = size / 2.0f;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
        const eRGBAColor& k = square || d < r - 2 ? inside : rim;
        const bool on = square || d < r;
        u8* t = b->pixels + 4 * (size * y + x);
        t[0] = k.r, t[1] = k.g, t[2] = k.b, t[3] = on ? k.a : 0;
      }
    return saveToMemory(b.get());
  }
  void frame() {
    radar->update(nullptr);
    step();
    roomKit::compileMeshes(scene);
    clear({20, 30, 40, 255});
    scene->draw(&dc, obs);
  }

  eRef<eObserver> obs = new eObserver;
  eRef<eGunCursor> gun = new eGunCursor;
  eRef<eRadar> radar = new eRadar;
  Actor* hero = nullptr;
  std::vector<eRef<eTransform>> targets;
};

TEST_F(ShootingPictures, TheGunAndTheRadarOverTheScene) {
  frame();
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/look/tests/pictures/gun_and_radar.png"));
}

TEST_F(ShootingPictures, RainWithTheGunAndTheRadar) {
  eRnd::randomSeed = 7;
  rainGround(scene);
  Actor* holder = new Actor;
  holder->setName("rain");
  scene->attachChild(holder, -1);
  eRef<eRainDrops> rain = new eRainDrops;
  rain->begin(holder, nullptr);
  // The level's load hangs the cameras last in the scene: the gun's depth
  // clear comes after the blended rings.
  obs->detach();
  scene->attachChild(obs, -1);
  ScopedViewers viewers(hero, obs);
  for (int i = 0; i < 12; ++i) rain->advance(1.0f);
  frame();
  EXPECT_GT(rain->activeRings.length(), 10);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/look/tests/pictures/rain_gun_radar.png"));
}

// ---- Two players, two lamps ----

// One room under the environment "room" lit by the lamp "lamp"; both
// players' installers begun, the second player's lamp turned blue, the
// frame drawn as the split-screen grid: the top view amber, the bottom blue.
TEST_F(LookGadgetPictures, TwoViewportsLitByTheirOwnLamps) {
  scene->globalAmbient[0] = scene->globalAmbient[1] = scene->globalAmbient[2] = 0.08f;
  scene->globalAmbient[3] = 1.0f;
  eOmniLight* lamp = new eOmniLight;
  lamp->setName("lamp");
  scene->attachChild(lamp, -1);
  lamp->position = {0, 500, 150};
  lamp->diffuse = {0.8f, 0.45f, 0.15f, 1};
  lamp->attenuation[0] = 0.7f, lamp->attenuation[2] = 0.000006f;
  eEnvironment* room = new eEnvironment("room");
  scene->attachChild(room, -1);
  room->lights.add(lamp);
  const eRef<eMaterial> lit = roomKit::material(true);
  roomKit::mesh("floor", room, lit, roomKit::grid({{-800, -200, 0}, {1600, 0, 0}, {0, 1600, 0}}, 12),
                {90, 90, 90, 255});
  roomKit::mesh("crate", room, lit, roomKit::boxFaces({{-100, 400, 0}, {100, 600, 200}}), {120, 120, 120, 255});
  Actor* first = actor("hero");
  Actor* second = actor("hero2");
  eRef<eObserver> other = new eObserver;
  other->setPos({0, -200, 300});
  other->setPitchYaw(30, 0);
  theMPGame.detachAllPlayers();
  theMPGame.setMPSplitScreenMode();
  theMPGame.attachPlayer(first, obs);
  theMPGame.attachPlayer(second, other);
  eRef<eInstallSwitchForExternalEnvAndLight> mine = new eInstallSwitchForExternalEnvAndLight;
  eRef<eInstallSwitchForExternalEnvAndLight> theirs = new eInstallSwitchForExternalEnvAndLight;
  for (eInstallSwitchForExternalEnvAndLight* g : {mine.get(), theirs.get()}) {
    g->setName("lights");
    g->omniLightRef = "/lamp";
    g->environmentRef = "/room";
  }
  mine->begin(first, nullptr);
  theirs->begin(second, nullptr);
  ASSERT_EQ(mine->getOmniLight(), lamp);
  ASSERT_NE(theirs->getOmniLight(), lamp);
  theirs->getOmniLight()->diffuse = {0.15f, 0.35f, 0.8f, 1};
  scene->update(0, 0);
  roomKit::compileMeshes(scene);
  clear({20, 30, 40, 255});
  theMPGame.draw(&dc, scene);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/look/tests/pictures/two_lamps.png"));
}

}  // namespace
