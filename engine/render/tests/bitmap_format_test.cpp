// Bitmaps: formats and sizes, texel access, conversion, scaling, copies,
// placeholders and the archive record.
#include <gtest/gtest.h>

#include "engine/render/eBitmap.h"
#include "engine/render/tests/bitmapKit.h"
#include "foundation/eCloner.h"
#include "foundation/eFactory.h"
#include "foundation/eMsg.h"

using namespace bitmapKit;

namespace {

using F = eBitmap::BitmapFormat;

TEST(BitmapFormat, TexelSizesNamesPaletteAndAlpha) {
  struct Case {
    int value;
    int texelSize;
    const char* name;
    bool palette, alpha;
  };
  const Case cases[] = {
      {0, 4, "RGBA8", false, true},
      {1, 3, "RGB8", false, false},
      {2, 1, "PAL8_RGBA8", true, true},
      {3, 1, "PAL8_RGBX8", true, false},
      {4, 4, "RGBX8", false, false},
      {5, 1, "PAL8_RGBA8_IDTEX8", true, true},
      {6, 1, "PAL8_RGBX8_IDTEX8", true, false},
      {44, 4, "RGBA8_SWIZZLED", false, true},
      {45, 4, "RGBX8_SWIZZLED", false, false},
      {46, 1, "unknown", true, false},
      {47, 1, "unknown", true, false},
      {77, 1, "CMPR", false, false},
      {78, 1, "DXT1", false, false},
      {7, 0, "unknown", false, false},
  };
  for (const Case& c : cases) {
    eBitmap b;
    b.setFormat(F(c.value));
    EXPECT_EQ(b.getTexelSize(), c.texelSize) << c.value;
    EXPECT_TRUE(b.getTypeName() == c.name) << c.value;
    EXPECT_EQ(b.hasPalette(), c.palette) << c.value;
    EXPECT_EQ(b.hasAlpha(), c.alpha) << c.value;
  }
}

TEST(BitmapFormat, ImageSizesAndValidity) {
  EXPECT_EQ(eBitmap(8, 8, eBitmap::CMPR).getImageSize(), 32u);
  EXPECT_EQ(eBitmap(4, 4, eBitmap::RGB8).getImageSize(), 48u);
  EXPECT_EQ(eBitmap(16, 16, eBitmap::PAL8_RGBA8).computeSize(), 256u + 1024u);
  EXPECT_EQ(eBitmap(16, 16, eBitmap::RGBA8).computeSize(), 1024u);

  EXPECT_FALSE(eBitmap(100, 64, eBitmap::PAL8_RGBA8).isValid());
  EXPECT_FALSE(eBitmap(4096, 1, eBitmap::PAL8_RGBA8).isValid()) << "4096 is not a valid extent";
  EXPECT_TRUE(eBitmap(2048, 1, eBitmap::RGBA8).isValid());
  EXPECT_FALSE(eBitmap().isValid()) << "no texels";
  for (int n : {1, 2, 64, 2048}) EXPECT_TRUE(eBitmap::isValidExtend(n)) << n;
  for (int n : {0, 3, 100, 4096, -2}) EXPECT_FALSE(eBitmap::isValidExtend(n)) << n;
}

TEST(BitmapFormat, ToStringAndInstanceCount) {
  const int before = eBitmap::_InstanceCount;
  {
    eRef<eBitmap> b = new eBitmap(64, 32, eBitmap::RGB8);
    b->name = "wall.tga";
    EXPECT_TRUE(b->toString() == " 64x 32/24                       wall.tga - RGB8") << *b->toString();
    eCloner cloner;
    eRef<eBitmap> copy = cloner.clone(b.get());
    EXPECT_EQ(eBitmap::_InstanceCount, before + 2);
  }
  EXPECT_EQ(eBitmap::_InstanceCount, before);
}

// A 16 x 8 bitmap whose texel (x, y) is (x, y, 7, 9).
eRef<eBitmap> coordinates(F f) {
  eRef<eBitmap> b = new eBitmap(16, 8, f);
  const int ts = b->getTexelSize();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      u8* t = b->pixels + (y * 16 + x) * ts;
      t[0] = u8(x), t[1] = u8(y), t[2] = 7;
      if (ts == 4) t[3] = 9;
    }
  return b;
}

