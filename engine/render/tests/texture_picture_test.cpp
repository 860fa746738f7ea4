// Pictures: a quad textured with a bitmap of each format, bound by
// eTexture::apply and drawn by the GX rasteriser.
#include <gtest/gtest.h>

#include "engine/render/eDrawContext.h"
#include "engine/render/eTexture.h"
#include "engine/render/tests/bitmapKit.h"
#include "sdk/gx/tests/gxfixture.h"

using namespace bitmapKit;
using gxtest::Rgba;

namespace {

// Quadrants of an 8 x 8 image: red, green / blue, white, all opaque.
const Rgba kQuadrant[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
int quadrantOf(int x, int y) { return (y / 4) * 2 + x / 4; }

// The image in format f; the fourth byte of formats without alpha is 0 to
// show that upload makes it opaque.
eRef<eBitmap> quadrants(eBitmap::BitmapFormat f) {
  eRef<eBitmap> b = new eBitmap(8, 8, f);
  const bool noAlpha = !b->hasAlpha();
  if (f == eBitmap::CMPR || f == eBitmap::DXT1) {
    const u16 rgb565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (int q = 0; q < 4; ++q) std::memcpy(b->pixels + 8 * q, dxt1Block(rgb565[q]).data(), 8);
    return b;
  }
  if (b->hasPalette()) {
    std::memset(b->palette, 0, eBitmap::kPaletteSize);
    for (int q = 0; q < 4; ++q) {
      const Rgba c = kQuadrant[q];
      u8* e = b->palette + 4 * (q + 10);
      e[0] = c.r, e[1] = c.g, e[2] = c.b, e[3] = noAlpha ? 0 : c.a;
    }
  }
  const int ts = b->getTexelSize();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      u8* t = b->pixels + (y * 8 + x) * ts;
      const Rgba c = kQuadrant[quadrantOf(x, y)];
      if (ts == 1) {
        t[0] = u8(10 + quadrantOf(x, y));
        continue;
      }
      t[0] = c.r, t[1] = c.g, t[2] = c.b;
      if (ts == 4) t[3] = noAlpha ? 0 : c.a;
    }
  return b;
}

struct TexturePicture : gxtest::GxFixture {
  void SetUp() override {
    GxFixture::SetUp();
    // The texture-stage modes as a fresh program has them: binding a texture
    // rebuilds the stages when a mode changes, and other tests leave modes set.
    ets_setOccMode(false);
    ets_setTlut32Mode(false);
    ets_setColorClipBugFix(false);
  }
  eDrawContext ctx;
};

TEST_F(TexturePicture, EveryFormatDrawsItsQuadrants) {
  const eBitmap::BitmapFormat formats[] = {eBitmap::RGBA8,      eBitmap::RGBX8,      eBitmap::RGB8,
                                           eBitmap::PAL8_RGBA8, eBitmap::PAL8_RGBX8, eBitmap::PAL8_RGBA8_IDTEX8,
                                           eBitmap::CMPR,       eBitmap::DXT1};
  for (eBitmap::BitmapFormat f : formats) {
    SCOPED_TRACE(f);
    eRef<eTexture> t = new eTexture(quadrants(f));
    // Drawn once, then again after an unload (the second upload must not
    // scramble the texels).
    for (int pass = 0; pass < 2; ++pass) {
      clear({0, 0, 0, 0});
      vertexColour();
      textured();
      GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
      t->apply(&ctx);
      // Palette bitmaps: map 0 gives red and green, map 1 blue and alpha.
      if (t->bitmap->hasPalette()) reassemble(GX_TEXCOORD0, GX_TEXMAP0, GX_TEXCOORD0, GX_TEXMAP1, false);
      texQuad(0, 0, 64, 64, 0, 0, 1, 1);
      for (int q = 0; q < 4; ++q)
        EXPECT_EQ(gxtest::efb(16 + 32 * (q % 2), 16 + 32 * (q / 2)), kQuadrant[q]) << "quadrant " << q << " pass " << pass;
      EXPECT_EQ(gxtest::efb(100, 100), (Rgba{0, 0, 0, 0})) << "nothing outside the quad";
      t->unload();
    }
  }
}

// Clamped and repeated texture coordinates from the texture's flags.
TEST_F(TexturePicture, WrapModesFromTheTexture) {
  vertexColour();
  textured();
  eRef<eBitmap> b = quadrants(eBitmap::RGBA8);
  eRef<eTexture> repeat = new eTexture(b), clamp = new eTexture(b);
  clamp->flags |= eTexture::kClampU | eTexture::kClampV;

  repeat->apply(&ctx);
  texQuad(0, 0, 128, 128, 0, 0, 2, 2);
  EXPECT_EQ(gxtest::efb(80, 16), kQuadrant[0]) << "the second repeat starts with red";
  clamp->apply(&ctx);
  texQuad(200, 0, 328, 128, 0, 0, 2, 2);
  EXPECT_EQ(gxtest::efb(200 + 80, 16), kQuadrant[1]) << "clamped to the green edge";
  EXPECT_EQ(gxtest::efb(200 + 80, 80), kQuadrant[3]);
}

// Sides that are not whole GX tiles end in part tiles: a one-coloured bitmap
// shows its colour at every texel, the part tiles' included, and the texture
// unit reads nothing past the device image.
TEST_F(TexturePicture, SidesOfPartTilesKeepEveryTexel) {
  const struct {
    eBitmap::BitmapFormat format;
    int w, h;
  } cases[] = {{eBitmap::RGBA8, 6, 6}, {eBitmap::PAL8_RGBA8, 12, 4}, {eBitmap::RGBX8, 4, 10}};
  const Rgba red{255, 0, 0, 255};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.format) << " " << c.w << "x" << c.h);
    eRef<eBitmap> b = new eBitmap(c.w, c.h, c.format);
    if (b->hasPalette()) {
      std::memset(b->palette, 0, eBitmap::kPaletteSize);
      b->palette[4] = 255, b->palette[7] = 255;  // entry 1 opaque red
      std::memset(b->pixels, 1, b->getImageSize());
    } else {
      std::memset(b->pixels, 0, b->getImageSize());
      for (int i = 0; i < c.w * c.h; ++i) b->pixels[4 * i] = 255, b->pixels[4 * i + 3] = 255;
    }
    eRef<eTexture> t = new eTexture(b);
    clear({0, 0, 0, 0});
    vertexColour();
    textured();
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    t->apply(&ctx);
    if (b->hasPalette()) reassemble(GX_TEXCOORD0, GX_TEXMAP0, GX_TEXCOORD0, GX_TEXMAP1, false);
    // One screen pixel per texel.
    texQuad(0, 0, float(c.w), float(c.h), 0, 0, 1, 1);
    EXPECT_EQ(gxtest::efb(0, 0), red) << "the first texel";
    EXPECT_EQ(gxtest::efb(c.w - 1, c.h - 1), red) << "the last texel, in a part tile";
    EXPECT_EQ(countPixels(red), c.w * c.h);
    t->unload();
  }
}

}  // namespace
