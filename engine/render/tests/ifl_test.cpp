// Image-file lists: one material per listed image, picked by time.
#include <gtest/gtest.h>

#include "engine/render/eIfl.h"
#include "engine/render/tests/bitmapKit.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eFactory.h"

using namespace bitmapKit;

namespace {

struct Ifl : BitmapDisc {
  void SetUp() override {
    BitmapDisc::SetUp();
    writeBitmap("fx/anim/f01.ebt", 1);
    writeBitmap("fx/anim/f02.ebt", 2);
    write("fx/anim/fire.ifl", "f01.tga\n; the next frame\n\nf02.tga\n");
  }
  void TearDown() override {
    theFactory.purge();
    BitmapDisc::TearDown();
  }
};

TEST_F(Ifl, FireListGivesTwoUploadedFrames) {
  eRef<eIfl> ifl = new eIfl;
  ifl->upload("fx\\anim\\fire.ifl", eMaterial::TM_BLEND, true);
  ASSERT_EQ(ifl->frames.length(), 2);
  for (int i = 0; i < 2; ++i) {
    eMaterial* m = ifl->frames[i];
    EXPECT_TRUE(m->isTwoSided());
    EXPECT_EQ(m->getTranspMode(), eMaterial::TM_BLEND);
    EXPECT_TRUE(m->isAlphaTestEnabled());
    eBitmap* b = m->getMap(0)->bitmap;
    EXPECT_TRUE(b->uploaded);
    b->unload();
    EXPECT_EQ(b->pixels[0], i + 1) << "frame " << i << " comes from f0" << i + 1 << ".ebt";
  }
  EXPECT_EQ(ifl->frames[0]->getMap(0)->bitmap, eBitmap::get("fx/anim/f01.tga")) << "shared through the cache";

  ifl->upload("fx\\anim\\fire.ifl", eMaterial::TM_OPAQUE, false);
  ASSERT_EQ(ifl->frames.length(), 4) << "a second upload appends";
  EXPECT_FALSE(ifl->frames[3]->isAlphaTestEnabled());
  EXPECT_EQ(ifl->frames[3]->getTranspMode(), eMaterial::TM_OPAQUE);
}

TEST_F(Ifl, BitmapLoadOfAListGivesItsFirstImage) {
  eRef<eBitmap> first = eBitmap::load("fx/anim/fire.ifl");
  EXPECT_EQ(first, eBitmap::get("fx\\anim\\f01.tga"));
  EXPECT_EQ(first->pixels[0], 1);
}

TEST_F(Ifl, EmptyListsAreFatal) {
  write("fx/anim/empty.ifl", "$\nf01.tga\n");
  EXPECT_EXIT(
      {
        consoleToStderr();
        eRef<eIfl> ifl = new eIfl;
        ifl->upload("fx/anim/empty.ifl", eMaterial::TM_OPAQUE, false);
      },
      testing::ExitedWithCode(1), "fx/anim/empty.ifl: list is empty\\.");
  EXPECT_EXIT(
      {
        consoleToStderr();
        eIfl::loadFirstBitmap("fx/anim/empty.ifl");
      },
      testing::ExitedWithCode(1), "fx/anim/empty.ifl: list is empty\\.");
}

TEST(IflFrames, MaterialByTime) {
  eRef<eIfl> ifl = new eIfl;
  for (int i = 0; i < 3; ++i) ifl->frames.add(new eMaterial);
  struct Case {
    float t;
    int frame;
  };
  for (const Case& c : {Case{0.0f, 0}, Case{0.99f, 0}, Case{2.0f, 2}, Case{7.9f, 1}, Case{300.5f, 0}})
    EXPECT_EQ(ifl->getMaterialByTime(c.t), ifl->frames[c.frame]) << c.t;
}

TEST(IflFrames, MeshTakesTheFrameAndItsDrawPass) {
  eRef<eIfl> ifl = new eIfl;
  ifl->frames.add(new eMaterial);
  ifl->frames.add(new eMaterial);
  ifl->frames[1]->setTranspMode(eMaterial::TM_BLEND);
  eRef<eTriMesh> mesh = new eTriMesh;
  ifl->setMaterialToMesh(mesh, 3.5f);
  EXPECT_EQ(mesh->getMaterial(), ifl->frames[1]);
  EXPECT_TRUE(mesh->getFlags() & eNode::kDrawPass2);
  ifl->setMaterialToMesh(mesh, 4.0f);
  EXPECT_EQ(mesh->getMaterial(), ifl->frames[0]);
  EXPECT_TRUE(mesh->getFlags() & eNode::kDrawPass1);
}

TEST(IflFrames, ExtractPath) {
  struct Case {
    const char* path;
    const char* folder;
  };
  for (const Case& c : {Case{"a/b\\c.ifl", "a/b\\"}, Case{"a\\b/c.ifl", "a\\b/"}, Case{"c.ifl", ""}, Case{"d/", "d/"}})
    EXPECT_TRUE(eIfl::extractPath(c.path) == c.folder) << c.path;
}

}  // namespace
