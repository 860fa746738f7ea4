#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/eTransform.h"
#include "foundation/eGeom.h"
#include "game/motion/eMoveTo.h"
#include "game/motion/tests/motionKit.h"

namespace {

// The kit hero at the origin is the target: the aim point is 50 above it.
struct ScriptedMotion : testing::Test {
  motionKit::Rig rig{nullptr};

  Actor* flyer(const ePoint3& at, const std::function<void(heroKit::Gadgets&)>& props = {}) {
    Actor* a = motionKit::actor(
        rig.scene, "flyer",
        [&](heroKit::Gadgets& g) {
          g.declare("mover", &eMoveTo::_TypeInfo);
          if (props) props(g);
        },
        [&](Actor* f) { f->setPos(at); });
    rig.step();
    rig.heard();
    return a;
  }
  static eMoveTo* mover(Actor* a) { return static_cast<eMoveTo*>(a->findGadget(&eMoveTo::_TypeInfo)); }
  static void start(Actor* a) {
    eMsg m{eString("start")};
    EXPECT_EQ(mover(a)->vhandler(&m), 1);
  }
};

TEST_F(ScriptedMotion, MovesEndWithTargetReachedWithoutAFinalStep) {
  const struct {
    const char* name;
    ePoint3 at;
    float maxTime;
    int updates;  // until targetReached
  } cases[] = {
      {"already within notifyDistance", {10, 0, 50}, 50, 1},
      {"the step would pass the aim point", {60, 0, 50}, 50, 1},
      {"time out", {5000, 0, 50}, 3, 4},
      {"no time at all", {5000, 0, 50}, 0, 1},
  };
  for (const auto& c : cases) {
    Actor* a = flyer(c.at, [&](heroKit::Gadgets& g) { g.set("maxTime", c.maxTime); });
    start(a);
    std::string heard;
    int updates = 0;
    ePoint3 before;
    while (heard.empty() && updates < 10) {
      before = a->getLocalSRP().position;
      heard = rig.step(1.0f, "flyer");
      ++updates;
    }
    EXPECT_EQ(heard, "targetReached") << c.name;
    EXPECT_EQ(updates, c.updates) << c.name;
    EXPECT_EQ(a->getLocalSRP().position, before) << c.name << ": the last update does not move";
    EXPECT_FALSE(mover(a)->active) << c.name;
    a->detach();
  }
}

TEST_F(ScriptedMotion, FliesAndShrinksByTimeOrByDistance) {
  Actor* a = flyer({1000, 0, 50});
  start(a);
  rig.step();
  // v = 100 + (1/50)(0 - 100) = 98 toward the aim point; scale x (1 - 1/50).
  EXPECT_NEAR(a->getLocalSRP().position.x, 902.0f, 1e-3f);
  EXPECT_NEAR(a->getLocalSRP().scale, 0.98f, 1e-6f);
  rig.step();
  EXPECT_NEAR(a->getLocalSRP().scale, 0.98f * (1.0f - 2.0f / 50.0f), 1e-5f);
  // Forward (-Y) turns a tenth of the way toward -X each update.
  ePoint3 forward = a->getLocalSRP().rotation * ePoint3(0, -1, 0);
  EXPECT_LT(forward.x, 0.0f);

  const struct {
    float minDistScale, dist, weight;
  } weights[] = {{0, 10, 0}, {100, 150, 0}, {100, 50, 0.25f}, {-1, 500, 0.25f}, {-1, 0, 1}};
  eMoveTo* m = mover(a);
  m->useDistanceScale = true;
  m->initialDistance = 1000;
  for (const auto& w : weights) {
    m->minDistScale = w.minDistScale;
    EXPECT_FLOAT_EQ(m->shrinkWeight(w.dist), w.weight) << w.minDistScale << " at " << w.dist;
  }
}

TEST_F(ScriptedMotion, GoUpAndDownPeaksAtThirty) {
  Actor* a = motionKit::actor(rig.scene, "ball", [](heroKit::Gadgets& g) { g.declare("jump", &eGoUpAndDown::_TypeInfo); },
                              [](Actor* b) { b->setPos(ePoint3(5, 6, 10)); });
  rig.step();
  eMsg go{eString("startActivity")};
  static_cast<eGoUpAndDown*>(a->findGadget(&eGoUpAndDown::_TypeInfo))->vhandler(&go);
  float peak = 0, peakAt = 0;
  std::string heard;
  int t = 0;
  while (heard.empty() && t < 100) {
    heard = rig.step(1.0f, "ball");
    ++t;
    if (a->getLocalSRP().position.z > peak) peak = a->getLocalSRP().position.z, peakAt = float(t);
  }
  EXPECT_FLOAT_EQ(peak, 10.0f + 450.0f);
  EXPECT_EQ(peakAt, 30.0f);
  EXPECT_EQ(heard, "stopped");
  EXPECT_EQ(t, 41);
  EXPECT_EQ(a->getLocalSRP().position, ePoint3(5, 6, 10 + 400.0f)) << "the last position of t <= 40";
}

TEST_F(ScriptedMotion, WorldSRPFromTheLocalChain) {
  eRef<eTransform> base = new eTransform(eString("base"), nullptr);
  base->setLocalSRP(eSRP(buildQuat(0, 0, 1, ePI / 2), ePoint3(100, 0, 0), 2.0f));
  rig.scene->attachChild(base, -1);
  Actor* a = motionKit::actor(rig.scene, "rider", nullptr, [](Actor* r) { r->setPos(ePoint3(10, 0, 0)); }, base);
  eTransform* arm = new eTransform(eString("arm"), a);
  arm->setPos(ePoint3(0, 5, 0));
  // An actor is its own world frame...
  a->setFlags(eNode::kInheritTransform, false);
  EXPECT_EQ(computeWorldSRP(a).position, ePoint3(10, 0, 0));
  EXPECT_EQ(computeWorldSRP(arm).position, ePoint3(10, 5, 0));
  // ... unless it inherits its parent's transform.
  a->setFlags(eNode::kInheritTransform, true);
  const ePoint3 p = computeWorldSRP(arm).position, want = base->getLocalSRP() * ePoint3(10, 5, 0);
  EXPECT_NEAR(p.x, want.x, 1e-4f);
  EXPECT_NEAR(p.y, want.y, 1e-4f);
  EXPECT_FLOAT_EQ(computeWorldSRP(arm).scale, 2.0f);
}

}  // namespace
