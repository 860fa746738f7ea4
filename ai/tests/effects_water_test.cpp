// The water effect: the mesh it finds, the geometry it records, the sway of
// positions or texture coordinates, the opacity wave and the draw clock.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/effects/eWaterEffect.h"
#include "foundation/tests/deathTest.h"
#include "fx/effects/tests/effectKit.h"

namespace {

// A mesh of the given vertices (alpha 200 each), colours optional.
eTriMesh* waterMesh(eGroup* parent, std::initializer_list<ePoint3> points, bool colours = true) {
  const int n = static_cast<int>(points.size());
  eGeoSet* gs = new eGeoSet;
  gs->setVertexCount(n);
  gs->setNumTexCoordArrays(1);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kTexCoords | (colours ? eGeoSet::kColors : 0));
  gs->setPointArray(new e3fXArray(n));
  gs->setTexCoordArray(0, new eGeoArray<ePoint2>(n));
  if (colours) gs->setColorArray(new eGeoArray<eRGBAColor>(n));
  auto* lengths = new eGeoArray<u16>(1);
  lengths->data[0] = static_cast<u16>(n);
  gs->setStripArray(lengths);
  gs->endEdit();
  gs->addFlags(eGeoSet::kOwnVertices);
  int i = 0;
  for (const ePoint3& p : points) {
    gs->getPointArray()->data[i] = p;
    gs->getTexCoordArray(0)->data[i] = ePoint2(0.25f * i, 0.5f);
    if (colours) gs->getColorArray()->data[i] = {10, 20, 30, 200};
    ++i;
  }
  eTriMesh* mesh = new eTriMesh;
  mesh->setName("pool");
  mesh->setGeoSet(gs);
  parent->attachChild(mesh, -1);
  return mesh;
}

struct Water : testing::Test {
  effectKit::Stage stage;
  eRef<eWaterEffect> water = new eWaterEffect;
  void TearDown() override { water->Gadget::end(stage.actor, nullptr); }
  eGeoSet* begin() {
    water->begin(stage.actor, nullptr);
    water->restart();
    stage.scene->getPlayer().setDelta(1.0f);
    return water->waterMesh->getGeoSet();
  }
};

TEST_F(Water, TheFirstMeshChildIsRecordedAndSwaysFromItsRecord) {
  eGroup* other = new eGroup;
  stage.actor->attachChild(other, -1);
  waterMesh(other, {{999, 0, 0}});
  eTriMesh* mesh = waterMesh(stage.actor, {{90, 0, 5}, {0, 0, 0}, {-90, 45, 1}});
  waterMesh(stage.actor, {{1, 1, 1}});
  eGeoSet* gs = begin();
  EXPECT_EQ(water->waterMesh.get(), mesh) << "a direct child only";
  ASSERT_EQ(water->modifier->basePositions.length(), 3);
  EXPECT_FLOAT_EQ(water->modifier->baseAlphas[0], 200 / 255.0f);
  water->modifier->evalState(gs);
  const ePoint3& p = gs->getPointArray()->data[0];
  EXPECT_NEAR(p.x, 90, 1e-3f) << "90 + 64 sin 180";
  EXPECT_NEAR(p.y, 64, 1e-3f) << "0 + 64 cos 0";
  EXPECT_EQ(p.z, 5);
  // x = 0: 0.2 + 0.6 x 0.5 = 0.5, times the recorded 200/255.
  EXPECT_NEAR(gs->getColorArray()->data[1].a, 100, 1);
  EXPECT_EQ(gs->getColorArray()->data[1].r, 255);
  EXPECT_FLOAT_EQ(water->modifier->time, 2.0f) << "the clock moved by twice the delta";
  water->modifier->evalState(gs);
  EXPECT_NEAR(gs->getPointArray()->data[0].x, 90 + 64 * std::sin(2 * 90 * 0.017453292f + 2 * 0.017453292f), 1e-3f)
      << "from the record, not from the last result";
  EXPECT_FLOAT_EQ(water->modifier->time, 4.0f) << "two draws in one frame advance it twice";
}

TEST_F(Water, TheOpacityPulsesBetweenItsBoundsEvenInverted) {
  waterMesh(stage.actor, {{-90, 0, 0}, {90, 0, 0}});
  water->useAlphaMulitplication = false;
  const struct {
    float lo, hi;
    int atMinus90, at90;
  } cases[] = {{0.2f, 0.8f, 51, 204}, {0.8f, 0.2f, 204, 51}};
  for (const auto& c : cases) {
    water->blendMin = c.lo, water->blendMax = c.hi;
    eGeoSet* gs = begin();
    water->modifier->evalState(gs);
    EXPECT_NEAR(gs->getColorArray()->data[0].a, c.atMinus90, 1) << c.lo;
    EXPECT_NEAR(gs->getColorArray()->data[1].a, c.at90, 1) << c.lo;
  }
}

TEST_F(Water, TextureCoordinatesSwayInsteadWhenAsked) {
  waterMesh(stage.actor, {{45, 0, 0}});
  water->deformUsingTextCoords = true;
  water->deformationPower = 100;
  eGeoSet* gs = begin();
  water->modifier->evalState(gs);
  EXPECT_EQ(gs->getPointArray()->data[0], ePoint3(45, 0, 0));
  EXPECT_NEAR(gs->getTexCoordArray(0)->data[0].x, 0.1f, 1e-5f) << "0 + 0.1 sin 90";
  EXPECT_NEAR(gs->getTexCoordArray(0)->data[0].y, 0.6f, 1e-5f) << "0.5 + 0.1 cos 0";
}

TEST_F(Water, BadMeshesStop) {
  EXPECT_DEATH(
      {
        consoleToStderr();
        begin();
      },
      "eWaterEffect in actor arcActor cannot found any trimesh !");
  waterMesh(stage.actor, {{0, 0, 0}}, false);
  EXPECT_DEATH(
      {
        consoleToStderr();
        begin();
      },
      "Trimesg pool has no collor array !");
}

TEST_F(Water, AGeoSetOfAnotherVertexCountIsRefused) {
  eTriMesh* mesh = waterMesh(stage.actor, {{0, 0, 0}, {1, 0, 0}});
  begin();
  eTriMesh* bigger = waterMesh(stage.scene, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  EXPECT_DEATH(
      {
        consoleToStderr();
        water->modifier->evalState(bigger->getGeoSet());
      },
      "e3fXArray length != eColorArray.length\\(\\)");
  (void)mesh;
}

}  // namespace
