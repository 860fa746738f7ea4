// The GX tile layouts, and bitmaps uploaded to device textures and back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/render/eBitmap.h"
#include "engine/render/eGCNativeTexture.h"
#include "engine/render/tests/bitmapKit.h"
#include "sdk/os/os.h"

using namespace bitmapKit;

namespace {

using F = eBitmap::BitmapFormat;

TEST(GcnTiles, RGBA8GoldenBytes) {
  // Texel i of a 4 x 4 image is (R i, G 0x40 + i, B 0x80 + i, A 0xC0 + i).
  Bytes src(64);
  for (int i = 0; i < 16; ++i) src[4 * i] = u8(i), src[4 * i + 1] = u8(0x40 + i), src[4 * i + 2] = u8(0x80 + i), src[4 * i + 3] = u8(0xC0 + i);
  Bytes tile(64);
  gcnSwizzleRGBA8(tile.data(), src.data(), 4, 4);
  const std::pair<int, u8> golden[] = {{0, 0xC0}, {1, 0x00}, {2, 0xC1}, {3, 0x01},
                                       {8, 0xC4}, {9, 0x04}, {32, 0x40}, {33, 0x80}};
  for (auto [at, value] : golden) EXPECT_EQ(tile[at], value) << "byte " << at;

  Bytes back(64);
  gcnUnSwizzleRGBA8(back.data(), tile.data(), 4, 4);
  EXPECT_EQ(back, src);
}

TEST(GcnTiles, RGBA8TilesRunLeftToRightThenDown) {
  const Bytes src = ramp(8 * 8 * 4);
  Bytes tiled(src.size()), back(src.size());
  gcnSwizzleRGBA8(tiled.data(), src.data(), 8, 8);
  EXPECT_EQ(tiled[64 + 1], src[4 * 4]) << "tile 1 starts with R of texel (4, 0)";
  EXPECT_EQ(tiled[128 + 1], src[4 * 32]) << "tile 2 starts with R of texel (0, 4)";
  gcnUnSwizzleRGBA8(back.data(), tiled.data(), 8, 8);
  EXPECT_EQ(back, src);
}

TEST(GcnTiles, C8And16BitRows) {
  const Bytes idx = ramp(16 * 4);
  Bytes c8(64), back(64);
  gcnSwizzlePAL8_RGBA8(c8.data(), idx.data(), 16, 4);
  EXPECT_EQ(c8[8], 16) << "row 1 of tile 0";
  EXPECT_EQ(c8[31], 55);
  EXPECT_EQ(c8[32], 8) << "tile 1 starts at column 8";
  EXPECT_EQ(c8[63], 63);
  gcnUnSwizzlePAL8_RGBA8(back.data(), c8.data(), 16, 4);
  EXPECT_EQ(back, idx);

  const Bytes src16 = ramp(8 * 4 * 2);
  Bytes t16(64);
  gcnSwizzle16(t16.data(), src16.data(), 8, 4);
  EXPECT_EQ(Bytes(t16.begin() + 8, t16.begin() + 16), Bytes(src16.begin() + 16, src16.begin() + 24));
  EXPECT_EQ(t16[32], src16[8]) << "tile 1 starts at texel (4, 0)";
}

TEST(GcnTiles, DXT1BlocksBecomeCMPRTiles) {
  // An 8 x 8 grid of four blocks, 16 bytes per block row.
  Bytes grid = {0x12, 0x34, 0x56, 0x78, 0x1B, 0xE4, 0x00, 0xFF,   // (0, 0)
                0xA0, 0xA1, 0, 0, 0, 0, 0, 0,                      // (1, 0)
                0xB0, 0xB1, 0, 0, 0, 0, 0, 0,                      // (0, 1)
                0xC0, 0xC1, 0, 0, 0, 0, 0, 0x01};                  // (1, 1)
  Bytes tile(32);
  pack32ByteTile(tile.data(), grid.data(), 16);
  EXPECT_EQ(Bytes(tile.begin(), tile.begin() + 8), (Bytes{0x34, 0x12, 0x78, 0x56, 0xE4, 0x1B, 0x00, 0xFF}))
      << "endpoints byte-swapped, 2-bit fields reversed";
  EXPECT_EQ(tile[9], 0xA0);
  EXPECT_EQ(tile[17], 0xB0);
  EXPECT_EQ(tile[25], 0xC0);
  EXPECT_EQ(tile[31], 0x40);

  // A 16 x 8 image: the second tile takes block columns 2 and 3.
  const Bytes blocks = ramp(64);
  Bytes tiled(64), back(64);
  gcnSwizzleS3Texture(tiled.data(), blocks.data(), 16, 8);
  EXPECT_EQ(tiled[32 + 1], blocks[16]) << "block (2, 0)";
  EXPECT_EQ(tiled[32 + 16 + 1], blocks[48]) << "block (2, 1)";
  gcnUnSwizzleS3Texture(back.data(), tiled.data(), 16, 8);
  EXPECT_EQ(back, blocks);
}

// ---- Upload and unload -------------------------------------------------------

struct Upload : testing::Test {
  void SetUp() override { host::reset(); }
  void TearDown() override { host::reset(); }
};

// Every format gives its texels back after an upload and an unload, and a
// second upload builds the same device image.
TEST_F(Upload, UnloadGivesTheTexelsBack) {
  struct Case {
    F format;
    int w, h;
    F after;
  };
  const Case cases[] = {
      {eBitmap::RGBA8, 8, 8, eBitmap::RGBA8},
      {eBitmap::RGBX8, 8, 8, eBitmap::RGBX8},
      {eBitmap::RGB8, 8, 4, eBitmap::RGBX8},
      {eBitmap::RGBA8_SWIZZLED, 4, 4, eBitmap::RGBA8_SWIZZLED},
      {eBitmap::PAL8_RGBA8, 16, 8, eBitmap::PAL8_RGBA8},
      {eBitmap::PAL8_RGBX8, 8, 4, eBitmap::PAL8_RGBX8},
      {eBitmap::PAL8_RGBA8_IDTEX8, 8, 4, eBitmap::PAL8_RGBA8_IDTEX8},
      {eBitmap::PAL8_RGBX8_IDTEX8, 8, 4, eBitmap::PAL8_RGBX8_IDTEX8},
      {eBitmap::FORMAT_46, 8, 4, eBitmap::FORMAT_46},
      {eBitmap::CMPR, 16, 8, eBitmap::CMPR},
      {eBitmap::DXT1, 8, 8, eBitmap::DXT1},
      // Sides that end in a part tile.
      {eBitmap::RGBA8, 6, 6, eBitmap::RGBA8},
      {eBitmap::PAL8_RGBA8, 12, 4, eBitmap::PAL8_RGBA8},
      {eBitmap::RGBX8, 4, 10, eBitmap::RGBX8},
      {eBitmap::CMPR, 12, 8, eBitmap::CMPR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.w << "x" << c.h);
    eRef<eBitmap> b = new eBitmap(c.w, c.h, c.format);
    Bytes texels = ramp(b->getImageSize(), 11);
    std::memcpy(b->pixels, texels.data(), texels.size());
    Bytes palette;
    if (b->hasPalette()) {
      palette = testPalette();
      std::memcpy(b->palette, palette.data(), palette.size());
      if (c.format == eBitmap::PAL8_RGBX8)
        for (int i = 0; i < 256; ++i) palette[4 * i + 3] = 255;
    }
    if (c.format == eBitmap::RGB8) {
      Bytes x;
      for (size_t i = 0; i < texels.size(); i += 3) x.insert(x.end(), {texels[i], texels[i + 1], texels[i + 2], 255});
      texels = x;
    }
    if (c.format == eBitmap::RGBX8)
      for (size_t i = 3; i < texels.size(); i += 4) texels[i] = 255;

    b->upload();
    ASSERT_TRUE(b->uploaded);
    ASSERT_NE(b->native, nullptr);
    EXPECT_EQ(b->format, c.after);
    EXPECT_EQ(b->pixels, b->native->image) << "the device image is the only copy";
    if (b->hasPalette()) {
      EXPECT_EQ(b->palette, reinterpret_cast<u8*>(b->native));
    }
    const Bytes device(static_cast<u8*>(b->native->image), static_cast<u8*>(b->native->image) + b->getImageSize());

    b->unload();
    EXPECT_FALSE(b->uploaded);
    EXPECT_EQ(b->native, nullptr);
    EXPECT_EQ(pixelsOf(*b), texels);
    if (b->hasPalette()) {
      EXPECT_EQ(paletteOf(*b), palette);
    }

    b->upload();
    EXPECT_EQ(Bytes(static_cast<u8*>(b->native->image), static_cast<u8*>(b->native->image) + b->getImageSize()),
              device)
        << "a second upload is not scrambled";
  }
}

TEST_F(Upload, SmallBitmapsAreEnlargedFirst) {
  eRef<eBitmap> rgba = make(2, 2, eBitmap::RGBA8, ramp(16, 1));
  rgba->upload();
  EXPECT_EQ(rgba->width, 4);
  EXPECT_EQ(rgba->storedHeight, 4);
  rgba->unload();
  EXPECT_EQ(rgba->getPixel(3, 3, false, false), 0x0D0E0F10u) << "enlarged with its own texels";
  EXPECT_EQ(rgba->getPixel(0, 0, false, false), 0x01020304u);

  eRef<eBitmap> pal = make(4, 2, eBitmap::PAL8_RGBA8, ramp(8), testPalette());
  pal->upload();
  EXPECT_EQ(pal->width, 8);
  EXPECT_EQ(pal->height, 4);
  pal->unload();
  EXPECT_EQ(pixelsOf(*pal), (Bytes{0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 2, 3, 3,  //
                                   4, 4, 5, 5, 6, 6, 7, 7, 4, 4, 5, 5, 6, 6, 7, 7}));
}

TEST_F(Upload, DeviceObjectsAndTluts) {
  eRef<eBitmap> pal = make(8, 4, eBitmap::PAL8_RGBA8, ramp(32), testPalette());
  pal->upload();
  const eGCNativeTexture* n = pal->native;
  EXPECT_EQ(n->texObj0.format, u32(GX_TF_C8));
  EXPECT_EQ(n->texObj0.tlut, u32(GX_TLUT0));
  EXPECT_EQ(n->texObj1.tlut, u32(GX_TLUT1));
  EXPECT_EQ(n->texObj1.image, n->image);
  EXPECT_EQ(n->texObj0.wrapS, u32(GX_REPEAT));
  EXPECT_EQ(n->tlut0.data, n->tlutData0);
  EXPECT_EQ(n->tlut1.entries, 256);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(n->tlutData0) % 32, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(n->tlutData1) % 32, 0u);
  // Entry 3 of the palette is (3, 252, 21, 203): TLUT 0 holds (alpha G, intensity R), TLUT 1 (A, B).
  EXPECT_EQ(Bytes(n->tlutData0 + 6, n->tlutData0 + 8), (Bytes{252, 3}));
  EXPECT_EQ(Bytes(n->tlutData1 + 6, n->tlutData1 + 8), (Bytes{203, 21}));

