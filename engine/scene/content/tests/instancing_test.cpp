// Multi-transform instancing: slots, bounds, drawing with fade and colours,
// the record; and the forest stub.
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/collision/eSphereIsectAction.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "engine/render/eMaterial.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "engine/scene/geometry/eForest.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "engine/scene/content/tests/levelKit.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/tests/deathTest.h"

using namespace levelKit;

namespace {

eMatrix4 placeAt(float x, float y, float z, float scale = 1.0f) {
  eMatrix4 m(eCtorIDENTITY);
  m.e[0] = m.e[5] = m.e[10] = scale;
  m.e[12] = x, m.e[13] = y, m.e[14] = z;
  return m;
}

// Logs, per draw, the eye-space position and the modelview scale.
class PlaceProbe : public eNode {
 public:
  PlaceProbe(eGroup* parent) : eNode("place", parent) {
    setFlags(kNoVFC, true);
    setDrawPassMask(kDrawPass1);
  }
  void recomputeSphBound() override { sphBound = eSphere({0, 0, 0}, 10); }
  void innerDraw(eDrawContext* dc) override {
    const eMatrix4& m = dc->matrixStack.getTop();
    seen.push_back({m.e[12], m.e[13], m.e[14], dc->matrixStack.getTopScale()});
  }
  std::vector<ePoint4> seen;
};

TEST(eMultiTransform, SlotCountKeepsTheFirstSlotsAndAddsIdentities) {
  eRef<eMultiTransform> mt = new eMultiTransform;
  mt->setMatrixCount(2);
  mt->setMatrix(1, placeAt(5, 0, 0));
  mt->setColor(1, 0xAABBCCDD);
  mt->getSphBound();
  mt->setMatrixCount(2);
  EXPECT_FALSE(mt->isSphBoundDirty()) << "the same count changes nothing";
  mt->setMatrixCount(3);
  EXPECT_TRUE(mt->isSphBoundDirty());
  EXPECT_EQ(mt->getMatrix(1).e[12], 5.0f);
  EXPECT_EQ(mt->getColor(1), 0xAABBCCDDu);
  EXPECT_EQ(mt->getMatrix(2).e[0], 1.0f);
  EXPECT_EQ(mt->getColor(2), 0u) << "a new slot is the identity with colour 0";
  mt->setMatrixCount(1);
  EXPECT_EQ(mt->getMatrixCount(), 1);
  EXPECT_EQ(mt->getMatrix(0).e[12], 0.0f);
}

TEST(eMultiTransform, BoundsCoverEveryScaledInstanceAndKeepColours) {
  eRef<eMultiTransform> mt = new eMultiTransform;
  new DrawProbe("leaf", mt, eNode::kDrawPass1, 10);
  mt->setMatrixCount(2);
  mt->setMatrix(1, placeAt(100, 0, 0, 2));
  mt->setColor(1, 0x7FC00001);  // a NaN pattern as a float
  const eSphere& s = mt->getSphBound();
  EXPECT_EQ(mt->getInstanceSphere().radius, 10.0f);
  for (const eSphere& i : {eSphere({0, 0, 0}, 10), eSphere({100, 0, 0}, 20)})
    EXPECT_LE((i.centre - s.centre).length() + i.radius, s.radius + 1e-3f);
  EXPECT_EQ(mt->getColor(1), 0x7FC00001u) << "bounds leave the colour word alone";
  EXPECT_EQ(columnScale(mt->getMatrix(1)), 2.0f) << "word 3 is not part of the scale";

  eCloner cloner;
  eRef<eMultiTransform> copy = cloner.clone(mt.get());
  EXPECT_EQ(copy->getMatrixCount(), 2);
  EXPECT_EQ(copy->getColor(1), 0x7FC00001u);
  EXPECT_EQ(copy->getInstanceSphere().radius, 10.0f);
}

TEST(eMultiTransform, ColourWordsAreStoredAsTheirBytesInMemoryOrder) {
  eRef<eMultiTransform> mt = new eMultiTransform;
  mt->setMatrixCount(1);
  mt->setColor(0, 0x11223344);
  const std::vector<u8> bytes = saveToMemory(mt);
  const u8 colour[4] = {0x11, 0x22, 0x33, 0x44};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), colour, colour + 4), bytes.end());
  eRef<eMultiTransform> back(static_cast<eMultiTransform*>(loadFromMemory(bytes, 139, 149)));
  EXPECT_EQ(back->getColor(0), 0x11223344u);
  EXPECT_EQ(back->getMatrix(0).e[5], 1.0f);
  EXPECT_EQ(back->getBoneCount(), 20);
}

