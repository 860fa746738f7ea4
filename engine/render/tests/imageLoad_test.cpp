// The BMP and TGA readers, on files that the tests build byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/imageLoad.h"
#include "engine/render/tests/bitmapKit.h"

using namespace bitmapKit;

namespace {

void put16(Bytes& v, u32 x) { v.insert(v.end(), {u8(x), u8(x >> 8)}); }
void put32(Bytes& v, u32 x) { v.insert(v.end(), {u8(x), u8(x >> 8), u8(x >> 16), u8(x >> 24)}); }

// A BMP file: the 54-byte header, the colour table (B G R X per entry) and
// the texel rows, bottom row first.
struct Bmp {
  u32 width = 4, height = 2;
  u16 bpp = 24;
  u32 coloursUsed = 0;
  const char* magic = "BM";
  u32 infoSize = 40, compression = 0, dataOffset = 54;
  Bytes table, texels;

  Bytes bytes() const {
    Bytes v{u8(magic[0]), u8(magic[1])};
    put32(v, 54 + u32(table.size() + texels.size()));
    put32(v, 0);
    put32(v, dataOffset);
    put32(v, infoSize);
    put32(v, width);
    put32(v, height);
    put16(v, 1);
    put16(v, bpp);
    put32(v, compression);
    for (int i = 0; i < 3; ++i) put32(v, 0);
    put32(v, coloursUsed);
    put32(v, 0);
    v.insert(v.end(), table.begin(), table.end());
    v.insert(v.end(), texels.begin(), texels.end());
    return v;
  }
};

// A TGA file: the 18-byte header, the image ID, the colour map and the texels.
struct Tga {
  u8 mapType = 0, imageType = 2;
  u16 mapFirst = 0, mapLength = 0;
  u8 mapBits = 0;
  u16 width = 2, height = 2;
  u8 bpp = 32, descriptor = 0x20;  // top-left origin
  Bytes id, map, texels;

