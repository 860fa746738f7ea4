#include <gtest/gtest.h>

#include "engine/scene/geometry/eMorpherMod.h"
#include "engine/scene/geometry/tests/skinKit.h"
#include "foundation/tests/deathTest.h"

using namespace skinKit;
using geoKit::array;
using geoKit::values;

namespace {

// A modifier holding its own skin data (as before a geo set takes it over).
eRef<ePhyTriMesh> standalone(int nBones, std::vector<ePhyVertex> records) {
  eRef<ePhyTriMesh> skin = new ePhyTriMesh;
  skin->setSkinData(array<eGeoArray<ePhyVertex>>(records), array<e3fXArray>(std::vector<ePoint3>{{1, 2, 3}}),
                    array<e3fXArray>(std::vector<ePoint3>{{0, 0, 1}}));
  for (int b = 0; b < nBones; ++b) {
    eMatrix4 m(eCtorIDENTITY);
    m[12] = float(b);
    skin->getBones().add({b < 2 ? new eTransform(eString::printf("bone%d", b), nullptr) : nullptr, m});
  }
  return skin;
}

eRef<ePhyTriMesh> roundTrip(ePhyTriMesh* skin, int version) {
  eRef<eObject> back = loadFromMemory(saveToMemory(skin, version));
  return dynamic_cast<ePhyTriMesh*>(back.get());
}

TEST(SkinArchive, RecordRoundTripsAtTheGatedVersions) {
  const std::vector<ePhyVertex> records = {vtx({1}, {1}), vtx({0, 1}, {0.25f, 0.75f})};
  for (int version : {122, 123, 149}) {
    SCOPED_TRACE(version);
    eRef<ePhyTriMesh> skin = standalone(2, records);
    skin->setNext(new eMorpherMod);
    eRef<ePhyTriMesh> back = roundTrip(skin, version);
    ASSERT_TRUE(back);
    EXPECT_EQ(values(back->getPhyVertexArray()), records);
    ASSERT_EQ(back->getBones().length(), 2);
    EXPECT_EQ(std::string(*back->getBones()[1].node->getName()), "bone1");
    EXPECT_EQ(back->getBones()[1].offset[12], 1.0f);
    // Only records from version 123 on hold the next modifier.
    EXPECT_EQ(back->getNext() != nullptr, version >= 123);
  }
}

TEST(SkinArchive, GeoSetTakesTheSkinDataOver) {
  // A stored geo set whose legacy modifier is a skinning record.
  geoKit::GeoRecord g;
  ArBytes b = g.body();
  b.v.resize(b.v.size() - 4);
  b.object(ePhyTriMesh_ClassID).u32(0).u32(eGeoArray_ePhyVertex_ClassID).u32(4);
  for (int i = 0; i < 4; ++i) b.u32(i == 3 ? 0x02000100 : 0x01000000).f32(1).f32(0).f32(0);
  b.u32(2);  // two bones, null nodes
  for (int k = 0; k < 2; ++k) {
    b.u32(1);
    for (int e = 0; e < 16; ++e) b.f32(e % 5 == 0 ? 1.0f : 0.0f);
  }
  b.u32(1).u32(1).u32(1);  // unused, mesh, rest normals
  b.object(e3fXArray_ClassID).u32(4);
  for (int i = 0; i < 16; ++i) b.f32(float(i));
  b.u32(1);  // next modifier
  ArBytes all;
  all.header(149, 16).v.insert(all.v.end(), b.v.begin(), b.v.end());
  eRef<eObject> o = loadFromMemory(all.v);
  auto* gs = dynamic_cast<eGeoSet*>(o.get());
  ASSERT_TRUE(gs);
  auto* skin = dynamic_cast<ePhyTriMesh*>(gs->getModifierDpr());
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->getPhyVertexArray(), nullptr);
  ASSERT_TRUE(gs->getPhyVertexArray());
  EXPECT_EQ(gs->getPhyVertexArray()->data[3].bone[1], 1);
  EXPECT_EQ(gs->getBonesCount(1), 3);
  EXPECT_EQ(gs->getBonesCount(2), 1);
  EXPECT_EQ(gs->getSkinSrcPointArray()->data[1], ePoint3(4, 5, 6));
  EXPECT_EQ(gs->getSkinSrcNormalArray(), nullptr);
}

TEST(SkinArchive, SkinArrayObjectFormHoldsFourWordsARecord) {
  eRef<eGeoArray<ePhyVertex>> a = array<eGeoArray<ePhyVertex>>(std::vector<ePhyVertex>{vtx({1, 2, 3}, {.5f, .25f, .25f})});
  const std::vector<u8> bytes = saveToMemory(a.get());
  EXPECT_EQ(std::vector<u8>(bytes.end() - 16, bytes.end() - 12), (std::vector<u8>{1, 2, 3, 3}));
  eRef<eObject> back = loadFromMemory(bytes);
  EXPECT_EQ(values(dynamic_cast<eGeoArray<ePhyVertex>*>(back.get())), values(a.get()));
}

TEST(SkinArchive, SixtyFourBonesLoad) {
  eRef<ePhyTriMesh> back = roundTrip(standalone(64, {vtx({63}, {1})}), 149);
  EXPECT_EQ(back->getBones().length(), 64);
}

TEST(SkinArchiveDeath, RecordsBeyondTheMatrixTableAreRefused) {
  struct Case {
    int bones;
    ePhyVertex record;
    const char* message;
  };
  const Case cases[] = {
      {65, vtx({0}, {1}), "too many matrices 65 \\[max 64\\]"},
      {2, vtx({0, 2}, {0.5f, 0.5f}), "skin vertex 0 uses bone 2, but the mesh has 2 bones"},
      {2, vtx({}, {}), "skin vertex 0 has 0 bone influences"},
  };
  for (const Case& c : cases) {
    const std::vector<u8> bytes = saveToMemory(standalone(c.bones, {c.record}));
    EXPECT_EXIT(
        {
          consoleToStderr();
          eRef<eObject> o = loadFromMemory(bytes);
        },
        testing::ExitedWithCode(1), c.message);
  }
}

}  // namespace
