#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/scene/geometry/tests/geoKit.h"

using namespace geoKit;

namespace {

std::vector<u32> query(const eGeoSet* gs, const eBox3& box) {
  std::vector<u32> hits;
  gs->queryAB(box, [&](u32 entry) { hits.push_back(entry); });
  std::sort(hits.begin(), hits.end());
  return hits;
}

// A row of n separate unit triangles along x, 3 apart.
eRef<eGeoSet> row(int n) {
  std::vector<ePoint3> p;
  for (int i = 0; i < n; ++i)
    for (ePoint3 c : {ePoint3(0, 0, 0), ePoint3(1, 0, 0), ePoint3(0, 1, 0)}) p.push_back(c + ePoint3(3.0f * i, 0, 0));
  return geoSet(p);
}

TEST(GeoBoxTree, OneTriangleHasNoTreeButIsFound) {
  eRef<eGeoSet> gs = row(1);
  gs->buildAB();
  EXPECT_EQ(gs->getABArray(), nullptr);
  EXPECT_EQ(query(gs, eBox3({0, 0, 0}, {0.5f, 0.5f, 0})), std::vector<u32>{0});
  EXPECT_TRUE(query(gs, eBox3({5, 5, 5}, {6, 6, 6})).empty());
}

TEST(GeoBoxTree, TwoTrianglesMakeOneNode) {
  eRef<eGeoSet> gs = row(2);
  gs->buildAB();
  ASSERT_EQ(gs->getABArray()->count, 1);
  const eABB& root = gs->getABArray()->data[0];
  // Entry 3 lies right of the middle and ends up second.
  EXPECT_EQ(root.first, 0x80000000u);
  EXPECT_EQ(root.second, 0x80000003u);
  // Triangle boxes grow by 1, the node's box by 1 more.
  EXPECT_EQ(root.min, ePoint3(-2, -2, -2));
  EXPECT_EQ(root.max, ePoint3(6, 3, 2));
  eBox3 b;
  gs->getBound(b);
  EXPECT_EQ(b.min, root.min);
}

TEST(GeoBoxTree, CentresOnOneSideSplitByPosition) {
  // Two small triangles and a long one, all centred on x = 0.
  eRef<eGeoSet> gs = geoSet({{-0.1f, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0},
                             {-0.1f, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0},
                             {-10, 0, 0}, {10, 0, 0}, {0, 0.1f, 0}});
  gs->buildAB();
  const eGeoArray<eABB>& t = *gs->getABArray();
  ASSERT_EQ(t.count, 2);
  EXPECT_EQ(t[0].first, 1u);  // entries 0 .. 1 under node 1
  EXPECT_EQ(t[0].second, 0x80000006u);
  EXPECT_EQ(t[1].first, 0x80000000u);
  EXPECT_EQ(t[1].second, 0x80000003u);
}

TEST(GeoBoxTree, StripEntriesAndOddCorners) {
  eRef<eGeoSet> gs = geoSet(line(6), {0, 1, 2, 3, 4, 5}, {4, 2});  // a strip of 4 and a stray pair
  gs->buildAB();
  ASSERT_EQ(gs->getABArray()->count, 1);
  std::set<u32> leaves = {gs->getABArray()->data[0].first, gs->getABArray()->data[0].second};
  EXPECT_EQ(leaves, (std::set<u32>{0x80000000u, 0xC0000001u}));
  int c[3];
  gs->triCorners(0x40000001, c);
  EXPECT_EQ(Tri({c[0], c[1], c[2]}), (Tri{1, 3, 2}));
}

TEST(GeoBoxTree, QueriesFindWhatBruteForceFinds) {
  eRef<eGeoSet> gs = row(40);
  gs->buildAB();
  const eGeoArray<eABB>& t = *gs->getABArray();
  ASSERT_EQ(t.count, 39);

  // Every triangle is a leaf exactly once, and every node box holds its children.
  std::multiset<u32> leaves;
  for (int i = 0; i < t.count; ++i)
    for (u32 ref : {t[i].first, t[i].second}) {
      if (ref & eGeoSet::kLeaf) {
        leaves.insert(ref & ~eGeoSet::kLeaf);
        continue;
      }
      ASSERT_GT(int(ref), i);
      for (int k = 0; k < 3; ++k) {
        EXPECT_LE(t[i].min[k], t[ref].min[k]);
        EXPECT_GE(t[i].max[k], t[ref].max[k]);
      }
    }
  ASSERT_EQ(leaves.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(leaves.count(3 * i), 1u);

  for (const eBox3& box : {eBox3({0, 0, 0}, {0.2f, 0.2f, 0}), eBox3({10, 0, 0}, {20, 1, 0}),
                           eBox3({-100, -100, -100}, {100, 100, 100}), eBox3({0, 50, 0}, {1, 60, 1})}) {
    std::vector<u32> expected;
    for (int i = 0; i < 40; ++i) {
      const eBox3 b = gs->triBox(3 * i);
      if (b.min.x <= box.max.x && box.min.x <= b.max.x && b.min.y <= box.max.y && box.min.y <= b.max.y &&
          b.min.z <= box.max.z && box.min.z <= b.max.z)
        expected.push_back(3 * i);
    }
    EXPECT_EQ(query(gs, box), expected);
  }
}

TEST(GeoBoxTree, EditsRebuildTheTree) {
  eRef<eGeoSet> gs = row(3);
  gs->beginEdit(eGeoSet::kABTree);
  gs->endEdit();
  ASSERT_NE(gs->getABArray(), nullptr);
  EXPECT_EQ(gs->getABArray()->count, 2);

  gs->add(row(2));
  EXPECT_EQ(gs->getABArray()->count, 4);

  gs->setABArray(nullptr);
  EXPECT_EQ(gs->getFlags() & eGeoSet::kABTree, 0u);
}

}  // namespace