  Bytes bytes() const {
    Bytes v{u8(id.size()), mapType, imageType};
    put16(v, mapFirst);
    put16(v, mapLength);
    v.push_back(mapBits);
    put32(v, 0);  // x and y origin
    put16(v, width);
    put16(v, height);
    v.insert(v.end(), {bpp, descriptor});
    for (const Bytes* part : {&id, &map, &texels}) v.insert(v.end(), part->begin(), part->end());
    return v;
  }
};

// The decoded bitmap; a failure fails the test with its message.
eRef<eBitmap> decode(bool bmp, const Bytes& file, eString& error) {
  return bmp ? bmpDecode("test.bmp", file.data(), u32(file.size()), error)
             : tgaDecode("test.tga", file.data(), u32(file.size()), error);
}
eRef<eBitmap> loadBmp(const Bytes& file) {
  eString error;
  eRef<eBitmap> b = decode(true, file, error);
  EXPECT_TRUE(b) << *error;
  return b;
}
eRef<eBitmap> loadTga(const Bytes& file) {
  eString error;
  eRef<eBitmap> b = decode(false, file, error);
  EXPECT_TRUE(b) << *error;
  return b;
}

TEST(BmpLoad, TrueColourRowsComeBottomUp) {
  Bmp b;
  // Bottom row: texels 0..3, top row: texels 4..7; texel i is (B, G, R) = (i, 10 + i, 20 + i).
  for (u8 i = 0; i < 8; ++i) b.texels.insert(b.texels.end(), {i, u8(10 + i), u8(20 + i)});
  b.dataOffset = 5000;  // ignored: the texels follow the header
  eRef<eBitmap> bm = loadBmp(b.bytes());
  EXPECT_EQ(bm->format, eBitmap::RGBX8);
  EXPECT_EQ(bm->width, 4);
  EXPECT_EQ(bm->height, 2);
  EXPECT_STREQ(*bm->name, "test.bmp");
  Bytes want;
  for (u8 i : {4, 5, 6, 7, 0, 1, 2, 3}) want.insert(want.end(), {u8(20 + i), u8(10 + i), i, 255});
  EXPECT_EQ(pixelsOf(*bm), want);
}

TEST(BmpLoad, PalettedFileReadsItsTableAndIndices) {
  Bmp b;
  b.bpp = 8;
  b.coloursUsed = 16;
  b.dataOffset = 0;
  for (u8 i = 0; i < 16; ++i) b.table.insert(b.table.end(), {u8(i), u8(100 + i), u8(200 + i), 7});
  // Indices 54 + 64 bytes into the file: bottom row 0 1 2 3, top row 12 13 14 15.
  b.texels = {0, 1, 2, 3, 12, 13, 14, 15};
  eRef<eBitmap> bm = loadBmp(b.bytes());
  EXPECT_EQ(bm->format, eBitmap::PAL8_RGBX8);
  EXPECT_EQ(pixelsOf(*bm), (Bytes{12, 13, 14, 15, 0, 1, 2, 3}));
  const Bytes pal = paletteOf(*bm);
  EXPECT_EQ(Bytes(pal.begin() + 4 * 5, pal.begin() + 4 * 6), (Bytes{205, 105, 5, 255}));
  for (int i = 16; i < 256; ++i) ASSERT_EQ(Bytes(pal.begin() + 4 * i, pal.begin() + 4 * i + 4), Bytes(4, 255)) << i;

  // No count means a full table of 256.
  b.coloursUsed = 0;
  b.table.resize(1024, 9);
  EXPECT_EQ(pixelsOf(*loadBmp(b.bytes())), (Bytes{12, 13, 14, 15, 0, 1, 2, 3}));
}

TEST(BmpLoad, WidthsUpTo8192InStepsOf4) {
  Bmp b;
  b.width = 8192;
  b.height = 1;
  b.texels.assign(8192 * 3, 1);
  eRef<eBitmap> bm = loadBmp(b.bytes());
  EXPECT_EQ(bm->width, 8192);
  EXPECT_EQ(pixelsOf(*bm)[4 * 8191 + 3], 255);
}

TEST(TgaLoad, TrueColourFormats) {
  struct Case {
    const char* name;
    u8 bpp, descriptor;
    Bytes texels;
    eBitmap::BitmapFormat format;
    Bytes pixels;
  } cases[] = {
      {"32 bit, 8 alpha bits", 32, 0x28, {1, 2, 3, 4, 5, 6, 7, 8}, eBitmap::RGBA8, {3, 2, 1, 4, 7, 6, 5, 8}},
      {"32 bit, no alpha bits: the fourth byte kept", 32, 0x20, {1, 2, 3, 4, 5, 6, 7, 8}, eBitmap::RGBX8,
       {3, 2, 1, 4, 7, 6, 5, 8}},
      {"24 bit", 24, 0x20, {1, 2, 3, 5, 6, 7}, eBitmap::RGBX8, {3, 2, 1, 255, 7, 6, 5, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tga t;
    t.width = 2, t.height = 1, t.bpp = c.bpp, t.descriptor = c.descriptor;
    t.id = {'i', 'd'};  // skipped
    t.texels = c.texels;
    eRef<eBitmap> bm = loadTga(t.bytes());
    EXPECT_EQ(bm->format, c.format);
    EXPECT_EQ(pixelsOf(*bm), c.pixels);
    EXPECT_STREQ(*bm->name, "test.tga");
  }
}

TEST(TgaLoad, OriginsTurnTheImageUpright) {
  // Texel i of the file is index i; what the reader keeps, top row first.
  struct Case {
    int origin;
    u16 width, height;
    Bytes pixels;
  } cases[] = {
      {2, 3, 2, {0, 1, 2, 3, 4, 5}},
      {0, 3, 2, {3, 4, 5, 0, 1, 2}},
      {3, 3, 2, {2, 1, 0, 5, 4, 3}},
      {1, 3, 2, {5, 4, 3, 2, 1, 0}},
      {1, 3, 3, {8, 7, 6, 5, 4, 3, 2, 1, 0}},  // the middle row reversed in place
      {0, 2, 3, {4, 5, 2, 3, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "origin " << c.origin << ", " << c.width << " x " << c.height);
    Tga t;
    t.mapType = 1, t.imageType = 1, t.mapLength = 256, t.mapBits = 24, t.bpp = 8;
    t.width = c.width, t.height = c.height, t.descriptor = u8(c.origin << 4);
    t.map.assign(256 * 3, 0);
    t.texels = ramp(size_t(c.width) * c.height);
    EXPECT_EQ(pixelsOf(*loadTga(t.bytes())), c.pixels);
    // The same order for 4-byte texels.
    Tga rgba = t;
    rgba.mapType = 0, rgba.imageType = 2, rgba.mapLength = 0, rgba.mapBits = 0, rgba.bpp = 32;
    rgba.map.clear();
    rgba.texels.clear();
    for (u8 i : t.texels) rgba.texels.insert(rgba.texels.end(), {0, 0, i, 0});
    const Bytes pixels = pixelsOf(*loadTga(rgba.bytes()));
    for (size_t i = 0; i < c.pixels.size(); ++i) EXPECT_EQ(pixels[4 * i], c.pixels[i]);
  }
}

TEST(TgaLoad, ColourMapsFillTheirEntries) {
  for (u8 bits : {24, 32}) {
    SCOPED_TRACE(int(bits));
    Tga t;
    t.mapType = 1, t.imageType = 1, t.bpp = 8, t.mapBits = bits;
    t.mapFirst = 2, t.mapLength = 3;
    t.width = 2, t.height = 1;
    for (u8 e = 0; e < 3; ++e) {
      t.map.insert(t.map.end(), {u8(10 * e), u8(10 * e + 1), u8(10 * e + 2)});
      if (bits == 32) t.map.push_back(u8(100 + e));
    }
    t.texels = {2, 4};
    eRef<eBitmap> bm = loadTga(t.bytes());
    EXPECT_EQ(bm->format, eBitmap::PAL8_RGBX8);
    EXPECT_EQ(pixelsOf(*bm), (Bytes{2, 4}));
    const Bytes pal = paletteOf(*bm);
    const u8 alpha = bits == 32 ? 102 : 255;
    EXPECT_EQ(Bytes(pal.begin() + 16, pal.begin() + 20), (Bytes{22, 21, 20, alpha}));
    // Entries the map leaves out are white.
    for (int i : {0, 1, 5, 255}) EXPECT_EQ(Bytes(pal.begin() + 4 * i, pal.begin() + 4 * i + 4), Bytes(4, 255)) << i;
  }
}

struct ImageDisc : ConfigDiscTest {};

TEST_F(ImageDisc, ReadersLoadFromTheDiscQuietly) {
  Bmp b;
  b.texels.assign(4 * 2 * 3, 0x40);
  Tga t;
  t.texels.assign(2 * 2 * 4, 0x80);
  const Bytes bmp = b.bytes(), tga = t.bytes();
  write("fx/flake.bmp", std::string(bmp.begin(), bmp.end()));
  write("fx/flake.tga", std::string(tga.begin(), tga.end()));
  testing::internal::CaptureStdout();
  eRef<eBitmap> fromBmp = bmpLoad("fx/flake.bmp");
  eRef<eBitmap> fromTga = tgaLoad("fx/flake.tga");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_STREQ(*fromBmp->name, "fx/flake.bmp");
  EXPECT_EQ(pixelsOf(*fromBmp)[0], 0x40);
  EXPECT_STREQ(*fromTga->name, "fx/flake.tga");
  EXPECT_EQ(pixelsOf(*fromTga)[1], 0x80);
}

TEST(ImageDecode, MalformedFilesAreRefusedBeforeAnythingIsAllocated) {
  const auto bmp = [](auto edit) {
    Bmp b;
    b.texels.assign(4 * 2 * 3, 0);
    edit(b);
    return b.bytes();
  };
  const auto tga = [](auto edit) {
    Tga t;
    t.texels.assign(2 * 2 * 4, 0);
    edit(t);
    return t.bytes();
  };
  struct Case {
    const char* name;
    bool isBmp;
    Bytes file;
    const char* message;
  } cases[] = {
      {"bmp width 6", true, bmp([](Bmp& b) { b.width = 6; }), "bmp8B_Load: \"test.bmp\": invalid bitmap width."},
      {"bmp width 8196", true, bmp([](Bmp& b) { b.width = 8196; }), "bmp8B_Load: \"test.bmp\": invalid bitmap width."},
      {"bmp width 0", true, bmp([](Bmp& b) { b.width = 0; }), "bmp8B_Load: \"test.bmp\": invalid bitmap width."},
      {"bmp height 0", true, bmp([](Bmp& b) { b.height = 0; }), "bmp8B_Load: \"test.bmp\": invalid bitmap height."},
      {"bmp magic", true, bmp([](Bmp& b) { b.magic = "MB"; }), "bmp8B_Load: \"test.bmp\": not supported BMP format!"},
      {"bmp info size", true, bmp([](Bmp& b) { b.infoSize = 108; }),
       "bmp8B_Load: \"test.bmp\": not supported BMP format!"},
      {"bmp compressed", true, bmp([](Bmp& b) { b.compression = 1; }),
       "bmp8B_Load: \"test.bmp\": not supported BMP format!"},
      {"bmp 16 bit", true, bmp([](Bmp& b) { b.bpp = 16; }), "test.bmp: unsupported bmp bpp: 16"},
      {"bmp truncated header", true, Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0},
       "test.bmp: reading failure at 2 (requested size is 52)."},
      {"bmp rows beyond the file", true, bmp([](Bmp& b) { b.height = 3; }),
       "test.bmp: reading failure at 54 (requested size is 36)."},
      {"bmp huge height", true, bmp([](Bmp& b) { b.width = 8192, b.height = 0xFFFFFFFF; }),
       "test.bmp: reading failure at 54 (requested size is 105553116241920)."},
      {"bmp table beyond the file", true, bmp([](Bmp& b) { b.bpp = 8; }),
       "test.bmp: reading failure at 54 (requested size is 1024)."},
      {"tga 16 bit", false, tga([](Tga& t) { t.bpp = 16; }), "tgaLoad: \"test.tga\": not supported TGA format!"},
      {"tga 24 bit with alpha bits", false, tga([](Tga& t) { t.bpp = 24, t.descriptor = 0x28; }),
       "tgaLoad: \"test.tga\": not supported TGA format!"},
      {"tga run-length", false, tga([](Tga& t) { t.imageType = 10; }),
       "tgaLoad: \"test.tga\": compression not supported!"},
      {"tga map from 250", false,
       tga([](Tga& t) { t.mapType = 1, t.imageType = 1, t.bpp = 8, t.mapBits = 24, t.mapFirst = 250, t.mapLength = 10; }),
       "tgaLoad: \"test.tga\": not supported TGA format!"},
      {"tga 16-bit map", false,
       tga([](Tga& t) { t.mapType = 1, t.imageType = 1, t.bpp = 8, t.mapBits = 16, t.mapLength = 1; }),
       "tgaLoad: \"test.tga\": not supported TGA format!"},
      {"tga width 0", false, tga([](Tga& t) { t.width = 0; }), "tgaLoad: \"test.tga\": invalid bitmap width."},
      {"tga height 0", false, tga([](Tga& t) { t.height = 0; }), "tgaLoad: \"test.tga\": invalid bitmap height."},
      {"tga interleaved", false, tga([](Tga& t) { t.descriptor = 0x60; }),
       "tgaLoad: \"test.tga\": interleave is not supported."},
      {"tga truncated header", false, Bytes(10, 0), "test.tga: reading failure at 8 (requested size is 10)."},
      {"tga huge size", false, tga([](Tga& t) { t.width = t.height = 65535; }),
       "test.tga: reading failure at 18 (requested size is 17179344900)."},
      {"tga map beyond the file", false,
       tga([](Tga& t) { t.mapType = 1, t.imageType = 1, t.bpp = 8, t.mapBits = 32, t.mapLength = 256; }),
       "test.tga: reading failure at 18 (requested size is 1024)."},
      {"tga texels after the image ID beyond the file", false, tga([](Tga& t) { t.id.assign(200, 0), t.texels.clear(); }),
       "test.tga: reading failure at 218 (requested size is 16)."},
  };
  const int live = eBitmap::_InstanceCount;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eString error;
    EXPECT_FALSE(decode(c.isBmp, c.file, error));
    EXPECT_STREQ(*error, c.message);
    EXPECT_EQ(eBitmap::_InstanceCount, live);
  }
}

using ImageDiscDeathTest = ImageDisc;

TEST_F(ImageDiscDeathTest, LoadersStopOnABrokenFile) {
  Bmp b;
  b.bpp = 16;
  Tga t;
  t.imageType = 10;
  const Bytes bmp = b.bytes(), tga = t.bytes();
  write("bad.bmp", std::string(bmp.begin(), bmp.end()));
  write("bad.tga", std::string(tga.begin(), tga.end()));
  EXPECT_DEATH((consoleToStderr(), bmpLoad("bad.bmp")), "bad.bmp: unsupported bmp bpp: 16");
  EXPECT_DEATH((consoleToStderr(), tgaLoad("bad.tga")), "tgaLoad: \"bad.tga\": compression not supported!");
}

}  // namespace
