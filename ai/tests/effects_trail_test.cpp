// The projectile trail: its brightness over its 8 frames, the tail's step on
// the second update, the streak's shape, and start / stop / restart.
#include <gtest/gtest.h>

#include "ai/effects/eTrialEffectGadget.h"
#include "fx/effects/tests/effectKit.h"
#include "fx/look/tests/lookKit.h"

namespace {

struct Trail : testing::Test {
  void SetUp() override {
    disc.writeImage("particle/TEXTURES/crossboweffect.ebt", 255, 200, 120);
    trail->textureName = "\\particle\\TEXTURES\\crossboweffect.tga";
    trail->begin(stage.actor, nullptr);
  }
  void TearDown() override { trail->Gadget::end(stage.actor, nullptr); }
  void moveTo(const ePoint3& p) {
    const eSRP srp(eQuat(0, 0, 0, 1), p, 1.0f);
    stage.actor->setLocalSRP(srp);
    stage.actor->setWorldSRP(srp);
  }
  const ePoint3& vertex(int i) { return trail->mesh->getGeoSet()->getPointArray()->data[i]; }
  lookKit::Disc disc;
  effectKit::Stage stage;
  eRef<eTrialEffectGadget> trail = new eTrialEffectGadget;
};

TEST_F(Trail, BeginPutsADisabledMeshInTheSharedGroup) {
  EXPECT_EQ(trail->mesh->getName(), "enemyBullets");
  EXPECT_EQ(trail->trailGroup->getName(), "$trialEffectGroup");
  EXPECT_EQ(trail->mesh->getParent(), trail->trailGroup.get());
  EXPECT_FALSE(trail->mesh->hasFlags(eNode::kEnabled));
  EXPECT_EQ(trail->mesh->getGeoSet()->getNumVerts(), 8);
  eRef<eTrialEffectGadget> second = new eTrialEffectGadget;
  second->textureName = trail->textureName;
  second->begin(stage.actor, nullptr);
  EXPECT_EQ(second->trailGroup, trail->trailGroup) << "one group for every trail";
  EXPECT_TRUE(trail->isSimulated());
  second->Gadget::end(stage.actor, nullptr);
}

TEST_F(Trail, BrightnessFadesOverEightFramesAndTheNinthStops) {
  trail->sendv(trail, "startTrial");
  EXPECT_TRUE(trail->mesh->hasFlags(eNode::kEnabled));
  const float expected[] = {0, 0.45f, 0.375f, 0.3f, 0.225f, 0.15f, 0.075f, 0, 0};
  for (int u = 0; u < 9; ++u) {
    moveTo({100.0f * (u + 1), 0, 0});
    trail->advance(1.0f);
    EXPECT_NEAR(trail->modifier->alpha, expected[u], 1e-6f) << "update " << u + 1;
    EXPECT_FLOAT_EQ(trail->modifier->width, u < 8 ? 0.75f * (u + 1) : 0.75f * 9) << "update " << u + 1;
    EXPECT_EQ(trail->running, u < 8) << "update " << u + 1;
  }
  EXPECT_TRUE(trail->mesh->hasFlags(eNode::kEnabled)) << "the last shape stays";
  trail->restart();
  EXPECT_FALSE(trail->mesh->hasFlags(eNode::kEnabled));
}

TEST_F(Trail, TheSecondUpdateStepsTheTailSixteenTowardTheHead) {
  const struct {
    float head;
    float tail;
  } cases[] = {{100, 16}, {10, 16} /* overshoots */, {0, 0} /* standing still: no direction */};
  for (const auto& c : cases) {
    moveTo({0, 0, 0});
    trail->start();
    trail->advance(1.0f);
    moveTo({0, c.head, 0});
    trail->advance(1.0f);
    EXPECT_FLOAT_EQ(trail->tailPos.y, c.tail) << c.head;
    EXPECT_FLOAT_EQ(trail->modifier->headPt.y, c.head);
  }
}

TEST_F(Trail, TheStreakIsTwiceAsWideAtTheHeadAndCollapsesWhenStill) {
  eEnemyBulletModyfier& m = *trail->modifier;
  m.tailPt = {0, 0, 0, 0};
  m.headPt = {0, 100, 0, 0};
  m.width = 3;
  m.alpha = 0.45f;
  eGeoSet* gs = trail->mesh->getGeoSet();
  m.evalState(gs);
  EXPECT_EQ(vertex(0), ePoint3(-3, 0, 0)) << "side1 = (d.y, -d.x, 0)";
  EXPECT_EQ(vertex(1), ePoint3(3, 0, 0));
  EXPECT_EQ(vertex(2), ePoint3(-6, 100, 0));
  EXPECT_EQ(vertex(3), ePoint3(6, 100, 0));
  EXPECT_EQ(vertex(7), ePoint3(0, 100, -6)) << "side2 = d x side1";
  EXPECT_EQ(gs->getColorArray()->data[5].r, 114);
  EXPECT_EQ(gs->getColorArray()->data[5].a, 255);
  m.headPt = m.tailPt = {5, 6, 7, 0};
  m.evalState(gs);
  for (int v = 0; v < 8; ++v) EXPECT_EQ(vertex(v), ePoint3(5, 6, 7)) << v;
}

TEST_F(Trail, StopHidesWithoutStoppingAndStartBeginsAfresh) {
  trail->start();
  trail->advance(1.0f);
  trail->sendv(trail, "stopTrial");
  EXPECT_FALSE(trail->mesh->hasFlags(eNode::kEnabled));
  EXPECT_TRUE(trail->running);
  trail->advance(1.0f);
  EXPECT_EQ(trail->age, 2.0f) << "ageing while hidden";
  moveTo({40, 0, 0});
  trail->sendv(trail, "startTrial");
  EXPECT_EQ(trail->age, 0.0f);
  EXPECT_EQ(trail->tailPos, ePoint3(40, 0, 0));
  EXPECT_EQ(trail->updates, 0);
}

}  // namespace
