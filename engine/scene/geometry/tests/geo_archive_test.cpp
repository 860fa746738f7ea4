#include <gtest/gtest.h>

#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "foundation/tests/deathTest.h"

using namespace geoKit;

namespace {

template <class A>
eRef<A> roundTrip(A* a) {
  eRef<A> keep = a;
  eRef<eObject> back = loadFromMemory(saveToMemory(a));
  return dynamic_cast<A*>(back.get());
}

TEST(GeoArchive, ArraysRoundTripEveryMember) {
  EXPECT_EQ(values(roundTrip(array<eGeoArray<u16>>(std::vector<u16>{1, 0xFFFF})).get()), (std::vector<u16>{1, 0xFFFF}));
  EXPECT_EQ(values(roundTrip(array<eGeoArray<u32>>(std::vector<u32>{7, 0x80000001})).get()),
            (std::vector<u32>{7, 0x80000001}));
  auto p2 = roundTrip(array<eGeoArray<ePoint2>>(std::vector<ePoint2>{{1, 2}}));
  EXPECT_EQ(p2->data[0].y, 2);
  auto p3 = roundTrip(array<e3fXArray>(std::vector<ePoint3>{{1, 2, 3}}));
  EXPECT_EQ(p3->getType(), &e3fXArray::_TypeInfo);
  EXPECT_EQ(p3->data[0], ePoint3(1, 2, 3));
  auto p4 = roundTrip(array<eGeoArray<ePoint4>>(std::vector<ePoint4>{{1, 2, 3, 4}}));
  EXPECT_EQ(p4->data[0].w, 4);
  auto ab = roundTrip(array<eGeoArray<eABB>>(std::vector<eABB>{{{1, 2, 3}, 0x80000003, {4, 5, 6}, 1}}));
  EXPECT_EQ(ab->data[0].max, ePoint3(4, 5, 6));
  EXPECT_EQ(ab->data[0].first, 0x80000003u);
  EXPECT_EQ(roundTrip(new eGeoArray<u16>)->count, 0);

  // A colour is one little-endian word with red in its high byte.
  eRef<eGeoArray<eRGBAColor>> c = array<eGeoArray<eRGBAColor>>(std::vector<eRGBAColor>{{1, 2, 3, 4}});
  EXPECT_EQ(saveToMemory(c), ArBytes().header(149, 1).object(eGeoArray_eRGBAColor_ClassID).u32(1).u32(0x01020304).v);
  EXPECT_EQ(values(roundTrip(c.get()).get()), (std::vector<eRGBAColor>{{1, 2, 3, 4}}));
}

TEST(GeoArchive, CompactForms) {
  eRef<e3fXArray> pos, again, empty;
  eRef<eGeoArray<eRGBAColor>> col;
  const std::vector<u8> bytes = ArBytes()
                                    .header(149, 8)
                                    .object(0).u32(2).f32(1).f32(2).f32(3).f32(9).f32(4).f32(5).f32(6).f32(9)
                                    .u32(2)  // the same array again
                                    .object(0).u32(0)
                                    .object(0).u32(3)
                                    .f32(1).f32(0.5f).f32(2).f32(0)
                                    .f32(-1).f32(0.999f).f32(1e10f).f32(std::nanf(""))
                                    .f32(1.0f / 255).f32(3).f32(0).f32(1)
                                    .v;
  loadRaw(bytes, [&](eArchive& ar) {
    serialize3fXArray(pos, ar);
    serialize3fXArray(again, ar);
    serialize3fXArray(empty, ar);
    serializeColorArray(col, ar);
    EXPECT_EQ(ar.getRef(1), empty.get());  // entered even though empty
  });
  EXPECT_EQ(values<ePoint3>(pos), (std::vector<ePoint3>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(again.get(), pos.get());
  EXPECT_EQ(empty->count, 0);
  EXPECT_EQ(values(col.get()), (std::vector<eRGBAColor>{{255, 127, 254, 0}, {1, 254, 255, 0}, {1, 253, 0, 255}}));
}

TEST(GeoArchiveDeath, CompactFormsCannotBeSaved) {
  const auto save = [](auto serialize, auto ref) {
    consoleToStderr();
    saveRaw(149, [&](eArchive& ar) { serialize(ref, ar); });
  };
  EXPECT_EXIT(save(serialize3fXArray, eRef<e3fXArray>()), testing::ExitedWithCode(1),
              "save is not supported for ePoint3fX in 3f\\.");
  EXPECT_EXIT(save(serializeColorArray, eRef<eGeoArray<eRGBAColor>>()), testing::ExitedWithCode(1),
              "save is not supported for eRGBAColor in 4ub format\\.");
}

TEST(GeoArchive, GeoSetLoads) {
  eRef<eGeoSet> gs = GeoRecord{}.load();
  EXPECT_EQ(tris(gs), (Tris{{0, 1, 2}, {2, 1, 3}}));
  EXPECT_EQ(gs->getPointArray()->data[3], ePoint3(3, 1, 0));
  EXPECT_EQ(gs->getTexGenMode(0), 1);
  EXPECT_EQ(gs->getTexCoordArray(0), nullptr);
  EXPECT_EQ(gs->getFlags() & eGeoSet::kABTree, 0u);  // the stored tree gave way to a fresh one
  ASSERT_NE(gs->getABArray(), nullptr);
  EXPECT_EQ(gs->getABArray()->count, 1);

  // Only a stored tree is rebuilt; the flag alone waits for the next edit.
  GeoRecord flagOnly;
  flagOnly.tree = false;
  eRef<eGeoSet> waiting = flagOnly.load();
  EXPECT_EQ(waiting->getABArray(), nullptr);
  EXPECT_NE(waiting->getFlags() & eGeoSet::kABTree, 0u);
  waiting->endEdit();
  EXPECT_NE(waiting->getABArray(), nullptr);

  GeoRecord old;
  old.version = 98;
  EXPECT_EQ(old.load()->getTexGenMode(0), 0);

  GeoRecord strips;
  strips.indices = {0, 1, 2, 3};
  strips.strips = {4};
  EXPECT_EQ(tris(strips.load()), (Tris{{0, 1, 2}, {2, 1, 3}}));
}

TEST(GeoArchiveDeath, GeoSetRecordsAreChecked) {
  GeoRecord index, strips, sum, tex, few;
  index.indices = {0, 1, 4};
  strips.indices = {0, 1, 2, 3};
  strips.strips = {2, 2};
  sum.indices = {0, 1, 2, 3};
  sum.strips = {3};
  tex.texSets = 5;
  few.vertices = 0;
  few.indices = {0, 1, 2};
  const struct {
    GeoRecord r;
    const char* message;
  } cases[] = {
      {index, "geo set index 2 is 4, but the geo set has 4 vertices\\."},
      {strips, "geo set strip 0 has 2 vertices\\."},
      {sum, "geo set strips hold 3 vertices, but the geo set has 4\\."},
      {tex, "invlid number of tex coord arrays: 5"},
      {few, "geo set index 0 is 0, but the geo set has 0 vertices\\."},
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          c.r.load();
        },
        testing::ExitedWithCode(1), c.message);
}

// The tools' colliding meshes are stored with their box tree; reading one
// back builds it afresh, so that the collision queries walk every triangle.
TEST(GeoArchive, AStoredMeshReadsBackWithItsBoxTree) {
  const std::vector<ePoint3> corners = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {100, 0, 0}, {110, 0, 0}, {100, 10, 0}};
  eRef<eTriMesh> mesh = storedMesh("floor", corners, {255, 255, 255, 255}, nullptr);
  ASSERT_NE(mesh->getGeoSet()->getABArray(), nullptr);
  eRef<eObject> back = loadFromMemory(sceneArchiveBytes(mesh.get()));
  const auto* read = dynamic_cast<eTriMesh*>(back.get());
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->getGeoSet()->getABArray(), nullptr);
  EXPECT_EQ(read->getGeoSet()->getABArray()->count, 1);
}

}  // namespace
