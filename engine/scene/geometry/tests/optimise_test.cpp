#include <gtest/gtest.h>

#include "engine/scene/geometry/normalizeTexCoords.h"
#include "engine/scene/geometry/combineTextures.h"
#include "engine/scene/geometry/eMorpherMod.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/tests/deathTest.h"

using geoKit::array;
using geoKit::values;

namespace {

eTexture* texture(const char* name, int width, bool repeat = true) {
  eTexture* t = new eTexture(sceneKit::namedBitmap(name, width));
  t->setWrap(repeat ? eTexture::WRAP_REPEAT : eTexture::WRAP_CLAMP);
  return t;
}

// A mesh under root with one texture map and texture coordinates uv.
eTriMesh* texturedMesh(eGroup* root, eTexture* tex, const std::vector<ePoint2>& uv, const std::vector<u16>& idx = {},
                       const std::vector<u16>& strips = {}) {
  eTriMesh* mesh = new eTriMesh;
  mesh->setName("m");
  root->attachChild1(mesh);
  eMaterial* m = new eMaterial;
  m->maps.add(tex);
  mesh->setMaterial(m);
  mesh->setGeoSet(geoKit::geoSet(geoKit::line(int(uv.size())), idx, strips));
  mesh->getGeoSet()->setTexCoordArray(0, array<eGeoArray<ePoint2>>(uv));
  return mesh;
}

std::vector<float> us(const eGeoSet* gs) {
  std::vector<float> u;
  for (const ePoint2& p : values(gs->getTexCoordArray(0))) u.push_back(p.x);
  return u;
}

void run(eGroup* root) {
  NormalizeAction a;
  root->traverse(a);
}

TEST(Normalize, TrianglesShiftByWholeRepeats) {
  eRef<eGroup> root = new eGroup("root", nullptr);
  eGeoSet* rep = texturedMesh(root, texture("a", 8), {{3.2f, -1.5f}, {4.7f, -1}, {4, -0.5f}})->getGeoSet();
  eGeoSet* clamped = texturedMesh(root, texture("b", 8, false), {{3.2f, 0}, {4.7f, 0}, {4, 0}})->getGeoSet();
  run(root);
  const std::vector<ePoint2> shifted = values(rep->getTexCoordArray(0));
  EXPECT_NEAR(shifted[0].x, 0.2f, 1e-6f);
  EXPECT_NEAR(shifted[1].x, 1.7f, 1e-6f);
  EXPECT_EQ(shifted[0].y, 0.5f);
  EXPECT_EQ(us(clamped), (std::vector<float>{3.2f, 4.7f, 4}));
}

TEST(Normalize, BreakStripCases) {
  struct Case {
    const char* what;
    int length;
    std::vector<u16> strips;  // after
  };
  const Case cases[] = {{"ten", 10, {4, 8}}, {"seven", 7, {4, 5}}, {"six stays", 6, {6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Indexed: the two indices before h repeat; unindexed: the two vertices.
    for (bool indexed : {true, false}) {
      std::vector<u16> idx;
      for (int i = 0; i < c.length; ++i) idx.push_back(u16(i));
      eRef<eGeoSet> gs = geoKit::geoSet(geoKit::line(c.length), indexed ? idx : std::vector<u16>{},
                                        {u16(c.length)});
      gs->setTexCoordArray(0, array<eGeoArray<ePoint2>>(std::vector<ePoint2>(c.length, {1, 2})));
      eRef<eGeoArray<ePoint2>> shared = gs->getTexCoordArray(0);
      const std::vector<ePoint3> before = [&] {
        std::vector<ePoint3> p;
        gs->forEachTri([&](int a, int b, int d) {
          for (int v : {a, b, d}) p.push_back(gs->getPointArray()->data[v]);
        });
        return p;
      }();
      EXPECT_EQ(breakStrip(gs, 0, 0), c.strips.size() == 2);
      EXPECT_EQ(values(gs->getStripArray()), c.strips);
      std::vector<ePoint3> after;
      gs->forEachTri([&](int a, int b, int d) {
        for (int v : {a, b, d}) after.push_back(gs->getPointArray()->data[v]);
      });
      EXPECT_EQ(after, before);  // the same triangles, winding kept
      if (!indexed && c.strips.size() == 2) {
        EXPECT_EQ(gs->getNumVerts(), c.length + 2);
        EXPECT_EQ(gs->getTexCoordArray(0)->count, c.length + 2);
        EXPECT_EQ(shared->count, c.length);  // a sharer keeps its array
      }
    }
  }
}

TEST(Normalize, WideStripsAreBrokenUnlessAModifierWrites) {
  // An indexed strip of 10 spanning 2000 texels in u: strips of 4 and 8.
  std::vector<ePoint2> uv;
  std::vector<u16> idx;
  for (int i = 0; i < 10; ++i) {
    uv.push_back({20.0f * float(i) / 9, 0});
    idx.push_back(u16(i));
  }
  eRef<eGroup> root = new eGroup("root", nullptr);
  eGeoSet* gs = texturedMesh(root, texture("wide", 100), uv, idx, {10})->getGeoSet();
  eTriMesh* modified = texturedMesh(root, texture("wide", 100), uv, idx, {10});
  modified->setModifier(new eMorpherMod);
  testing::internal::CaptureStdout();
  run(root);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "m: strip not broken, because modifier present (eMorpherMod).\n");
  EXPECT_EQ(values(gs->getStripArray()), (std::vector<u16>{4, 8}));
  EXPECT_EQ(values(gs->getIndexArray()), (std::vector<u16>{0, 1, 2, 3, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(values(modified->getGeoSet()->getStripArray()), (std::vector<u16>{10}));
}

TEST(Normalize, ConstantScalesAreBakedIntoUnsharedCoordinates) {
  eRef<eGroup> root = new eGroup("root", nullptr);
  eRef<eTexture> tex = texture("t", 8);
  tex->texTransform = new eTexTransform;
  tex->texTransform->uScale = new sceneKit::ValueCtrl<float>(2.0f);
  eGeoSet* first = texturedMesh(root, tex, {{0, 0}, {1, 1}, {0, 1}})->getGeoSet();
  eGeoSet* second = texturedMesh(root, tex, {{1, 0}, {0, 0}, {0, 1}})->getGeoSet();
  UnscaleTexCoords a;
  root->traverse(a);
  EXPECT_EQ(us(first), (std::vector<float>{-0.5f, 1.5f, -0.5f}));
  EXPECT_EQ(values(first->getTexCoordArray(0))[1].y, 1);  // V scale 1
  EXPECT_EQ(us(second), (std::vector<float>{1.5f, -0.5f, -0.5f}));  // by the stored scale
  EXPECT_FALSE(tex->texTransform->uScale);
}

TEST(NormalizeDeath, TransformOnBakedAndSharedGeometryIsFatal) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        eRef<eGroup> root = new eGroup("root", nullptr);
        eRef<eTexture> tex = texture("t", 8);
        tex->texTransform = new eTexTransform;
        tex->texTransform->uScale = new sceneKit::ValueCtrl<float>(2.0f);
        eRef<eGeoSet> held = texturedMesh(root, tex, {{0, 0}, {1, 1}, {0, 1}})->getGeoSet();
        texturedMesh(root, tex, {{0, 0}, {1, 1}, {0, 1}});
        normalizeTexCoords(root);
      },
      testing::ExitedWithCode(1), "unscaleTexCoords: root/m - not implemented\\.");
}

// A stand-in for the sky's group class (not registered), set in the link.
class Depthless : public eGroup {
 public:
  using eGroup::eGroup;
  static inline eTypeInfo _TypeInfo{"eDepthless", 0x443322EE, &eGroup::_TypeInfo, nullptr, &eGroup::handler, 0};
  const eTypeInfo* getType() const override { return &_TypeInfo; }
};

struct Combine : testing::Test {
  eRef<eGroup> root = new eGroup("root", nullptr);
  eTriMesh* mesh(eTexture* tex, eGroup* parent = nullptr) {
    return texturedMesh(parent ? parent : root.get(), tex, {{0, 0}, {1, 0}, {0, 1}});
  }
  // The model materials, as the model manager would offer them.
  static inline eRef<eMaterial> modelMaterial;
  eModelMaterialsLink kept;
  void SetUp() override {
    kept = modelMaterialsLink();
    setModelMaterialsLink({.processMaterials = [](eMaterialProcessor* p) {
      if (!modelMaterial) return;
      if (eMaterial* m = p->processMaterial(modelMaterial); m != modelMaterial.get()) modelMaterial = m;
    }});
  }
  void TearDown() override {
    setModelMaterialsLink(kept);
    modelMaterial = nullptr;
  }
};

TEST_F(Combine, BitmapsByNameThenTexturesThenMaterials) {
  eTriMesh* a = mesh(texture("rock", 8));
  eTriMesh* b = mesh(texture("ROCK", 16));
  eTriMesh* c = mesh(texture("", 8));
  eTriMesh* d = mesh(texture("", 8));
  modelMaterial = new eMaterial;
  modelMaterial->maps.add(texture("Rock", 4));
  combineTextures(root, false);
  EXPECT_EQ(a->getMaterial()->getMap(0), b->getMaterial()->getMap(0));
  EXPECT_EQ(a->getMaterial(), b->getMaterial());
  EXPECT_EQ(modelMaterial.get(), a->getMaterial());  // the models' slots too
  EXPECT_NE(c->getMaterial()->getMap(0)->bitmap, d->getMaterial()->getMap(0)->bitmap);  // unnamed: never equal
}

TEST_F(Combine, AlphaReferenceCountsOnlyWithAlphaTest) {
  for (bool alphaTest : {false, true}) {
    SCOPED_TRACE(alphaTest);
    eRef<eTexture> tex = texture("t", 8);
    eTriMesh* a = mesh(tex);
    eTriMesh* b = mesh(tex);
    for (eTriMesh* m : {a, b}) {
      m->getMaterial()->flags = alphaTest ? eMaterial::kAlphaTest : 0;
      m->getMaterial()->setMaterialState(new eMaterialState);
    }
    a->getMaterial()->alphaRef = 0.25f;
    combineTextures(root, false);
    EXPECT_EQ(a->getMaterial() == b->getMaterial(), !alphaTest);
    EXPECT_EQ(a->getMaterial()->getMaterialState(), b->getMaterial()->getMaterialState());  // equal states combine either way
  }
}

TEST_F(Combine, SkyKeepsItsMaterials) {
  const eCombineTexturesLink kept = combineTexturesLink();
  setCombineTexturesLink({.depthlessType = &Depthless::_TypeInfo});
  eGroup* sky = new Depthless("sky", root);
  eTriMesh* a = mesh(texture("cloud", 8));
  eTriMesh* b = mesh(texture("cloud", 8), sky);
  eMaterial* own = b->getMaterial();
  testing::internal::CaptureStderr();
  combineTextures(root, true);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(b->getMaterial(), own);
  EXPECT_NE(a->getMaterial(), own);
  EXPECT_NE(log.find("0 bitmaps / 0 textures / 0 material states / 0 materials combined..."), std::string::npos);
  setCombineTexturesLink(kept);
}

}  // namespace
