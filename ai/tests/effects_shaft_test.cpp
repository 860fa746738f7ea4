// The electric beam: its life (live, after-glow, idle), the 2000-unit hide,
// its bounds, the end marker's setters and the strip its modifier builds.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/effects/eOneShaft.h"
#include "engine/render/eMaterial.h"
#include "fx/effects/tests/effectKit.h"
#include "fx/particles/eParticleEmiter.h"

namespace {

struct Beam {
  effectKit::Stage stage;
  eRef<eGroup> group = new eGroup;
  eRef<eOneShaft> beam = new eOneShaft;
  eTransform* from = new eTransform;
  eTransform* to = new eTransform;
  explicit Beam(int count = 20) {
    stage.scene->attachChild(group, -1);
    for (eTransform* t : {from, to}) stage.scene->attachChild(t, -1);
    eRef<eMaterial> material = new eMaterial();
    eRef<ePointEmiter> emitter = new ePointEmiter;
    beam->create(material, emitter, count, group);
  }
  static void place(eTransform* t, const ePoint3& p) {
    const eSRP srp(eQuat(0, 0, 0, 1), p, 1.0f);
    t->setLocalSRP(srp);
    t->setWorldSRP(srp);
  }
  bool meshShown() const { return beam->shaftMesh->hasFlags(eNode::kVisible); }
  bool markerShown() const { return beam->endNode->hasFlags(eNode::kVisible | eNode::kUpdated); }
  const ePoint3& vertex(int i) { return beam->shaftMesh->getGeoSet()->getPointArray()->data[i]; }
};

TEST(OneShaft, CreateBuildsAHiddenStripAndAnEndMarkerInTheGroup) {
  Beam b(20);
  EXPECT_EQ(b.beam->shaftMesh->getName(), "Shaft");
  EXPECT_EQ(b.beam->shaftMesh->getParent(), b.group.get());
  EXPECT_EQ(b.beam->endNode->getParent(), b.group.get());
  EXPECT_EQ(b.beam->endEmiter->getParent(), b.beam->endNode.get());
  EXPECT_FALSE(b.meshShown());
  EXPECT_EQ(b.beam->shaftMesh->getGeoSet()->getNumVerts(), 80) << "two strips of 2N";
  EXPECT_EQ(b.beam->shaftMesh->getBoxBound().min, ePoint3(-65, -65, -65));
  EXPECT_EQ(b.beam->timeLeft, 0.0f);
  for (int i = 0; i < 5; ++i) b.beam->update(1.0f);
  EXPECT_FALSE(b.beam->isFree());
  b.beam->update(1.0f);
  EXPECT_TRUE(b.beam->isFree()) << "a fresh beam goes idle after six updates";
}

TEST(OneShaft, FewerThanTwoPointsAreRefusedAndTheBeamStaysInert) {
  for (int count : {1, 0, -3}) {
    Beam b(count);
    EXPECT_EQ(b.beam->shaftMesh.get(), nullptr) << count;
    EXPECT_EQ(b.group->numChildren(), 0);
    b.beam->setStartPoint(b.from);
    b.beam->setEndPoint({10, 0, 0});
    b.beam->setTimeOut(10);
    b.beam->update(1.0f);
    b.beam->restart();
    EXPECT_TRUE(b.beam->isFree());
  }
}

TEST(OneShaft, LivesTenUpdatesGlowsFiveAndGoesIdleAtTheSixteenth) {
  Beam b;
  Beam::place(b.to, {300, 0, 0});
  b.beam->setStartPoint(b.from);
  b.beam->setEndXForm(b.to);
  b.beam->setTimeOut(10);
  struct Step {
    int update;
    float timeLeft, alpha;
    bool mesh, marker;
  };
  const Step steps[] = {{1, 9, 0.91f, true, true},   {5, 5, 0.55f, true, true},   {10, 0, 0.1f, true, true},
                        {11, -1, 0.1f, false, true}, {15, -5, 0.1f, false, true}, {16, -1000, 0.1f, false, false}};
  int done = 0;
  for (const Step& s : steps) {
    while (done < s.update) b.beam->update(1.0f), ++done;
    EXPECT_FLOAT_EQ(b.beam->timeLeft, s.timeLeft) << "update " << s.update;
    EXPECT_NEAR(b.beam->modifier->alpha, s.alpha, 1e-6f) << "update " << s.update;
    EXPECT_EQ(b.meshShown(), s.mesh) << "update " << s.update;
    EXPECT_EQ(b.markerShown(), s.marker) << "update " << s.update;
  }
  b.beam->setTimeOut(4);
  b.beam->setStartPoint(nullptr);
  b.beam->update(1.0f);
  EXPECT_EQ(b.beam->timeLeft, 3.0f) << "no start: not live, its life still runs down";
  EXPECT_FALSE(b.meshShown());
}

TEST(OneShaft, ALongBeamIsHiddenButLives) {
  const struct {
    float length;
    bool shown;
  } cases[] = {{2000.5f, false}, {2000.0f, true}, {10.0f, true}};
  for (const auto& c : cases) {
    Beam b;
    Beam::place(b.from, {5, 7, 9});
    b.beam->setStartPoint(b.from);
    b.beam->setEndPoint({5 + c.length, 7, 9});
    b.beam->setTimeOut(10);
    b.beam->update(1.0f);
    EXPECT_EQ(b.meshShown(), c.shown) << c.length;
    EXPECT_EQ(b.beam->timeLeft, 9.0f);
    const ePoint4& e = b.beam->modifier->end;
    EXPECT_EQ(ePoint3(e.x, e.y, e.z), c.shown ? ePoint3(5 + c.length, 7, 9) : ePoint3(5, 7, 9)) << c.length;
  }
}

TEST(OneShaft, BoundsSpanBothEndsWithAMarginOf64) {
  Beam b;
  b.beam->calculateSphereBound({0, 0, 0}, {100, 0, 0});
  EXPECT_EQ(b.beam->shaftMesh->getBoxBound().min, ePoint3(-64, -64, -64));
  EXPECT_EQ(b.beam->shaftMesh->getBoxBound().max, ePoint3(164, 64, 64));
  const eSphere& s = b.beam->shaftMesh->getSphBound();
  EXPECT_EQ(s.centre, ePoint3(50, 0, 0));
  EXPECT_FLOAT_EQ(s.radius, std::sqrt(114.0f * 114 + 64 * 64 + 64 * 64));
}

TEST(OneShaft, EndSettersPlaceAndScaleTheMarker) {
  Beam b;
  b.beam->setParticleScl(0.7f);
  b.beam->setEndPoint({10, 20, 30});
  EXPECT_EQ(b.beam->endNode->getLocalSRP().scale, 0.1f) << "the end setter overwrites the scale";
  EXPECT_EQ(b.beam->endNode->getLocalSRP().position, ePoint3(10, 20, 30));
  EXPECT_EQ(b.beam->endNode->getParent(), b.group.get());
  EXPECT_TRUE(b.markerShown()) << "shown before setTimeOut";
  b.beam->setParticleScl(0.7f);
  EXPECT_EQ(b.beam->endNode->getLocalSRP().scale, 0.7f);
  b.beam->setEndXForm(b.to);
  EXPECT_EQ(b.beam->endNode->getParent(), b.to);
  EXPECT_EQ(b.beam->endNode->getLocalSRP().position, ePoint3(0, 0, 0));
  EXPECT_EQ(b.beam->endNode->getLocalSRP().scale, 0.4f);
  EXPECT_EQ(b.beam->endPoint, ePoint3(10, 20, 30)) << "kept";
  b.beam->restart();
  EXPECT_TRUE(b.beam->isFree());
  EXPECT_FALSE(b.beam->endNode->hasFlags(eNode::kUpdated));
}

TEST(OneShaft, TwoPointsMakeAStraightStripWidenedTowardTheStart) {
  Beam b(2);
  b.beam->setWidth(10);
  b.beam->modifier->start = {0, 0, 0, 1};
  b.beam->modifier->end = {0, 100, 0, 1};
  b.beam->modifier->alpha = 0.5f;
  eGeoSet* gs = b.beam->shaftMesh->getGeoSet();
  b.beam->modifier->evalBeam(gs, 37.0f);
  EXPECT_EQ(b.vertex(0), ePoint3(0, 100, 10)) << "sample 0 at the end, width x 1.0";
  EXPECT_EQ(b.vertex(1), ePoint3(0, 100, -10));
  EXPECT_EQ(b.vertex(2), ePoint3(0, 0, 17)) << "sample 1 at the start, width x 1.7";
  EXPECT_EQ(b.vertex(4), ePoint3(10, 100, 0));
  EXPECT_EQ(b.vertex(7), ePoint3(-17, 0, 0));
  for (int v = 0; v < 8; ++v) EXPECT_EQ(gs->getColorArray()->data[v].a, 127) << v;
}

TEST(OneShaft, TheJitterRunsOnTheChosenAxisAndSpeed) {
  Beam b(5);
  eShaftElectricityModyfier& m = *b.beam->modifier;
  m.start = {0, 0, 0, 1};
  m.end = {0, 200, 0, 1};
  m.timeOffset = 0;
  eGeoSet* gs = b.beam->shaftMesh->getGeoSet();
  // Sample 1 lies a quarter of the way from the end; its envelope is taken
  // at t = 0.5 (after the step): sin of 3.14 / 2 quantised to 1/65536 turn.
  const float time = 11.0f, r = m.amplitude, w = 30.0f * (0.3f + 0.7f * 0.5f);
  const float s = std::sin(static_cast<float>(static_cast<int>(1.57f * 10430.378f)) * 9.58738e-05f);
  m.evalBeam(gs, time);
  EXPECT_NEAR(b.vertex(2).z - w, r * s * m.perlinNoise(0.5f * (time + 2)) + 0.5f * r * s * s, 1e-3f);
  EXPECT_NEAR(b.vertex(2).y, 150 + r * s * m.perlinNoise(0.5f * (time + 734 + 2)), 1e-3f);
  EXPECT_EQ(b.vertex(2).x, 0.0f);
  b.beam->invertAxis(true);
  b.beam->setTimeScale(1.0f);
  m.evalBeam(gs, time);
  EXPECT_NEAR(b.vertex(10 + 2).x - w, r * s * m.perlinNoise(time + 2), 1e-3f) << "x carries it, twice as fast";
  EXPECT_NEAR(b.vertex(2).z - w, 0.5f * r * s * s, 1e-3f);
  EXPECT_EQ(b.vertex(0), ePoint3(0, 200, 30 * (0.3f + 0.7f * 0.25f))) << "the ends are pinned";
  EXPECT_FLOAT_EQ(b.vertex(9).z, -30 * 1.175f) << "sample 4 at the start: t = 1.25";
}

}  // namespace
