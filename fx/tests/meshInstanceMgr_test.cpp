// The mesh instance manager: one load per model name, instances that share
// the model's arrays, the frame's single pose, compiling, purging and the
// materials pass; its place behind the players' draw.
#include "fx/eMeshInstanceMgr.h"

#include <gtest/gtest.h>

#include "app/eMPGame.h"
#include "engine/anim/eModelMaterials.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace {

// Moves every position of the set it updates up by one, and counts its runs.
class Lift : public eModifier {
 public:
  void evalState(eGeoSet* gs) override {
    ++runs;
    for (int k = 0; k < gs->getNumVerts(); ++k) gs->getPointArray()->data[k].z += 1.0f;
  }
  void deindex(const eGeoArray<u16>*) override {}
  int runs = 0;
};

struct Instances : testing::Test {
  void SetUp() override {
    host::reset();
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
    theFactory.purge();
    scene->setAsCurrent();
    writeModel("crate");
  }
  void TearDown() override {
    theMeshInstanceMgr.purge();
    theFactory.purge();
    host::reset();
  }
  // build/actors/<name>.ar: a transform holding two quads.
  void writeModel(const char* name) {
    eCurrentSceneKeeper keep;
    eRef<eScene> model = new eScene;
    eTransform* body = new eTransform(eString("body"), model);
    body->attachChild(storedQuad("lid", 40, 40, {120, 90, 60, 255}), -1);
    body->attachChild(storedQuad("side", 40, 20, {60, 90, 120, 255}), -1);
    const std::vector<u8> bytes = sceneArchiveBytes(model);
    tmp.write(std::string("disc/media/build/actors/") + name + ".ar", std::string(bytes.begin(), bytes.end()));
    host::dvd::refresh();
  }
  static std::string names(eGroup* g) { return sceneKit::childNames(g); }

  TempDir tmp;
  eRef<eScene> scene = new eScene;
  eMeshInstanceMgr& mgr = theMeshInstanceMgr;
};

TEST_F(Instances, ANameLoadsOnceWithItsLetterCase) {
  eGroup* a = new eGroup(eString("a"), scene);
  eGroup* b = new eGroup(eString("b"), scene);
  mgr.attach(a, "crate");
  mgr.attach(b, "crate");
  ASSERT_EQ(mgr.getNumInfos(), 1);
  EXPECT_EQ(names(a), "lid side");
  EXPECT_EQ(names(b), "lid side");
  const eMeshInstanceInfo& info = mgr.getInfo(0);
  EXPECT_EQ(info.name, "crate");
  EXPECT_EQ(names(info.scene), "body lid side") << "the meshes hang right under the model's root";
  mgr.attach(a, "Crate");
  EXPECT_EQ(mgr.getNumInfos(), 2) << "another letter case is another model";
  EXPECT_EQ(eScene::current(), scene.get());
}

TEST_F(Instances, OnlyAGroupTakesInstances) {
  eTriMesh* mesh = storedQuad("mesh", 1, 1, {0, 0, 0, 255});
  scene->attachChild(mesh, -1);
  mgr.attach(nullptr, "crate");
  mgr.attach(mesh, "crate");
  EXPECT_EQ(mgr.getNumInfos(), 0) << "nothing loaded";
  eTransform* t = new eTransform(eString("t"), scene);
  mgr.attach(t, "crate");
  EXPECT_EQ(names(t), "lid side") << "a transform is a group";
}

TEST_F(Instances, InstancesShareTheModelsArraysAndNeverCollide) {
  eGroup* g = new eGroup(eString("g"), scene);
  mgr.attach(g, "crate");
  const eMeshInstanceInfo& info = mgr.getInfo(0);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    eTriMesh* instance = static_cast<eTriMesh*>(g->getIthChild(i));
    eTriMesh* source = info.meshes[i];
    EXPECT_EQ(instance->getGeoSet(), info.geoSets[i].get());
    EXPECT_NE(instance->getGeoSet(), source->getGeoSet());
    EXPECT_EQ(instance->getGeoSet()->getPointArray(), source->getGeoSet()->getPointArray());
    EXPECT_EQ(instance->getGeoSet()->getColorArray(), source->getGeoSet()->getColorArray());
    EXPECT_EQ(instance->getGeoSet()->getStripArray(), source->getGeoSet()->getStripArray());
    EXPECT_EQ(instance->getGeoSet()->getNumVerts(), 4);
    EXPECT_EQ(instance->getMaterial(), source->getMaterial());
    EXPECT_EQ(instance->getALBox(), nullptr);
    EXPECT_EQ(instance->getNoCollisionFlags(), 0xFF);
  }
}