TEST(BitmapPixel, WrapAndClamp) {
  eRef<eBitmap> b = coordinates(eBitmap::RGBA8);
  struct Case {
    int x, y;
    bool wrapX, wrapY;
    int readX, readY;
  };
  const Case cases[] = {
      {-1, 5, false, false, 0, 5},  {-1, 5, true, false, 15, 5}, {20, 9, false, false, 15, 7},
      {17, -1, true, true, 1, 7},   {16, 8, true, false, 0, 7},   {3, 12, false, true, 3, 4},
      {-33, 2, true, true, 15, 2},  {5, 3, false, false, 5, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(b->getPixel(c.x, c.y, c.wrapX, c.wrapY), u32(c.readX << 24 | c.readY << 16 | 7 << 8 | 9))
        << c.x << ", " << c.y << " wrap " << c.wrapX << c.wrapY;
}

TEST(BitmapPixel, PerFormat) {
  EXPECT_EQ(coordinates(eBitmap::RGBX8)->getPixel(3, 2, false, false), 0x03020709u);
  EXPECT_EQ(coordinates(eBitmap::RGB8)->getPixel(3, 2, false, false), 0x030207FFu) << "RGB8 reads alpha 255";

  for (F f : {eBitmap::PAL8_RGBA8, eBitmap::PAL8_RGBX8}) {
    eRef<eBitmap> pal = make(2, 1, f, {5, 250}, testPalette());
    EXPECT_EQ(pal->getPixel(1, 0, false, false), 0xFA05D6C8u) << "entry 250: (250, 5, 250 * 7 mod 256, 200)";
  }
  for (F f : {eBitmap::PAL8_RGBA8_IDTEX8, eBitmap::CMPR, eBitmap::RGBA8_SWIZZLED}) {
    eRef<eBitmap> other = new eBitmap(16, 8, f);
    EXPECT_EQ(other->getPixel(-1, 5, true, false), 0xFFFFFFFFu) << f;
  }
}

TEST(BitmapConvert, Cases) {
  const Bytes pal = testPalette();
  struct Case {
    const char* what;
    F from;
    Bytes image;
    F to;
    Bytes expected;
    bool keepsPalette;
  };
  const Case cases[] = {
      {"RGBA8 to RGB8", eBitmap::RGBA8, {1, 2, 3, 4, 5, 6, 7, 8}, eBitmap::RGB8, {1, 2, 3, 5, 6, 7}, false},
      {"RGBX8 to RGB8", eBitmap::RGBX8, {1, 2, 3, 4, 5, 6, 7, 8}, eBitmap::RGB8, {1, 2, 3, 5, 6, 7}, false},
      {"RGB8 to RGBA8", eBitmap::RGB8, {1, 2, 3, 5, 6, 7}, eBitmap::RGBA8, {1, 2, 3, 255, 5, 6, 7, 255}, false},
      {"RGB8 to RGBX8", eBitmap::RGB8, {1, 2, 3, 5, 6, 7}, eBitmap::RGBX8, {1, 2, 3, 255, 5, 6, 7, 255}, false},
      {"RGBA8 to RGBX8", eBitmap::RGBA8, {1, 2, 3, 4, 5, 6, 7, 8}, eBitmap::RGBX8, {1, 2, 3, 4, 5, 6, 7, 8}, false},
      {"RGBX8 to RGBA8", eBitmap::RGBX8, {1, 2, 3, 4, 5, 6, 7, 8}, eBitmap::RGBA8, {1, 2, 3, 4, 5, 6, 7, 8}, false},
      {"PAL8_RGBA8 to RGBA8", eBitmap::PAL8_RGBA8, {0, 3}, eBitmap::RGBA8, {0, 255, 0, 200, 3, 252, 21, 203}, false},
      {"PAL8_RGBX8 to RGBX8", eBitmap::PAL8_RGBX8, {0, 3}, eBitmap::RGBX8, {0, 255, 0, 200, 3, 252, 21, 203}, false},
      {"PAL8_RGBA8 to RGB8", eBitmap::PAL8_RGBA8, {0, 3}, eBitmap::RGB8, {0, 255, 0, 3, 252, 21}, false},
      {"PAL8_RGBA8 to PAL8_RGBX8", eBitmap::PAL8_RGBA8, {0, 3}, eBitmap::PAL8_RGBX8, {0, 3}, true},
      {"IDTEX8 to PAL8_RGBA8", eBitmap::PAL8_RGBA8_IDTEX8, {0, 3}, eBitmap::PAL8_RGBA8, {0, 3}, true},
      {"IDTEX8 to PAL8_RGBX8", eBitmap::PAL8_RGBX8_IDTEX8, {0, 3}, eBitmap::PAL8_RGBX8, {0, 3}, true},
  };
  for (const Case& c : cases) {
    eRef<eBitmap> b = make(2, 1, c.from, c.image, eBitmap::hasPalette(c.from) ? pal : Bytes{});
    b->convertTo(c.to);
    EXPECT_EQ(b->format, c.to) << c.what;
    EXPECT_EQ(pixelsOf(*b), c.expected) << c.what;
    EXPECT_EQ(b->palette != nullptr, c.keepsPalette) << c.what;
    EXPECT_EQ(b->width, 2) << c.what;
    EXPECT_EQ(b->storedHeight, 1) << c.what;
  }
}

TEST(BitmapConvert, DirectColourToPaletteQuantises) {
  // RGB8 goes through RGBX8, so the palette's alpha bytes are 255.
  eRef<eBitmap> b = make(3, 1, eBitmap::RGB8, {10, 20, 30, 200, 100, 0, 10, 20, 30});
  b->convertTo(eBitmap::PAL8_RGBX8);
  ASSERT_NE(b->palette, nullptr);
  EXPECT_EQ(b->getImageSize(), 3u);
  EXPECT_EQ(b->pixels[0], b->pixels[2]);
  EXPECT_EQ(b->getPixel(0, 0, false, false), 0x0A141EFFu);
  EXPECT_EQ(b->getPixel(1, 0, false, false), 0xC86400FFu);
  EXPECT_EQ(b->getPixel(2, 0, false, false), 0x0A141EFFu);

  eRef<eBitmap> a = make(2, 1, eBitmap::RGBA8, {1, 2, 3, 4, 1, 2, 3, 99});
  a->convertTo(eBitmap::PAL8_RGBA8);
  EXPECT_EQ(a->getPixel(0, 0, false, false), 0x01020304u);
  EXPECT_EQ(a->getPixel(1, 0, false, false), 0x01020363u);
}

TEST(BitmapConvertDeath, UnknownCombinationsAreFatal) {
  const std::pair<F, F> pairs[] = {
      {eBitmap::CMPR, eBitmap::RGBA8},
      {eBitmap::RGBA8, eBitmap::PAL8_RGBA8_IDTEX8},
      {eBitmap::RGBA8_SWIZZLED, eBitmap::RGBA8},
      {eBitmap::PAL8_RGBA8_IDTEX8, eBitmap::RGBA8},
      {eBitmap::DXT1, eBitmap::CMPR},
  };
  for (auto [from, to] : pairs) {
    const std::string message = "eBitmap::convertTo: unknown combination \\(" + std::to_string(from) + " -> " +
                                std::to_string(to) + "\\)";
    EXPECT_EXIT(
        {
          consoleToStderr();
          eRef<eBitmap> b = new eBitmap(8, 8, from);
          b->convertTo(to);
        },
        testing::ExitedWithCode(1), message);
  }
}

TEST(BitmapScale, Cases) {
  // (0, 0) frees the arrays and keeps the sizes.
  eRef<eBitmap> p = make(2, 1, eBitmap::PAL8_RGBA8, {1, 2}, testPalette());
  p->scale(0, 0);
  EXPECT_EQ(p->pixels, nullptr);
  EXPECT_EQ(p->palette, nullptr);
  EXPECT_EQ(p->width, 2);
  EXPECT_EQ(p->height, 1);

  // Shrinking averages boxes byte by byte: 64 x 64 to 16 x 16 takes 4 x 4.
  eRef<eBitmap> big = new eBitmap(64, 64, eBitmap::RGBA8);
  for (int i = 0; i < 64 * 64; ++i) {
    const int x = i % 64, y = i / 64;
    u8* t = big->pixels + 4 * i;
    t[0] = u8(x * 4), t[1] = u8(y), t[2] = u8((x + y) % 2 * 255), t[3] = 77;
  }
  big->scale(16, 16);
  EXPECT_EQ(big->width, 16);
  EXPECT_EQ(big->storedHeight, 16);
  // Texel (1, 2) averages x 4..7, y 8..11: 4x is 16..28, y 8..11, half the texels 255.
  EXPECT_EQ(big->getPixel(1, 2, false, false), 22u << 24 | 9u << 16 | 127u << 8 | 77);

  // A palette bitmap takes the nearest index: 6 x 2 to 8 x 4.
  eRef<eBitmap> pal = make(6, 2, eBitmap::PAL8_RGBA8, ramp(12), testPalette());
  pal->scale(8, 4);
  EXPECT_EQ(pixelsOf(*pal), (Bytes{0, 0, 1, 2, 3, 3, 4, 5, 0, 0, 1, 2, 3, 3, 4, 5,  //
                                   6, 6, 7, 8, 9, 9, 10, 11, 6, 6, 7, 8, 9, 9, 10, 11}));
  EXPECT_NE(pal->palette, nullptr) << "the palette stays";

  // Same size: nothing happens (the pixel array stays the same one).
  u8* before = pal->pixels;
  pal->scale(8, 4);
  EXPECT_EQ(pal->pixels, before);
}

// Enlarging a direct-colour bitmap keeps its texels (nearest texel).
TEST(BitmapScale, EnlargingDirectColourKeepsTexels) {
  eRef<eBitmap> b = make(2, 2, eBitmap::RGBA8, ramp(16, 1));
  b->scale(4, 4);
  EXPECT_EQ(b->getPixel(0, 0, false, false), 0x01020304u);
  EXPECT_EQ(b->getPixel(3, 0, false, false), 0x05060708u);
  EXPECT_EQ(b->getPixel(1, 3, false, false), 0x090A0B0Cu);
  EXPECT_EQ(b->getPixel(2, 2, false, false), 0x0D0E0F10u);

  eRef<eBitmap> rgb = make(2, 1, eBitmap::RGB8, {1, 2, 3, 4, 5, 6});
  rgb->scale(4, 2);
  EXPECT_EQ(pixelsOf(*rgb), (Bytes{1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6, 1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}));
}

// Block textures scale by nearest texel a whole 4 x 4 block at a time ("-lqt"
// scales every bitmap without a palette): 16 x 8 to 8 x 4 keeps every other
// block of the first block row.
TEST(BitmapScale, BlockFormatsTakeTheNearestBlocks) {
  for (eBitmap::BitmapFormat f : {eBitmap::CMPR, eBitmap::DXT1}) {
    Bytes blocks(16 * 8 / 2);
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = u8(i / 8);  // each block's bytes: its number
    eRef<eBitmap> b = make(16, 8, f, blocks);
    b->scale(8, 4);
    EXPECT_EQ(b->width, 8);
    EXPECT_EQ(b->storedHeight, 4);
    EXPECT_EQ(pixelsOf(*b), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2})) << int(f);
  }
}

