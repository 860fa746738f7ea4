// The kit hero with its movement physics walked over the kit level by a
// scripted stick, frame by frame on the virtual clock. Each scenario runs
// twice and must repeat itself to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/eGeom.h"
#include "game/hero/eHistory.h"
#include "game/physics/eJumpPhysics.h"
#include "game/base/physicsMath.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "game/physics/eWalkingPhysics.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"

using namespace levelKit;

namespace {

struct Scenario {
  const char* input;
  ePoint3 start;
  int frames;
  const eTypeInfo* physics = nullptr;
  std::function<void(heroKit::Gadgets&)> tune = [](heroKit::Gadgets& g) { g.set("gravity", 2.0f); };
  // Before each frame f.
  std::function<void(Level&, heroKit::Walker&, int f)> each = {};
};

// The hero's local positions after each frame; the horizontal speed the
// history holds never exceeds the limit.
std::vector<ePoint3> play(const Scenario& r) {
  Level level;
  heroKit::Input input(r.input);
  heroKit::Walker hero(level.scene, r.start, r.physics, r.tune);
  std::vector<ePoint3> out;
  for (int f = 0; f < r.frames; ++f) {
    if (r.each) r.each(level, hero, f);
    hero.frame();
    const ePoint3& p = hero.actor->getLocalSRP().position;
    EXPECT_TRUE(isFinite(p)) << "frame " << f;
    EXPECT_LE(length2D(hero.gadget<eHistory>()->motionV), 17.0f + 1e-3f) << "frame " << f;
    out.push_back(p);
  }
  return out;
}

std::vector<ePoint3> playTwice(const Scenario& r) {
  const std::vector<ePoint3> first = play(r);
  EXPECT_EQ(play(r), first) << "the same on a second run";
  return first;
}

// In bay coordinates.
ePoint3 local(Bay b, const ePoint3& p) { return p - centre(b); }

constexpr const char* kUp = "frame 0 connect nunchuk stick 0 1\n";  // walks +x

TEST(PhysicsScenario, UpThe30DegreeRampAndStoppedByTheWallOnTop) {
  const std::vector<ePoint3> path = playTwice({kUp, at(kRamp30, -250, 0), 600});
  bool onRamp = false;
  for (const ePoint3& w : path) {
    const ePoint3 p = local(kRamp30, w);
    if (p.x > -120 && p.x < 0) {
      onRamp = true;
      EXPECT_NEAR(p.z, (p.x + 150) * std::tan(30 * ePI / 180), 1.5f) << p.x;
    }
  }
  EXPECT_TRUE(onRamp);
  const ePoint3 end = local(kRamp30, path.back());
  EXPECT_NEAR(end.x, 250 - 30, 0.5f);
  EXPECT_NEAR(end.z, 100, 0.5f);
}

TEST(PhysicsScenario, IntoThe40DegreeRampTheStepStaysHorizontalAndTheHeroOnTheGround) {
  // Up into the ramp (its foot at x = -150), then back down the bay.
  Scenario r{"frame 0 connect nunchuk stick 0 1\nframe 400 stick 0 -1\n", at(kRamp40, -250, 0), 421};
  float topSpeed = 0;
  r.each = [&](Level&, heroKit::Walker& hero, int f) {
    const eHistory* h = hero.gadget<eHistory>();
    EXPECT_NE(h->groundType, -1) << "airborne at frame " << f;
    topSpeed = std::max(topSpeed, std::fabs(h->motionV.z));
  };
  const std::vector<ePoint3> path = playTwice(r);
  EXPECT_LT(topSpeed, 1.0f);
  for (const ePoint3& p : path) EXPECT_NEAR(p.z, 0, 1e-3f);
  // Where the lower cone meets the slope it stops, and walks away again.
  const struct {
    int frame;
    float x;
  } table[] = {{150, -236.61f}, {205, -153.64f}, {300, -132.33f}, {399, -132.33f}, {410, -145.90f}, {420, -182.17f}};
  for (auto [frame, x] : table) {
    EXPECT_NEAR(local(kRamp40, path[frame]).x, x, 0.01f) << frame;
    EXPECT_NEAR(local(kRamp40, path[frame]).y, 0, 1e-3f) << frame;
  }
}

TEST(PhysicsScenario, StoppedByTheStepAndSteppingDownIt) {
  const std::vector<ePoint3> up = playTwice({kUp, at(kStep, -200, 0), 300});
  EXPECT_NEAR(local(kStep, up.back()).x, -30, 0.5f);
  EXPECT_NEAR(local(kStep, up.back()).z, 0, 1e-3f);
  const std::vector<ePoint3> down = playTwice({"frame 0 connect nunchuk stick 0 -1\n", at(kStep, 100, 0, 40), 300});
  EXPECT_LT(local(kStep, down.back()).x, -30.0f);
  EXPECT_NEAR(local(kStep, down.back()).z, 0, 1e-3f);
}

TEST(PhysicsScenario, IntoTheWallCornerAndSlidingOutAlongAWall) {
  // Up-left (+x +y) into the corner, then down-left (-x +y) along the wall y = 200.
  const std::vector<ePoint3> path = playTwice(
      {"frame 0 connect nunchuk stick -0.7071 0.7071\nframe 300 stick -0.7071 -0.7071\n", at(kCorner, 0, 0), 450});
  const ePoint3 corner = local(kCorner, path[299]);
  EXPECT_NEAR(corner.x, 170, 0.5f);
  EXPECT_NEAR(corner.y, 170, 0.5f);
  for (const ePoint3& w : path) {
    EXPECT_LE(local(kCorner, w).x, 170.01f);
    EXPECT_LE(local(kCorner, w).y, 170.01f);
  }
  const ePoint3 out = local(kCorner, path.back());
  EXPECT_NEAR(out.y, 170, 0.5f);
  EXPECT_LT(out.x, 100.0f);
}

TEST(PhysicsScenario, StoppedByTheLowCeiling) {
  const std::vector<ePoint3> path = playTwice({kUp, at(kCorridor, -250, 0), 300});
  const ePoint3 end = local(kCorridor, path.back());
  EXPECT_LT(end.x, -100.0f);
  EXPECT_GT(end.x, -160.0f);
  EXPECT_NEAR(end.z, 0, 1e-3f);
  EXPECT_NEAR(path[250].x, path.back().x, 1e-3f) << "it stays stopped";
}

TEST(PhysicsScenario, CarriedByTheMovingPlatform) {
  const std::vector<ePoint3> path = playTwice({"frame 0 connect nunchuk\n", at(kPlatform, 0, 0, 20), 60, nullptr,
                                               [](heroKit::Gadgets& g) { g.set("gravity", 2.0f); },
                                               [](Level& level, heroKit::Walker&, int f) {
                                                 level.movePlatform({2.0f * float(f), 0, 0});
                                               }});
  const ePoint3 end = local(kPlatform, path.back());
  EXPECT_NEAR(end.x, 2.0f * 59, 2.5f);
  EXPECT_NEAR(end.y, 0, 1e-3f);
  EXPECT_NEAR(end.z, 20, 1e-3f);
}

TEST(PhysicsScenario, JumpAndLand) {
  Scenario r{"frame 0 connect nunchuk\n", at(kFlat, 0, 0), 240, &eJumpPhysics::_TypeInfo};
  r.tune = [](heroKit::Gadgets& g) { g.set("gravity", 4.0f); };
  r.each = [](Level&, heroKit::Walker& hero, int f) {
    if (f != 2) return;
    // The take-off: upwards and off the ground, more than the ground's
    // 15 of reach in the first field.
    hero.gadget<eHistory>()->motionV.z = 40;
    hero.gadget<eHistory>()->groundType = -1;
  };
  const std::vector<ePoint3> path = playTwice(r);
  float top = 0;
  for (const ePoint3& p : path) top = std::max(top, p.z);
  EXPECT_GT(top, 120.0f);  // below 40^2 / (2 x 4) for the drag
  EXPECT_LT(top, 200.0f);
  EXPECT_NEAR(path.back().z, 0, 1e-3f);
  EXPECT_NEAR(local(kFlat, path.back()).x, 0, 1e-3f);
}

// A state that declares a movement physics of its own moves the hero while
// it is active: the root's walking sits those frames out and takes over
// again once the hero is back in the root.
TEST(PhysicsScenario, AStatesOwnPhysicsOutranksTheRootsWhileItIsActive) {
  Level level;
  heroKit::Input input(kUp);
  heroKit::Walker hero(level.scene, at(kFlat, -200, 0), nullptr, [](heroKit::Gadgets& g) {
    g.set("gravity", 2.0f).set("easeMaxTime", 0.0f);
    g.inState("Air").declare("air", &eJumpPhysics::_TypeInfo).set("gravity", 2.0f);
  });
  level.scene->getCollisionMgr().setupEntries();
  auto* walk = hero.physics<eWalkingPhysics>();
  auto* air = hero.gadget<eJumpPhysics>();
  State* root = hero.actor->script.get();
  const struct {
    State* state;
    bool walks;  // which physics runs the frames
  } phases[] = {{root, true}, {root->getChild(eString("Air")), false}, {root, true}};
  for (const auto& p : phases) {
    SCOPED_TRACE(*p.state->name);
    ShiftInfo2 to{static_cast<u16>(p.state->index), 0, 0.0f, 0, 0, 0};
    State::shift(hero.actor->innermostState(), to, hero.actor);
    hero.frame();
    const ePoint3 from = hero.actor->getLocalSRP().position;
    const ePoint3 walkFrom = walk->startSRP.position, airFrom = air->startSRP.position;
    for (int f = 0; f < 10; ++f) hero.frame();
    EXPECT_GT(hero.actor->getLocalSRP().position.x - from.x, 10.0f) << "the stick moves it either way";
    EXPECT_EQ(walk->isOutranked(), !p.walks);
    EXPECT_EQ(walk->startSRP.position != walkFrom, p.walks);
    EXPECT_EQ(air->startSRP.position != airFrom, !p.walks);
  }
}

TEST(PhysicsScenario, OffTheLedgeIntoAFall) {
  const std::vector<ePoint3> path = playTwice({kUp, at(kLedge, -100, 0, 200), 240});
  bool fell = false;
  for (size_t f = 1; f < path.size(); ++f)
    if (path[f].z < 200 && path[f].z > 0) fell = true;
  EXPECT_TRUE(fell);
  EXPECT_GT(local(kLedge, path.back()).x, 0.0f);
  EXPECT_NEAR(path.back().z, 0, 1e-3f);
}

TEST(PhysicsScenario, AFiveStepPushAndAZeroStepStayOnTheNearSideOfAThinWall) {
  Level level;
  // Inside the hero's broadphase box (80 either side).
  eTransform* wall = collider(level.scene, at(kFlat, 60, 0), {-10, -300, -10}, {10, 300, 300});
  mesh(wall, box({0, -200, 0}, {2, 200, 200}), surface(ePhysicProp::NORMAL));
  heroKit::Input input(kUp);
  heroKit::Walker hero(level.scene, at(kFlat, 0, 0), nullptr, [](heroKit::Gadgets& g) { g.set("gravity", 2.0f); });
  level.scene->getCollisionMgr().setupEntries();
  hero.frame();
  auto* walk = hero.physics<eWalkingPhysics>();
  walk->startSRP.position = walk->newSRP.position = at(kFlat, 0, 0);
  walk->padMove = ePoint3(150, 0, 0);  // five substeps of the shape's radius
  walk->collisionResponse();
  EXPECT_TRUE(isFinite(walk->newSRP.position));
  EXPECT_LE(local(kFlat, walk->newSRP.position).x, 30.01f);
  // Walking into it with frames of no time in between.
  for (int f = 0; f < 200; ++f) {
    hero.frame();
    if (f % 10 == 0) level.scene->update(0, hero.time);
    EXPECT_TRUE(isFinite(hero.actor->getLocalSRP().position));
    EXPECT_LE(local(kFlat, hero.actor->getLocalSRP().position).x, 30.01f) << f;
  }
  EXPECT_NEAR(local(kFlat, hero.actor->getLocalSRP().position).x, 30, 0.5f);
}

}  // namespace
