// The immediate mode and display lists, and 2D drawing, through the rasteriser.
#include "engine/render/draw2D.h"
#include "engine/render/tests/renderKit.h"
#include "foundation/tests/deathTest.h"

namespace {

using renderKit::efb;
using renderKit::RenderTest;
using renderKit::Rgba;

TEST(toGXColor01, ClampsEachComponent) {
  struct Case {
    ePoint4 c;
    GXColor expected;
  } cases[] = {
      {{1.2f, -0.5f, 0.5f, 1.0f}, {255, 0, 127, 255}},
      {{NAN, 0.0f, 1.0f, 0.999f}, {0, 0, 255, 254}},
  };
  for (const Case& c : cases) {
    const GXColor g = toGXColor01(c.c);
    EXPECT_EQ((Rgba{g.r, g.g, g.b, g.a}), (Rgba{c.expected.r, c.expected.g, c.expected.b, c.expected.a}));
  }
  // Without the clamp the low byte of the integer stays: 1.2 → 306 → 50.
  EXPECT_EQ(toGXColor(ePoint3(1.2f, 0.5f, 0.0f)).r, 50);
}

TEST_F(RenderTest, GlColorIsClampedOnItsWayToThePixels) {
  pixels2D();
  glBegin(GX_QUADS);
  glColor4f(1.2f, -0.5f, 0.5f, 1.0f);
  glVertex2f(10, 10), glVertex2f(20, 10), glVertex2f(20, 20), glVertex2f(10, 20);
  glEnd();
  EXPECT_EQ(efb(15, 15), (Rgba{255, 0, 127, 255}));
}

TEST_F(RenderTest, AVertexBeyondTheBufferIsFatal) {
  glBegin(GX_POINTS);
  for (int i = 0; i < kMaxImmediateVertices; ++i) glVertex2f(0, 0);
  EXPECT_DEATH((consoleToStderr(), glVertex2f(0, 0)), "more than 256 vertices in one primitive");
  glEnd();
}

TEST_F(RenderTest, ADisplayListDrawsTheSamePixelsAsImmediateMode) {
  pixels2D();
  const auto draw = [] {
    quad(100, 50, 300, 200, 1.0f, 0.5f, 0.0f);
    glBegin(GX_TRIANGLESTRIP);
    glColor3f(0, 0, 1), glVertex2f(400, 300);
    glColor3f(0, 1, 0), glVertex2f(600, 300);
    glColor3f(1, 0, 0), glVertex2f(400, 450);
    glEnd();
  };
  draw();
  const auto immediate = picture();
  EXPECT_EQ(immediate[120 * 640 + 200], (Rgba{255, 127, 0, 255}));

  const int count = _DLTotalCount, bytes = _DLTotalSize1;
  eDList* list = endc_compile(draw, 3);
  EXPECT_EQ(list->size % 32, 0u);
  EXPECT_EQ(_DLTotalCount, count + 1);
  EXPECT_EQ(_DLTotalSize1, bytes + static_cast<int>(list->size));
  EXPECT_EQ(efb(200, 120), (Rgba{255, 127, 0, 255})) << "recording draws nothing";
  clear();
  EXPECT_EQ(efb(200, 120), (Rgba{0, 0, 0, 0}));
  endc_drawTriSet(list);
  EXPECT_TRUE(picture() == immediate);
  endc_deleteTriSet(list);
  endc_deleteTriSet(nullptr);
}

TEST_F(RenderTest, AnEmptyDisplayListIsFatal) {
  EXPECT_DEATH((consoleToStderr(), endc_compile([] {}, 7)),
               "GXEndDisplayList\\(\\) failed \\(TMP_SIZE=131072, _dlSize=0, num tris=7\\)");
}

TEST_F(RenderTest, SpriteCoversItsRectangleOfThe2DFrame) {
  dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  dc.setMaterial(nullptr, 0);
  GXSetCullMode(GX_CULL_NONE);
  glColor3f(0, 1, 0);
  // The middle quarter of the frame is pixels 160 … 479 by 120 … 359.
  drawSprite2D(ORTHO_W / 4, ORTHO_H / 4, ORTHO_W / 2, ORTHO_H / 2);
  const Rgba green{0, 255, 0, 255}, none{0, 0, 0, 0};
  EXPECT_EQ(efb(160, 120), green);
  EXPECT_EQ(efb(479, 359), green);
  EXPECT_EQ(efb(159, 120), none);
  EXPECT_EQ(efb(160, 119), none);
  EXPECT_EQ(efb(480, 359), none);
  EXPECT_EQ(efb(479, 360), none);
  dc.endOrtho2D();
}

TEST_F(RenderTest, TintedRectKeepsItsColourCurrent) {
  pixels2D();
  drawTexturedAlphaRectUV(0, 0, 10, 10, {0, 0, 1}, 1.0f, 3);
  glBegin(GX_QUADS);
  glVertex2f(20, 0), glVertex2f(30, 0), glVertex2f(30, 10), glVertex2f(20, 10);
  glEnd();
  EXPECT_EQ(efb(25, 5), (Rgba{0, 0, 255, 255}));
}

TEST_F(RenderTest, ViewportHasItsOriginAtTheBottomLeft) {
  glViewport(0, 0, 320, 240);
  EXPECT_EQ(gx::state().vp[1], 240.0f);
  EXPECT_EQ(gx::state().scissor[1], 240);
  glViewport(0, 0, 640, 480);
}

}  // namespace
