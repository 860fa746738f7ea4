#include <gtest/gtest.h>

#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eStaticSwitch.h"
#include "engine/scene/eTrash.h"
#include "engine/scene/content/postLoadActions.h"
#include "engine/scene/tests/sceneKit.h"
#include "engine/scene/geometry/tests/skinKit.h"
#include "foundation/tests/deathTest.h"

using geoKit::array;
using geoKit::values;

namespace {

// Counts its updates and draws.
class Counter : public eNode {
 public:
  using eNode::eNode;
  void update(eAnimate*, float, float, const eSRP*, bool) override { ++updates; }
  void innerDraw(eDrawContext*) override { ++draws; }
  int updates = 0, draws = 0;
};

TEST(StaticSwitch, ShowsOnlyTheChildOfTheView) {
  struct Case {
    int index;
    std::vector<int> shown;
  };
  const Case cases[] = {{1, {0, 1, 0}}, {5, {0, 0, 0}}, {-1, {1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    eRef<eStaticSwitch> sw = new eStaticSwitch("switch", nullptr);
    std::vector<Counter*> kids;
    for (int i = 0; i < 3; ++i) {
      kids.push_back(new Counter(eString::printf("c%d", i), sw));
      kids.back()->setFlags(eNode::kNoVFC | eNode::kDrawPass1, true);
    }
    kids[1]->setVisMask(0);  // the view's child skips the mask test
    if (c.index < 0) kids[1]->setVisMask(~0u);
    eStaticSwitch::_childIndex = c.index;
    sw->update(nullptr, 1, 1, nullptr, false);
    eDrawContext dc;
    sw->innerDraw(&dc);
    eStaticSwitch::_childIndex = -1;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(kids[i]->updates, c.shown[i]);
      EXPECT_EQ(kids[i]->draws, c.shown[i]);
    }
  }
}

TEST(StaticSwitch, StoresTheGroupRecord) {
  eRef<eStaticSwitch> sw = new eStaticSwitch("switch", nullptr);
  new eNode("a", sw);
  new eNode("b", sw);
  eRef<eObject> back = loadFromMemory(saveToMemory(sw.get()));
  auto* loaded = dynamic_cast<eStaticSwitch*>(back.get());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(sceneKit::childNames(loaded), "a b");
}

TEST(Trash, ModesAndLocks) {
  eTrash t;
  t.enableMode(3);
  EXPECT_TRUE(t.active);
  EXPECT_EQ(t.modeMask, 0x8u);
  t.start();
  EXPECT_TRUE(t.active);
  EXPECT_TRUE(t.frameShapes.isEmpty());
  t.lockAll();
  EXPECT_EQ(t.lockMask, 0xFFFFFFFFu);
  t.unlockAll();
  EXPECT_EQ(t.lockMask, 0u);
  EXPECT_EQ(eTrashShape::_TypeInfo.newObject(), nullptr);
}

// A mesh with vertex colours of the given alpha under a group.
struct Coloured {
  eRef<eGroup> root = new eGroup("root", nullptr);
  eTriMesh* mesh = new eTriMesh;
  explicit Coloured(u8 alpha) {
    mesh->setName("m");
    root->attachChild1(mesh);
    mesh->setGeoSet(geoKit::geoSet(geoKit::line(3), {0, 1, 2}));
    mesh->getGeoSet()->setColorArray(array<eGeoArray<eRGBAColor>>(std::vector<eRGBAColor>(3, {10, 20, 30, alpha})));
  }
  void clear() {
    eClearVertexAlpha a;
    root->traverse(a);
  }
  eRGBAColor colour() const { return mesh->getGeoSet()->getColorArray()->data[0]; }
};

TEST(ClearVertexAlpha, OpaqueUnlessTheMeshKeepsItsAlpha) {
  Coloured plain(128), keeping(128);
  keeping.mesh->setVertexAlphaEnable(true);
  plain.clear();
  keeping.clear();
  EXPECT_EQ(plain.colour(), (eRGBAColor{10, 20, 30, 255}));
  EXPECT_EQ(keeping.colour().a, 128);
  // Opaque colours pass even when shared.
  Coloured opaque(255);
  eRef<eGeoArray<eRGBAColor>> shared = opaque.mesh->getGeoSet()->getColorArray();
  opaque.clear();
  EXPECT_EQ(opaque.colour().a, 255);
}

// A scene read from an archive: the archive's own hold on what it made does
// not count as sharing.
TEST(ClearVertexAlpha, LoadedSceneBecomesOpaque) {
  eRef<eScene> scene = new eScene;
  scene->attachChild1(storedQuad("m", 40, 40, {10, 20, 30, 128}));
  eRef<eObject> back = loadFromMemory(sceneArchiveBytes(scene.get()));
  auto* loaded = dynamic_cast<eScene*>(back.get());
  ASSERT_TRUE(loaded);
  auto* mesh = dynamic_cast<eTriMesh*>(loaded->getChild("m"));
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->getGeoSet()->getColorArray()->data[0].a, 255);
}

TEST(ClearVertexAlphaDeath, SharedOrCompiledIsFatal) {
  const auto run = [](int kind) {
    consoleToStderr();
    Coloured c(128);
    eRef<eGeoArray<eRGBAColor>> shared;
    eRef<eGeoSet> sharedSet;
    if (kind == 0) shared = c.mesh->getGeoSet()->getColorArray();
    if (kind == 1) sharedSet = c.mesh->getGeoSet();
    if (kind == 2) c.mesh->getGeoSet()->compileDList(c.mesh, nullptr);
    c.clear();
  };
  EXPECT_EXIT(run(0), testing::ExitedWithCode(1), "root/m: clearVertexAlpha: ca->getRefCount\\(\\) != 1");
  EXPECT_EXIT(run(1), testing::ExitedWithCode(1), "root/m: clearVertexAlpha: gs->getRefCount\\(\\) != 1");
  EXPECT_EXIT(run(2), testing::ExitedWithCode(1), "root/m: clearVertexAlpha: compiled");
}

TEST(PostLoadActions, RunEveryPassOverTheLoadedTree) {
  // A skinned list mesh (stripified, then sorted), a translucent one (made
  // opaque) and one of 1100 strips (split in two).
  skinKit::Rig rig({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {skinKit::vtx({0, 1}, {.5f, .5f}), skinKit::vtx({1}, {1}),
                                                          skinKit::vtx({0}, {1})}, 2);
  Coloured coloured(7);
  rig.root->attachChild1(coloured.mesh);
  eTriMesh* big = new eTriMesh;
  big->setName("big");
  rig.root->attachChild1(big);
  std::vector<u16> lengths(1100, 3), idx;
  for (int s = 0; s < 1100; ++s)
    for (int j = 0; j < 3; ++j) idx.push_back(u16(j));
  big->setGeoSet(geoKit::geoSet(geoKit::line(3), idx, lengths));

  testing::internal::CaptureStdout();
  postLoadActions(rig.root);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "eMeshSplitter: big: 2 sets\n");
  EXPECT_TRUE(rig.root->getChild("big/0") && rig.root->getChild("big/1") && !rig.root->getChild("big"));
  EXPECT_EQ(coloured.colour().a, 255);
  EXPECT_TRUE(rig.gs->getStripArray());
  std::vector<int> influences;
  for (const ePhyVertex& v : values(rig.gs->getPhyVertexArray())) influences.push_back(v.influences);
  EXPECT_EQ(influences, (std::vector<int>{1, 1, 2}));
}

}  // namespace
