// Keyed curves: keys, evaluation past the ends, compiled tables, ownership
// and the records, with the records that are refused.
#include <gtest/gtest.h>

#include "foundation/tests/archive_bytes.h"
#include "fx/particles/tests/curveRecords.h"
#include "foundation/tests/deathTest.h"
#include "fx/particles/tests/particleKit.h"

using namespace particleKit;

namespace {

std::vector<float> tableOf(const eLinearCtrl& c) {
  return std::vector<float>(c.getTable(), c.getTable() + c.getTableLength() + 2);
}

TEST(curves, RecordsWithFewerThanTwoKeysGainThem) {
  eLinearCtrl none;
  readRecord(none, recordOf(none));
  ASSERT_EQ(none.keyCount(), 2);
  EXPECT_EQ(none.getKey(0)->x, 0.0f);
  EXPECT_EQ(none.getKey(1)->x, 1.0f);
  EXPECT_EQ(none.getValue(0.5f), 1.0f) << "no keys read as the constant 1";

  eLinearCtrl one;
  one.addKey({0.25f, 3.0f});
  eLinearCtrl read;
  readRecord(read, recordOf(one));
  ASSERT_EQ(read.keyCount(), 2);
  EXPECT_EQ(read.getKey(0)->x, 0.25f);
  EXPECT_EQ(read.getKey(1)->x, 1.0f);
  EXPECT_EQ(read.getKey(1)->y, 3.0f);
  EXPECT_EQ(read.segmentCount(), 1);
  EXPECT_TRUE(read.isConstant());
}

TEST(curves, EqualXKeepTheirOrderAndTheFirstIsRemoved) {
  eLinearCtrl c = curve({{0, 0}, {0.5f, 1}, {0.5f, 2}, {1, 0}});
  EXPECT_FALSE(c.isConstant());
  EXPECT_EQ(c.getKey(1)->y, 1.0f);
  EXPECT_EQ(c.getKey(2)->y, 2.0f);
  c.removeKey(0.5f);
  EXPECT_EQ(c.keyCount(), 3);
  EXPECT_EQ(c.getNumKeys(), 3);
  EXPECT_EQ(c.getKey(1)->y, 2.0f);
  c.removeKey(0.7f);  // no key there
  EXPECT_EQ(c.keyCount(), 3);
}

TEST(curves, PastTheLastKeyThreeKeysUseTheLastSegmentMoreUseTheFirst) {
  const eLinearCtrl three = curve({{0, 0}, {0.5f, 1}, {1, 3}});
  EXPECT_FLOAT_EQ(three.getValue(2.0f), 7.0f);  // 4x − 1
  const eLinearCtrl four = curve({{0, 0}, {0.5f, 1}, {0.75f, 2}, {1, 3}});
  EXPECT_EQ(four.findKey(2.0f), 0);
  EXPECT_FLOAT_EQ(four.getValue(2.0f), 4.0f);  // 2x
  EXPECT_FLOAT_EQ(four.getValue(0.6f), 1.4f);
}

TEST(curves, CompiledTablesOfValuesIntegralsAndBytes) {
  eLinearCtrl c = curve({{0, 0}, {1, 1}});
  c.compile(4.0f, false, false);
  EXPECT_EQ(tableOf(c), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 0.75f, 0.75f}));
  c.compile(4.0f, true, false);
  EXPECT_TRUE(c.isIntegrated());
  EXPECT_EQ(tableOf(c), (std::vector<float>{0.0f, 0.03125f, 0.125f, 0.28125f, 0.28125f, 0.28125f}));
  c.compile(4.0f, false, true);
  EXPECT_EQ(c.getTable(), nullptr);
  EXPECT_EQ(std::vector<u8>(c.getByteTable(), c.getByteTable() + 6), (std::vector<u8>{0, 63, 127, 191, 191, 191}));
  // Below one sample: one, and the repeats copy it (entry −1 is never read).
  for (float count : {0.5f, 0.0f, -3.0f}) {
    c.compile(count, false, false);
    EXPECT_EQ(tableOf(c), (std::vector<float>{0.0f, 0.0f, 0.0f})) << count;
  }
}

TEST(curves, AssignmentGivesTheCopyItsOwnTables) {
  const int before = eLinearCtrl::_InstanceCount;
  {
    eLinearCtrl a = curve({{0, 0}, {1, 1}});
    a.compile(8.0f, false, false);
    eLinearCtrl b;
    b = a;
    EXPECT_NE(b.getTable(), a.getTable());
    EXPECT_EQ(tableOf(b), tableOf(a));
    EXPECT_EQ(eLinearCtrl::_InstanceCount, before + 2);
  }
  EXPECT_EQ(eLinearCtrl::_InstanceCount, before);
}

