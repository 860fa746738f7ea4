// The effect classes through the GX rasteriser, against stored pictures
// (BRISKO_UPDATE_PICTURES=1 writes them anew): a beam at a fixed phase, a
// statue mid-explosion, a projectile's streak, swaying water and rings
// around a splash.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ai/effects/eMenhir.h"
#include "ai/effects/eOneShaft.h"
#include "ai/effects/eTransformExplosion.h"
#include "ai/effects/eTrialEffectGadget.h"
#include "ai/effects/eWaterCircles.h"
#include "ai/effects/eWaterEffect.h"
#include "app/eMPGame.h"
#include "engine/render/tests/roomKit.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "fx/look/tests/lookKit.h"
#include "fx/particles/eParticleEmiter.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "sound/eSoundDevice.h"
#include "testsupport/referencePicture.h"

namespace {

Actor* thePictureHero = nullptr;

struct EffectPictures : sceneDrawKit::SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    scene->setAsCurrent();
    disc.emplace();
    disc->writeImage("fx/streak.ebt", 255, 190, 90);
    eRnd::randomSeed = 18;
    kept = scriptGameLink();
    ScriptGameLink game = kept;
    game.getHero = [] { return thePictureHero; };
    setScriptGameLink(game);
  }
  void TearDown() override {
    setScriptGameLink(kept);
    thePictureHero = nullptr;
    disc.reset();
    SceneTest::TearDown();
  }
  std::vector<u8> rgb() {
    std::vector<u8> out;
    for (const gxtest::Rgba& p : picture()) out.insert(out.end(), {p.r, p.g, p.b});
    return out;
  }
  void frame(GXColor background) {
    roomKit::compileMeshes(scene);
    clear(background);
    draw();
  }
  static void place(eTransform* t, const ePoint3& at, const eTransform* parent = nullptr) {
    const eSRP local(eQuat(0, 0, 0, 1), at, 1.0f);
    t->setLocalSRP(local);
    t->setWorldSRP(parent ? local + parent->getWorldSRP() : local);
  }
  Actor* actor(const char* name, const ePoint3& at) {
    Actor* a = new Actor;
    a->setName(name);
    scene->attachChild(a, -1);
    place(a, at);
    return a;
  }
  void floor(float z) {
    roomKit::mesh("floor", scene, roomKit::material(false), {{{-900, 150, z}, {1800, 0, 0}, {0, 1400, 0}}},
                  {60, 70, 80, 255});
  }
  std::optional<lookKit::Disc> disc;
  ScriptGameLink kept;
};

TEST_F(EffectPictures, ABeamAtAFixedPhase) {
  floor(-200);
  eGroup* group = new eGroup;
  scene->attachChild(group, -1);
  eTransform* from = new eTransform;
  eTransform* to = new eTransform;
  scene->attachChild(from, -1);
  scene->attachChild(to, -1);
  place(from, {-260, 700, -40});
  place(to, {260, 700, 60});
  eRef<eOneShaft> beam = new eOneShaft;
  eRef<ePointEmiter> emitter = new ePointEmiter;
  beam->create(roomKit::material(false, eMaterial::TM_ADDITIVE), emitter, 20, group);
  // An untextured beam: coordinates would leave it no pass.
  beam->shaftMesh->getGeoSet()->setNumTexCoordArrays(0);
  beam->modifier->timeOffset = 0;
  beam->setWidth(14);
  beam->setStartPoint(from);
  beam->setEndXForm(to);
  beam->setTimeOut(10);
  beam->update(1.0f);
  scene->getPlayer().outerTime = 37;
  frame({10, 10, 30, 255});
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/tests/pictures/beam_fixed_phase.png"));
}

TEST_F(EffectPictures, AStatueMidExplosion) {
  floor(-200);
  thePictureHero = actor("hero", {0, 800, -600});  // under the statue: the pieces spread sideways
  Actor* statue = actor("statue", {0, 800, -100});
  eTransform* body = new eTransform;
  statue->attachChild(body, -1);
  place(body, {0, 0, 0}, statue);
  const eRGBAColor colours[] = {{220, 200, 170, 255}, {190, 170, 140, 255}, {160, 140, 120, 255}};
  for (int i = 0; i < 9; ++i) {
    eTransform* piece = new eTransform;
    body->attachChild(piece, -1);
    place(piece, {-60.0f + 60.0f * static_cast<float>(i % 3), 0, 60.0f * static_cast<float>(i / 3)}, body);
    roomKit::mesh("part_stone", piece, roomKit::material(false), roomKit::boxFaces({{-25, -25, -25}, {25, 25, 25}}),
                  colours[i % 3]);
  }
  eRef<eTransformExplosion> boom = new eTransformExplosion;
  boom->gravityFactor = 2;
  boom->power = 14;
  boom->begin(statue, nullptr);
  boom->activate();
  scene->getPlayer().setDelta(1.0f);
  for (int f = 0; f < 10; ++f) boom->postUpdate();
  frame({25, 30, 40, 255});
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/tests/pictures/statue_explosion.png"));
  boom->end(statue, nullptr);
}

