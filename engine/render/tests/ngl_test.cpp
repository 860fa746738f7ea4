// The immediate mode and display lists, and 2D drawing, through the rasteriser.
#include "engine/render/draw2D.h"
#include "engine/render/eMaterial.h"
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

// A 64 x 64 opaque texture of four one-coloured quadrants: red, green / blue,
// white (top row first).
const Rgba kQuadrant[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
eRef<eMaterial> quadrantMaterial() {
  eRef<eBitmap> b = new eBitmap(64, 64, eBitmap::RGBA8);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const Rgba c = kQuadrant[(y / 32) * 2 + x / 32];
      u8* t = b->pixels + (y * 64 + x) * 4;
      t[0] = c.r, t[1] = c.g, t[2] = c.b, t[3] = c.a;
    }
  return new eMaterial(b.get());
}

// Each mapping lays the texture's corners onto the rectangle's: the quadrant
// seen at the top-left, top-right, bottom-left and bottom-right corner.
TEST_F(RenderTest, UVMappingsLayTheTexturesCorners) {
  const struct {
    eUVMapping m;
    int corners[4];
  } cases[] = {{0, {0, 1, 2, 3}}, {1, {2, 3, 0, 1}}, {2, {1, 0, 3, 2}}, {3, {3, 2, 1, 0}},
               {4, {0, 1, 2, 3}}, {5, {3, 2, 1, 0}}, {6, {0, 1, 2, 3}}, {7, {1, 0, 3, 2}}};
  eRef<eMaterial> m = quadrantMaterial();
  for (const auto& c : cases) {
    clear();
    pixels2D();
    dc.setMaterial(m, 0);
    drawTexturedAlphaRectUV(0, 0, 64, 64, {1, 1, 1}, 1.0f, c.m);
    const int at[4][2] = {{8, 8}, {56, 8}, {8, 56}, {56, 56}};
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(efb(at[k][0], at[k][1]), kQuadrant[c.corners[k]]) << "mapping " << c.m << " corner " << k;
  }
  // A part of the texture: its right half, then its bottom-left quadrant, at full size.
  clear();
  pixels2D();
  dc.setMaterial(m, 0);
  glColor4f(1, 1, 1, 1);
  drawSprite2D(0, 0, 64, 64, 0.5f, 0, 1, 1);
  drawSprite2D(100, 0, 64, 64, 0, 0.5f, 0.5f, 1);
  EXPECT_EQ(efb(8, 8), kQuadrant[1]);
  EXPECT_EQ(efb(56, 56), kQuadrant[3]);
  EXPECT_EQ(efb(108, 8), kQuadrant[2]);
  EXPECT_EQ(efb(156, 56), kQuadrant[2]);
  dc.endOrtho2D();
}

// The full-screen material shows the top-left 0.9375 x 0.53125 of its texture
// over the whole 2D frame: the quadrants' edges fall at 341 and 452 pixels.
TEST_F(RenderTest, AFullscreenMaterialShowsItsTexturesUsefulPart) {
  dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  GXSetCullMode(GX_CULL_NONE);
  drawFullscreenMaterial(quadrantMaterial());
  EXPECT_EQ(efb(20, 20), kQuadrant[0]);
  EXPECT_EQ(efb(330, 440), kQuadrant[0]) << "left of and above the edges";
  EXPECT_EQ(efb(380, 100), kQuadrant[1]);
  EXPECT_EQ(efb(100, 475), kQuadrant[2]);
  EXPECT_EQ(efb(380, 475), kQuadrant[3]);
  EXPECT_EQ(efb(639, 479), kQuadrant[3]);
  dc.endOrtho2D();
}

TEST_F(RenderTest, ViewportHasItsOriginAtTheBottomLeft) {
  glViewport(0, 0, 320, 240);
  EXPECT_EQ(gx::state().vp[1], 240.0f);
  EXPECT_EQ(gx::state().scissor[1], 240);
  glViewport(0, 0, 640, 480);
}

}  // namespace