TEST(BitmapCopy, CopiesKeepTexelsNotNames) {
  eRef<eBitmap> b = make(2, 2, eBitmap::PAL8_RGBA8, {1, 2, 3, 4}, testPalette());
  b->name = "a.tga";
  eCloner cloner;
  eRef<eBitmap> copy = cloner.clone(b.get());
  EXPECT_TRUE(copy->name.isEmpty());
  EXPECT_EQ(pixelsOf(*copy), pixelsOf(*b));
  EXPECT_EQ(paletteOf(*copy), testPalette());
  EXPECT_NE(copy->pixels, b->pixels);

  eRef<eBitmap> target = make(1, 1, eBitmap::RGBA8, {9, 9, 9, 9});
  target->name = "kept.tga";
  target->copyFrom(b);
  EXPECT_TRUE(target->name == "kept.tga");
  EXPECT_EQ(target->format, eBitmap::PAL8_RGBA8);
  EXPECT_EQ(target->width, 2);
  EXPECT_EQ(pixelsOf(*target), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(paletteOf(*target), testPalette());

  eRef<eBitmap> direct = make(1, 1, eBitmap::RGBA8, {5, 6, 7, 8});
  target->copyFrom(direct);
  EXPECT_EQ(target->palette, nullptr);
}

TEST(BitmapCheckerboard, CellsOfTwoColours) {
  eCheckerboard rgba(4, 2, 2, 1, eBitmap::RGBA8, 0x44332211, 0x88776655);
  EXPECT_EQ(rgba.getPixel(0, 0, false, false), 0x11223344u) << "colour A, least significant byte first";
  EXPECT_EQ(rgba.getPixel(2, 0, false, false), 0x55667788u);
  EXPECT_EQ(rgba.getPixel(0, 1, false, false), 0x55667788u);
  EXPECT_EQ(rgba.getPixel(3, 1, false, false), 0x11223344u);
  EXPECT_EQ(rgba.getType(), &eBitmap::_TypeInfo);

  eCheckerboard pal(2, 2, 1, 1, eBitmap::PAL8_RGBX8, 0x44332211, 0x88776655);
  EXPECT_EQ(pixelsOf(pal), (Bytes{1, 2, 2, 1}));
  EXPECT_EQ(Bytes(pal.palette, pal.palette + 16), (Bytes{255, 255, 255, 255, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
                                                         0x77, 0x88, 255, 255, 255, 255}));
}

// ---- Archive record ----------------------------------------------------------

TEST(BitmapRecord, FullRecordsRoundTrip) {
  for (F f : {eBitmap::RGBA8, eBitmap::PAL8_RGBX8, eBitmap::CMPR}) {
    eRef<eBitmap> b = new eBitmap(8, 8, f);
    const Bytes image = ramp(b->getImageSize(), 3);
    std::memcpy(b->pixels, image.data(), image.size());
    if (b->hasPalette()) std::memcpy(b->palette, testPalette().data(), eBitmap::kPaletteSize);
    eRef<eBitmap> back = static_cast<eBitmap*>(loadFromMemory(saveToMemory(b)));
    EXPECT_EQ(back->format, f);
    EXPECT_EQ(back->width, 8);
    EXPECT_EQ(back->storedHeight, 8);
    EXPECT_EQ(pixelsOf(*back), image);
    if (b->hasPalette())
      EXPECT_EQ(paletteOf(*back), testPalette());
    else
      EXPECT_EQ(back->palette, nullptr);
  }
}

TEST(BitmapRecord, NamedBitmapsAreSavedByName) {
  eRef<eBitmap> b = make(2, 2, eBitmap::RGBA8, ramp(16));
  b->name = "fx\\spark.tga";
  const std::vector<u8> bytes = saveToMemory(b);
  EXPECT_EQ(bytes, ArBytes().header(149, 2).object(0x1001).u32(0).u32(0).u32(0).u32(0).u32(0).str("fx\\spark.tga").u32(1).v);
  eRef<eBitmap> back = static_cast<eBitmap*>(loadFromMemory(bytes));
  EXPECT_EQ(back->width, 0);
  EXPECT_EQ(back->format, eBitmap::RGBA8);
  EXPECT_EQ(back->pixels, nullptr) << "an empty image";
  EXPECT_TRUE(back->name == "fx\\spark.tga");

  eBitmap::_ImageSerializationMode = true;
  eRef<eBitmap> whole = static_cast<eBitmap*>(loadFromMemory(saveToMemory(b)));
  eBitmap::_ImageSerializationMode = false;
  EXPECT_EQ(pixelsOf(*whole), ramp(16));
  EXPECT_TRUE(whole->name == "fx\\spark.tga");
}

TEST(BitmapRecord, OlderRecordsHaveNoStoredSize) {
  // Version 106: width, height, format, texels, name, null.
  ArBytes exact = ArBytes().header(106, 2).object(0x1001).u32(2).u32(1).u32(1);
  for (u8 c : Bytes{1, 2, 3, 4, 5, 6}) exact.v.push_back(c);
  exact.str("old").u32(1);
  eRef<eBitmap> b = static_cast<eBitmap*>(loadFromMemory(exact.v, 100, 149));
  EXPECT_EQ(b->storedWidth, 2);
  EXPECT_EQ(b->storedHeight, 1);
  EXPECT_EQ(b->format, eBitmap::RGB8);
  EXPECT_EQ(pixelsOf(*b), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(b->name == "old");
}

TEST(BitmapRecordDeath, TexelsBeyondTheStoredArrayAreRefused) {
  // 4 x 4 texels used over a 2 x 2 array would read past it.
  const std::vector<u8> bytes =
      ArBytes().header(149, 2).object(0x1001).u32(4).u32(4).u32(2).u32(2).u32(0).u32(0).u32(0).u32(0).u32(0).v;
  EXPECT_EXIT(
      {
        consoleToStderr();
        delete loadFromMemory(bytes);
      },
      testing::ExitedWithCode(1), "bitmap of 4x4 texels stored as 2x2\\.");
}

// ---- Loading by name ---------------------------------------------------------

struct BitmapLoad : BitmapDisc {};

TEST_F(BitmapLoad, ImageNamesReadTheirArchives) {
  writeBitmap("a.ebt", 1);
  writeBitmap("b.ebb", 2);
  writeBitmap("maps.old/a.ebt", 3);
  writeBitmap("maps.ebt", 4);
  struct Case {
    const char* name;
    u8 fill;
  };
  for (const Case& c : {Case{"a.TGA", 1}, Case{"B.bmp", 2}, Case{"maps.old\\a.tga", 4}}) {
    eRef<eBitmap> b = eBitmap::load(c.name);
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->pixels[0], c.fill) << c.name << ": the name is cut at its first dot";
  }
}

TEST_F(BitmapLoad, SharedThroughTheResourceCache) {
  writeBitmap("a.ebt", 1);
  eRef<eBitmap> first = eBitmap::get("a.tga");
  EXPECT_EQ(eBitmap::get("A.TGA"), first);
  theFactory.purge();
}

TEST_F(BitmapLoad, BadNamesAndContentsAreFatal) {
  eRef<eInt> number = new eInt(5);
  writeArchive("number.ebt", number);
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"a.png", "eBitmap::load: invalid bitmap name \"a\\.png\"\\."},
      {"abmp", "eBitmap::load: invalid bitmap name \"abmp\"\\."},
      {"number.tga", "object of class eInt where eBitmap was expected\\."},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          eBitmap::load(c.name);
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
}

}  // namespace
