// The energy thrower: how many items a message throws, the two spreads, the
// order of the random draws, and the items' sphere bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ai/physics/eEnergyThrower.h"
#include "ai/physics/eSphereBasedPhysics.h"
#include "ai/tests/physicsKit.h"
#include "foundation/eGeom.h"
#include "foundation/eRnd.h"
#include "foundation/tests/deathTest.h"
#include "game/levels/tests/levelKit.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/projectiles/eMultiTargetThrower.h"

using levelKit::at;
using physicsKit::Body;

namespace {

// An owner with a thrower whose pool holds `items` energy items (each with
// the probe "log" and a sphere body "body", or only the probe).
struct Burst {
  explicit Burst(int items, bool withBody = true)
      : owner(level.scene, at(levelKit::kFlat, 0, 0, 10), {}, "owner") {
    pool = new eEggsFactory;
    pool->maxEggs = items;
    for (int i = 0; i < items; ++i) {
      auto item = std::make_unique<Body>(level.scene, at(levelKit::kFlat, 100, 0, 200), [=](heroKit::Gadgets& g) {
        if (withBody) g.declare("body", &eSphereBasedPhysics::_TypeInfo);
      }, "item");
      pool->eggs.add(item->actor);
      pool->freeFlags.add(1);
      bodies.push_back(std::move(item));
    }
    thrower = new eMultiTargetThrower;
    thrower->actor = owner.actor.get();
    thrower->pool = pool.get();
    thrower->autoTargetSearching = false;
    energy = new eEnergyThrower;
    energy->thrower = thrower.get();
    energy->begin(owner.actor.get(), nullptr);
    physicsKit::events();
  }
  eSphereBasedPhysics* body(int i) { return bodies[i]->gadget<eSphereBasedPhysics>(); }

  levelKit::Level level;
  Body owner;
  std::vector<std::unique_ptr<Body>> bodies;
  eRef<eEggsFactory> pool;
  eRef<eMultiTargetThrower> thrower;
  eRef<eEnergyThrower> energy;
};

}  // namespace

TEST(EnergyThrower, ThrowsTheWholeCountOfFreeItems) {
  struct Case {
    float count;
    int items, thrown;
  } cases[] = {{3.9f, 5, 3}, {10, 4, 4}, {0, 3, 0}, {-2, 3, 0}};
  for (const Case& c : cases) {
    Burst burst(c.items);
    EXPECT_EQ(burst.energy->physicsIndex, 1);
    EXPECT_EQ(burst.energy->throwEnergy(c.count), 1);
    EXPECT_EQ(burst.pool->getNumFreeSlots(), c.items - c.thrown) << c.count;
    const std::string heard = physicsKit::events();
    int activated = 0;
    for (size_t at = heard.find("activate"); at != std::string::npos; at = heard.find("activate", at + 1)) ++activated;
    EXPECT_EQ(activated, c.thrown) << c.count;
  }
}

TEST(EnergyThrower, TheCircularSpread) {
  {
    Burst one(1);
    one.energy->throwEnergy(1);
    eSphereBasedPhysics* b = one.body(0);
    EXPECT_EQ(b->_velocity, ePoint3(9, 9, 18));  // (6, 6, 12) x 1.5
    EXPECT_EQ(b->gravityFactor, 2.5f);
    EXPECT_EQ(b->dumpFactor, 0.55f);
    EXPECT_EQ(b->rotationAttenuation, 5.0f);
    EXPECT_EQ(one.bodies[0]->position(), one.owner.position() + ePoint3(0, 0, 48));
    EXPECT_FALSE(one.bodies[0]->actor->hasFlags(ePivot::kSRPInheritance));
  }
  Burst four(4);
  eRnd::randomSeed = 99;
  const float base = 90.0f * eRnd::ranf();
  eRnd::randomSeed = 99;
  four.energy->throwEnergy(4);
  for (int i = 0; i < 4; ++i) {
    const float theta = (base + 90.0f * static_cast<float>(i)) * 0.017453292f;
    const ePoint3 want(9.0f * std::sin(theta), 9.0f * std::cos(theta), 18.0f);
    EXPECT_NEAR((four.body(i)->_velocity - want).length(), 0.0f, 1e-4f) << i;
    EXPECT_NEAR(length2D(four.body(i)->_velocity), 9.0f, 1e-4f) << i;
  }
}

TEST(EnergyThrower, CarriersDropTheirItemsCloseByWithTwoDrawsEach) {
  Burst burst(3);
  burst.energy->powerUpThrower = true;
  eRnd::randomSeed = 5;
  eRnd::ranf();  // the base angle comes first
  std::vector<ePoint3> want;
  for (int i = 0; i < 3; ++i) {
    const float a1 = 360.0f * eRnd::ranf() * 0.017453292f, a2 = 360.0f * eRnd::ranf() * 0.017453292f;
    want.emplace_back(std::sin(a1), std::cos(a2), 6.0f);
  }
  const u32 after = eRnd::randomSeed;
  eRnd::randomSeed = 5;
  burst.energy->throwEnergy(3);
  EXPECT_EQ(eRnd::randomSeed, after);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(burst.body(i)->_velocity, want[i]) << i;
    EXPECT_EQ(burst.body(i)->gravityFactor, 2.0f) << i;
  }
}

TEST(EnergyThrowerDeathTest, AnItemWithoutASphereBodyStops) {
  EXPECT_DEATH(
      {
        consoleToStderr();
        Burst burst(2, false);
      },
      "no eSphereBasedPhysics");
  // A pool empty at begin is checked at the throw.
  EXPECT_DEATH(
      {
        consoleToStderr();
        Burst burst(0);
        auto item = std::make_unique<Body>(burst.level.scene, at(levelKit::kFlat, 100, 0, 200), nullptr, "item");
        burst.pool->eggs.add(item->actor);
        burst.pool->freeFlags.add(1);
        burst.pool->maxEggs = 1;
        burst.energy->throwEnergy(1);
      },
      "no eSphereBasedPhysics");
}
