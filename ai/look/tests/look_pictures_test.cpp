// Pictures of the look gadgets through the rasteriser, against stored PNGs
// (BRISKO_UPDATE_PICTURES=1 writes them anew): the gun in its own projection
// over a floor, the sky and clouds half-way into a tint, and rain rings on
// a floor.
#include <gtest/gtest.h>

#include "ai/look/eGunCursor.h"
#include "ai/look/eRainDrops.h"
#include "ai/look/eSkyColorModyfier.h"
#include "engine/render/tests/roomKit.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/levels/levelGeometry.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "testsupport/referencePicture.h"

namespace {

Actor* thePictureHero = nullptr;
eObserver* thePictureObserver = nullptr;

struct LookGadgetPictures : sceneDrawKit::SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    scene->setAsCurrent();
    theFactory.purge();
    obs->setPos({0, -200, 300});
    obs->setPitchYaw(30, 0);
  }
  void TearDown() override {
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
  void floor() {
    roomKit::mesh("floor", scene, roomKit::material(false),
                  roomKit::grid({{-800, -200, 0}, {1600, 0, 0}, {0, 1600, 0}}, 8), {70, 140, 60, 255});
  }
  Actor* actor(const char* name) {
    Actor* a = new Actor;
    a->setName(name);
    scene->attachChild(a, -1);
    return a;
  }
};

TEST_F(LookGadgetPictures, TheGunOverTheScene) {
  floor();
  // A post right in front of the camera: the gun is drawn over it anyway.
  roomKit::mesh("post", scene, roomKit::material(false), roomKit::boxFaces({{-60, -150, 200}, {60, -120, 400}}),
                {200, 200, 200, 255});
  eRef<eGroup> weapon = new eGroup;
  roomKit::mesh("stock", weapon, roomKit::material(false), roomKit::boxFaces({{-12, -12, -140}, {12, 12, 60}}),
                {150, 90, 40, 255});
  roomKit::mesh("bow", weapon, roomKit::material(false), roomKit::boxFaces({{-90, -6, 40}, {90, 6, 52}}),
                {90, 60, 30, 255});
  theFactory.addExternal("crossBow.ar", weapon, loadActorObjectProxy);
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
  ScriptGameLink keptGame = scriptGameLink();
  eObserverLink keptObserver = observerLink();
  ScriptGameLink game = keptGame;
  game.getHero = [] { return thePictureHero; };
  setScriptGameLink(game);
  eObserverLink o = keptObserver;
  o.applicationObserver = [] { return thePictureObserver; };
  setObserverLink(o);

  eRnd::randomSeed = 7;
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
  Actor* hero = actor("hero");
  hero->setPos({0, 600, 0});
  Actor* holder = actor("rain");
  eRef<eRainDrops> rain = new eRainDrops;
  rain->begin(holder, nullptr);
  thePictureHero = hero;
  thePictureObserver = obs;
  for (int i = 0; i < 12; ++i) rain->advance(1.0f);
  scene->update(0, 0);
  frame();
  thePictureHero = nullptr;
  thePictureObserver = nullptr;
  setScriptGameLink(keptGame);
  setObserverLink(keptObserver);
  EXPECT_GT(rain->activeRings.length(), 10);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/look/tests/pictures/rain_rings.png"));
}

}  // namespace