TEST_F(EffectPictures, AProjectileStreak) {
  floor(-200);
  Actor* bolt = actor("bolt", {-300, 900, 0});
  eRef<eTrialEffectGadget> trail = new eTrialEffectGadget;
  trail->textureName = "fx\\streak.tga";
  trail->begin(bolt, nullptr);
  trail->start();
  for (int f = 0; f < 4; ++f) {
    place(bolt, {-300.0f + 150.0f * static_cast<float>(f), 900, 20.0f * static_cast<float>(f)});
    trail->advance(1.0f);
  }
  trail->modifier->width = 8;  // wider than its age gives, to be seen from afar
  frame({15, 15, 20, 255});
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/tests/pictures/projectile_streak.png"));
  trail->Gadget::end(bolt, nullptr);
}

TEST_F(EffectPictures, SwayingWater) {
  Actor* pool = actor("pool", {0, 0, 0});
  roomKit::mesh("water", pool, roomKit::material(false, eMaterial::TM_BLEND),
                roomKit::grid({{-700, 300, -150}, {1400, 0, 0}, {0, 1200, 0}}, 12), {70, 140, 220, 255});
  eRef<eWaterEffect> water = new eWaterEffect;
  water->deformationPower = 24;
  water->begin(pool, nullptr);
  water->restart();
  water->modifier->time = 40;
  floor(-260);
  frame({30, 30, 35, 255});
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/tests/pictures/swaying_water.png"));
  water->Gadget::end(pool, nullptr);
}

TEST_F(EffectPictures, RingsAroundASplash) {
  floor(-200);
  eRef<eTriMesh> ring = roomKit::mesh("ring", scene, roomKit::material(false, eMaterial::TM_ADDITIVE),
                                 {{{-30, -30, 0}, {60, 0, 0}, {0, 60, 0}}}, {120, 170, 230, 255});
  ring->detach();
  theFactory.addExternal(eWaterCircles::kRing, ring, loadFxObjectProxy);
  theFactory.addExternal(eWaterCircles::kSplashParticle, new ePointEmiter, loadArchive);
  theFactory.addExternal("water_splash.ar", new eTransform, loadFxObjectProxy);
  Actor* wader = actor("wader", {0, 700, -190});
  thePictureHero = wader;
  eTransform* feet = new eTransform;
  feet->setName("feet");
  wader->attachChild(feet, -1);
  place(feet, {0, 0, 0}, wader);
  eRef<eWaterCircles> rings = new eWaterCircles;
  rings->boneName = "feet";
  rings->numCircles = 16;
  rings->waterSplashName = "water_splash.ar";
  const bool sound = eSoundDevice::isNoSound;
  eSoundDevice::isNoSound = true;  // the splash sample is noted, not loaded
  rings->begin(wader, nullptr);
  rings->restart();
  rings->sendv(rings, "splash");
  rings->sendv(rings, "on");
  for (int f = 0; f < 12; ++f) {
    place(wader, {-120.0f + 20.0f * static_cast<float>(f), 700, -190});
    place(feet, {0, 0, 0}, wader);
    rings->advance(100.0f + static_cast<float>(f), 1.0f);
  }
  // The pool's groups carry the identity: a ring's world SRP is its local one.
  for (eWaterCircle* set : {eWaterCircles::circles, eWaterCircles::smallCircles, eWaterCircles::bigCircles})
    for (eRef<eTransform>& r : set[rings->slot].rings) r->setWorldSRP(r->getLocalSRP());
  frame({20, 25, 30, 255});
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/tests/pictures/rings_splash.png"));
  rings->end(wader, nullptr);
  theFactory.purge();
  eSoundDevice::isNoSound = sound;
}

TEST_F(EffectPictures, TheSkyDropsBeamFromTheSecondPlayersTorso) {
  floor(-200);
  disc->writeImage("bullets/Menhir/electricityCombo.ebb", 120, 170, 255);
  theFactory.addExternal("particle//fx//fx_menhir_show.ar", new ePointEmiter, loadArchive);
  Actor* first = actor("first", {-300, 900, -200});
  Actor* second = actor("second", {-250, 700, -200});
  eTransform* torso = new eTransform;
  torso->setName("Torse");
  second->attachChild(torso, -1);
  place(torso, {0, 0, 120}, second);
  theMPGame.detachAllPlayers();
  theMPGame.attachPlayer(first, nullptr);
  theMPGame.attachPlayer(second, nullptr);
  Actor* stone = actor("stone", {150, 1100, 100});  // where it waits before the fall
  eTransform* hurt = new eTransform;
  hurt->setName("+wybuch");
  stone->attachChild(hurt, -1);
  roomKit::mesh("menhir", stone, roomKit::material(false), roomKit::boxFaces({{-30, -30, -80}, {30, 30, 80}}),
                {150, 140, 130, 255});
  eRef<eMenhirSP> drop = new eMenhirSP;
  drop->begin(stone, nullptr);
  drop->eagleActor = first;
  drop->restart();
  eRnd::randomSeed = 18;
  drop->start();
  drop->targetPos = ePoint3(150, 1100, 100);  // in view, whatever the draws gave
  drop->shafts[0]->setEndPoint(drop->targetPos);
  stone->getPlayer().setDelta(1.0f);
  for (int f = 0; f < 3; ++f) drop->update(nullptr);
  scene->getPlayer().outerTime = 21;
  frame({12, 12, 28, 255});
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ai/tests/pictures/sky_drop_beam.png"));
  theMPGame.detachAllPlayers();
  theMPGame.setupSPGame();
}

}  // namespace
