#include "engine/scene/collision/ePhysicProp.h"

#include <gtest/gtest.h>

#include "engine/scene/geometry/tests/geoKit.h"
#include "foundation/tests/deathTest.h"

using namespace geoKit;

namespace {

ePhysicProp loadLegacy(u32 word) {
  ePhysicProp p;
  loadRaw(ArBytes().header(107, 0).u32(word).v, [&](eArchive& ar) { ar << p; });
  return p;
}

TEST(PhysicProp, LegacyWordsConvert) {
  struct Case {
    u32 word;
    u32 type;
    u16 kind, attribute;
  } cases[] = {
      {0x10000012, ePhysicProp::PRECIPICE, 0x1000, 0},
      {0x01000001, ePhysicProp::ICE, 0, 64},
      {0x02000001, ePhysicProp::ICE, 0, 16},
      {0x03000001, ePhysicProp::ICE, 0, 0},
      {0x0000000F, ePhysicProp::DESTROYABLE, 0, 0},  // an entry number, not an id
      {0x80000004, ePhysicProp::SWAMP_FLOOR, 0x8000, 0},
      {0x00000019, 0, 0, 0},  // the closing entry
  };
  for (const Case& c : cases) {
    const ePhysicProp p = loadLegacy(c.word);
    EXPECT_EQ(p.surfaceType, c.type) << std::hex << c.word;
    EXPECT_EQ(p.materialKind, c.kind) << std::hex << c.word;
    EXPECT_EQ(p.attribute, c.attribute) << std::hex << c.word;
  }
}

TEST(PhysicPropDeath, LegacyEntryBeyondTheTableIsRefused) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        loadLegacy(0x0000001A);
      },
      testing::ExitedWithCode(1), "broken at offset 16: surface type 26 lies outside the table of 26 surface types\\.");
}

TEST(PhysicProp, RecordsRoundTrip) {
  const ePhysicProp swamp{ePhysicProp::SWAMP_FLOOR, ePhysicProp::WOOD, 0};
  ePhysicProp p;
  loadRaw(ArBytes().header(108, 0).u32(0x40000004).u32(0x10000000).v, [&](eArchive& ar) { ar << p; });
  EXPECT_EQ(p, swamp);
  EXPECT_STREQ(*p.toName(), "<SWAMP_FLOOR><WOOD>");

  for (int version : {149, 108, 107}) {
    ePhysicProp in{ePhysicProp::KILL_WATER, ePhysicProp::STONE, 16}, out;
    loadRaw(saveRaw(version, [&](eArchive& ar) { ar << in; }), [&](eArchive& ar) { ar << out; });
    EXPECT_EQ(out, in) << version;
  }
}

TEST(PhysicProp, NamesAndEquality) {
  struct Case {
    ePhysicProp p;
    const char* name;
  } cases[] = {
      {{ePhysicProp::ICE, ePhysicProp::WOOD, 0}, "<ICE><WOOD>"},
      {{ePhysicProp::NORMAL, ePhysicProp::SAND, 0}, "<NORMAL><SAND>"},
      {{ePhysicProp::NMESH_C, ePhysicProp::METAL, 0}, "<NMESH_C><METAL>"},
      {{ePhysicProp::DESTROYABLE, ePhysicProp::SNOW, 0}, "<NORMAL><SNOW>"},
      {{ePhysicProp::PRECIPICE, 0x0100, 0}, "<PRECIPICE>"},
      {{0x1000001F, ePhysicProp::GRASS, 0}, "<31><GRASS>"},
      {{25, ePhysicProp::GRASS, 0}, "<25><GRASS>"},
  };
  for (const Case& c : cases) EXPECT_STREQ(*c.p.toName(), c.name);

  ePhysicProp a{ePhysicProp::ICE, ePhysicProp::WOOD, 16}, b = a;
  EXPECT_TRUE(ePhysicProp_equals(a, b));
  b.attribute = 64;
  EXPECT_FALSE(ePhysicProp_equals(a, b));
}

}  // namespace
