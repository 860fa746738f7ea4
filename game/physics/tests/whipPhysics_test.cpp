// The whip on a kit hero with a left hand ("+IK_leftArm") under whip points
// ("+whipPoint..." navigation points): choosing the point, the rope's
// springs, the stick's pumping and the pendulum's first frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/platform/eInputManager.h"
#include "foundation/tests/deathTest.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/collision/eHShape.h"
#include "game/base/physicsMath.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "game/physics/eWhipPhysics.h"
#include "script/runtime/Actor.h"
#include "sdk/host/host.h"

using namespace levelKit;

namespace whipKit {

// A kit level with one whip point and a walking kit hero with a left arm
// (150 up, 20 to its left) whose physics is the whip, on scripted input.
struct Rig {
  Rig(const char* script, const ePoint3& at, const ePoint3& whipPoint, bool withArm = true) : input(script) {
    point = new eNaviPoint("+whipPoint01", level.scene);
    point->setPos(whipPoint);
    const eSRP root(eCtorIDENTITY);
    point->update(nullptr, 0, 0, &root, false);
    new eNaviPoint("notAWhipPoint", level.scene);

    scriptKit::ScriptBuilder b("KitWhip");
    heroKit::Gadgets g(b);
    g.declare("history", &eHistory::_TypeInfo).set("putOnTracePointEnabled", false);
    g.declare("pad", &ePadGadget::_TypeInfo);
    g.declare("physics", &eWhipPhysics::_TypeInfo);
    actor = new Actor;
    actor->setName("$hero");
    actor->scriptName = b.script->sourceName;
    actor->setScript(b.script);
    level.scene->attachChild(actor, -1);
    actor->setPos(at);
    actor->setWorldSRP(actor->getLocalSRP());
    new eALBox(actor, eBox3(at - heroKit::kBoxHalf, at + heroKit::kBoxHalf));
    eHShape* shape = new eHShape;
    heroKit::editShape(shape);
    shape->attachTo(actor, -1);
    if (withArm) {
      arm = new eTransform("+IK_leftArm01", actor);
      arm->setPos({20, 0, 150});
    }
    actor->begin();
    level.scene->getCollisionMgr().setupEntries();
    actor->launch();
  }
  eWhipPhysics* whip() { return static_cast<eWhipPhysics*>(actor->findGadget(&eWhipPhysics::_TypeInfo)); }
  // One field of the virtual clock: the input, then the scene.
  void frame() {
    const std::uint64_t before = host::now();
    host::advance(host::ticksPerField());
    const float step = static_cast<float>(host::now() - before) * 30.0f / static_cast<float>(host::kTicksPerSecond);
    time += step;
    eInputManager::update();
    level.scene->update(step, time);
  }

  Level level;
  heroKit::Input input;
  eNaviPoint* point = nullptr;
  eRef<Actor> actor;
  eTransform* arm = nullptr;
  float time = 0.0f;
};

}  // namespace whipKit

