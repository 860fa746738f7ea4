// Effect gadgets through the GX rasteriser, against stored pictures
// (BRISKO_UPDATE_PICTURES=1 writes them anew): an electric arc, a trail
// ribbon, motion-blur ghosts and rain with splashes at a fixed seed.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/render/eObserver.h"
#include "engine/render/tests/roomKit.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "fx/ambient/eRain.h"
#include "fx/effects/eElectricity.h"
#include "fx/effects/eMarks.h"
#include "fx/effects/eOMB.h"
#include "fx/look/tests/lookKit.h"
#include "fx/particles/eParticleEmiter.h"
#include "script/runtime/Actor.h"
#include "script/runtime/tests/scopedViewers.h"
#include "testsupport/referencePicture.h"

namespace {

struct EffectPictures : sceneDrawKit::SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    scene->setAsCurrent();
    disc.emplace();
    disc->writeImage("fx/arc.ebt", 150, 190, 255);
    disc->writeImage("fx/trail.ebt", 255, 170, 60);
    eRnd::randomSeed = 18;
  }
  void TearDown() override {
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
  Actor* actor(const char* name, const ePoint3& at) {
    Actor* a = new Actor;
    a->setName(name);
    scene->attachChild(a, -1);
    place(a, at);
    return a;
  }
  static void place(eTransform* t, const ePoint3& at) {
    const eSRP srp(eQuat(0, 0, 0, 1), at, 1.0f);
    t->setLocalSRP(srp);
    t->setWorldSRP(srp);
  }
  void floor(float z) {
    roomKit::mesh("floor", scene, roomKit::material(false), {{{-900, 150, z}, {1800, 0, 0}, {0, 1400, 0}}},
                  {70, 80, 90, 255});
  }
  std::optional<lookKit::Disc> disc;
};

TEST_F(EffectPictures, AnElectricArc) {
  floor(-200);
  Actor* a = actor("pylon", {0, 500, 0});
  eRef<eElectricity> arc = new eElectricity;
  arc->textureName = "fx\\arc.tga";
  arc->minX = 180, arc->minZ = -120;
  arc->maxX = -180, arc->maxZ = 120;
  arc->numSegments = 12;
  arc->begin(a, nullptr);
  arc->sendv(arc, "enableElectricity");
  frame({10, 10, 25, 255});
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "fx/effects/tests/pictures/electric_arc.png"));
  arc->Gadget::end(a, nullptr);
}

TEST_F(EffectPictures, ATrailRibbon) {
  floor(-200);
  Actor* a = actor("swinger", {0, 600, 0});
  eTransform* bone = new eTransform;
  bone->setName("blade");
  a->attachChild(bone, -1);
  eRef<eMarks> marks = new eMarks;
  marks->bone1Name = "blade";
  marks->textureName = "fx\\trail.tga";
  marks->blendMode = eMarks::TM_BLEND;
  marks->offset2 = {0, 0, -90};
  marks->blendOffset = 6;
  marks->blendTime = 8;
  marks->begin(a, nullptr);
  marks->sendv(marks, "reset");
  for (int f = 0; f < 12; ++f) {
    const float angle = 0.25f * static_cast<float>(f) - 1.4f;
    place(bone, {260 * std::sin(angle), 600, 160 * std::cos(angle)});
    marks->record(1.0f, static_cast<float>(f));
  }
  scene->getPlayer().outerTime = 12;
  scene->getPlayer().delta = 1;
  frame({20, 20, 30, 255});
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "fx/effects/tests/pictures/trail_ribbon.png"));
  marks->end(a, nullptr);
}

TEST_F(EffectPictures, MotionBlurGhosts) {
  floor(-200);
  Actor* a = actor("runner", {-300, 700, 0});
  roomKit::mesh("block", a, roomKit::material(false), roomKit::boxFaces({{-40, -40, -60}, {40, 40, 60}}),
                {230, 90, 40, 255});
  eRef<eOMB> blur = new eOMB;
  blur->numSteps = 8;
  blur->begin(a, nullptr);
  for (int f = 0; f < 10; ++f) {
    const eSRP at(eQuat(0, 0, 0, 1), {-300.0f + 50.0f * f, 700, 20.0f * std::sin(0.6f * f)}, 1.0f);
    a->setLocalSRP(at);
    scene->update(1.0f, static_cast<float>(f));
  }
  frame({15, 25, 20, 255});
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "fx/effects/tests/pictures/blur_ghosts.png"));
  blur->end(a, nullptr);
}

TEST_F(EffectPictures, RainWithSplashesAtAFixedSeed) {
  ScopedViewers viewers;

  roomKit::mesh("floor", scene, roomKit::material(false), {{{-900, 150, -150}, {1800, 0, 0}, {0, 1400, 0}}},
                {60, 70, 80, 255})
      ->setNoCollisionFlags(0);
  scene->getIthChild(0)->setNoCollisionFlags(0);
  eTriMesh* floorMesh = static_cast<eTriMesh*>(scene->getIthChild(0));
  floorMesh->getGeoSet()->buildAB();
  new eALBox(floorMesh, eBox3({-900, 150, -200}, {900, 1550, -100}));
  theFactory.addExternal(eRain::kSplashArchive,
                         roomKit::mesh("drop", scene, roomKit::material(false, eMaterial::TM_BLEND),
                                       {{{-20, -20, 0}, {40, 0, 0}, {0, 40, 0}}}, {200, 220, 255, 255}),
                         loadObjectProxy);
  scene->getIthChild(1)->detach();
  theFactory.addExternal(eRain::kDropArchive, new ePointEmiter, loadArchive);
  Actor* hero = actor("hero", {0, 600, -150});
  obs->setPos({0, 0, 0});
  ScopedViewers::hero = hero;
  ScopedViewers::observer = obs;

  eRef<eRain> rain = new eRain;
  rain->setMaterial(roomKit::material(false, eMaterial::TM_ADDITIVE));
  rain->halfExtent = 900;
  rain->recordCount = 100;
  rain->create(true);
  scene->attachChild(rain, -1);
  rain->begin();
  eAnimate anim;
  anim.delta = 1.0f;
  for (int f = 0; f < 40; ++f) {
    rain->update(&anim, 1.0f, static_cast<float>(f), nullptr, false);
    for (eRef<eTransform>& s : rain->splashes) {
      const eSRP root(eCtorIDENTITY);
      s->update(nullptr, 0, 0, &root, false);
    }
  }
  dc.time = 40;
  frame({25, 28, 35, 255});
  EXPECT_GT(rain->activeSplashes.length(), 3);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "fx/effects/tests/pictures/rain_splashes.png"));

  rain->detach();
  rain = nullptr;
  theFactory.purge();
}

}  // namespace
