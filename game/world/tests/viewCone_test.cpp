#include <gtest/gtest.h>

#include "foundation/eAxisAngle.h"
#include "game/world/viewCone.h"
#include "script/runtime/Actor.h"

namespace {

// A viewer at the origin facing minus Y (turned by `turn` units about Z) and
// another actor at `at`.
struct Pair {
  eRef<Actor> viewer = new Actor;
  eRef<Actor> other = new Actor;
  Pair(const ePoint3& at, int turn = 0) {
    viewer->setWorldSRP(eSRP(eQuat(eAxisAngle(ePoint3(0, 0, 1), turn, true)), ePoint3(0, 0, 0), 1.0f));
    other->setWorldSRP(eSRP(eQuat::identityQuat, at, 1.0f));
  }
};

TEST(ViewCone, YawFoldedElevationOnlyWhenAsked) {
  const struct {
    const char* name;
    ePoint3 at;
    int turn;
    float maxYaw, maxPitch;
    bool inside;
    float yaw;
  } cases[] = {
      {"straight ahead", {0, -100, 0}, 0, 30, 200, true, 0},
      {"30 degrees off passes at 30", {57.735027f, -100, 0}, 0, 30, -1, true, 30},
      {"beyond the yaw", {100, -100, 0}, 0, 30, -1, false, 45},
      {"behind: folded to 180", {0, 100, 0}, 0, 360, -1, true, 180},
      {"turned three quarters: ahead is +x", {100, 0, 0}, 49152, 10, -1, true, 0},
      {"steep above, pitch on", {0, -100, 300}, 0, 30, 45, false, 0},
      {"steep above, pitch off", {0, -100, 300}, 0, 30, 0, true, 0},
      {"level within the pitch", {0, -100, 50}, 0, 30, 45, true, 0},
  };
  for (const auto& c : cases) {
    Pair p(c.at, c.turn);
    float yaw = -1;
    EXPECT_EQ(checkIfActorInCone(p.viewer, p.other, c.maxYaw, &yaw, c.maxPitch), c.inside) << c.name;
    EXPECT_NEAR(yaw, c.yaw, 0.01f) << c.name;  // written whatever the answer
    EXPECT_EQ(checkIfActorInCone(p.viewer, p.other, c.maxYaw, nullptr, c.maxPitch), c.inside) << c.name;
  }
}

}  // namespace
