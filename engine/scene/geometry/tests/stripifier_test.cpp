#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/geometry/tests/geoKit.h"

using namespace geoKit;

namespace {

// The triangles as sets of canonical rotations: equal when every triangle is
// covered once with its facing.
Tris sortedCanonical(Tris t) {
  for (Tri& x : t) x = canonical(x);
  std::sort(t.begin(), t.end());
  return t;
}

// A w x h grid of quads, two triangles each, as an indexed list.
std::vector<u16> grid(int w, int h) {
  std::vector<u16> idx;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const u16 a = u16(y * (w + 1) + x), b = u16(a + 1), c = u16(a + w + 1), d = u16(c + 1);
      idx.insert(idx.end(), {a, b, c, c, b, d});
    }
  return idx;
}

struct StripCase {
  const char* name;
  int vertices;
  std::vector<u16> indices;
  std::vector<u16> expectIndices, expectStrips;  // empty: only coverage is checked
};

class Stripify : public testing::TestWithParam<StripCase> {};

TEST_P(Stripify, CoversEveryTriangleOnceWithItsFacing) {
  const StripCase& c = GetParam();
  eRef<eGeoSet> gs = geoSet(line(c.vertices), c.indices);
  const Tris before = tris(gs);
  gs->stripify(nullptr);
  ASSERT_NE(gs->getStripArray(), nullptr);
  EXPECT_EQ(sortedCanonical(tris(gs)), sortedCanonical(before));
  EXPECT_EQ(gs->computeNumTris(), int(before.size()));
  int sum = 0;
  for (u16 len : values(gs->getStripArray())) {
    EXPECT_GE(len, 3);
    EXPECT_LE(len, 200);
    sum += len;
  }
  EXPECT_EQ(sum, gs->getIndexArray()->count);
  if (!c.expectIndices.empty()) {
    EXPECT_EQ(values(gs->getIndexArray()), c.expectIndices);
    EXPECT_EQ(values(gs->getStripArray()), c.expectStrips);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Stripify,
    testing::Values(StripCase{"Pair", 4, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 3}, {4}},
                    StripCase{"OneTriangleRotationZeroWins", 3, {0, 1, 2}, {0, 1, 2}, {3}},
                    StripCase{"Disjoint", 9, {0, 1, 2, 5, 4, 3, 6, 7, 8}, {0, 1, 2, 5, 4, 3, 6, 7, 8}, {3, 3, 3}},
                    // Growing backwards from the middle triangle of a ribbon.
                    StripCase{"Backward", 6, {2, 3, 4, 2, 1, 3, 0, 1, 2, 4, 3, 5}, {0, 1, 2, 3, 4, 5}, {6}},
                    StripCase{"BestRotation", 5, {2, 1, 3, 0, 1, 2, 2, 3, 4}, {1, 3, 2, 4, 0, 1, 2}, {4, 3}},
                    StripCase{"Grid4x3", 20, grid(4, 3), {}, {}},
                    StripCase{"Fan", 7, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6}, {}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(Stripifier, LeavesStripsAndUnindexedDataAlone) {
  eRef<eGeoSet> strips = geoSet(line(4), {0, 1, 2, 3}, {4});
  eRef<eGeoArray<u16>> before = strips->getIndexArray();
  strips->stripify(nullptr);
  EXPECT_EQ(strips->getIndexArray(), before.get());

  eRef<eGeoSet> plain = geoSet(line(6));
  plain->stripify(nullptr);
  EXPECT_EQ(plain->getStripArray(), nullptr);
  EXPECT_EQ(plain->getIndexArray(), nullptr);
}

TEST(Stripifier, LongRibbonStopsAt200Indices) {
  // A ribbon of 300 triangles given as a list in strip order.
  std::vector<u16> idx;
  for (int j = 0; j < 300; ++j) {
    const u16 a = u16(j), b = u16(j + 1), c = u16(j + 2);
    if (j & 1)
      idx.insert(idx.end(), {b, a, c});
    else
      idx.insert(idx.end(), {a, b, c});
  }
  eRef<eGeoSet> gs = geoSet(line(302), idx);
  const Tris before = tris(gs);
  testing::internal::CaptureStderr();
  gs->stripify(nullptr);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("eTriStripifier::main(): max strip vertices (fwd) \n"), std::string::npos);
  EXPECT_EQ(values(gs->getStripArray()), (std::vector<u16>{200, 104}));
  EXPECT_EQ(sortedCanonical(tris(gs)), sortedCanonical(before));
}

}  // namespace
