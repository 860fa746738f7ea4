// Object motion blur: the ghosts' alphas and places, the first update, the
// scale, masterAlpha, a master parked in its pool, the restored hierarchy and
// the refused step counts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/tests/deathTest.h"
#include "fx/effects/eOMB.h"
#include "fx/effects/tests/effectKit.h"
#include "fx/look/tests/lookKit.h"
#include "game/projectiles/eEggsFactory.h"

namespace {

struct OMB : testing::Test {
  OMB() {
    body->setName("body");
    body->setMaterial(new eMaterial);
    stage.actor->attachChild(body, -1);
    tail->setName("tail");
    stage.actor->attachChild(tail, -1);
  }
  ~OMB() override {
    if (blur->actor) blur->end(stage.actor, nullptr);
  }
  void begin(int steps) {
    blur->numSteps = steps;
    blur->begin(stage.actor, nullptr);
  }
  // The actor moved to (x, 0, 0) and one post-update.
  void frame(float x) {
    const eSRP at(eQuat(0, 0, 0, 1), ePoint3(x, 0, 0), 1.0f);
    stage.actor->setLocalSRP(at);
    stage.actor->setWorldSRP(at);
    blur->original()->setWorldSRP(at);
    blur->postUpdate();
  }
  eTransform* copy(int k) { return static_cast<eTransform*>(blur->copy(k)); }
  int shown() {
    int n = 0;
    for (int k = 1; k < blur->numSteps; ++k) n += copy(k)->hasFlags(eNode::kVisible);
    return n;
  }

  effectKit::Stage stage;
  eRef<eTriMesh> body = new eTriMesh;
  eRef<eGroup> tail = new eGroup;
  eRef<eOMB> blur = new eOMB;
};

TEST_F(OMB, AFullHistoryShowsNineGhostsOldestFaintest) {
  begin(10);
  EXPECT_EQ(lookKit::childNames(stage.actor),
            "#original #copy#1 #copy#2 #copy#3 #copy#4 #copy#5 #copy#6 #copy#7 "
            "#copy#8 #copy#9");
  EXPECT_EQ(lookKit::childNames(blur->original()), "body tail");
  auto* ghostBody = static_cast<eTriMesh*>(copy(1)->getIthChild(0));
  EXPECT_EQ(ghostBody->getMaterial()->getTranspMode(), eMaterial::TM_BLEND) << "the copies blend";
  EXPECT_EQ(body->getMaterial()->getTranspMode(), eMaterial::TM_OPAQUE) << "the original keeps its own";
  frame(0);
  EXPECT_EQ(shown(), 0) << "the first update records and shows nothing";
  frame(10);
  EXPECT_EQ(shown(), 1);
  for (int f = 2; f < 12; ++f) frame(10.0f * f);
  ASSERT_EQ(blur->filled, 9);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_NEAR(copy(k)->getAlpha(), 0.1f * k, 1e-6f) << "copy " << k;
    EXPECT_NEAR(copy(k)->getLocalSRP().position.x, 10.0f * (k + 1) - 110.0f, 1e-3f) << "k updates back, copy " << k;
  }
  EXPECT_EQ(blur->original()->getAlpha(), 1.0f);
}

TEST_F(OMB, TwoStepsShowThePreviousUpdateAtHalfAlpha) {
  begin(2);
  frame(0);
  frame(50);
  frame(80);
  EXPECT_EQ(shown(), 1);
  EXPECT_FLOAT_EQ(copy(1)->getAlpha(), 0.5f);
  EXPECT_FLOAT_EQ(copy(1)->getLocalSRP().position.x, -30.0f) << "where it was, seen from where it is";
}

TEST_F(OMB, UseScaleShrinksTheOldestGhostByTheFourthRootOfItsWeight) {
  blur->useScale = true;
  begin(10);
  for (int f = 0; f < 12; ++f) frame(0);
  EXPECT_NEAR(copy(1)->getLocalSRP().scale, 0.5623f, 1e-4f);
  EXPECT_NEAR(copy(9)->getLocalSRP().scale, std::pow(0.9f, 0.25f), 1e-5f);
}

