// Pictures of the level look through the rasteriser, against stored PNGs
// (BRISKO_UPDATE_PICTURES=1 writes them anew): a two-layer sky under its
// depthless group with a field of view of its own behind a floor, a water
// pool at two times, and two players' viewports each seeing its own side of
// the view switches and its own skin.
#include <gtest/gtest.h>

#include <cstring>

#include "app/eMPGame.h"
#include "engine/render/eBitmap.h"
#include "engine/render/tests/roomKit.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "foundation/eFactory.h"
#include "fx/effects/eWaterTexGen.h"
#include "fx/look/eAlternativeProjection.h"
#include "fx/look/eSkinManager.h"
#include "fx/look/eSkyManager.h"
#include "fx/look/eViewSwitch.h"
#include "fx/look/tests/lookKit.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "testsupport/referencePicture.h"

namespace {

using roomKit::Quad;

using lookKit::solid;

struct LookPictures : sceneDrawKit::SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    scene->setAsCurrent();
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
  Actor* actor(const char* name, eGroup* parent) {
    Actor* a = new Actor;
    a->setName(name);
    parent->attachChild(a, -1);
    return a;
  }
};

TEST_F(LookPictures, ASkyBehindTheSceneWithItsOwnProjection) {
  roomKit::mesh("floor", scene, roomKit::material(false), roomKit::grid({{-600, 60, -120}, {1200, 0, 0}, {0, 900, 0}}, 4),
                {70, 140, 60, 255});
  Actor* sky = actor("sky", scene);
  // The dome's box is nearer than the floor's far edge: drawn first and
  // without depth, it never hides the floor.
  roomKit::mesh("2dome", sky, roomKit::material(false), roomKit::boxFaces({{-500, -500, -500}, {500, 500, 500}}),
                {60, 90, 200, 255});
  eGroup* clouds = new eGroup(eString("#clouds"), sky);
  roomKit::mesh("1cloudA", clouds, roomKit::material(false, eMaterial::TM_BLEND),
                {{{-300, 400, 80}, {250, 0, 0}, {0, 0, 90}}}, {240, 240, 240, 160});
  roomKit::mesh("1cloudB", clouds, roomKit::material(false, eMaterial::TM_BLEND),
                {{{60, 400, 140}, {250, 0, 0}, {0, 0, 70}}}, {250, 220, 200, 160});
  eRef<eSkyManager> manager = new eSkyManager;
  manager->altDepthFar = 5000;
  manager->inheritObserverPos = false;
  manager->begin(sky, nullptr);
  eDepthless* depthless = static_cast<eDepthless*>(scene->getIthChild(0));
  ASSERT_TRUE(depthless->instanceOf(&eDepthless::_TypeInfo));
  depthless->setAltFovYDegs(100);  // the sky seen wider than the scene
  frame();
  EXPECT_EQ(obs->fov, 75.0f);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "fx/look/tests/pictures/sky_projection.png"));
  manager->end(sky, nullptr);
}

TEST_F(LookPictures, AWaterPoolAtTwoTimes) {
  obs->setPos({0, -200, 500});
  obs->setPitchYaw(50, 0);
  eRef<eMaterial> water = roomKit::material(false);
  water->physicProp().surfaceType = ePhysicProp::KILL_WATER;
  roomKit::mesh("pool", scene, water, roomKit::grid({{-600, 0, 0}, {1200, 0, 0}, {0, 1200, 0}}, 24),
                {60, 120, 230, 255});
  ASSERT_EQ(attachWaterModifiers(scene), 1);
  std::vector<u8> first;
  for (const auto& [time, png] : {std::pair{0.0f, "water_t0.png"}, std::pair{60.0f, "water_t60.png"}}) {
    SCOPED_TRACE(png);
    dc.time = time;
    frame();
    if (first.empty())
      first = rgb();
    else
      EXPECT_NE(rgb(), first) << "the waves moved";
    EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, std::string("fx/look/tests/pictures/") + png));
  }
  dc.time = 0;
}

TEST_F(LookPictures, TwoViewportsSeeTheirOwnSwitchAndSkin) {
  theGame.setMPMode(true);
  std::vector<eRef<eSkinManager>> skins;
  std::vector<eRef<eInstallViewSwitch>> switches;
  Actor* heroes[2] = {};
  const char* names[2] = {"$hero", "$hero-2"};
  for (int i = 0; i < 2; ++i) {
    Actor* hero = heroes[i] = actor(names[i], scene);
    hero->setPos({i == 0 ? -180.0f : 180.0f, 500, 0});
    eRef<eMaterial> own = roomKit::material(false, eMaterial::TM_OPAQUE, new eTexture(solid(220, 40, 40, "chars\\skin1\\hero.tga")));
    roomKit::mesh("in_body", hero, own, {{{-80, 0, -100}, {160, 0, 0}, {0, 0, 200}}}, {255, 255, 255, 255});
    roomKit::mesh("out_body", hero, roomKit::material(false), {{{-60, 0, -80}, {120, 0, 0}, {0, 0, 160}}},
                  {40, 40, 220, 255});
    eRef<eSkinManager> s = new eSkinManager;
    s->begin(hero, nullptr);
    ASSERT_EQ(s->entries.length(), 1);
    // What loading the skins' images gives: skin 1 green.
    s->entries[0].materials[1]->getMap(0)->getTexImage()->copyFrom(solid(40, 200, 40));
    for (int k = 2; k < 4; ++k) s->entries[0].materials[k]->getMap(0)->getTexImage()->copyFrom(solid(200, 200, 40));
    skins.push_back(s);
    eRef<eInstallViewSwitch> v = new eInstallViewSwitch;
    v->prefix1 = "in_";
    v->prefix2 = "out_";
    v->begin(hero, nullptr);  // prefixed pairs: no ghost to load
    switches.push_back(v);
  }
  scene->update(1, 1);
  roomKit::compileMeshes(scene);
  eRef<eObserver> cameras[2] = {new eObserver, new eObserver};
  for (int i = 0; i < 2; ++i) {
    cameras[i]->setPos({0, -100, 0});
    theMPGame.attachPlayer(heroes[i], cameras[i]);
  }
  clear({20, 30, 40, 255});
  theMPGame.draw(&dc, scene);
  theMPGame.detachAllPlayers();
  theGame.setMPMode(false);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "fx/look/tests/pictures/two_viewports.png"));
}

}  // namespace
