// The 2D group: its frame follows the aspect ratio at every draw while it
// keeps the default settings, corners land on the screen's corners, it is
// never culled, its children draw in child order whatever their z, and a
// loaded group has the default settings.
#include <gtest/gtest.h>

#include "engine/render/eOrtho2D.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "foundation/tests/archive_bytes.h"

namespace {

using namespace sceneDrawKit;
using gxtest::Rgba;

bool isRed(Rgba p) { return p.r > 200 && p.g < 50 && p.b < 50; }
bool isGreen(Rgba p) { return p.g > 200 && p.r < 50 && p.b < 50; }

// A probe under the group that draws an untextured quad of one colour.
Probe* quadProbe(const char* name, eGroup* parent, Log* log, float x0, float y0, float x1, float y1, float z,
                 bool red) {
  Probe* p = new Probe(name, parent, eNode::kDrawPass1, log);
  p->onDraw = [=](eDrawContext* dc) {
    dc->setMaterial(nullptr, 0);
    GXSetCullMode(GX_CULL_NONE);
    glBegin(GX_QUADS);
    glColor3f(red ? 1 : 0, red ? 0 : 1, 0);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
  };
  return p;
}

struct Ortho2DTest : SceneTest {
  void SetUp() override {
    SceneTest::SetUp();
    ortho = new eOrtho2D;
    scene->attachChild(ortho, -1);
  }
  void TearDown() override {
    setAspectRatio(4.0f / 3.0f);
    ortho = nullptr;
    SceneTest::TearDown();
  }
  eRef<eOrtho2D> ortho;
  Log log;
};

TEST_F(Ortho2DTest, AnAspectChangeWidensOnlyADefaultGroupAtTheNextDraw) {
  EXPECT_EQ(ortho->getType()->uid, 0xaacc);
  EXPECT_EQ(ortho->right, ORTHO_W);
  EXPECT_EQ(ortho->bottom, ORTHO_H);
  eOrtho2D* fixed = new eOrtho2D;
  scene->attachChild(fixed, -1);
  fixed->setUseDefaultSettings(false);
  fixed->setLeftRight(0, 480);
  fixed->setBottomTop(272, 0);
  new Probe("a", ortho, eNode::kDrawPass1, &log);
  new Probe("b", fixed, eNode::kDrawPass1, &log);
  const float before = ortho->right;
  setAspectRatio(16.0f / 9.0f);
  EXPECT_EQ(ortho->right, before) << "not before the draw";
  draw();
  EXPECT_EQ(ortho->right, ORTHO_W);
  EXPECT_FLOAT_EQ(ortho->right, 448.0f * 16 / 9);
  EXPECT_EQ(fixed->right, 480.0f);
  EXPECT_EQ(fixed->bottom, 272.0f);
  EXPECT_FALSE(isInOrthoNode);
  EXPECT_EQ(_CurrentDepthFn, u32(GX_LEQUAL));
  // The frame's matrix maps the bottom-right corner to (1, -1).
  const ePoint3 corner = _CurrentOrthoTM.xform43(ePoint3(480, 272, 0));
  EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
  EXPECT_NEAR(corner.y, -1.0f, 1e-5f);
}

TEST_F(Ortho2DTest, CornersOfTheFrameAreTheScreensCorners) {
  quadProbe("topLeft", ortho, &log, 0, 0, 20, 20, 0, true);
  quadProbe("bottomRight", ortho, &log, ORTHO_W - 20, ORTHO_H - 20, ORTHO_W, ORTHO_H, 0, false);
  draw();
  EXPECT_TRUE(isRed(gxtest::efb(1, 1)));
  EXPECT_TRUE(isGreen(gxtest::efb(638, 478)));
  EXPECT_FALSE(isRed(gxtest::efb(320, 240)));
}

TEST_F(Ortho2DTest, NeverCulledAndDrawnInChildOrderWhateverTheZ) {
  EXPECT_EQ(ortho->vfCull(&dc), eDrawContext::kCullInside);
  obs->setDir(ePoint3(0, -1, 0));  // looking away from everything
  quadProbe("near", ortho, &log, 100, 100, 200, 200, 500, true);
  quadProbe("far", ortho, &log, 150, 150, 250, 250, -500, false);
  quadProbe("nearAgain", ortho, &log, 220, 220, 300, 300, 900, true);
  draw();
  EXPECT_EQ(joined(log), "near far nearAgain");
  const auto px = [](float x, float y) { return gxtest::efb(int(x * 640 / ORTHO_W), int(y * 480 / 448)); };
  EXPECT_TRUE(isRed(px(120, 120)));
  EXPECT_TRUE(isGreen(px(180, 180))) << "drawn later, though farther";
  EXPECT_TRUE(isRed(px(240, 240)));
}

TEST_F(Ortho2DTest, ALoadedGroupHasTheDefaultSettings) {
  eRef<eOrtho2D> saved = new eOrtho2D;  // outside the scene: its record alone
  saved->setUseDefaultSettings(false);
  saved->setLeftRight(10, 20);
  saved->setBottomTop(30, 40);
  eRef<eOrtho2D> loaded(dynamic_cast<eOrtho2D*>(loadFromMemory(saveToMemory(saved.get()))));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->useDefaultSettings);
  EXPECT_EQ(loaded->left, 0.0f);
  EXPECT_EQ(loaded->right, ORTHO_W);
  EXPECT_EQ(loaded->bottom, ORTHO_H);
  EXPECT_EQ(loaded->top, 0.0f);
}

}  // namespace