TEST(eMultiTransformDeathTest, BadSlotsStop) {
  eRef<eMultiTransform> mt = new eMultiTransform;
  mt->setName("trees");
  mt->setMatrixCount(2);
  // A slot count the archive cannot hold: the count before the identity's first word.
  std::vector<u8> bytes = saveToMemory(mt);
  const u8 countThenOne[8] = {2, 0, 0, 0, 0, 0, 0x80, 0x3F};
  auto at = std::search(bytes.begin(), bytes.end(), countThenOne, countThenOne + 8);
  ASSERT_NE(at, bytes.end());
  at[2] = 1;  // 65538 slots
  EXPECT_EXIT((consoleToStderr(), loadFromMemory(bytes, 139, 149)), testing::ExitedWithCode(1), "is broken");
  struct Case {
    void (*call)(eMultiTransform*);
    const char* message;
  } cases[] = {
      {[](eMultiTransform* m) { m->setMatrix(2, placeAt(0, 0, 0)); }, "setMatrix\\(\\): trees: slot 2 of 2"},
      {[](eMultiTransform* m) { m->setColor(-1, 0); }, "setColor\\(\\): trees: slot -1 of 2"},
  };
  for (const Case& c : cases)
    EXPECT_EXIT((consoleToStderr(), c.call(mt)), testing::ExitedWithCode(1), c.message);
}

TEST(eMultiTransform, PreProcessPreparesTheContent) {
  eRef<eMultiTransform> mt = new eMultiTransform;
  eTriMesh* mesh = new eTriMesh("m", mt, nullptr, {{0, 0, 0}, {1, 1, 1}});
  eRef<eGeoSet> gs = geoKit::geoSet(geoKit::line(3));
  gs->beginEdit(eGeoSet::kColors);
  mesh->setGeoSet(gs);
  mt->setMatrixCount(1);
  mt->preProcess();
  EXPECT_EQ(mt->getBoneCount(), 0);
  EXPECT_TRUE(mesh->hasFlags(eTriMesh::kNoMaterialColour)) << "the multi-matrix path is off";
  EXPECT_EQ(gs->getColorArray(), nullptr);
  EXPECT_TRUE(mt->isSphBoundStatic());
  const float r = mt->getSphBound().radius;
  mt->setMatrix(0, placeAt(0, 0, 0, 5));
  EXPECT_EQ(mt->getSphBound().radius, r) << "a static bound stays";
}

TEST(eMultiTransform, SingleMaterialsPerPass) {
  eRef<eMaterial> opaque = new eMaterial, other = new eMaterial, twoMaps = new eMaterial, blend = new eMaterial;
  twoMaps->setNumMaps(2);
  blend->setTranspMode(eMaterial::TM_ADDITIVE);
  struct Case {
    std::vector<eMaterial*> meshes;
    eMaterial* pass1;
    eMaterial* pass2;
    const char* line;
  } cases[] = {
      {{opaque, opaque}, opaque, nullptr, "g: DPM=1 - D0/single"},
      {{opaque, other}, nullptr, nullptr, "g: DPM=1 - D0/multi"},
      {{twoMaps}, nullptr, nullptr, "g: DPM=1 - D0/multi"},
      {{opaque, blend}, opaque, blend, "g: DPM=3 - D0/single - D1/single"},
      {{blend}, nullptr, blend, "g: DPM=2 - D1/single"},
  };
  for (const Case& c : cases) {
    eRef<eGroup> g = new eGroup("g", nullptr);
    for (eMaterial* m : c.meshes) new eTriMesh("m", g, m, {{0, 0, 0}, {1, 1, 1}});
    eMaterial* out[2] = {};
    testing::internal::CaptureStderr();
    findSingleMaterials(out, g);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.line) + "\n");
    EXPECT_EQ(out[0], c.pass1) << c.line;
    EXPECT_EQ(out[1], c.pass2) << c.line;
  }
}

