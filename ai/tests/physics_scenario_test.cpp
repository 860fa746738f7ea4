// Bodies thrown onto the kit level's floor, wall and water, frame by frame on
// the virtual clock: where they end, what they told their scripts, and the
// same numbers on a second run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/physics/eSphereBasedPhysics.h"
#include "ai/physics/eThrowableObject.h"
#include "ai/tests/physicsKit.h"
#include "app/eMPGame.h"
#include "foundation/eRnd.h"
#include "game/levels/tests/levelKit.h"
#include "sdk/host/host.h"

using levelKit::at;
using physicsKit::Body;

namespace {

struct FlightLog {
  std::vector<ePoint3> positions, velocities;
  std::string events;
  bool operator==(const FlightLog&) const = default;
};

FlightLog fly() {
  host::setNow(0);
  eRnd::randomSeed = 18;
  theMPGame.detachAllPlayers();
  theMPGame.setupSPGame();
  levelKit::Level level;
  physicsKit::killWater(level.scene, {-2000, 0, 60});
  // A ball dropped on the floor with a slide; a rigid stone thrown at the
  // corner's wall (face x = 200); a ball dropped into deep water (z = 60).
  Body ball(level.scene, at(levelKit::kFlat, 0, 0, 150), [](heroKit::Gadgets& g) {
    g.declare("body", &eSphereBasedPhysics::_TypeInfo).set("radius", 16.0f);
  });
  Body stone(level.scene, at(levelKit::kCorner, 0, 0, 100), [](heroKit::Gadgets& g) {
    g.declare("body", &eThrowableObject::_TypeInfo).set("radius", 16.0f).set("baseThrowVector.x", 1.0f)
        .set("baseThrowVector.y", 0.0f).set("baseThrowVector.z", 0.2f).set("enableAutotargetingAtStart", false);
  });
  Body duck(level.scene, {-2000, 0, 200}, [](heroKit::Gadgets& g) {
    g.declare("body", &eSphereBasedPhysics::_TypeInfo).set("radius", 16.0f);
  });
  eSphereBasedPhysics* b = ball.gadget<eSphereBasedPhysics>();
  b->setForceVector({3, 0, 0});
  b->_active = true;
  stone.gadget<eThrowableObject>()->throwObject(12);
  duck.gadget<eSphereBasedPhysics>()->_active = true;

  FlightLog run;
  float time = 0;
  for (int f = 0; f < 240; ++f) {
    const auto before = host::now();
    host::advance(host::ticksPerField() * 2);
    const float step = static_cast<float>(host::now() - before) * 30.0f / static_cast<float>(host::kTicksPerSecond);
    time += step;
    level.scene->update(step, time);
    if (f % 40 != 39) continue;
    for (Body* body : {&ball, &stone, &duck}) {
      run.positions.push_back(body->position());
      run.velocities.push_back(body->gadget<eSphereBasedPhysics>()->_velocity);
    }
  }
  run.events = physicsKit::events();
  return run;
}

}  // namespace

TEST(PhysicsScenario, BodiesOnFloorWallAndWater) {
  const FlightLog run = fly();
  ASSERT_EQ(run.positions.size(), 18u);
  const ePoint3 ball = run.positions[15], stone = run.positions[16], duck = run.positions[17];
  // The ball has come to rest on the floor, a little along its slide.
  EXPECT_NEAR(ball.z, 16.0f, 0.5f);
  EXPECT_GT(ball.x, 0.0f);
  EXPECT_EQ(run.velocities[15], run.velocities[12]);
  // The stone stayed in front of the wall.
  EXPECT_LT(stone.x, levelKit::at(levelKit::kCorner, 200, 0).x - 15.0f);
  // The duck floats, settled.
  EXPECT_NEAR(duck.z, run.positions[14].z, 0.5f);
  // Its water level is where the sweep first touched the surface, less the
  // radius: at most one radius below the surface.
  EXPECT_GT(duck.z, 60.0f - 2 * 16.0f);
  EXPECT_LT(duck.z, 60.0f + 16.0f);
  EXPECT_NE(run.events.find("splash"), std::string::npos) << run.events;
  EXPECT_NE(run.events.find("finishedPhysic"), std::string::npos) << run.events;
  EXPECT_TRUE(fly() == run);  // the same on a second run, to the bit
}
