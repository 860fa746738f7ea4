// Trail marks: the strip's size and its collapsed tail, the emission window,
// the age and edge fades, and a missing bone.
#include <gtest/gtest.h>

#include "foundation/tests/deathTest.h"
#include "fx/effects/eMarks.h"
#include "fx/effects/tests/effectKit.h"
#include "fx/look/tests/lookKit.h"

namespace {

struct Marks : testing::Test {
  void SetUp() override {
    disc.writeImage("fx/trail.ebt", 255, 200, 120);
    bone->setName("sword");
    stage.actor->attachChild(bone, -1);
    marks->bone1Name = "sword";
    marks->textureName = "fx\\trail.tga";
  }
  void TearDown() override {
    if (marks->actor) marks->end(stage.actor, nullptr);
  }
  void begin() { marks->begin(stage.actor, nullptr); }
  // The bone moved to (x, 0, 0) and one post-update of step 1 at time `now`.
  void step(float x, float now) {
    bone->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(x, 0, 0), 1.0f));
    marks->record(1.0f, now);
  }
  eGeoSet* geo() { return marks->mesh->getGeoSet(); }
  u8 alpha(int v) { return geo()->getColorArray()->data[v].a; }
  const ePoint3& at(int v) { return geo()->getPointArray()->data[v]; }

  lookKit::Disc disc;
  effectKit::Stage stage;
  eRef<eTransform> bone = new eTransform;
  eRef<eMarks> marks = new eMarks;
};

TEST_F(Marks, AFullTrailFillsEightPerRecordPairAndCollapsesTheRest) {
  begin();
  ASSERT_EQ(geo()->getNumVerts(), 160);
  EXPECT_EQ(geo()->getStripArray()->data[0], 160) << "one strip over every vertex";
  EXPECT_EQ(marks->mesh->getParent()->getName(), "$markGroup");
  marks.get()->sendv(marks.get(), "reset");
  for (int f = 0; f < 25; ++f) step(10.0f * f, f);
  ASSERT_EQ(marks->modifier->segments.length(), 20) << "a full list records nothing more";
  marks->blendOffset = marks->modifier->blendOffset = 1000;
  marks->modifier->evalAt(geo(), 25, 1);
  EXPECT_EQ(at(152), ePoint3(190, 0, 0)) << "the newest record's pair ends the trail (vertex 8·19)";
  EXPECT_EQ(at(153), ePoint3(190, -100, 0));
  for (int v = 154; v < 160; ++v) {
    EXPECT_EQ(alpha(v), 0) << v;
    EXPECT_EQ(at(v), at(v % 2 ? 153 : 152)) << v;
  }
  EXPECT_EQ(alpha(0), 0) << "the oldest end fades in";
  EXPECT_EQ(alpha(2), 63);
  EXPECT_EQ(alpha(40), 255);
}

TEST_F(Marks, OneRecordShowsNothingAndNoRecordHidesTheMesh) {
  begin();
  marks->modifier->evalAt(geo(), 0, 1);
  EXPECT_FALSE(marks->mesh->hasFlags(eNode::kVisible));
  marks.get()->sendv(marks.get(), "reset");
  step(0, 0);
  EXPECT_TRUE(marks->mesh->hasFlags(eNode::kVisible));
  marks->modifier->evalAt(geo(), 0, 1);
  for (int v = 0; v < 160; ++v) ASSERT_EQ(alpha(v), 0) << v;
}

TEST_F(Marks, TheWindowRecordsFromFrameZeroToThirty) {
  marks->numSegments = 40;
  begin();
  for (int f = 0; f < 5; ++f) step(0, f);
  EXPECT_EQ(marks->modifier->segments.length(), 0) << "idle until reset";
  marks.get()->sendv(marks.get(), "reset");
  for (int f = 0; f < 40; ++f) step(0, f);
  EXPECT_EQ(marks->modifier->segments.length(), 31);
  EXPECT_EQ(marks->modifier->segments[30].stamp, 30.0f);
  marks->isActive = false;
  marks.get()->sendv(marks.get(), "reset");
  step(0, 50);
  EXPECT_EQ(marks->modifier->segments.length(), 0) << "not active: nothing recorded";
}

TEST_F(Marks, PointsFadeWithAgeAndTheTailFadesAfterStop) {
  begin();
  marks.get()->sendv(marks.get(), "reset");
  for (int f = 0; f < 3; ++f) step(10.0f * f, f);
  struct Case {
    const char* name;
    float blendOffset, blendTime, now;
    u8 newest;
  } cases[] = {
      {"younger than blendOffset", 3, 4, 4.5f, 255},
      {"halfway through blendTime", 3, 4, 7, 127},
      {"older than both", 3, 4, 9.01f, 0},
      {"blendTime 0 just past blendOffset", 3, 0, 5.01f, 0},
      {"blendTime 0 before blendOffset", 3, 0, 4.9f, 255},
  };
  for (const Case& c : cases) {
    marks->modifier->blendOffset = c.blendOffset;
    marks->modifier->blendTime = c.blendTime;
    marks->modifier->evalAt(geo(), c.now, 1);
    EXPECT_EQ(alpha(16), c.newest) << c.name << ": the newest point, still emitting";
  }
  marks->modifier->blendOffset = 1000;
  marks.get()->sendv(marks.get(), "stop");
  marks->modifier->evalAt(geo(), 3, 1);
  const u8 tail[] = {191, 127, 63, 0, 0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(alpha(8 + 2 * k), tail[k]) << "sub-step " << k;
  marks->animateTexCoord = marks->modifier->animateTexCoord = true;
  marks->modifier->evalAt(geo(), 3, 1);
  EXPECT_EQ(alpha(16), 255) << "animated coordinates: no tail fade";
  EXPECT_EQ(geo()->getTexCoordArray(0)->data[16].x, 0.0f) << "they run from the newest point";
}

TEST_F(Marks, AMissingBoneStops) {
  marks->bone1Name = "axe";
  EXPECT_DEATH(
      {
        consoleToStderr();
        begin();
      },
      "Cannot find bone 'axe'");
}

}  // namespace