struct Instances : sceneDrawKit::SceneTest {
  void TearDown() override {
    eMultiTransform::_NoMX = false;
    SceneTest::TearDown();
  }
  PlaceProbe* build(std::vector<eMatrix4> slots, float fade = 0) {
    mt = new eMultiTransform;
    PlaceProbe* probe = new PlaceProbe(mt);
    mt->setMatrixCount(int(slots.size()));
    for (size_t i = 0; i < slots.size(); ++i) mt->setMatrix(int(i), slots[i]);
    mt->setFadeDistance(fade);
    scene->attachChild(mt, -1);
    scene->update(1, 0);
    return probe;
  }
  eMultiTransform* mt = nullptr;
};

// The observer looks along +y: an instance at y = d lies d deep.
TEST_F(Instances, FadeDistanceCutsInstancesPast512Beyond) {
  PlaceProbe* probe = build({placeAt(0, 611, 0), placeAt(0, 612, 0), placeAt(0, 200, 0, 2)}, 100);
  mt->setColor(1, 0x01020304);
  draw();
  ASSERT_EQ(probe->seen.size(), 2u);
  EXPECT_FLOAT_EQ(probe->seen[0].z, -611.0f);
  EXPECT_FLOAT_EQ(probe->seen[1].z, -200.0f);
  EXPECT_FLOAT_EQ(probe->seen[1].w, 2.0f) << "the slot's scale goes with the modelview";
  EXPECT_EQ(mt->getColor(1), 0x01020304u) << "drawing leaves the colour word alone";
}

TEST_F(Instances, NoMXOptionStopsDrawingOnly) {
  PlaceProbe* probe = build({placeAt(0, 300, 0)});
  eRefMsg option("parseOption", new eString2(eString("-nomx")));
  EXPECT_EQ(eMultiTransform::handler(nullptr, &option), 1);
  EXPECT_TRUE(eMultiTransform::_NoMX);
  draw();
  EXPECT_TRUE(probe->seen.empty());
  EXPECT_EQ(mt->getSphBound().radius, 10.0f);
}

// ---- The forest stub ----

// Counts the forests and trees a query visits.
struct ForestSpy : eSphereIsectAction {
  int isectForest(eForest* f) override {
    ++forests;
    return eSphereIsectAction::isectForest(f);
  }
  int isectForestTree(eForest*, int) override {
    ++trees;
    return kHit;
  }
  int forests = 0, trees = 0;
};

TEST(eForest, HoldsNoTreesAndCopiesAsAGroup) {
  eRef<eForest> forest = new eForest;
  forest->setName("woods");
  new eGroup("model", forest);
  forest->setCount(10);
  EXPECT_EQ(forest->getCount(), 0);
  forest->getSphBound();
  eForest::Tree& t = forest->getTree(3);
  t.srp.scale = 7;  // lands in the scratch record
  EXPECT_TRUE(forest->isSphBoundDirty());
  EXPECT_EQ(forest->getTree(3).srp.scale, 0.0f) << "the scratch record is thrown away";
  ForestSpy query;
  query.radius = 1000;
  EXPECT_EQ(forest->isect(query), eIsectAction::kGoOn);
  EXPECT_EQ(query.forests, 1) << "a query visits the forest";
  EXPECT_EQ(query.trees, 0) << "and finds no tree to test";

  eRef<eForest> back(static_cast<eForest*>(loadFromMemory(saveToMemory(forest), 139, 149)));
  EXPECT_EQ(back->getCount(), 0);
  EXPECT_EQ(back->numChildren(), 1);
  eCloner cloner;
  eRef<eGroup> copy = cloner.clone(static_cast<eGroup*>(forest.get()));
  EXPECT_EQ(copy->getType(), &eGroup::_TypeInfo);

  eRef<Gadget> wind(static_cast<Gadget*>(eTypeInfo::getTypeInfoByName("eForestHelper")->newObject()));
  EXPECT_EQ(wind->getName(), "wind");
}

}  // namespace
