// A walker up the 30 degree ramp and a double walker off the step of the kit
// level, on the virtual clock's frames: where they stand, their times and
// their events, frame by frame, and the same on a second run.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/splines/tests/walkKit.h"

namespace {

using levelKit::at;

constexpr int kFrames = 45;
constexpr float kSpeed = 12;

struct Row {
  ePoint3 walker, doubleWalker;
  float walkerTime, doubleTime;
  bool doubleOnFloor;
  int walkerEnds, doubleEnds;
  bool operator==(const Row&) const = default;
};

std::vector<Row> run() {
  levelKit::Level level;
  auto walker = [](heroKit::Gadgets& g) {
    g.declare("walk", &eSplineWalk::_TypeInfo).set("useDummy", false).set("isLooped", false);
  };
  auto doubleWalker = [](heroKit::Gadgets& g) {
    g.declare("walk", &eDoubleSplineWalk::_TypeInfo).set("useDummy", false).set("isLooped", false);
  };
  // Up the ramp (it rises from x = -150 to the plateau at 100) to before the wall.
  walkKit::Beat ramp(level.scene.get(), {at(levelKit::kRamp30, -200, 0), at(levelKit::kRamp30, 220, 0)}, walker);
  // From the step's top (40 high from x = 0 on) down to the floor.
  walkKit::Beat step(level.scene.get(), {at(levelKit::kStep, 244, 0, 40), at(levelKit::kStep, -206, 0, 40)},
                     doubleWalker, [](Actor* a) { (new eTransform("+kon", a))->setPos({0, -120, 0}); });
  ramp.walker()->setSpeed(kSpeed);
  step.walker()->setSpeed(kSpeed);
  std::vector<Row> rows;
  float time = 0;
  for (int f = 0; f < kFrames; ++f) {
    time += 1;
    level.scene->update(1.0f, time);
    rows.push_back({ramp.actor()->getLocalSRP().position, step.actor()->getLocalSRP().position,
                    ramp.walker()->time, step.walker()->time, step.walker()->isOnTheFloor,
                    ramp.recorder.count("reachedEnd"), step.recorder.count("reachedEnd")});
  }
  return rows;
}

// The ramp's floor height at x (world).
float rampFloor(float x) {
  const float rise = (x - levelKit::at(levelKit::kRamp30, -150, 0).x) * std::tan(0.5235988f);
  return std::clamp(rise, 0.0f, 100.0f);
}

TEST(WalkScenario, RampAndStepFrameByFrameAndTheSameTwice) {
  const std::vector<Row> rows = run();
  ASSERT_EQ(rows.size(), static_cast<size_t>(kFrames));
  // The walker keeps to the ramp's floor all the way; the walk is 420 long.
  for (int f = 0; f < kFrames; ++f) {
    const Row& r = rows[f];
    EXPECT_NEAR(r.walker.z, rampFloor(r.walker.x), 0.02f) << f;
    EXPECT_NEAR(r.walker.y, 0.0f, 1e-3f) << f;
  }
  // Chords of 11.925 a frame (within the integration's 0.1 of 12); past an
  // open end the time stays 1 and the actor at the last step's point.
  const struct {
    int frame;  // 1-based
    float walkerX, walkerTime;
    int walkerEnds;
    float doubleX, doubleZ;
    bool doubleOnFloor;
    int doubleEnds;
  } table[] = {
      {1, 411.925f, 0.02839f, 0, 2032.075f, 40, true, 0},
      {20, 638.5f, 0.56786f, 0, 1805.5f, 40, true, 0},
      {21, 650.425f, 0.59625f, 0, 1793.575f, 40, false, 0},  // over the edge: the fall starts
      {22, 662.35f, 0.62464f, 0, 1781.65f, 0, true, 0},      // 100 in the second frame: on the floor
      {36, 829.3f, 1, 1, 1614.7f, 0, true, 0},               // the walker's end: every update from here
      {37, 831.925f, 1, 2, 1602.775f, 0, true, 0},
      {38, 831.925f, 1, 3, 1590.85f, 0, true, 1},
      {kFrames, 831.925f, 1, 10, 1582.075f, 0, true, 8},
  };
  for (const auto& t : table) {
    const Row& r = rows[t.frame - 1];
    EXPECT_NEAR(r.walker.x, t.walkerX, 0.002f) << t.frame;
    EXPECT_NEAR(r.walkerTime, t.walkerTime, 1e-5f) << t.frame;
    EXPECT_EQ(r.walkerEnds, t.walkerEnds) << t.frame;
    EXPECT_NEAR(r.doubleWalker.x, t.doubleX, 0.002f) << t.frame;
    EXPECT_FLOAT_EQ(r.doubleWalker.z, t.doubleZ) << t.frame;
    EXPECT_EQ(r.doubleOnFloor, t.doubleOnFloor) << t.frame;
    EXPECT_EQ(r.doubleEnds, t.doubleEnds) << t.frame;
  }
  EXPECT_TRUE(run() == rows);
}

}  // namespace
