#include <gtest/gtest.h>

#include "app/tests/appKit.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eOrtho2D.h"
#include "engine/render/eTexture.h"
#include "engine/scene/geometry/createMesh.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eFactory.h"
#include "fx/eFSMeshFX.h"

namespace {

struct FSMeshFX : appKit::AppTest {
  void TearDown() override {
    theFactory.purge();
    AppTest::TearDown();
  }
  // The scene stands in the resource cache as the archive "build/<name>.ar".
  static void offer(const char* name, eScene* scene) {
    theFactory.addExternal(eString("build/") + name + ".ar", scene, loadArchive);
  }
  static eRef<eFSMeshFX> effect(const char* name) {
    eRef<eFSMeshFX> fx(new eFSMeshFX);
    fx->effectName = name;
    return fx;
  }
};

int send(eObject* to, const char* name) {
  eRef<eMsg> msg(new eMsg(name));
  return to->vhandler(msg);
}

TEST_F(FSMeshFX, ShowAndHideAreHandledWithoutAScene) {
  eRef<eFSMeshFX> fx = effect("none");
  EXPECT_EQ(send(fx, "showEffect"), 1);
  EXPECT_EQ(send(fx, "hideEffect"), 1);
  EXPECT_EQ(send(fx, "unknown"), -1);
}

TEST_F(FSMeshFX, BeginPutsTheSceneUnderA2DFrameAndPreparesTheTarget) {
  eRef<eScene> source(new eScene);
  eRef<eMaterial> m(new eMaterial(new eBitmap(32, 16, eBitmap::RGBA8)));
  source->attachChild(createMeshWH(m, 1.0f, 1.0f), -1);
  m->setTwoSided(false);
  new eGroup("extra", source);
  offer("flash", source);

  eRef<eFSMeshFX> fx = effect("flash");
  fx->begin(nullptr, nullptr);
  ASSERT_TRUE(fx->scene);
  EXPECT_NE(fx->scene.get(), source.get());  // its own copy
  ASSERT_EQ(fx->scene->numChildren(), 1);
  auto* ortho = objectAs<eOrtho2D>(fx->scene->getIthChild(0));
  ASSERT_TRUE(ortho);
  EXPECT_FALSE(ortho->useDefaultSettings);
  EXPECT_EQ(ortho->right, 480.0f);
  EXPECT_EQ(ortho->top, 272.0f);
  EXPECT_EQ(ortho->numChildren(), 2);
  ASSERT_TRUE(fx->material);
  EXPECT_TRUE(fx->material->isTwoSided());
  const eBitmap* target = fx->material->getMap(0)->getTexImage();
  EXPECT_EQ(target->width, 8);
  EXPECT_EQ(target->height, 8);
  EXPECT_EQ(target->format, eBitmap::RGBX8);
  EXPECT_EQ(fx->scene->getName(), "eFSMeshFX: .flash");  // no actor: no actor name
  fx->restart();
  fx->end(nullptr, nullptr);
}

TEST_F(FSMeshFX, ScenesWithoutATexturedMeshAreRefused) {
  struct Case {
    const char* name;
    int mesh;  // 0 none, 1 without material, 2 material without maps
    const char* message;
  } cases[] = {
      {"empty", 0, "no eTriMesh found."},
      {"bare", 1, "eTriMesh found, but has no material."},
      {"plain", 2, "no textures in material."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eRef<eScene> source(new eScene);
    new eGroup("other", source);
    if (c.mesh) {
      eTriMesh* mesh = createMeshWH(new eMaterial, 1.0f, 1.0f);
      if (c.mesh == 1) mesh->setMaterial(nullptr);
      source->attachChild(mesh, -1);
    }
    offer(c.name, source);
    eRef<eFSMeshFX> fx = effect(c.name);
    EXPECT_EXIT(
        {
          consoleToStderr();
          fx->begin(nullptr, nullptr);
        },
        testing::ExitedWithCode(1), c.message);
  }
}

}  // namespace
