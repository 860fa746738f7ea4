// Particles through the GX rasteriser, compared with stored pictures: a
// seeded point emitter after some frames, an additive plane emitter in its
// own space under a turned transform, and a snow field in two split-screen
// viewports, each placed around its own camera.
#include <gtest/gtest.h>

#include "engine/render/eOrtho2D.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "fx/ambient/eSnow.h"
#include "fx/particles/tests/particleKit.h"
#include "testsupport/referencePicture.h"

using namespace particleKit;

namespace {

struct ParticlePicture : sceneDrawKit::SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    particleRegistration();
    eRnd::randomSeed = 18;
  }
  std::vector<u8> rgb() {
    std::vector<u8> out;
    for (const gxtest::Rgba& p : picture()) out.insert(out.end(), {p.r, p.g, p.b});
    return out;
  }
  // The scene drawn at frame t.
  void drawAt(float t) {
    dc.time = t;
    draw();
  }
};

TEST_F(ParticlePicture, SeededPointEmitterAfterFortyFrames) {
  eParticleSet* set = newSet(3, 30, 128, 4, 5, {1.0f, 0.6f, 0.2f, 0.8f});
  set->colorCtrl->alphaCurve = curve({{0, 1}, {1, 0}});
  set->colorCtrl->compile(30);
  set->sizeVariation = 0.5f;
  Effect<ePointEmiter> fx(set, 1000, true, {0, 400, -60});
  fx.emitter->setSpreadX(25);
  scene->attachChild1(fx.carrier);
  for (float t = 1; t < 40; t += 1) fx.emitter->calculateUpdate(t, fx.carrier);
  clear({10, 10, 20, 255});
  drawAt(40);
  EXPECT_GT(set->activeCount, 80);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "fx/particles/tests/pictures/point_emitter.png"));
}

// Both passes of one drawing of the scene reach the set: it is prepared once;
// the next drawing prepares it again.
TEST_F(ParticlePicture, ASetIsPreparedOncePerDrawingOfTheScene) {
  Effect<ePointEmiter> fx(newSet(3, 30, 64), 1000, true, {0, 400, 0});
  scene->attachChild1(fx.carrier);
  fx.run(1, 10);
  dc.beginFrame(obs);
  fx.set->innerDraw(&dc);
  fx.set->innerDraw(&dc);
  dc.endFrame();
  EXPECT_EQ(dc.numPreparedSets, 1);
  drawAt(11);
  EXPECT_EQ(dc.numPreparedSets, 1) << "counted per drawing";
}

TEST_F(ParticlePicture, AdditiveLocalSpacePlaneEmitterUnderATurnedTransform) {
  eParticleSet* set = newSet(4, 40, 256, 2, 6, {0.2f, 0.5f, 1.0f, 0.7f});
  set->setMaterial(material(eMaterial::TM_ADDITIVE));
  Effect<ePlaneEmiter> fx(set, 1000, true, {0, 500, 0});
  fx.emitter->setWidth(200);
  fx.emitter->setHeight(60);
  fx.emitter->localSpace = true;
  eSRP turned(eQuat(0.0f, 0.38268343f, 0.0f, 0.92387953f), {0, 500, 0}, 1.0f);  // 45° about y
  fx.carrier->setWorldSRP(turned);
  fx.carrier->setPrevWorldSRP(turned);
  scene->attachChild1(fx.carrier);
  for (float t = 1; t < 30; t += 1) fx.emitter->calculateUpdate(t, fx.carrier);
  clear({0, 0, 0, 255});
  drawAt(30);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "fx/particles/tests/pictures/local_plane.png"));
}

// A HUD item's burst: the emitter's carrier sits in a 2D frame's space, where
// the particles are born at its place and drawn there, not moved by the
// carrier's transform a second time.
TEST_F(ParticlePicture, ParticlesInA2DFrameDrawWhereTheyAreBorn) {
  eParticleSet* set = newSet(4, 30, 16, 0, 12, {1.0f, 1.0f, 1.0f, 1.0f});
  eRef<eOrtho2D> frame = new eOrtho2D;
  Effect<ePointEmiter> fx(set, 1000, true, {150, 100, 0});
  fx.place({150, 100, 0});  // standing there: every particle is born at its place
  frame->attachChild1(fx.carrier);
  scene->attachChild1(frame);
  fx.run(1, 10);
  clear({0, 0, 0, 255});
  drawAt(10);
  ASSERT_GT(set->activeCount, 0);
  // The 2D frame's (x, y) in the picture's pixels.
  const auto lit = [&](float x, float y) {
    const std::vector<gxtest::Rgba> p = picture();
    const int px = int(x * 640.0f / ORTHO_W), py = int(y * 480.0f / ORTHO_H);
    return p[py * 640 + px].r > 100;
  };
  EXPECT_TRUE(lit(150, 100)) << "drawn at the carrier's place";
  EXPECT_FALSE(lit(300, 200)) << "not at twice its offset";
}

TEST_F(ParticlePicture, SnowInTwoSplitScreenViewports) {
  eSnow* snow = new eSnow;
  snow->setMaterial(material(eMaterial::TM_ADDITIVE));
  snow->halfExtent = 600;
  snow->create(true);
  scene->attachChild1(snow);
  eRef<eObserver> second = new eObserver;
  obs->setPos({0, 0, 100});
  second->setPos({3000, 0, 100});
  second->setPitchYaw(-30, 40);
  clear({30, 30, 50, 255});
  glViewport(0, 240, 640, 240);
  drawAt(75);
  const int top = snow->activeCount;
  glViewport(0, 0, 640, 240);
  scene->draw(&dc, second);
  glViewport(0, 0, 640, 480);
  EXPECT_GT(top, 0);
  EXPECT_NE(snow->activeCount, top) << "each viewport places the field around its own camera";
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "fx/particles/tests/pictures/snow_split.png"));
}

}  // namespace
