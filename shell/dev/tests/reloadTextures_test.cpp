// The texture reload's walk: each bitmap looked at once, actors skipped on request.
#include "shell/dev/reloadTextures.h"

#include <gtest/gtest.h>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eGeometry.h"
#include "engine/render/tests/bitmapKit.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/eFS.h"
#include "script/runtime/Actor.h"

namespace {

TEST(ReloadTextures, SharedBitmapOnceAndActorsSkippedOnRequest) {
  eRef<eScene> scene(new eScene);
  eRef<eBitmap> shared(sceneKit::namedBitmap("shared", 4));
  eRef<eBitmap> own(sceneKit::namedBitmap("own", 4));
  eRef<eMaterial> m1(new eMaterial(shared.get())), m2(new eMaterial(shared.get())), m3(new eMaterial(own.get()));
  new eGeometry("a", scene.get(), m1.get());
  new eGeometry("b", scene.get(), m2.get());
  auto* actor = new Actor;
  scene->attachChild(actor, -1);
  new eGeometry("c", actor, m3.get());

  eReloadTextures skipping(true);
  scene->traverse(skipping);
  ASSERT_EQ(skipping.handled.length(), 1);
  EXPECT_EQ(skipping.handled[0], shared.get());

  eReloadTextures all(false);
  scene->traverse(all);
  ASSERT_EQ(all.handled.length(), 2);
  EXPECT_EQ(all.handled[1], own.get());
  EXPECT_EQ(own->width, 4);  // pixels present: not read again
  EXPECT_EQ(all.processMaterial(nullptr), nullptr);
}

// A bitmap without texels that two materials share is read from its file
// once, and both materials show what was read.
struct ReloadFromDisc : bitmapKit::BitmapDisc, eFS::FileOpenCallback {
  void notifyFileOpen() override { ++opened; }
  void TearDown() override {
    eFS::setFileOpenCallback(nullptr);
    BitmapDisc::TearDown();
  }
  int opened = 0;
};

TEST_F(ReloadFromDisc, SharedEmptyBitmapReadOnce) {
  writeBitmap("textures/bark.ebt", 7);
  eRef<eBitmap> shared(sceneKit::namedBitmap("textures/bark.tga"));
  eRef<eMaterial> m1(new eMaterial(shared.get())), m2(new eMaterial(shared.get()));
  eRef<eGroup> root(new eGroup);
  new eGeometry("a", root.get(), m1.get());
  new eGeometry("b", root.get(), m2.get());
  eFS::setFileOpenCallback(this);
  reloadTextures_process(root.get());
  EXPECT_EQ(opened, 1);
  for (eMaterial* m : {m1.get(), m2.get()}) {
    const eBitmap* b = m->getMap(0)->getTexImage();
    ASSERT_EQ(b->width, 4);
    EXPECT_EQ(b->pixels[0], 7);
  }
}

}  // namespace
