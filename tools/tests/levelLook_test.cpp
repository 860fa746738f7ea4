// The test level's look as the asset builder writes it: the water pool's
// surface, the sky's proxy with its dome and clouds, the crate proxy and
// the crate model it instances.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/render/eMaterial.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"
#include "tools/asset/assetDisc.h"

namespace {

// The first node of that name and class below root.
template <class T>
T* lookFind(eNode* root, const char* name) {
  T* found = nullptr;
  walkNodes(root, [&](eNode* n) {
    if (!found && n->getName() == name && n->instanceOf(&T::_TypeInfo)) found = static_cast<T*>(n);
    return eTraverseAction::kContinue;
  });
  return found;
}

using sceneKit::childNames;

struct LevelLook : ::testing::Test {
  TempDir tmp;
  void SetUp() override {
    const std::filesystem::path disc = tmp.path / "disc";
    std::filesystem::create_directories(disc / "media");
    std::filesystem::copy(std::filesystem::path(BRISKO_SOURCE_DIR) / "disc/sources", disc / "sources",
                          std::filesystem::copy_options::recursive);
    asset::buildDisc(disc);
    host::reset();
    host::settings().discDir = disc.string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
  }
  void TearDown() override {
    theFactory.purge();
    host::reset();
  }
  static eRef<eScene> load(const char* path) {
    eArchive ar;
    eRef<eObject> root =
        ar.load(eFS::getBuildPath() + path, eScene::AR_VERSION_MINIMAL, eScene::AR_VERSION_CURRENT, false);
    return root && root->instanceOf(&eScene::_TypeInfo) ? static_cast<eScene*>(root.get()) : nullptr;
  }
};

TEST_F(LevelLook, ThePoolTheSkysDomeAndCloudsAndTheInstancedCrate) {
  eCurrentSceneKeeper keep;
  eRef<eScene> level = load("levels/testlevel.ar");
  ASSERT_TRUE(level);
  eTriMesh* pool = lookFind<eTriMesh>(level, "pool");
  ASSERT_TRUE(pool && pool->getMaterial());
  EXPECT_TRUE(pool->getMaterial()->physicProp().surfaceType & ePhysicProp::kWater);
  EXPECT_EQ(pool->getParent()->getName(), "hall");

  eProxy* sky = lookFind<eProxy>(level, "sky");
  ASSERT_NE(sky, nullptr);
  EXPECT_STREQ(*sky->getTargetName(), "scripts/sky.def");
  // The dome and the clouds the sky's tint repaints: a mesh each, whose
  // vertex colours start white (the dome's blue is its picture's), the dome
  // drawn from the inside.
  EXPECT_EQ(childNames(sky), "+niebo +chmurki");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(sky->getIthChild(i)->instanceOf(&eTriMesh::_TypeInfo));
    eTriMesh* mesh = static_cast<eTriMesh*>(sky->getIthChild(i));
    ASSERT_TRUE(mesh->getGeoSet() && mesh->getGeoSet()->getColorArray() && mesh->getMaterial());
    const eRGBAColor c = mesh->getGeoSet()->getColorArray()->data[0];
    EXPECT_EQ(std::make_tuple(c.r, c.g, c.b, c.a), std::make_tuple(255, 255, 255, 255));
  }
  EXPECT_TRUE(static_cast<eTriMesh*>(sky->getIthChild(0))->getMaterial()->isTwoSided());

  eProxy* crate = lookFind<eProxy>(level, "crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_STREQ(*crate->getTargetName(), "scripts/crate.def");
  level->discard();

  eRef<eScene> model = load("actors/crate.ar");
  ASSERT_TRUE(model);
  EXPECT_NE(lookFind<eTriMesh>(model, "crate box"), nullptr);
}

}  // namespace
