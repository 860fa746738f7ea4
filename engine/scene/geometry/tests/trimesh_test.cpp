#include "engine/scene/geometry/eTriMesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/render/ngl.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "engine/scene/tests/sceneKit.h"
#include "sdk/gx/tests/gxfixture.h"
#include "foundation/platform/gcn_malloc.h"

using namespace geoKit;

// Shifts every position by dx before each draw.
class ShiftModifier : public eModifier {
 public:
  E_CLASS(ShiftModifier)
  ShiftModifier() = default;
  ShiftModifier(float dx, bool reuse) : dx(dx), reuse(reuse) {}
  ShiftModifier(ShiftModifier& s, eCloner& c) : eModifier(s, c), dx(s.dx), reuse(s.reuse) {}
  eObject* clone(eCloner& c) override { return new ShiftModifier(*this, c); }
  void evalState(eGeoSet* gs) override {
    for (int i = 0; i < gs->getNumVerts(); ++i) gs->getPointArray()->data[i].x += dx;
  }
  void deindex(const eGeoArray<u16>*) override {}
  bool canReuseGeoSet() override { return reuse; }
  float dx = 0;
  bool reuse = false;
};
E_REGISTER(ShiftModifier, eModifier, 0x7E5B0001);

namespace {

// GX in 2D pixels; the system heaps serve the display-list scratch block.
struct MeshGx : gxtest::GxFixture {
  void SetUp() override {
    GxFixture::SetUp();
    if (__OSCurrHeap == -1) InitDefaultHeap();
  }
};

const eBox3 kUnit{{0, 0, 0}, {1, 1, 1}};

// A rectangle of two triangles, clockwise as seen (y down in pixels), in colour c.
eRef<eGeoSet> rect(float x0, float y0, float x1, float y1, eRGBAColor c, bool strip) {
  const std::vector<ePoint3> p = {{x0, y0, -0.5f}, {x1, y0, -0.5f}, {x0, y1, -0.5f}, {x1, y1, -0.5f}};
  eRef<eGeoSet> gs = strip ? geoSet(p, {0, 1, 2, 3}, {4}) : geoSet(p, {0, 1, 2, 2, 1, 3});
  gs->setColorArray(array<eGeoArray<eRGBAColor>>(std::vector<eRGBAColor>(4, c)));
  return gs;
}

eRef<eTriMesh> mesh(eGeoSet* gs, eMaterial* m = nullptr, eGroup* parent = nullptr) {
  eRef<eTriMesh> t = new eTriMesh("mesh", parent, m, kUnit);
  t->setGeoSet(gs);
  return t;
}

void draw(eGeoSet* gs) {
  gs->compileDList(nullptr, nullptr);
  setGeoSetArrays(gs, 0);
  endc_drawTriSet(gs->getDList());
}

const gxtest::Rgba kRed{255, 0, 0, 255};

TEST_F(MeshGx, ListsAndStripsDrawTheirPixels) {
  eRef<eGeoSet> list = rect(10, 10, 20, 30, {255, 0, 0, 255}, false);
  eRef<eGeoSet> strip = rect(100, 100, 150, 110, {0, 255, 0, 255}, true);
  draw(list);
  draw(strip);
  EXPECT_EQ(countPixels(kRed), 10 * 20);
  EXPECT_EQ(countPixels({0, 255, 0, 255}), 50 * 10);
  EXPECT_EQ(gxtest::efb(15, 20), kRed);

  // The list holds indices only: moved vertices draw where they now are.
  for (int i = 0; i < 4; ++i) list->getPointArray()->data[i] += ePoint3(300, 0, 0);
  clear({0, 0, 0, 0});
  setGeoSetArrays(list, 0);
  endc_drawTriSet(list->getDList());
  EXPECT_EQ(gxtest::efb(315, 20), kRed);
  EXPECT_EQ(gxtest::efb(15, 20), (gxtest::Rgba{0, 0, 0, 0}));
}

TEST_F(MeshGx, FrontFacesAreCulledAsGXSays) {
  GXSetCullMode(GX_CULL_FRONT);
  eRef<eGeoSet> gs = rect(10, 10, 20, 20, {255, 0, 0, 255}, true);
  draw(gs);
  EXPECT_EQ(countPixels(kRed), 0);
  gs->flip();
  gs->deleteDList();
  draw(gs);
  EXPECT_EQ(countPixels(kRed), 100);
}

TEST_F(MeshGx, IndexWidthFollowsTheVertexCount) {
  // 85 triangles of an unindexed list: a 3-byte primitive header, then one
  // index per attribute and vertex, padded to 32 bytes.
  struct Case {
    int vertices;
    bool colourClip;
    u32 size;
  } cases[] = {{255, false, 1024}, {256, false, 2048}, {255, true, 1280}, {256, true, 2560}};
  for (const Case& c : cases) {
    eRef<eGeoSet> gs = geoSet(line(c.vertices));
    if (c.colourClip) gs->enableColorClipBugFix();
    gs->compileDList(nullptr, nullptr);
    EXPECT_EQ(gs->getDList()->size, c.size) << c.vertices;
  }
  // Strips compile to one strip primitive each.
  eRef<eGeoSet> strips = geoSet(line(8), {0, 1, 2, 3, 4, 5, 6, 7}, {4, 4});
  strips->compileDList(nullptr, nullptr);
  const u8* dl = static_cast<const u8*>(strips->getDList()->data);
  EXPECT_EQ(dl[0], GX_TRIANGLESTRIP);
  EXPECT_EQ(dl[2], 4);
  EXPECT_EQ(dl[3 + 16], GX_TRIANGLESTRIP);
  EXPECT_EQ(dl[3 + 16 + 3], 4);  // first index of the second strip
}

TEST_F(MeshGx, ColourClipReadsTheSecondColourFromTheThirdByte) {
  eRef<eGeoSet> gs = rect(10, 10, 20, 20, {10, 20, 30, 40}, false);
  gs->enableColorClipBugFix();
  draw(gs);  // colour 1 overlaps the next colour; nothing reads past the block
  EXPECT_EQ(countPixels({10, 20, 30, 40}), 100);
}

TEST_F(MeshGx, MeshesCullRunTheirModifierAndDraw) {
  eRef<eTriMesh> m = mesh(rect(10, 10, 20, 20, {255, 0, 0, 255}, false));
  m->compileDList();
  eDrawContext dc;
  m->innerDraw(&dc);
  EXPECT_EQ(countPixels(kRed), 100);
  EXPECT_EQ(dc.numVisibleObjects, 1);
  EXPECT_EQ(dc.cullState, eDrawContext::kCullCrossing);

  // The modifier writes the arrays before the list replays.
  clear({0, 0, 0, 0});
  m->setModifier(new ShiftModifier(100, false));
  m->innerDraw(&dc);
  EXPECT_EQ(gxtest::efb(115, 15), kRed);
  EXPECT_EQ(gxtest::efb(15, 15), (gxtest::Rgba{0, 0, 0, 0}));

  // Collision-only meshes and meshes with an empty box draw nothing.
  clear({0, 0, 0, 0});
  m->setCollisionOnly(true);
  m->innerDraw(&dc);
  EXPECT_EQ(countPixels(kRed), 0);
  eRef<eTriMesh> empty = mesh(new eGeoSet);
  empty->innerDraw(&dc);
  EXPECT_EQ(dc.numVisibleObjects, 3);
  EXPECT_TRUE(empty->getBoxBound().isEmpty());
  // Inside a parent wholly in view the box is not tested.
  dc.cullState = eDrawContext::kCullInside;
  empty->innerDraw(&dc);
  EXPECT_EQ(dc.numVisibleObjects, 4);
  // A mesh whose archive held no geo set draws nothing, under a modifier too.
  const eRef<eMaterial> plain = new eMaterial;
  eRef<eTriMesh> bare = mesh(nullptr, plain);
  bare->setModifier(new ShiftModifier(1, true));
  bare->compileDList();
  bare->innerDraw(&dc);
  EXPECT_EQ(countPixels(kRed), 0);
}

TEST_F(MeshGx, PlanesDrawUnderTheModelview) {
  egeo::Plane plane("p", nullptr, nullptr, 10, 5, true, 1, egeo::Z_AXIS);
  plane.compileDList();
  eDrawContext dc;
  dc.matrixStack.mult(eSRP(eQuat(0, 0, 0, 1), ePoint3(100, 100, -0.5f), 1));
  applyModelviewTop(&dc);  // no transform node: the test loads the top itself
  plane.innerDraw(&dc);
  EXPECT_EQ(countPixels({0, 0, 0, 0}), 640 * 480 - 20 * 10);
  // Near corner 0 (-a, b) red, near corner 3 (a, -b) green.
  EXPECT_GT(gxtest::efb(90, 104).r, 230);
  EXPECT_LT(gxtest::efb(90, 104).g, 25);
  EXPECT_GT(gxtest::efb(109, 95).g, 230);
  EXPECT_LT(gxtest::efb(109, 95).r, 25);
}

TEST_F(MeshGx, ColourSourcesAndPasses) {
  eRef<eGeoSet> plain = rect(10, 10, 20, 20, {0, 0, 0, 0}, false);
  plain->setColorArray(nullptr);
  plain->compileDList(nullptr, nullptr);
  const int texSets = plain->getNumTexCoordArrays();
  plain->setNumTexCoordArrays(0);  // one pass whatever the maps
  eRef<eMaterial> mat = new eMaterial;
  eRef<eMaterialState> state = new eMaterialState;  // outlives its binding in the context
  state->diffuse = {0.5f, 0.25f, 1, 1};
  mat->setMaterialState(state);
  eRef<eTriMesh> m = mesh(plain, mat);
  eDrawContext dc;
  m->drawGeoSets(&dc);
  EXPECT_EQ(glCurrentColor().r, 127);
  EXPECT_EQ(glCurrentColor().g, 63);
  EXPECT_EQ(glCurrentColor().b, 255);

  glColor3f(1, 0, 0);
  m->disableMXPath();
  m->drawGeoSets(&dc);
  EXPECT_EQ(glCurrentColor().g, 0);  // the colour set before stays

  mat->setMaterialState(nullptr);
  m->setFlags(eTriMesh::kNoMaterialColour, false);
  m->drawGeoSets(&dc);
  EXPECT_EQ(glCurrentColor().r, 0);  // black without a material state

  eRef<eTriMesh> bare = mesh(plain);
  bare->setColor(0x11223300);
  bare->drawGeoSets(&dc);
  EXPECT_EQ(glCurrentColor().r, 0x11);
  EXPECT_EQ(glCurrentColor().b, 0x33);

  // One pass per texture map when the geo set has coordinates.
  plain->setNumTexCoordArrays(texSets);
  mat->maps.add(new eTexture(sceneKit::namedBitmap("a.tga", 4)));
  mat->maps.add(new eTexture(sceneKit::namedBitmap("b.tga", 4)));
  EXPECT_EQ(m->getNumPasses(), 2);
  m->drawGeoSets(&dc);
  EXPECT_EQ(dc.material, mat.get());
  EXPECT_EQ(dc.mapIndex, 1);
  mat->maps.empty();
  EXPECT_EQ(m->getNumPasses(), 0) << "a material without maps: no pass";
  eDrawContext untouched;
  m->drawGeoSets(&untouched);
  EXPECT_EQ(untouched.material, nullptr) << "nothing drawn";
  plain->setNumTexCoordArrays(0);
  EXPECT_EQ(m->getNumPasses(), 1);
}

TEST(TriMesh, SetMaterialChoosesTheDrawPass) {
  eRef<eMaterial> opaque = new eMaterial, blend = new eMaterial, additive = new eMaterial;
  blend->setTranspMode(eMaterial::TM_BLEND);
  additive->setTranspMode(eMaterial::TM_ADDITIVE);
  eRef<eTriMesh> m = new eTriMesh;
  const struct {
    eMaterial* m;
    u32 pass;
  } cases[] = {{nullptr, eNode::kDrawPass1}, {blend, eNode::kDrawPass2}, {opaque, eNode::kDrawPass1},
               {additive, eNode::kDrawPass2}};
  for (const auto& c : cases) {
    m->setMaterial(c.m);
    EXPECT_EQ(m->getMaterial(), c.m);
    EXPECT_EQ(m->getFlags() & eNode::kDrawPasses, c.pass);
  }
  m->setManualDrawPass(true);
  m->setMaterial(nullptr);
  EXPECT_EQ(m->getMaterial(), additive.get());
  EXPECT_EQ(m->getFlags() & eNode::kDrawPasses, u32(eNode::kDrawPass2));
}

TEST(TriMesh, BoundsFollowTheGeoSet) {
  eRef<eTriMesh> m = mesh(geoSet({{0, 0, 0}, {2, 2, 2}, {0, 2, 0}}));
  m->recomputeSphBound();
  EXPECT_EQ(m->getBoxBound().max, ePoint3(2, 2, 2));
  EXPECT_FALSE(m->isBoxBoundDirty());
  const eSphere& s = m->getSphBound();
  EXPECT_EQ(s.centre, ePoint3(1, 1, 1));
  EXPECT_FLOAT_EQ(s.radius, std::sqrt(12.0f) / 2);

  for (eGeoSet* gs : {new eGeoSet, static_cast<eGeoSet*>(nullptr)}) {
    eRef<eTriMesh> empty = mesh(gs);
    empty->recomputeSphBound();
    EXPECT_EQ(empty->getSphBound().radius, -1.0f);
    empty->resetXform();
    EXPECT_EQ(empty->computeSize(), gs ? gs->computeSize() : 0);
  }

  // A colliding mesh's broadphase box follows its bound in world space.
  eRef<eTransform> t = new eTransform("t", nullptr);
  eRef<eTriMesh> moved = mesh(geoSet({{0, 0, 0}, {1, 1, 1}, {0, 1, 0}}), nullptr, t);
  t->setPos(ePoint3(5, 0, 0));
  const eSRP identity(eCtorIDENTITY);
  t->update(nullptr, 0, 0, &identity, false);
  EXPECT_EQ(moved->getALBox()->getBounds().min, ePoint3(5, 0, 0));
  EXPECT_EQ(moved->getALBox()->getBounds().max, ePoint3(6, 1, 1));

  // Baking the transform gives the mesh moved vertices; a sharer keeps its own.
  eRef<eTriMesh> sharer = mesh(moved->getGeoSet());
  moved->resetXform();
  EXPECT_NE(moved->getGeoSet(), sharer->getGeoSet());
  EXPECT_EQ(moved->getGeoSet()->getPointArray()->data[1], ePoint3(6, 1, 1));
  EXPECT_EQ(sharer->getGeoSet()->getPointArray()->data[1], ePoint3(1, 1, 1));
  EXPECT_TRUE(moved->isBoxBoundDirty());
}

TEST(TriMesh, BoxJoinsTheBroadphaseOfItsScene) {
  eRef<TestScene> scene = new TestScene;
  eRef<eTriMesh> m = new eTriMesh("m", scene, nullptr, kUnit);
  EXPECT_TRUE(m->getALBox()->isAttached());
  m->detach();
  EXPECT_FALSE(m->getALBox()->isAttached());
}

TEST(TriMesh, CopiesShareOrOwnTheirVertices) {
  eRef<eGeoSet> gs = geoSet(line(3), {0, 1, 2});
  gs->setColorArray(array<eGeoArray<eRGBAColor>>(std::vector<eRGBAColor>(3, {1, 2, 3, 4})));
  eRef<eTriMesh> shared = mesh(gs);
  shared->setModifier(new ShiftModifier(1, true));
  eRef<eTriMesh> copy = cast<eTriMesh>(eCloner().clone(shared.get()));
  EXPECT_EQ(copy->getGeoSet(), gs.get());
  EXPECT_NE(copy->getModifier(), shared->getModifier());
  EXPECT_EQ(copy->getNoCollisionFlags(), 0);
  EXPECT_FALSE(copy->getALBox()->isAttached());

  eRef<eTriMesh> skinned = mesh(gs);
  skinned->setModifier(new ShiftModifier(1, false));
  copy = cast<eTriMesh>(eCloner().clone(skinned.get()));
  eGeoSet* own = copy->getGeoSet();
  EXPECT_NE(own, gs.get());
  EXPECT_NE(own->getPointArray(), gs->getPointArray());
  EXPECT_NE(own->getNormalArray(), gs->getNormalArray());
  EXPECT_EQ(own->getIndexArray(), gs->getIndexArray());
  EXPECT_EQ(own->getColorArray(), gs->getColorArray());
  EXPECT_TRUE(gs->getFlags() & eGeoSet::kOwnVertices);
}

// Saves a mesh without geo set, then puts the stored geo set in its place.
std::vector<u8> meshBytes(eTriMesh* m, eMaterial* mat, const GeoRecord& gs) {
  std::vector<u8> v = saveRaw(149, [&](eArchive& ar) {
    if (mat) ar.addRef(mat);
    eObject* root = m;
    ar.serializeObject(root);
  });
  v.resize(v.size() - 4);
  const std::vector<u8> rest = gs.body().v;
  v.insert(v.end(), rest.begin(), rest.end());
  v[8] = 64;  // room in the declared reference count
  return v;
}

eRef<eTriMesh> loadMesh(const std::vector<u8>& bytes, eMaterial* mat) {
  eObject* root = nullptr;
  loadRaw(bytes, [&](eArchive& ar) {
    if (mat) ar.addRef(mat);
    ar.serializeObject(root);
  });
  return dynamic_cast<eTriMesh*>(root);
}

TEST(TriMeshArchive, MeshesLoadWithTheirGeoSet) {
  eRef<eMaterial> wall = new eMaterial;
  wall->maps.add(new eTexture(sceneKit::namedBitmap("textures\\invisible_wall.tga")));
  eRef<eTriMesh> stored = mesh(nullptr, wall);
  eRef<eTriMesh> m = loadMesh(meshBytes(stored, wall, GeoRecord{}), wall);
  EXPECT_EQ(m->getMaterial(), wall.get());
  EXPECT_EQ(tris(m->getGeoSet()), (Tris{{0, 1, 2}, {2, 1, 3}}));
  EXPECT_TRUE(m->hasFlags(eTriMesh::kCollisionOnly));
  EXPECT_FALSE(m->hasFlags(eNode::kVisible));
  EXPECT_TRUE(m->isCollide());

  wall->maps[0] = new eTexture(sceneKit::namedBitmap("textures\\wall.tga"));
  GeoRecord skinned;
  skinned.modifier = ShiftModifier_ClassID;
  m = loadMesh(meshBytes(stored, wall, skinned), wall);
  EXPECT_FALSE(m->hasFlags(eTriMesh::kCollisionOnly));
  EXPECT_TRUE(m->hasFlags(eNode::kVisible));
  ASSERT_NE(m->getModifier(), nullptr);  // the geo set's modifier moved to the mesh
  EXPECT_EQ(m->getGeoSet()->getModifierDpr(), nullptr);
  EXPECT_FALSE(m->getGeoSet()->getFlags() & eGeoSet::kOwnVertices);
}

TEST(TriMeshArchive, BoxBoundRecords) {
  eRef<eTriMesh> m = mesh(nullptr);
  const std::vector<u8> empty = saveToMemory(m);
  const std::vector<u8> tail = ArBytes().f32(1).f32(1).f32(1).f32(0).f32(0).f32(0).u32(1).u32(1).v;
  ASSERT_GE(empty.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), empty.end() - tail.size()));  // box, version word, no geo set
  eRef<eTriMesh> back = dynamic_cast<eTriMesh*>(loadFromMemory(empty));
  EXPECT_TRUE(back->getBoxBound().isEmpty());

  m->setBoxBound(eBox3({1, 2, 3}, {4, 5, 6}));
  back = dynamic_cast<eTriMesh*>(loadFromMemory(saveToMemory(m)));
  EXPECT_EQ(back->getBoxBound().max, ePoint3(4, 5, 6));
  // Older records hold no box: it stays empty until recomputed.
  back = dynamic_cast<eTriMesh*>(loadFromMemory(saveToMemory(m, 129)));
  EXPECT_TRUE(back->getBoxBound().isEmpty());
}

}  // namespace