TEST_F(Instances, ModifiersRunOncePerFrameIntoEveryInstance) {
  eGroup* a = new eGroup(eString("a"), scene);
  eGroup* b = new eGroup(eString("b"), scene);
  mgr.attach(a, "crate");
  mgr.attach(b, "crate");
  eTriMesh* source = mgr.getInfo(0).meshes[0];
  eRef<Lift> lift = new Lift;
  source->setModifier(lift);
  const float z = source->getGeoSet()->getPointArray()->data[2].z;
  mgr.preFrame(nullptr);
  EXPECT_EQ(lift->runs, 1);
  for (eGroup* g : {a, b})
    EXPECT_EQ(static_cast<eTriMesh*>(g->getIthChild(0))->getGeoSet()->getPointArray()->data[2].z, z + 1)
        << "one pose for all";
  EXPECT_EQ(eScene::current(), scene.get());
}

TEST_F(Instances, CompileBeginsTheModelsAndPurgeDropsThem) {
  eGroup* g = new eGroup(eString("g"), scene);
  mgr.attach(g, "crate");
  mgr.compileMgr();
  EXPECT_NE(mgr.getInfo(0).geoSets[0]->getDList(), nullptr);
  EXPECT_EQ(eScene::current(), scene.get());
  mgr.purge();
  EXPECT_EQ(mgr.getNumInfos(), 0);
  mgr.attach(g, "crate");
  ASSERT_EQ(mgr.getNumInfos(), 1) << "loaded again";
  EXPECT_EQ(mgr.getInfo(0).meshes.length(), 2);
  EXPECT_EQ(mgr.getInfo(0).geoSets[0]->getDList(), nullptr) << "waits for the level's compile";
  EXPECT_EQ(g->numChildren(), 4);
  mgr.compileMgr();
  EXPECT_NE(mgr.getInfo(0).geoSets[0]->getDList(), nullptr);
}

TEST_F(Instances, AModelAttachedAfterTheCompileIsCompiledAtOnce) {
  mgr.compileMgr();
  eGroup* g = new eGroup(eString("g"), scene);
  mgr.attach(g, "crate");
  ASSERT_EQ(mgr.getNumInfos(), 1);
  EXPECT_TRUE(mgr.getInfo(0).compiled);
  EXPECT_NE(mgr.getInfo(0).geoSets[1]->getDList(), nullptr) << "its instances can draw";
  EXPECT_EQ(eScene::current(), scene.get());
}

TEST_F(Instances, TheMaterialPassReachesTheSourcesOnly) {
  eGroup* g = new eGroup(eString("g"), scene);
  mgr.attach(g, "crate");
  struct Swap : eMaterialProcessor {
    eMaterial* processMaterial(eMaterial*) override { return replacement; }
    eRef<eMaterial> replacement = new eMaterial;
  } swap;
  eMaterial* before = static_cast<eTriMesh*>(g->getIthChild(0))->getMaterial();
  mgr.processMaterials(&swap);
  EXPECT_EQ(mgr.getInfo(0).meshes[0]->getMaterial(), swap.replacement.get());
  EXPECT_EQ(static_cast<eTriMesh*>(g->getIthChild(0))->getMaterial(), before);
}

TEST_F(Instances, TheScriptsAttachTakesAGroupAndAName) {
  eGroup* g = new eGroup(eString("g"), scene);
  eString name("crate");
  Cell stack[2] = {Cell::ofObject(g), Cell::ofString(name)};
  EXPECT_EQ(mgr.attachT(stack + 2), stack);
  EXPECT_EQ(names(g), "lid side");
}

TEST(InstanceLink, TheDrawAndTheLevelLoadReachTheManager) {
  EXPECT_EQ(theMeshInstanceMgr.getName(), "theMeshInstanceMgr");
  EXPECT_TRUE(theMeshInstanceMgr.instanceOf(&eMeshInstanceMgr::_TypeInfo));
}

}  // namespace
