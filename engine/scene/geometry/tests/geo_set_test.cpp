#include <gtest/gtest.h>

#include "engine/scene/geometry/tests/geoKit.h"

using namespace geoKit;

namespace {

struct WalkCase {
  const char* name;
  int vertices;
  std::vector<u16> indices, strips;
  Tris expected;
  int primType;
};

class GeoSetWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(GeoSetWalk, WalkCountAndDestripify) {
  const WalkCase& c = GetParam();
  eRef<eGeoSet> gs = geoSet(line(c.vertices), c.indices, c.strips);
  EXPECT_EQ(gs->primType(), c.primType);
  EXPECT_EQ(tris(gs), c.expected);
  EXPECT_EQ(gs->computeNumTris(), int(c.expected.size()));

  // The walk through the action's callback sees the same triangles.
  struct Record : eTriAction {
    Tris seen;
    void process(eGeoSet*, int a, int b, int c) override { seen.push_back({a, b, c}); }
  } record;
  gs->processTriAction(&record);
  EXPECT_EQ(record.seen, c.expected);

  gs->destripify();
  EXPECT_EQ(gs->getStripArray(), nullptr);
  EXPECT_EQ(tris(gs), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeoSetWalk,
    testing::Values(WalkCase{"UnindexedList", 6, {}, {}, {{0, 1, 2}, {3, 4, 5}}, eGeoSet::kTriangles},
                    WalkCase{"UnindexedListTail", 7, {}, {}, {{0, 1, 2}, {3, 4, 5}}, eGeoSet::kTriangles},
                    WalkCase{"IndexedList", 4, {0, 1, 2, 2, 1, 3}, {}, {{0, 1, 2}, {2, 1, 3}},
                             eGeoSet::kIndexedTriangles},
                    WalkCase{"UnindexedStrip", 5, {}, {5}, {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}}, eGeoSet::kStrips},
                    WalkCase{"IndexedStrips",
                             6,
                             {5, 4, 3, 2, 0, 1, 2},
                             {4, 3},
                             {{5, 4, 3}, {3, 4, 2}, {0, 1, 2}},
                             eGeoSet::kIndexedStrips}),
    [](const auto& info) { return info.param.name; });

TEST(GeoSet, FlipReversesEveryTriangle) {
  eRef<eGeoSet> gs = geoSet(line(5), {0, 1, 2, 3, 4}, {5});
  eRef<eGeoArray<u16>> shared = gs->getIndexArray();
  gs->flip();
  EXPECT_EQ(tris(gs), (Tris{{2, 1, 0}, {3, 1, 2}, {4, 3, 2}}));
  EXPECT_EQ(values(shared.get()), (std::vector<u16>{0, 1, 2, 3, 4}));

  // Flipping a list held elsewhere too changes only this geo set's copy.
  eRef<eGeoSet> list = geoSet(line(3), {0, 1, 2});
  shared = list->getIndexArray();
  list->flip();
  EXPECT_EQ(tris(list), (Tris{{2, 1, 0}}));
  EXPECT_EQ(values(shared.get()), (std::vector<u16>{0, 1, 2}));

  // Unindexed data is left alone.
  eRef<eGeoSet> plain = geoSet(line(3));
  plain->flip();
  EXPECT_EQ(tris(plain), (Tris{{0, 1, 2}}));
}

TEST(GeoSet, AddAppendsAndOffsetsIndices) {
  eRef<eGeoSet> a = geoSet(line(3), {0, 1, 2});
  eRef<eGeoSet> b = geoSet(line(4), {0, 1, 2, 2, 1, 3});
  a->setColorArray(array<eGeoArray<eRGBAColor>>(std::vector<eRGBAColor>(3, {9, 9, 9, 9})));
  a->add(b);
  EXPECT_EQ(a->getNumVerts(), 7);
  EXPECT_EQ(tris(a), (Tris{{0, 1, 2}, {3, 4, 5}, {5, 4, 6}}));
  EXPECT_EQ(a->getPointArray()->count, 7);
  EXPECT_EQ(a->getPointArray()->data[6], line(4)[3]);
  // Without colours of its own the other adds transparent black.
  EXPECT_EQ(values(a->getColorArray()).back(), (eRGBAColor{0, 0, 0, 0}));
  EXPECT_EQ(a->getColorArray()->count, 7);

  // Onto an unindexed geo set the other's indices are ignored.
  eRef<eGeoSet> plain = geoSet(line(3));
  plain->add(b);
  EXPECT_EQ(plain->getIndexArray(), nullptr);
  EXPECT_EQ(plain->getNumVerts(), 7);

  // An unindexed geo set added to an indexed one adds its vertices in order.
  eRef<eGeoSet> c = geoSet(line(3), {2, 1, 0});
  c->add(geoSet(line(3)));
  EXPECT_EQ(tris(c), (Tris{{2, 1, 0}, {3, 4, 5}}));

  // Adding a geo set to itself doubles it.
  eRef<eGeoSet> self = geoSet(line(3), {0, 1, 2});
  self->add(self);
  EXPECT_EQ(tris(self), (Tris{{0, 1, 2}, {3, 4, 5}}));
}

TEST(GeoSet, DeindexExpandsPrivateCopies) {
  eRef<eGeoSet> gs = geoSet(line(4), {0, 1, 2, 2, 1, 3});
  eRef<e3fXArray> shared = gs->getPointArray();
  gs->deindex();
  EXPECT_EQ(gs->getIndexArray(), nullptr);
  EXPECT_EQ(gs->getNumVerts(), 6);
  EXPECT_EQ(tris(gs), (Tris{{0, 1, 2}, {3, 4, 5}}));
  const std::vector<ePoint3> p = line(4);
  EXPECT_EQ(values<ePoint3>(gs->getPointArray()), (std::vector<ePoint3>{p[0], p[1], p[2], p[2], p[1], p[3]}));
  EXPECT_EQ(gs->getNormalArray()->count, 6);
  EXPECT_EQ(shared->count, 4);  // whoever else holds the old positions keeps them

  // Strips stay and now count unindexed vertices.
  eRef<eGeoSet> st = geoSet(line(3), {2, 1, 0, 1}, {4});
  st->deindex();
  EXPECT_EQ(tris(st), (Tris{{0, 1, 2}, {2, 1, 3}}));
  EXPECT_EQ(st->getPointArray()->data[3], line(3)[1]);
}

TEST(GeoSet, ResetXformBakesTransform) {
  eRef<eGeoSet> gs = geoSet({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2});
  gs->getNormalArray()->data[2] = ePoint3(0, 0, 0);
  eRef<e3fXArray> oldPoints = gs->getPointArray();

  gs->resetXform(eSRP(eQuat(0, 0, 0, 1), ePoint3(10, 0, 0), 2));
  EXPECT_EQ(gs->getPointArray()->data[0], ePoint3(12, 0, 0));
  EXPECT_EQ(gs->getNormalArray()->data[0], ePoint3(0, 0, 1));  // normalised again
  EXPECT_EQ(gs->getNormalArray()->data[2], ePoint3(0, 0, 0));  // a zero normal stays zero
  EXPECT_EQ(oldPoints->data[0], ePoint3(1, 0, 0));
  EXPECT_EQ(tris(gs), (Tris{{0, 1, 2}}));

  gs->resetXform(eSRP(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), -1));
  EXPECT_EQ(gs->getPointArray()->data[0], ePoint3(-12, 0, 0));
  EXPECT_EQ(tris(gs), (Tris{{2, 1, 0}}));  // a mirror turns the winding round
}

