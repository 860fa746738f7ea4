#include <gtest/gtest.h>

#include "engine/render/tests/bitmapKit.h"
#include "engine/scene/geometry/createMesh.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/geometry/eMorpherMod.h"
#include "engine/scene/geometry/eRandomMeshSplitter.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/eFactory.h"
#include "foundation/tests/deathTest.h"

using geoKit::values;

namespace {

// A mesh of n strips of 3 or 4 indices each, between two other children.
struct Level {
  eRef<eGroup> root = new eGroup("root", nullptr);
  eTriMesh* mesh = new eTriMesh;
  explicit Level(int strips, const char* name = "big") {
    new eNode("before", root);
    mesh->setName(name);
    root->attachChild1(mesh);
    new eNode("after", root);
    std::vector<u16> lengths, idx;
    for (int s = 0; s < strips; ++s) {
      lengths.push_back(u16(3 + s % 2));
      for (int j = 0; j < lengths.back(); ++j) idx.push_back(u16((s + j) % 8));
    }
    mesh->setGeoSet(geoKit::geoSet(geoKit::line(8), idx, lengths));
    mesh->setAlpha(0.5f);
    mesh->setFlags(eNode::kUpdated, false);
    mesh->setNoCollisionFlags(3);
    mesh->setALBox(new eALBox);
  }
  eTriMesh* child(int i) const { return dynamic_cast<eTriMesh*>(root->getIthChild(i)); }
};

TEST(Splitter, CutsMeshesOverTheStripLimit) {
  struct Case {
    int strips;
    std::vector<int> parts;  // strips per part; empty: left alone
  };
  const Case cases[] = {{1024, {}}, {1025, {512, 513}}, {3000, {1000, 1000, 1000}}, {2049, {683, 683, 683}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strips);
    Level level(c.strips);
    const std::vector<u16> strips = values(level.mesh->getGeoSet()->getStripArray());
    const std::vector<u16> indices = values(level.mesh->getGeoSet()->getIndexArray());
    eRef<eTriMesh> source = level.mesh;
    testing::internal::CaptureStdout();
    runRandomMeshSplitter(level.root);
    const std::string out = testing::internal::GetCapturedStdout();
    if (c.parts.empty()) {
      EXPECT_EQ(sceneKit::childNames(level.root), "before big after");
      continue;
    }
    EXPECT_EQ(out, "eMeshSplitter: big: " + std::to_string(c.parts.size()) + " sets\n");
    EXPECT_EQ(source->getParent(), nullptr);
    std::vector<u16> allStrips, allIndices;
    std::string names = "before";
    for (size_t k = 0; k < c.parts.size(); ++k) {
      eTriMesh* part = level.child(int(k) + 1);
      ASSERT_TRUE(part);
      names += " big/" + std::to_string(k);
      eGeoSet* gs = part->getGeoSet();
      EXPECT_EQ(gs->getStripArray()->count, c.parts[k]);
      EXPECT_EQ(gs->getPointArray(), source->getGeoSet()->getPointArray());  // shared vertices
      EXPECT_EQ(part->getAlpha(), 0.5f);
      EXPECT_FALSE(part->hasFlags(eNode::kUpdated));
      EXPECT_TRUE(part->hasFlags(eNode::kVisible | eNode::kEnabled));
      EXPECT_EQ(part->getNoCollisionFlags(), 3);
      EXPECT_TRUE(part->getALBox());
      for (u16 s : values(gs->getStripArray())) allStrips.push_back(s);
      for (u16 i : values(gs->getIndexArray())) allIndices.push_back(i);
    }
    EXPECT_EQ(sceneKit::childNames(level.root), names + " after");
    EXPECT_EQ(allStrips, strips);
    EXPECT_EQ(allIndices, indices);
  }
}

TEST(Splitter, LeavesOtherMeshesAlone) {
  Level unindexed(1100), modified(1100), named(1100, "Object08 / obraz01");
  unindexed.mesh->getGeoSet()->setIndexArray(nullptr);
  modified.mesh->setModifier(new eMorpherMod);
  for (Level* l : {&unindexed, &modified, &named}) {
    runRandomMeshSplitter(l->root);
    EXPECT_EQ(l->root->numChildren(), 3);
    EXPECT_EQ(l->child(1), l->mesh);
  }
}

TEST(SplitterDeath, CompiledMeshIsFatal) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        Level level(1025);
        level.mesh->getGeoSet()->compileDList(level.mesh, nullptr);
        runRandomMeshSplitter(level.root);
      },
      testing::ExitedWithCode(1), "eMeshSplitter: compiled\\.\n\\(mesh: .*big\\.\\)");
}

