#include <gtest/gtest.h>

#include "engine/scene/geometry/eMorpherMod.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "foundation/eRnd.h"

using geoKit::array;
using geoKit::values;

namespace {

class TestCtrl : public eMultiBlockIndexCtrl {
 public:
  bool update(int& a, int& b, float& f) override {
    if (!playing) return false;
    a = ia, b = ib, f = factor;
    return true;
  }
  bool playing = true;
  int ia = 0, ib = 1;
  float factor = 0;
};

// The frame the blink cycle sees; no scene while `scene` is false.
struct Frame {
  bool scene = true;
  eMorpherMod::Clock clock{0, 1, 0};
};
Frame theFrame;

// Three targets of one vertex: target t at (t, 10 t, 0) with normal (0, 0, t).
struct Morph : testing::Test {
  eRef<eMorpherMod> mod = new eMorpherMod;
  eRef<eGeoSet> gs = geoKit::geoSet({{-1, -1, -1}});
  bool (*installed)(eMorpherMod::Clock&) = eMorpherMod::_ReadClock;
  void SetUp() override {
    theFrame = Frame{};
    eMorpherMod::_ReadClock = [](eMorpherMod::Clock& c) {
      c = theFrame.clock;
      return theFrame.scene;
    };
    for (int t = 0; t < 3; ++t) mod->targets.add(target(float(t)));
  }
  void TearDown() override { eMorpherMod::_ReadClock = installed; }
  static eMorpherTarget* target(float t) {
    return new eMorpherTarget(array<e3fXArray>(std::vector<ePoint3>{{t, 10 * t, 0}}),
                              array<e3fXArray>(std::vector<ePoint3>{{0, 0, t}}));
  }
  ePoint3 pos() const { return gs->getPointArray()->data[0]; }
  ePoint3 nrm() const { return gs->getNormalArray()->data[0]; }
  // One drawn frame: scene time and frame number advance by one.
  void frame() {
    theFrame.clock.outerTime += 1;
    theFrame.clock.frame += 1;
    mod->evalState(gs);
  }
};

TEST_F(Morph, ControllerBlendsTwoTargetsByWeight) {
  auto* ctrl = new TestCtrl;
  mod->controller = ctrl;
  struct Case {
    int a, b;
    float f;
    ePoint3 pos;
    float nz;
  };
  const Case cases[] = {{0, 1, 0.25f, {0.25f, 2.5f, 0}, 0.25f}, {1, 2, 0.5f, {1.5f, 15, 0}, 1.5f},
                        {2, 0, 1.0f, {0, 0, 0}, 0}, {2, 1, 0.0f, {2, 20, 0}, 2}};
  mod->clock = 7;
  for (const Case& c : cases) {
    ctrl->ia = c.a, ctrl->ib = c.b, ctrl->factor = c.f;
    mod->evalState(gs);
    EXPECT_EQ(pos(), c.pos);
    EXPECT_EQ(nrm().z, c.nz);
  }
  EXPECT_EQ(mod->clock, 0);  // a playing controller holds the blink clock at 0
}

TEST_F(Morph, BlinkCycle) {
  // Waiting: target 0 until the clock passes the blink start (60).
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(mod->clock, 60);
  EXPECT_EQ(pos(), ePoint3(0, 0, 0));
  // Half-way through the blink the eye is shut: target 1.
  mod->clock = 61.5f;
  frame();
  EXPECT_NEAR(pos().x, 1.0f, 1e-6f);
  EXPECT_NEAR(nrm().z, 1.0f, 1e-6f);
  // Past start + 5 the blink ends: factor 0 and the next start 30 to 60 away,
  // drawn from the shared random seed.
  eRnd::randomSeed = 18;
  mod->clock = 65.5f;
  frame();
  EXPECT_EQ(pos(), ePoint3(0, 0, 0));
  EXPECT_EQ(mod->clock, 0);
  const u32 seed = 18u * 214013u + 2531011u;
  EXPECT_EQ(eRnd::randomSeed, seed);
  EXPECT_FLOAT_EQ(mod->blinkStart, 30.0f + 30.0f * float(seed / 4294967296.0));
  EXPECT_GE(mod->blinkStart, 30);
  EXPECT_LT(mod->blinkStart, 60);
}

TEST_F(Morph, ClockAdvancesOncePerDrawnFrameWhileSceneTimeMoves) {
  frame();
  mod->evalState(gs);  // same frame again
  EXPECT_EQ(mod->clock, 1);
  theFrame.clock.frame += 1;  // a new frame of a paused scene
  mod->evalState(gs);
  EXPECT_EQ(mod->clock, 1);
  theFrame.clock.delta = 0.5f;
  frame();
  EXPECT_EQ(mod->clock, 1.5f);
}

TEST_F(Morph, NothingWithoutSceneOrFittingTargets) {
  theFrame.scene = false;
  frame();
  EXPECT_EQ(pos(), ePoint3(-1, -1, -1));
  theFrame.scene = true;
  // A controller naming a target that does not exist, and targets of another
  // vertex count: both refused, the buffers stay.
  auto* ctrl = new TestCtrl;
  ctrl->ib = 3;
  mod->controller = ctrl;
  frame();
  EXPECT_EQ(pos(), ePoint3(-1, -1, -1));
  ctrl->ib = 1;
  mod->targets[1]->positions = array<e3fXArray>(std::vector<ePoint3>{{1, 1, 1}, {2, 2, 2}});
  frame();
  EXPECT_EQ(pos(), ePoint3(-1, -1, -1));
}

TEST_F(Morph, TargetsCompareWithinOneMillionth) {
  eRef<eMorpherTarget> a = target(1), b = target(1);
  EXPECT_TRUE(a->equals(b.get()));
  b->positions->data[0].y += 1e-6f / 2;
  EXPECT_TRUE(a->equals(b.get()));
  b->positions->data[0].y = 10 + 2e-6f;
  EXPECT_FALSE(a->equals(b.get()));
  eRef<eMorpherMod> other = new eMorpherMod;
  EXPECT_FALSE(a->equals(other.get()));
}

TEST_F(Morph, CopySharesTargetsAndStartsTheCycleAfresh) {
  mod->controller = new TestCtrl;
  mod->clock = 12;
  mod->blinkStart = 40;
  const int live = eMorpherMod::_InstanceCount;
  eCloner c;
  eRef<eMorpherMod> copy = c.clone(mod.get());
  EXPECT_EQ(eMorpherMod::_InstanceCount, live + 1);
  EXPECT_EQ(copy->targets[2].get(), mod->targets[2].get());
  EXPECT_EQ(copy->controller.get(), nullptr);
  EXPECT_EQ(copy->clock, 0);
  EXPECT_EQ(copy->blinkStart, 60);
}

TEST_F(Morph, DeindexExpandsEveryTarget) {
  eRef<eGeoArray<u16>> idx = array<eGeoArray<u16>>(std::vector<u16>{0, 0});
  mod->deindex(idx);
  EXPECT_EQ(values<ePoint3>(mod->targets[2]->positions), (std::vector<ePoint3>{{2, 20, 0}, {2, 20, 0}}));
  EXPECT_EQ(mod->targets[1]->normals->count, 2);
}

TEST_F(Morph, RecordRoundTrips) {
  mod->controller = new TestCtrl;
  mod->lastFrame = 5;
  eRef<eObject> o = loadFromMemory(saveToMemory(mod.get()));
  auto* back = dynamic_cast<eMorpherMod*>(o.get());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->targets.length(), 3);
  for (int t = 0; t < 3; ++t) EXPECT_TRUE(back->targets[t]->equals(mod->targets[t].get()));
  EXPECT_TRUE(back->controller);
  EXPECT_EQ(back->lastFrame, -1);
  EXPECT_EQ(back->lastTime, -1.0f);
  // Without a controller the record ends in tag 1.
  mod->controller = nullptr;
  const std::vector<u8> bytes = saveToMemory(mod.get());
  EXPECT_EQ(std::vector<u8>(bytes.end() - 4, bytes.end()), (std::vector<u8>{1, 0, 0, 0}));
  o = loadFromMemory(bytes);
  EXPECT_FALSE(dynamic_cast<eMorpherMod*>(o.get())->controller);
}

}  // namespace
