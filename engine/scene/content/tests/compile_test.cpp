// The compile passes over a loaded tree and the small mesh walks.
#include "engine/scene/content/compileScene.h"

#include <gtest/gtest.h>

#include "engine/render/eMaterial.h"
#include "engine/render/tests/renderKit.h"
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/collision/tests/actorDouble.h"
#include "engine/scene/geometry/tests/geoKit.h"

namespace {

eTriMesh* mesh(eGroup* parent, eMaterial* m, int points = 3) {
  eTriMesh* t = new eTriMesh("mesh", parent, m, {{0, 0, 0}, {1, 1, 1}});
  std::vector<u16> idx;
  for (int i = 0; i < points; ++i) idx.push_back(u16(i));
  t->setGeoSet(geoKit::geoSet(geoKit::line(points), idx));
  return t;
}

eRGBAColor firstColour(eTriMesh* m) { return m->getGeoSet()->getColorArray()->data[0]; }

using CompileScene = renderKit::RenderTest;

TEST_F(CompileScene, VertexColoursComeFromTheMaterialStateOrTheNodeColour) {
  eRef<eMaterialState> state = new eMaterialState;
  state->diffuse = {0.5f, 0.25f, 1.0f, 0.2f};
  eRef<eMaterial> lit = new eMaterial, plain = new eMaterial;
  lit->setMaterialState(state);
  struct Case {
    const char* what;
    eMaterial* material;
    bool hasColours, mxOff;
    eRGBAColor expected;
  } cases[] = {
      {"node colour, red in the low byte", nullptr, false, false, {0x11, 0x22, 0x33, 255}},
      {"material state", lit, false, false, {127, 63, 255, 51}},
      {"material without state", plain, false, false, {0x11, 0x22, 0x33, 255}},
      {"colours kept", lit, true, false, {9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    eRef<eGroup> root = new eGroup("root", nullptr);
    eTriMesh* m = mesh(root, c.material);
    m->setColor(0x00332211);
    if (c.hasColours) {
      m->getGeoSet()->beginEdit(eGeoSet::kColors);
      for (int i = 0; i < 3; ++i) m->getGeoSet()->getColorArray()->data[i] = {9, 9, 9, 9};
    }
    compileScene(root);
    ASSERT_NE(m->getGeoSet()->getColorArray(), nullptr) << c.what;
    EXPECT_EQ(firstColour(m), c.expected) << c.what;
    EXPECT_EQ(m->getGeoSet()->getColorArray()->data[2], c.expected) << c.what;
    EXPECT_NE(m->getGeoSet()->getDList(), nullptr) << c.what;
  }
  eRef<eGroup> root = new eGroup("root", nullptr);
  eTriMesh* off = mesh(root, nullptr);
  off->disableMXPath();
  convertOverallColorToPerVertexColor(root, ePoint4(1, 1, 1, 1));
  EXPECT_EQ(off->getGeoSet()->getColorArray(), nullptr) << "meshes off the multi-matrix path keep none";
}

// Nodes kept by an actor's gadgets are compiled too; materials upload and
// multi-transforms find their single materials.
TEST_F(CompileScene, ReachesGadgetNodesAndCompilesMaterials) {
  eRef<eGroup> root = new eGroup("root", nullptr);
  TestActor* actor = new TestActor;
  root->attachChild1(actor);
  eRef<eGroup> kept = new eGroup("kept", nullptr);
  eRef<eBitmap> image = new eBitmap(4, 4, eBitmap::RGBA8);
  eRef<eMaterial> m = new eMaterial(image.get());
  eTriMesh* hidden = mesh(kept, m);
  actor->gadgetNodes.add(kept.get());
  eMultiTransform* mt = new eMultiTransform;
  root->attachChild1(mt);
  mesh(mt, m);
  testing::internal::CaptureStderr();
  compileScene(root);
  testing::internal::GetCapturedStderr();
  EXPECT_NE(hidden->getGeoSet()->getColorArray(), nullptr);
  EXPECT_NE(hidden->getGeoSet()->getDList(), nullptr);
  EXPECT_TRUE(image->uploaded);
  EXPECT_EQ(mt->getSingleMaterial(0), m.get());
}

TEST(MeshWalks, TrianglesIndicesAndTextureSizes) {
  eRef<eGroup> root = new eGroup("root", nullptr);
  eTriMesh* a = mesh(root, nullptr, 6);
  eGroup* g = new eGroup("g", root);
  mesh(g, nullptr, 3);
  EXPECT_EQ(computeNumTrisInSubScene(root), 3);
  deindexGeometry(root);
  EXPECT_EQ(a->getGeoSet()->getIndexArray(), nullptr);
  EXPECT_EQ(computeNumTrisInSubScene(root), 3);

  eRef<eBitmap> big = new eBitmap(64, 64, eBitmap::RGBA8), paletted = new eBitmap(64, 64, eBitmap::PAL8_RGBA8);
  eRef<eMaterial> m = new eMaterial(big.get());
  m->maps.add(new eTexture(paletted));
  m->maps.add(nullptr);
  mesh(g, m);
  scaleTextures(root, 16, 128);
  EXPECT_EQ(big->width, 16);
  EXPECT_EQ(big->height, 64);
  EXPECT_EQ(paletted->width, 64) << "paletted images stay";
}

}  // namespace
