// The water modifier: which meshes the level load gives one, what it takes
// over at construction, the frame blend and its wrap, and the rewrite of
// positions, normals and colours.
#include "fx/effects/eWaterTexGen.h"

#include <gtest/gtest.h>

#include "engine/render/eMaterial.h"
#include "engine/render/tests/roomKit.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eMorpherMod.h"

namespace {

eRef<eMaterial> surface(u32 type) {
  eRef<eMaterial> m = roomKit::material(false);
  m->physicProp().surfaceType = type;
  return m;
}

// A 2 × 2 grid of quads of 200 units at height 10, coloured when asked.
eTriMesh* pool(eGroup* parent, eMaterial* m, const char* name = "pool") {
  return roomKit::mesh(name, parent, m, roomKit::grid({{0, 0, 10}, {200, 0, 0}, {0, 200, 0}}, 2),
                       {100, 200, 50, 77});
}

// Every frame the same: the wave normal and height given.
void flatFrames(eWaterTexGen& w, const ePoint4& value) {
  for (auto& f : w.frames)
    for (int k = 0; k < f->count; ++k) f->data[k] = value;
}

struct Water : testing::Test {
  eRef<eScene> scene = new eScene;
};

TEST_F(Water, OnlyWaterMeshesWithoutAModifierGetOne) {
  eTriMesh* kill = pool(scene, surface(ePhysicProp::KILL_WATER), "kill");
  eTriMesh* giraffe = pool(scene, surface(ePhysicProp::GIRAFFE_WATER), "giraffe");
  eTriMesh* ice = pool(scene, surface(ePhysicProp::ICE), "ice");
  eTriMesh* bare = pool(scene, nullptr, "bare");
  eTriMesh* morphed = pool(scene, surface(ePhysicProp::KILL_WATER), "morphed");
  eRef<eModifier> own = new eMorpherMod;
  morphed->setModifier(own);
  EXPECT_EQ(attachWaterModifiers(scene), 2);
  for (eTriMesh* m : {kill, giraffe}) {
    SCOPED_TRACE(*m->getName());
    ASSERT_NE(m->getModifier(), nullptr);
    EXPECT_TRUE(m->getModifier()->instanceOf(&eWaterTexGen::_TypeInfo));
  }
  EXPECT_EQ(ice->getModifier(), nullptr);
  EXPECT_EQ(bare->getModifier(), nullptr);
  EXPECT_EQ(morphed->getModifier(), own.get()) << "an existing modifier stays";
  EXPECT_EQ(attachWaterModifiers(scene), 0) << "a second walk adds nothing";
}

TEST_F(Water, ConstructionTakesOverTheColoursAndComputesSixteenFrames) {
  eTriMesh* m = pool(scene, surface(ePhysicProp::KILL_WATER));
  eGeoSet* gs = m->getGeoSet();
  eGeoArray<eRGBAColor>* own = gs->getColorArray();
  const ePoint3 first = gs->getPointArray()->data[0];
  eRef<eWaterTexGen> w = new eWaterTexGen(m, gs, 0);
  EXPECT_EQ(w->baseColours.get(), own);
  ASSERT_NE(gs->getColorArray(), own);
  EXPECT_EQ(gs->getColorArray()->data[3], (eRGBAColor{255, 255, 255, 255}));
  EXPECT_NE(w->basePositions.get(), gs->getPointArray()) << "a copy";
  EXPECT_EQ(w->basePositions->data[0], first);
  EXPECT_TRUE(gs->getFlags() & eGeoSet::kOwnVertices);
  for (int f = 0; f < eWaterTexGen::kFrames; ++f) {
    ASSERT_NE(w->frames[f], nullptr);
    ASSERT_EQ(w->frames[f]->count, gs->getNumVerts());
    const ePoint4 e = w->frames[f]->data[0];
    EXPECT_NEAR(e.x * e.x + e.y * e.y + e.z * e.z, 1.0f, 1e-4f) << "unit wave normals";
  }
}

TEST_F(Water, FramesBlendByTimeAndWrapFromFifteenToZero) {
  eTriMesh* m = pool(scene, surface(ePhysicProp::KILL_WATER));
  eGeoSet* gs = m->getGeoSet();
  eRef<eWaterTexGen> w = new eWaterTexGen(m, gs, 0);
  flatFrames(*w, {0, 0, 1, 0});
  w->frames[15]->data[0] = {1, 0, 0, 8};
  w->frames[0]->data[0] = {0, 1, 0, 4};
  w->frames[1]->data[0] = {0, 0, 1, 20};
  struct Case {
    const char* name;
    float t;
    ePoint3 normal;
    float height;
  } cases[] = {
      // F = t / 8: frame 15 alone at 120, halfway to frame 0 at 124, frame 0 at 128 (and again at 0).
      {"frame 15", 120, {0.6f, 0, 0.4f}, 8},
      {"15 into 0", 124, {0.3f, 0.5f, 0.2f}, 6},
      {"frame 0 after the loop", 128, {0, 1, 0}, 4},
      {"frame 0", 0, {0, 1, 0}, 4},
      {"0 into 1", 4, {0.2f, 0.5f, 0.3f}, 12},
  };
  const ePoint3 base = w->basePositions->data[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w->evalAt(gs, c.t);
    const ePoint3 n = gs->getNormalArray()->data[0];
    EXPECT_NEAR(n.x, c.normal.x, 1e-5f);
    EXPECT_NEAR(n.y, c.normal.y, 1e-5f);
    EXPECT_NEAR(n.z, c.normal.z, 1e-5f);
    EXPECT_NEAR(gs->getPointArray()->data[0].z, base.z + c.height, 1e-4f) << "along the base normal (0, 0, 1)";
  }
}

TEST_F(Water, AFlatWaveShadesTo204TimesTheMeshColours) {
  eTriMesh* coloured = pool(scene, surface(ePhysicProp::KILL_WATER));
  eRef<eWaterTexGen> a = new eWaterTexGen(coloured, coloured->getGeoSet(), 0);
  flatFrames(*a, {0, 0, 1, 0});
  a->evalAt(coloured->getGeoSet(), 37);
  EXPECT_EQ(coloured->getGeoSet()->getNormalArray()->data[2], (ePoint3{0.4f, 0, 0.6f}));
  EXPECT_EQ(coloured->getGeoSet()->getColorArray()->data[2], (eRGBAColor{80, 160, 40, 77}));

  eTriMesh* plain = pool(scene, surface(ePhysicProp::KILL_WATER));
  plain->getGeoSet()->setColorArray(nullptr);
  eRef<eWaterTexGen> b = new eWaterTexGen(plain, plain->getGeoSet(), 0);
  flatFrames(*b, {0, 0, 1, 0});
  b->evalAt(plain->getGeoSet(), 37);
  EXPECT_EQ(plain->getGeoSet()->getColorArray()->data[2], (eRGBAColor{204, 204, 204, 255}));
  // A brightness past 1 keeps the low byte of its value (0.4 + 1 gives 357).
  flatFrames(*b, {1, 0, 1, 0});
  b->evalAt(plain->getGeoSet(), 0);
  const float s = 0.4f + plain->getGeoSet()->getNormalArray()->data[0].x;
  EXPECT_GT(255.0f * s, 356.0f);
  EXPECT_EQ(plain->getGeoSet()->getColorArray()->data[0].r, static_cast<int>(255.0f * s) & 255);
}

TEST_F(Water, AMeshWithoutNormalsIsDisplacedAlongFlatOnes) {
  eTriMesh* m = pool(scene, surface(ePhysicProp::KILL_WATER));
  eGeoSet* gs = m->getGeoSet();
  gs->setNormalArray(nullptr);
  eRef<eWaterTexGen> w = new eWaterTexGen(m, gs, 0);
  ASSERT_NE(gs->getNormalArray(), nullptr);
  EXPECT_EQ(gs->getNormalArray()->data[1], (ePoint3{0, 0, 1}));
  ASSERT_NE(w->baseNormals, nullptr);
  flatFrames(*w, {0, 0, 1, 5});
  const ePoint3 base = w->basePositions->data[1];
  w->evalAt(gs, 0);
  EXPECT_EQ(gs->getPointArray()->data[1], (ePoint3{base.x, base.y, base.z + 5}));
}

TEST_F(Water, TheWavesFollowTheMeshsWorldPlace) {
  eTransform* moved = new eTransform(eString("moved"), scene);
  moved->setPos({1024, 0, 0});
  scene->update(1, 1);
  eTriMesh* here = pool(scene, surface(ePhysicProp::KILL_WATER));
  eTriMesh* there = roomKit::mesh("there", moved, surface(ePhysicProp::KILL_WATER),
                                  roomKit::grid({{-1024, 0, 10}, {200, 0, 0}, {0, 200, 0}}, 2), {0, 0, 0, 255});
  eRef<eWaterTexGen> a = new eWaterTexGen(here, here->getGeoSet(), 0);
  eRef<eWaterTexGen> b = new eWaterTexGen(there, there->getGeoSet(), 0);
  for (int f : {0, 7, 15})
    for (int k = 0; k < a->frames[f]->count; ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(a->frames[f]->data[k].w, b->frames[f]->data[k].w, 1e-4f) << "same world points, same waves";
    }
}

TEST_F(Water, TheFactoryMakesAnInertModifier) {
  eRef<eObject> made = eWaterTexGen::_TypeInfo.newObject();
  ASSERT_NE(made, nullptr);
  eTriMesh* m = pool(scene, surface(ePhysicProp::KILL_WATER));
  const ePoint3 before = m->getGeoSet()->getPointArray()->data[0];
  static_cast<eWaterTexGen*>(made.get())->evalState(m->getGeoSet());
  EXPECT_EQ(m->getGeoSet()->getPointArray()->data[0], before);
}

}  // namespace
