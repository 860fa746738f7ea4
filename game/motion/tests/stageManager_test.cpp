#include <gtest/gtest.h>

#include "foundation/tests/deathTest.h"
#include "game/motion/eStageManager.h"
#include "game/motion/tests/motionKit.h"

namespace {

// The hero runs the manager; three targets register with it.
struct StageManager : testing::Test {
  motionKit::Rig rig{[](heroKit::Gadgets& g) { g.declare("stages", &eStageManager::_TypeInfo); }};
  eStageManager* stages = rig.hero->gadget<eStageManager>();
  Actor* a = motionKit::actor(rig.scene, "a", nullptr);
  Actor* b = motionKit::actor(rig.scene, "b", nullptr);
  Actor* c = motionKit::actor(rig.scene, "c", nullptr);

  void enrol(Actor* target, float stage) {
    eRefMsg m(eString("registerTarget"), new eFloat(stage));
    EXPECT_EQ(target->send(stages, &m), 1);
  }
  void report(const char* what, Actor* target) {
    eRefMsg m(eString(what), target);
    EXPECT_EQ(stages->vhandler(&m), 1);
  }
};

TEST_F(StageManager, StagesWakeTheirTargetsInOrderEveryTime) {
  EXPECT_TRUE(stages->isFinished()) << "nothing started";
  enrol(b, 3.7f);
  enrol(a, 3);
  enrol(c, 1);
  ASSERT_EQ(stages->stages.length(), 4);
  EXPECT_TRUE(stages->stages[2]->isEmpty());
  rig.heard();
  stages->startStage(3);
  EXPECT_EQ(rig.heard(), "stageStarted stageStarted");
  stages->startStage(3);
  EXPECT_EQ(rig.heard("b"), "stageStarted") << "again";
  testing::internal::CaptureStdout();
  stages->startStage(2);
  stages->startStage(9);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rig.heard(), "");
  EXPECT_EQ(out,
            "E eStageManager::startStage: 2\nL eStageManager::startStage: 2\n"
            "E eStageManager::startStage: 9\nL eStageManager::startStage: 9\n");
  stages->restart();
  EXPECT_EQ(stages->stages.length(), 0);
}

TEST_F(StageManager, ActiveTargetsUntilEachIsKilled) {
  report("targetStarted", a);
  report("targetStarted", b);
  report("targetStarted", a);
  report("targetStarted", c);
  report("targetKilled", b);
  ASSERT_EQ(stages->active.length(), 3);
  EXPECT_EQ(stages->active[1], c) << "the last moves into the gap";
  report("targetKilled", a);
  report("targetKilled", c);
  EXPECT_FALSE(stages->isFinished()) << "a started twice";
  testing::internal::CaptureStdout();
  report("targetKilled", b);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("WARNING: eStageManager::targetKilled: actor '"),
            std::string::npos);
  report("targetKilled", a);
  EXPECT_TRUE(stages->isFinished());
}

using StageManagerDeathTest = StageManager;

TEST_F(StageManagerDeathTest, AStageBelowOneIsFatal) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        enrol(a, 0.9f);
      },
      testing::ExitedWithCode(1), "eStageManager::registerTarget:\n.*'_stageNumber'.\nActor: '.*a'.\nstage1b=0.");
}

}  // namespace