  eRef<eBitmap> cmpr = new eBitmap(8, 8, eBitmap::CMPR);
  std::memset(cmpr->pixels, 0, 32);
  cmpr->upload();
  EXPECT_EQ(cmpr->native->texObj0.format, u32(GX_TF_CMPR));
  EXPECT_EQ(cmpr->palette, nullptr);
}

TEST_F(Upload, DynamicBitmapsKeepTheirTexelsAndPublishEdits) {
  eRef<eBitmap> b = make(4, 4, eBitmap::RGBX8, Bytes(64, 7));
  b->enableDynamicUsage();
  b->upload();
  ASSERT_NE(b->pixels, b->native->image);
  EXPECT_EQ(b->pixels[3], 255) << "RGBX8 alpha is set in the kept texels too";
  const u8* image = static_cast<u8*>(b->native->image);
  EXPECT_EQ(image[1], 7);

  b->beginEdit();
  EXPECT_TRUE(b->editing);
  b->pixels[0] = 99;
  EXPECT_EQ(image[1], 7) << "not visible before endEdit";
  b->endEdit();
  EXPECT_FALSE(b->editing);
  EXPECT_EQ(image[1], 99);

  b->unload();
  EXPECT_EQ(b->pixels[0], 99);
  EXPECT_EQ(b->native, nullptr);

  // Without dynamic use the texels are the device image: endEdit does not
  // tile them over themselves.
  eRef<eBitmap> fixed = make(4, 4, eBitmap::RGBA8, ramp(64));
  fixed->upload();
  const Bytes device = pixelsOf(*fixed);
  fixed->beginEdit();
  fixed->endEdit();
  EXPECT_EQ(pixelsOf(*fixed), device);

  eRef<eBitmap> never = make(4, 4, eBitmap::RGBA8, Bytes(64, 7));
  never->beginEdit();
  never->endEdit();
  EXPECT_FALSE(never->editing);
  EXPECT_FALSE(never->uploaded);
}

