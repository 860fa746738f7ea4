// Image-file lists: one material per listed image, picked by time.
#include <gtest/gtest.h>

#include <limits>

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
  EXPECT_EQ(eRef<eIfl>(new eIfl)->getMaterialByTime(1.0f), nullptr) << "an empty list has no frame";
}

// Times from rates that scripts and level files set: whatever they are, the
// frame is one of the list's.
TEST(IflFrames, EveryTimeGivesAFrameOfTheList) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  struct Case {
    float t;
    int count;
    int frame;
  };
  const Case cases[] = {
      {nan, 3, 0},      {-nan, 3, 0},       {inf, 3, 0},        {-inf, 3, 0},        {-0.0f, 3, 0},
      {-0.5f, 3, 0},    {-1.0f, 3, 0},      {-7.9f, 3, 0},      {-big, 3, 0},        {0.5f, 3, 0},
      {1.5f, 3, 1},     {2.999f, 3, 2},     {3.0f, 3, 0},       {2147483648.0f, 3, 2},  // 2^31: past int
      {1e30f, 7, 1},    {big, 11, 9},       {16777217.0f, 2, 0},  // 2^24 + 1 rounds to 2^24
      {5.0f, 1, 0},     {5.0f, 0, 0},       {5.0f, -2, 0},      {nan, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(eIfl::frameAt(c.t, c.count), c.frame) << c.t << " of " << c.count;

  // The picks of a list and of a mesh follow it.
  eRef<eIfl> ifl = new eIfl;
  for (int i = 0; i < 3; ++i) ifl->frames.add(new eMaterial);
  eRef<eTriMesh> mesh = new eTriMesh;
  for (const float t : {-4.0f, nan, -inf, 1e30f}) {
    EXPECT_EQ(ifl->getMaterialByTime(t), ifl->frames[eIfl::frameAt(t, 3)].get()) << t;
    ifl->setMaterialToMesh(mesh, t);
    EXPECT_EQ(mesh->getMaterial(), ifl->frames[eIfl::frameAt(t, 3)]) << t;
  }
  eIfl().setMaterialToMesh(mesh, 2.0f);
  EXPECT_EQ(mesh->getMaterial(), ifl->frames[0]) << "an empty list leaves the mesh as it was";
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