TEST(curves, ColourCurveByComparisonsAndPacked) {
  e3fCtrl c;
  for (float x : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) c.addKey({x, x, 1 - x, 0.5f});
  EXPECT_EQ(c.getNumKeys(), 5);
  const ePoint3 v = c.getValue(0.6f);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.4f);
  c.compile(2.0f, true);
  ASSERT_NE(c.getPackedTable(), nullptr);
  EXPECT_EQ(c.getPackedTable()[0], 0x7F'FF'00u);
  EXPECT_EQ(c.getPackedTable()[1], 0x7F'7F'7Fu);
  EXPECT_EQ(c.getPackedTable()[3], 0x7F'7F'7Fu);
  c.compile(2.0f, false);
  e3fCtrl read;
  readRecord(read, recordOf(c));
  EXPECT_EQ(read.getTableLength(), 2) << "the stored table holds exactly its length";
  EXPECT_EQ(read.sample(0, 65536.0f), ePoint3(0, 0, 0)) << "until compiled again";
  read.compile(2.0f, false);
  EXPECT_EQ(read.sample(0, 65536.0f), ePoint3(0, 1, 0.5f));
}

std::vector<u8> linearRecord(int k, int s, int numKeys, int tableLength, int n) {
  ArBytes b;
  return curveRecords::linear(b.header(149, 0), k, s, numKeys, tableLength, n).v;
}
std::vector<u8> colourRecord(int k, int s, int numKeys, int tableLength) {
  ArBytes b;
  return curveRecords::colour(b.header(149, 0), k, s, numKeys, tableLength).v;
}

TEST(curves, StoredSegmentsAndNumKeysAreKeptAColourNumKeysOnlyLowered) {
  struct Case {
    std::vector<u8> bytes;
    bool colour;
    int segments, numKeys;
  } cases[] = {
      {linearRecord(3, 1, 3, 0, 0), false, 1, 3},   {linearRecord(2, 1, 5, 0, 0), false, 1, 5},
      {linearRecord(2, 1, -2, 0, 0), false, 1, -2}, {colourRecord(1, 0, 2, 0), true, 0, 1},
      {colourRecord(2, 0, 2, 0), true, 0, 2},       {colourRecord(2, 1, -3, 0), true, 1, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numKeys);
    if (c.colour) {
      e3fCtrl curve;
      readRecord(curve, c.bytes);
      EXPECT_EQ(curve.getNumKeys(), c.numKeys);
      curve.compile(4.0f, true);  // evaluates within what is held
      continue;
    }
    eLinearCtrl curve;
    readRecord(curve, c.bytes);
    EXPECT_EQ(curve.segmentCount(), c.segments);
    EXPECT_EQ(curve.getNumKeys(), c.numKeys);
    curve.compile(4.0f, true, false);
    curve.getValue(2.0f);
  }
}

TEST(curvesDeath, BrokenRecordsAreRefusedNamingArchiveAndOffset) {
  struct Case {
    const char* what;
    std::vector<u8> bytes;
    bool colour;
    const char* refusal;
  };
  const Case cases[] = {
      {"negative segments", linearRecord(2, -1, 2, 0, 0), false, "eLinearCtrl with -1 segments"},
      {"negative table", linearRecord(2, 1, 2, -4, 0), false, "eLinearCtrl with a table of -4 entries"},
      {"table past the end", linearRecord(2, 1, 2, 1000, 3), false, "1000 items of 4 bytes"},
      {"negative colour segments", colourRecord(2, -5, 2, 0), true, "e3fCtrl with -5 segments"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          consoleToStderr();
          if (c.colour) {
            e3fCtrl curve;
            readRecord(curve, c.bytes);
          } else {
            eLinearCtrl curve;
            readRecord(curve, c.bytes);
          }
        },
        testing::ExitedWithCode(1), std::string("archive <memory block> is broken at offset [0-9]+: ") + c.refusal)
        << c.what;
  }
  EXPECT_EXIT(
      {
        consoleToStderr();
        e3fCtrl curve;
        curve.addKey({0, 0, 0, 0});
        curve.addKey({1, 1, 1, 1});
        curve.getValue(1.5f);
      },
      testing::ExitedWithCode(1), "end at 1");
}

}  // namespace
