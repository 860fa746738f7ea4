// The texture reload's walk: each bitmap looked at once, actors skipped on request.
#include "shell/dev/reloadTextures.h"

#include <gtest/gtest.h>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eGeometry.h"
#include "engine/scene/tests/sceneKit.h"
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

}  // namespace