TEST(GeoSet, EditsCopySharedArraysBeforeResizing) {
  eRef<eGeoSet> a = geoSet(line(3), {0, 1, 2});
  eRef<eGeoSet> b = cast<eGeoSet>(eCloner().clone(a.get()));
  EXPECT_EQ(b->getPointArray(), a->getPointArray());  // copies share
  EXPECT_EQ(b->getIndexArray(), a->getIndexArray());
  b->setVertexCount(5);
  EXPECT_EQ(a->getPointArray()->count, 3);
  EXPECT_EQ(b->getPointArray()->count, 5);
  EXPECT_EQ(b->getPointArray()->data[2], line(3)[2]);
  b->setTriangleCount(2);
  EXPECT_EQ(a->getIndexArray()->count, 3);
  EXPECT_EQ(b->getIndexArray()->count, 6);

  // A geo set under a writing modifier gives its copies their own vertices.
  eRef<eGeoSet> own = geoSet(line(3));
  own->beginEdit(eGeoSet::kOwnVertices);
  eRef<eGeoSet> copy = cast<eGeoSet>(eCloner().clone(own.get()));
  EXPECT_NE(copy->getPointArray(), own->getPointArray());
  EXPECT_NE(copy->getNormalArray(), own->getNormalArray());
  EXPECT_EQ(values<ePoint3>(copy->getPointArray()), values<ePoint3>(own->getPointArray()));
}

TEST(GeoSet, SizeAndBound) {
  eRef<eGeoSet> gs = geoSet({{-1, 2, 0}, {3, -4, 5}, {0, 0, 0}}, {0, 1, 2});
  gs->setNumTexCoordArrays(2);
  gs->beginEdit(eGeoSet::kTexCoords | eGeoSet::kColors);
  EXPECT_EQ(gs->computeSize(), 2 * 3 + 4 * 3 + 12 * 3 + 12 * 3 + 8 * 3 * 2);
  eBox3 b;
  gs->getBound(b);
  EXPECT_EQ(b.min, ePoint3(-1, -4, 0));
  EXPECT_EQ(b.max, ePoint3(3, 2, 5));
  eRef<eGeoSet> none = new eGeoSet;
  none->getBound(b);
  EXPECT_TRUE(b.isEmpty());
}

}  // namespace