TEST(UploadDeath, Failures) {
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* message;
  };
  const Case cases[] = {
      {"4x4 CMPR",
       [] {
         eRef<eBitmap> b = new eBitmap(4, 4, eBitmap::CMPR);
         b->name = "cmpr4.tga";
         b->upload();
       },
       "cmpr4.tga: at least 8x8 required"},
      {"unknown format",
       [] {
         eRef<eBitmap> b = new eBitmap(8, 8, F(7));
         b->name = "odd.tga";
         b->upload();
       },
       "eBitmap::upload: \"odd.tga\" holds no texels of a known format \\(7\\)\\."},
      {"name only",
       [] {
         eRef<eBitmap> b = new eBitmap;
         b->name = "late.tga";
         b->upload();
       },
       "eBitmap::upload: \"late.tga\" holds no texels"},
      {"no device memory",
       [] {
         host::settings().programSize = 64 * 1024;
         host::settings().mem1Size = 512 * 1024;
         host::settings().mem2Size = 512 * 1024;
         host::ScopedOSMemory memory;
         eRef<eBitmap> b = make(512, 512, eBitmap::RGBA8, Bytes(512 * 512 * 4, 1));
         b->upload();
       },
       "Failed to allocate 1048576 bytes"},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          c.run();
        },
        testing::ExitedWithCode(1), c.message)
        << c.what;
}

}  // namespace