namespace {

bool finite(const eWhipPhysics& w) {
  for (int i = 0; i < eWhipPhysics::kPoints; ++i)
    if (!isFinite(w.chainPos[i]) || !isFinite(w.chainVel[i])) return false;
  return std::isfinite(w._relFi) && std::isfinite(w._relTeta) && isFinite(w.omega) && isFinite(w.omegaAcc);
}

TEST(WhipPhysics, NoPointInReachMeansNoWhipAndNoMotion) {
  // 500 ahead of the hero (facing -y) is (0, -500): the point is 501 away
  // from that probe.
  whipKit::Rig rig("frame 0 connect nunchuk\n", {0, 0, 0}, {0, -1001, 300});
  rig.frame();
  eWhipPhysics* w = rig.whip();
  w->startWhip();
  EXPECT_TRUE(w->noWhip());
  EXPECT_EQ(w->_naviPt, nullptr);
  const ePoint3 before = rig.actor->getLocalSRP().position;
  rig.frame();
  EXPECT_EQ(rig.actor->getLocalSRP().position, before);

  whipKit::Rig near("frame 0 connect nunchuk\n", {0, 0, 0}, {0, -999, 300});
  near.frame();
  near.whip()->startWhip();
  EXPECT_FALSE(near.whip()->noWhip());
  EXPECT_EQ(near.whip()->_naviPt, near.point);
}

TEST(WhipPhysics, TheFirstFrameHangsStraightDownInTheRopeFrame) {
  whipKit::Rig rig("frame 0 connect nunchuk\n", {0, 0, 0}, {0, -300, 400});
  rig.frame();
  eWhipPhysics* w = rig.whip();
  w->startWhip();
  ASSERT_FALSE(w->noWhip());
  const float sF = std::sin(w->_relFi);
  const ePoint3 r(sF * std::cos(w->_relTeta), sF * std::sin(w->_relTeta), std::cos(w->_relFi));
  const ePoint3 down = w->ropeRot * r;
  EXPECT_NEAR(down.x, 0, 1e-4f);
  EXPECT_NEAR(down.y, 0, 1e-4f);
  EXPECT_NEAR(down.z, -1, 1e-4f);
  // The chain starts on the line from the whip point to the hand.
  const ePoint3 hand = rig.arm->getWorldSRP().position;
  EXPECT_NEAR(w->ropeLength, (hand - rig.point->getWorldSRP().position).length(), 1e-3f);
  EXPECT_TRUE(finite(*w));
}

// A rope laid along x from the whip point, every link `link` long, at rest.
void layRope(eWhipPhysics* w, const ePoint3& W, float link) {
  for (int i = 0; i < eWhipPhysics::kPoints; ++i) {
    w->chainPos[i] = W + ePoint3(link * static_cast<float>(i), 0, 0);
    w->chainVel[i] = ePoint3(0, 0, 0);
  }
  w->prevHandVel = ePoint3(0, 0, 0);
}

TEST(WhipPhysics, ShortRopesPullNothingAndCoincidentPointsStayFinite) {
  whipKit::Rig rig("frame 0 connect nunchuk\n", {0, 0, 0}, {0, -300, 400});
  rig.frame();
  eWhipPhysics* w = rig.whip();
  w->startWhip();
  const ePoint3 W = rig.point->getWorldSRP().position;
  const float dt = eBasePhysics::sceneStep();
  ASSERT_GT(dt, 0.0f);
  // Links of 1: every spring (up to third neighbours, 3) is slack; only the
  // hand end's gravity acts.
  layRope(w, W, 1.0f);
  w->computeSpringPos(false);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(w->chainPos[i], W + ePoint3(float(i), 0, 0)) << i;
  EXPECT_EQ(w->chainVel[10], ePoint3(0, 0, -5 * dt));
  // Links of 10: neighbours are slack, second neighbours (20) pull.
  layRope(w, W, 10.0f);
  w->computeSpringPos(false);
  EXPECT_EQ(w->chainVel[1].y, 0.0f);
  EXPECT_GT(w->chainVel[1].x, 0.0f) << "point 1 pulled on by point 3";
  // The arm at the whip point: a rope of length 0.
  layRope(w, W, 0.0f);
  w->computeSpringPos(false);
  EXPECT_TRUE(finite(*w));
  EXPECT_EQ(w->omega, ePoint3(0, 0, 0));
}

TEST(WhipPhysics, AfterFiftyFramesTheStickOnlyWorksAgainstTheHand) {
  // Up on the stick pushes +x (no camera).
  whipKit::Rig rig("frame 0 connect nunchuk stick 0 1\n", {0, 0, 0}, {500, 0, 400});
  for (int f = 0; f < 3; ++f) rig.frame();
  eWhipPhysics* w = rig.whip();
  w->startWhip();
  ASSERT_FALSE(w->noWhip());
  const ePoint3 W = rig.point->getWorldSRP().position;
  const float dt = eBasePhysics::sceneStep();
  // The hand end accelerating along +x, then along -x; the rope of length 0
  // pulls nothing.
  const struct {
    float swing, handV;
    bool pushed;
  } cases[] = {{10, 1, true}, {10, -1, true}, {60, 1, false}, {60, -1, true}};
  for (const auto& c : cases) {
    layRope(w, W, 0.0f);
    w->chainVel[10] = ePoint3(c.handV, 0, 0);
    w->swingTime = c.swing;
    w->computeSpringPos(false);
    const float unpushed = c.handV - 0.01f * c.handV * dt;
    if (c.pushed)
      EXPECT_GT(w->chainVel[10].x, unpushed + 2.0f * dt) << c.swing << " " << c.handV;
    else
      EXPECT_FLOAT_EQ(w->chainVel[10].x, unpushed) << c.swing << " " << c.handV;
  }
}

TEST(WhipPhysics, BeginNeedsTheLeftArm) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        whipKit::Rig rig("frame 0 connect nunchuk\n", {0, 0, 0}, {0, -300, 400}, false);
      },
      testing::ExitedWithCode(1), "\\+IK_leftArm not found\\.");
}

// ---- Swinging ----

// Cracks the whip at a point 800 up, then swings 300 frames pumping with the
// stick (up: +x, towards the point).
std::vector<ePoint3> swing() {
  whipKit::Rig rig("frame 0 connect nunchuk stick 0 1\n", {0, 0, 0}, {300, 0, 800});
  rig.frame();
  rig.whip()->startWhip();
  EXPECT_FALSE(rig.whip()->noWhip());
  std::vector<ePoint3> path;
  for (int f = 0; f < 300; ++f) {
    rig.frame();
    const ePoint3 p = rig.actor->getLocalSRP().position;
    EXPECT_TRUE(isFinite(p) && finite(*rig.whip())) << f;
    path.push_back(p);
  }
  return path;
}

TEST(WhipPhysics, SwingThreeHundredFrames) {
  const std::vector<ePoint3> path = swing();
  EXPECT_EQ(swing(), path) << "the same on a second run";
  const ePoint3 W(300, 0, 800);
  for (size_t f = 0; f < path.size(); ++f)
    EXPECT_LT((path[f] - W).length(), 1200.0f) << "on the rope, frame " << f;
  const struct {
    int frame;
    ePoint3 at;
  } table[] = {
      {0, {26.346f, -44.411f, 0}},
      {5, {66.906f, -162.708f, 16.878f}},
      {10, {119.032f, -268.821f, 72.378f}},
      {50, {761.630f, -415.947f, 699.235f}},
      {100, {615.731f, 445.853f, 571.333f}},
      {150, {183.425f, -137.070f, 159.897f}},
      {200, {784.243f, -234.360f, 685.590f}},
      {250, {524.091f, 347.432f, 459.700f}},
      {299, {289.237f, -156.581f, 258.527f}},
  };
  for (const auto& t : table)
    EXPECT_NEAR((path[static_cast<size_t>(t.frame)] - t.at).length(), 0.0f, 1e-2f) << t.frame;
}

}  // namespace