TEST_F(OMB, ZeroMasterAlphaOrAHiddenActorEmptiesTheTrail) {
  begin(5);
  for (int f = 0; f < 6; ++f) frame(f);
  ASSERT_EQ(shown(), 4);
  blur->masterAlpha.set(0.0f);
  frame(7);
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(blur->filled, 0);
  EXPECT_EQ(blur->original()->getAlpha(), 0.0f);
  blur->masterAlpha.set(0.6f);
  frame(8);
  frame(9);
  EXPECT_EQ(shown(), 1) << "a new trail";
  EXPECT_FLOAT_EQ(copy(1)->getAlpha(), 0.3f);
  stage.actor->setFlags(eNode::kVisible, false);
  frame(10);
  EXPECT_EQ(shown(), 0);
  stage.actor->setFlags(eNode::kVisible, true);
  frame(11);
  frame(12);
  blur.get()->sendv(blur.get(), "clear");
  EXPECT_EQ(shown(), 0);
}

// A projectile's trail stops while its pool keeps it and starts anew when a
// thrower takes it again; in slave mode the enclosing actor is the master.
TEST_F(OMB, AMasterParkedInItsPoolEmptiesTheTrail) {
  struct Case {
    const char* what;
    bool slaveMode;
    bool parkOuter;  // else the blurred actor itself
    bool stops;
  } cases[] = {
      {"the own actor parked", false, false, true},
      {"slave mode: the enclosing actor parked", true, true, true},
      {"slave mode: only the blurred actor parked", true, false, false},
      {"an enclosing actor is no master without slave mode", false, true, false},
  };
  for (const Case& c : cases) {
    eRef<Actor> outer = new Actor;
    stage.scene->attachChild(outer, -1);
    stage.actor->attachTo(outer, -1);
    stage.actor->setOwnerTag(-1);
    blur = new eOMB;
    blur->slaveMode = c.slaveMode;
    begin(4);
    for (int f = 0; f < 4; ++f) frame(f);
    ASSERT_EQ(shown(), 3) << c.what;
    Actor* parked = c.parkOuter ? outer.get() : stage.actor;
    parked->setOwnerTag(eEggsFactory::kHeldByNone);
    frame(4);
    EXPECT_EQ(shown(), c.stops ? 0 : 3) << c.what;
    EXPECT_EQ(blur->filled, c.stops ? 0 : 3) << c.what;
    parked->setOwnerTag(0);  // a thrower's slot: handed out again
    frame(5);
    frame(6);
    EXPECT_EQ(shown(), c.stops ? 1 : 3) << c.what << ": a new trail";
    blur->end(stage.actor, nullptr);
    stage.actor->attachTo(stage.scene, -1);
    outer->detach();
  }
}

TEST_F(OMB, EndRestoresTheHierarchy) {
  struct Case {
    const char* name;
    const char* rootNode;
  } cases[] = {
      {"the whole actor", ""},
      {"a named group", "ta"},
      {"a geometry wrapped in a dummy", "bod"},
  };
  for (const Case& c : cases) {
    blur = new eOMB;
    blur->rootNode = c.rootNode;
    begin(4);
    if (std::string(c.rootNode) == "bod") {
      EXPECT_EQ(lookKit::childNames(stage.actor), "#omb_dummy_root tail") << c.name;
    }
    frame(1);
    frame(2);
    blur->end(stage.actor, nullptr);
    EXPECT_EQ(lookKit::childNames(stage.actor), "body tail") << c.name;
    EXPECT_EQ(stage.actor->getIthChild(0), body.get()) << c.name;
    EXPECT_EQ(tail->numChildren(), 0) << c.name;
  }
}

TEST_F(OMB, OneStepOrLessIsOffAndMoreThanTwentyStops) {
  for (int steps : {1, 0, -3}) {
    eRef<eOMB> off = new eOMB;
    off->numSteps = steps;
    off->begin(stage.actor, nullptr);
    EXPECT_EQ(off->group, nullptr) << steps;
    EXPECT_EQ(lookKit::childNames(stage.actor), "body tail") << steps;
    off->postUpdate();
    off->restart();
    off->end(stage.actor, nullptr);
  }
  eRef<eOMB> bad = new eOMB;
  bad->numSteps = 21;
  EXPECT_DEATH(
      {
        consoleToStderr();
        bad->begin(stage.actor, nullptr);
      },
      "_numSteps out of range \\[1\\.\\.20\\]");
  eRef<eOMB> missing = new eOMB;
  missing->rootNode = "wing";
  EXPECT_DEATH(
      {
        consoleToStderr();
        missing->begin(stage.actor, nullptr);
      },
      "wing not found.");
}

}  // namespace
