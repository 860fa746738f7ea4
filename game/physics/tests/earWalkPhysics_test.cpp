// Hanging from the kit level's EARWALK ceiling: the stepped motion, the slide
// along the ceiling's diagonal edge, a wall pushing back and the camera pin.
#include <gtest/gtest.h>

#include "engine/scene/collision/ePhysicProp.h"
#include "game/camera/eCameraTarget.h"
#include "game/physics/eEarWalkPhysics.h"
#include "game/hero/eHistory.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"

using namespace levelKit;

namespace {

// The kit ceiling's underside is at z = 180: with hangHeight 110 the hero
// hangs at z = 70. Its diagonal edge runs from (200, 0) to (0, 200).
struct Rig {
  explicit Rig(const ePoint3& at, bool wall = false)
      : walled(wall ? addWall(level) : nullptr),
        input("frame 0 connect nunchuk\n"),
        hero(level.scene, at, &eEarWalkPhysics::_TypeInfo,
             [](heroKit::Gadgets& g) { g.declare("camera", &eCameraTarget::_TypeInfo); }) {}

  // A plain wall x 60..100 under the ceiling.
  static eTransform* addWall(Level& level) {
    eTransform* t = collider(level.scene, centre(kEarwalk), {-300, -300, -100}, {300, 300, 400});
    mesh(t, box({60, -100, 0}, {100, 100, 150}), surface(ePhysicProp::NORMAL));
    return t;
  }
  eEarWalkPhysics* physics() { return hero.physics<eEarWalkPhysics>(); }
  // The response to a wanted motion from p (bay coordinates), as the frame
  // runs it; the result in bay coordinates.
  ePoint3 respond(const ePoint3& p, const ePoint3& move) {
    eEarWalkPhysics* ph = physics();
    ph->startSRP.position = ph->newSRP.position = at(kEarwalk, p.x, p.y, p.z);
    ph->padMove = move;
    ph->collisionResponse();
    return ph->newSRP.position - centre(kEarwalk);
  }

  Level level;
  eTransform* walled;
  heroKit::Input input;
  heroKit::Walker hero;
};

TEST(EarWalkPhysics, MotionInStepsOfAtMostFiveHangingUnderTheCeiling) {
  Rig rig(at(kEarwalk, 0, 0, 70));
  const struct {
    float length;
    int steps;
  } cases[] = {{0, 1}, {12, 3}, {80, 10}, {200, 10}};
  for (const auto& c : cases) {
    const int before = zEzadoVE_iterateColliders;
    const ePoint3 p = rig.respond({-100, 0, 70}, {c.length, 0, 0});
    EXPECT_EQ(zEzadoVE_iterateColliders - before, c.steps) << c.length;
    EXPECT_NEAR(p.x, -100 + c.length, 1e-3f) << c.length;
    EXPECT_NEAR(p.z, 70, 1e-3f) << "hangHeight under the ceiling";
  }
  EXPECT_NEAR(rig.physics()->ceilAnchor.z, 180, 1e-3f);
}

TEST(EarWalkPhysics, OffTheDiagonalEdgeSlidesAlongItStraightOutStops) {
  Rig rig(at(kEarwalk, 0, 0, 70));
  // Along +x: the part along the edge (+x, -y) carries the hero on.
  const ePoint3 slid = rig.respond({95, 95, 70}, {30, 0, 0});
  EXPECT_LE(slid.x + slid.y, 200.01f) << "still under the ceiling";
  EXPECT_GT(slid.x, 105.0f);
  EXPECT_LT(slid.y, 95.0f);
  EXPECT_NEAR(slid.z, 70, 1e-3f);
  // Straight out across the edge: nothing runs along it.
  const ePoint3 out = rig.respond({95, 95, 70}, {20, 20, 0});
  EXPECT_NEAR(out.x, out.y, 1e-3f);
  EXPECT_LE(out.x + out.y, 200.01f);
  EXPECT_GE(out.x + out.y, 190.0f);
  const ePoint3 anchor = rig.physics()->ceilAnchor - centre(kEarwalk);
  EXPECT_NEAR((out - (anchor - ePoint3(0, 0, 110))).length(), 0.0f, 1e-3f) << "under the last anchor";
}

TEST(EarWalkPhysics, AWallPushingBackEndsTheFrameAtTheLastAnchor) {
  Rig rig(at(kEarwalk, 0, 0, 70), true);
  // Steps of 8 from x = 0: the shape (radius 30) meets the wall x = 60 on
  // the fourth step; the third left the anchor at x = 24.
  const ePoint3 p = rig.respond({0, 0, 70}, {80, 0, 0});
  EXPECT_NEAR(p.x, 24, 1e-3f);
  EXPECT_NEAR(p.z, 70, 1e-3f);
  // Sideways along the wall nothing pushes back.
  const ePoint3 q = rig.respond({25, 0, 70}, {0, 40, 0});
  EXPECT_NEAR(q.y, 40, 1e-3f);
}

TEST(EarWalkPhysics, TheCameraIsPinnedWhileInsideAndReleasedOnLeaving) {
  // No ceiling here at all: the pin follows the hero all the same.
  Rig rig(at(kFlat, 0, 0));
  eCameraTarget* camera = rig.hero.gadget<eCameraTarget>();
  eEarWalkPhysics* ph = rig.physics();
  EXPECT_TRUE(ph->inside);
  ph->startSRP.position = ph->newSRP.position = at(kFlat, 0, 0);
  ph->padMove = ePoint3(0, 0, 0);
  ph->collisionResponse();
  EXPECT_TRUE(camera->isFixedPivotPt);
  ph->leave(ph->ownState);
  EXPECT_FALSE(camera->isFixedPivotPt);
  EXPECT_FALSE(ph->inside);
  // Entering a sub-state keeps the own state running; a restart forgets it
  // (the camera's own cut frees the pivot).
  ph->enter(ph->ownState);
  eRef<State> sub = new State;
  ph->enter(sub);
  EXPECT_TRUE(ph->inside);
  ph->collisionResponse();
  EXPECT_TRUE(camera->isFixedPivotPt);
  ph->restart();
  EXPECT_FALSE(ph->inside);
}

}  // namespace