// Quad meshes over bitmaps "icons/a.tga" .. "icons/c.tga", archived on the
// test disc under their names.
struct QuadMesh : bitmapKit::BitmapDisc {
  void SetUp() override {
    BitmapDisc::SetUp();
    eBitmap::_ImageSerializationMode = true;
    for (const char* n : {"a", "b", "c"}) {
      eRef<eBitmap> b = bitmapKit::make(4, 4, eBitmap::RGBA8, bitmapKit::Bytes(64, 1));
      b->name = eString::printf("icons/%s.tga", n);
      writeArchive(std::string("icons/") + n + ".ebt", b);
    }
    eBitmap::_ImageSerializationMode = false;
  }
};

TEST_F(QuadMesh, CornersMaterialAndFlags) {
  struct Case {
    eRef<eTriMesh> mesh;
    ePoint3 lo, hi;
  };
  const Case cases[] = {{createMesh("icons/a.tga", 10, true), {-5, -5, 0}, {5, 5, 0}},
                        {createMesh("icons/a.tga", 10, false), {0, 0, 0}, {10, 10, 0}},
                        {createMeshWH("icons/b.tga", 4, 2), {-2, -1, 0}, {2, 1, 0}}};
  for (const Case& c : cases) {
    eTriMesh* m = c.mesh;
    eGeoSet* gs = m->getGeoSet();
    EXPECT_EQ(std::string(*m->getName()), "icon");
    EXPECT_EQ(gs->getPointArray()->data[0], c.lo);
    EXPECT_EQ(gs->getPointArray()->data[3], c.hi);
    EXPECT_EQ(values(gs->getStripArray()), (std::vector<u16>{4}));
    EXPECT_EQ(gs->getTexCoordArray(0)->data[1].x, 1);
    EXPECT_EQ(gs->getTexCoordArray(0)->data[2].y, 1);
    EXPECT_EQ(gs->getColorArray()->data[2], (eRGBAColor{255, 255, 255, 255}));
    EXPECT_FALSE(m->getALBox());
    EXPECT_TRUE(m->hasFlags(eNode::kVisible | eNode::kEnabled | eNode::kBoxBoundDirty));
    eMaterial* mat = m->getMaterial();
    EXPECT_TRUE(mat->isTwoSided());
    EXPECT_EQ(mat->getTranspMode(), eMaterial::TM_BLEND);
    EXPECT_EQ(mat->getMap(0)->getUWrap() + mat->getMap(0)->getVWrap(), 0);
    EXPECT_TRUE(mat->getMap(0)->flags & eTexture::kNoMipmap);
  }
  // The bitmap is shared through the resource cache.
  EXPECT_EQ(cases[0].mesh->getMaterial()->getMap(0)->bitmap, cases[1].mesh->getMaterial()->getMap(0)->bitmap);
  theFactory.purge();
}

TEST_F(QuadMesh, CreateMaterialWraps) {
  for (eTexture::WrapMode wrap : {eTexture::WRAP_CLAMP, eTexture::WRAP_REPEAT}) {
    eRef<eMaterial> m = createMaterial("icons/c.tga", eMaterial::TM_ADDITIVE, wrap, true);
    EXPECT_EQ(m->getMap(0)->getUWrap(), wrap);
    EXPECT_EQ(m->getMap(0)->getVWrap(), wrap);
    EXPECT_EQ(m->getTranspMode(), eMaterial::TM_ADDITIVE);
    const ePoint4& c = m->getMaterialState()->diffuse;
    EXPECT_TRUE(c.x == 1 && c.y == 1 && c.z == 1 && c.w == 1) << "white: the quads draw their texture as it is";
    EXPECT_EQ(std::string(*m->getMapName(0)), "icons/c.tga");
    EXPECT_FALSE(m->getMap(0)->flags & eTexture::kNoMipmap);
  }
  eRef<eMaterial> given = createMaterial("icons/c.tga", eMaterial::TM_OPAQUE, eTexture::WRAP_REPEAT, true);
  eRef<eTriMesh> quad = createMeshWH(given.get(), 2, 2);
  EXPECT_EQ(quad->getMaterial(), given.get());
  EXPECT_EQ(given->getTranspMode(), eMaterial::TM_OPAQUE);
  theFactory.purge();
}

}  // namespace
