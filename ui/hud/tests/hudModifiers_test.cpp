// The HUD mesh modifiers' vertex tables: the bar at 0, 50 and 100 percent,
// the vertical bar's integer test, the ring and the fan.
#include <gtest/gtest.h>

#include "foundation/platform/tests/platformFixture.h"
#include "ui/hud/hudModifiers.h"

namespace {

struct HudModifiers : PlatformTest {};

ePoint3 at(eGeoSet* gs, int k) { return gs->getPointArray()->data[k]; }
eRGBAColor colour(eGeoSet* gs, int k) { return gs->getColorArray()->data[k]; }

void expectAt(eGeoSet* gs, int k, float x, float y, const char* what) {
  EXPECT_NEAR(at(gs, k).x, x, 1e-4f) << what << " vertex " << k;
  EXPECT_NEAR(at(gs, k).y, y, 1e-4f) << what << " vertex " << k;
}

TEST_F(HudModifiers, ABarFillsFromItsLeftEdge) {
  eRef<eBarMeshModyfier> bar = new eBarMeshModyfier;
  eRef<eGeoSet> gs = bar->createGeoSet();
  EXPECT_EQ(gs->getNumVerts(), 4);
  EXPECT_EQ(gs->getStripArray()->data[0], 4);
  struct Case {
    float value;
    float right;
  } cases[] = {{0, -64}, {50, 0}, {100, 64}};
  for (const Case& c : cases) {
    bar->setValue(c.value);
    bar->evalState(gs);
    expectAt(gs, 0, -64, -24, "left top");
    expectAt(gs, 1, c.right, -24, "right top");
    expectAt(gs, 2, -64, 24, "left bottom");
    expectAt(gs, 3, c.right, 24, "right bottom");
  }
  bar->setValue(50);
  bar->evalState(gs);
  EXPECT_EQ(colour(gs, 0), (eRGBAColor{255, 0, 0, 255})) << "the empty end";
  EXPECT_EQ(colour(gs, 3), (eRGBAColor{127, 127, 0, 255})) << "the mean of the two";
  bar->setColorMin(ePoint4(0, 0, 1, 1));
  bar->evalState(gs);
  EXPECT_EQ(colour(gs, 0), (eRGBAColor{255, 0, 0, 255})) << "no new colour before setValue";
  bar->cornerAnchored = 1;
  bar->setValue(50);
  bar->evalState(gs);
  expectAt(gs, 3, 64, 48, "corner-anchored");
  EXPECT_EQ(colour(gs, 0), (eRGBAColor{0, 0, 255, 255}));
}

TEST_F(HudModifiers, AVerticalBarWithAMaximumBelowOneIsFull) {
  eRef<eVerticalBarModifier> bar = new eVerticalBarModifier;
  eRef<eGeoSet> gs = bar->createGeoSet();
  bar->cornerAnchored = 1;
  bar->maxValue = 0.5f;
  bar->setValue(0.1f);
  bar->evalState(gs);
  expectAt(gs, 0, 0, 0, "full");
  bar->maxValue = 4;
  bar->setValue(1);
  bar->evalState(gs);
  expectAt(gs, 0, 0, 36, "a quarter, grown up from the bottom");
  expectAt(gs, 3, 128, 48, "bottom right");
  bar->horizontal = true;
  bar->setValue(2);
  bar->evalState(gs);
  expectAt(gs, 1, 64, 0, "half, to the right");
}

TEST_F(HudModifiers, ARingEndsAtItsCurrentAngle) {
  eRef<eCircularMeshModifier> ring = new eCircularMeshModifier;
  eRef<eGeoSet> gs = ring->createGeoSet();
  ASSERT_EQ(gs->getNumVerts(), 34);
  ring->setRadii(40, 50);
  ring->setAngles(45, 135);
  ring->setCurrentAngle(90);
  ring->evalState(gs);
  expectAt(gs, 32, 50, 0, "outer end at 90 degrees");
  expectAt(gs, 33, 40, 0, "inner end");
  expectAt(gs, 0, 50 * 0.70710678f, 50 * 0.70710678f, "start at 45 degrees");
  EXPECT_NEAR(ring->getBarEnding().x, 50, 1e-4f);
  eGeoArray<ePoint2>* uv = gs->getTexCoordArray(0);
  EXPECT_NEAR(uv->data[32].x, 0.5f * 32 / 33, 1e-6f);
  EXPECT_EQ(uv->data[33].y, 1.0f);
  EXPECT_EQ(colour(gs, 5), (eRGBAColor{255, 255, 255, 255}));
  ring->setCurrentAngle(45);
  ring->evalState(gs);
  for (int k = 0; k < 34; ++k) EXPECT_EQ(uv->data[k].x, 0.0f) << k;
  expectAt(gs, 32, 50 * 0.70710678f, 50 * 0.70710678f, "all on the start ray");
}

TEST_F(HudModifiers, AFanFromNothingToAFullDisc) {
  eRef<eFanMeshModyfier> fan = new eFanMeshModyfier;
  fan->triangleCount = 4;
  eRef<eGeoSet> gs = new eGeoSet;
  gs->setVertexCount(12);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kColors);
  gs->setColorArray(new eGeoArray<eRGBAColor>(12));
  fan->evalState(gs);
  for (int k = 0; k < 12; ++k) {
    if (k % 3 == 0)
      expectAt(gs, k, 0, 0, "centre");
    else
      expectAt(gs, k, 0, 51.2f, "P(0)");
    EXPECT_EQ(colour(gs, k), (eRGBAColor{0, 255, 25, 255})) << "colorMin";
  }
  fan->sweepAngle = 360;
  fan->dirty = true;
  fan->evalState(gs);
  expectAt(gs, 1, -51.2f, 0, "a quarter round: P(1)");
  expectAt(gs, 11, 51.2f, 0, "P(3)");
  expectAt(gs, 10, 0, 51.2f, "P(4) is P(0): the disc closed");
  EXPECT_EQ(colour(gs, 4), (eRGBAColor{255, 0, 0, 255})) << "colorMax";
  // A geo set too small for the fan takes only the triangles it has room for.
  fan->triangleCount = 32;
  fan->dirty = true;
  fan->evalState(gs);
}

TEST_F(HudModifiers, TheTrivialQuadAndTheRegistry) {
  eRef<eTrivialMeshModifier> quad = new eTrivialMeshModifier;
  eRef<eBarMeshModyfier> bar = new eBarMeshModyfier;
  eRef<eGeoSet> gs = bar->createGeoSet();
  quad->evalState(gs);
  expectAt(gs, 3, 64, 24, "centred");
  EXPECT_FALSE(quad->dirty);
  EXPECT_EQ(eUIModifierBase::newObject(), nullptr) << "abstract";
  eRef<eRefCounter> score(static_cast<eRefCounter*>(eScoreCounterModifier::newObject()));
  EXPECT_EQ(score->getType()->uid, 0x29062007u);
  EXPECT_EQ(eCircularMeshModifier::_TypeInfo.parent, &eBarMeshModyfier::_TypeInfo);
}

}  // namespace
