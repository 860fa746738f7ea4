// eFloatObject: landing strength, damped sink and rise, tilt and the riders.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/world/eFloatObject.h"
#include "ai/world/tests/worldKit.h"
#include "engine/anim/eAnimate.h"

namespace {

using worldKit::place;
using worldKit::scripted;

// A raft resting at the origin of a pool transform placed at `poolAt` (or
// of no transform), and a hero in the same transform.
struct Raft {
  eRef<Script> raftScript = worldKit::scriptOf("Raft");
  eRef<Script> heroScript = worldKit::scriptOf("Hero");
  eRef<eTransform> pool;
  eRef<Actor> raft, hero;
  ePoint3 poolAt;
  eRef<eFloatObject> g = new eFloatObject;
  eAnimate anim;  // a step of one frame

  explicit Raft(float totalTime = 100.0f, float objectLength = 150.0f, const ePoint3* in = nullptr)
      : pool(in ? new eTransform(eString("pool"), nullptr) : nullptr),
        raft(scripted("raft", raftScript, pool.get())),
        hero(scripted("hero", heroScript, pool.get())),
        poolAt(in ? *in : ePoint3(0, 0, 0)) {
    if (pool) place(pool, poolAt);
    hero->begin();
    placeInPool(raft, {0, 0, 0});
    g->totalTime = totalTime;
    g->objectLength = objectLength;
    g->begin(raft, nullptr);
    g->enter(nullptr);
  }
  ~Raft() { hero->end(); }
  // At p in the pool's frame.
  void placeInPool(eTransform* t, const ePoint3& p) {
    t->setLocalSRP(eSRP(eQuat::identityQuat, p, 1.0f));
    t->setWorldSRP(eSRP(eQuat::identityQuat, poolAt + p, 1.0f));
  }
  void land(float speed) { hero->sendf(raft, "derid_stepped_onto", speed); }
  void leave() { hero->sendf(raft, "derid_stepped_out", 0.0f); }
  void run(int updates) {
    for (int i = 0; i < updates; ++i) g->update(&anim);
  }
  float z() const { return raft->getLocalSRP().position.z; }
  // The tilt of the raft in degrees.
  float tilt() const { return 2.0f * std::acos(std::min(1.0f, std::fabs(raft->getLocalSRP().rotation.w))) * 57.29578f; }
};

TEST(FloatObject, LandingStrength) {
  const struct {
    float speed, previous, impact;
  } cases[] = {{15, 0, 0.81f}, {-15, 0, 0.81f}, {50, 0, 1.0f}, {100, 0, 1.0f}, {120, 0, 1.5f},
               {10, 1.5f, 0.5f}, {40, 1.5f, 1.0f}, {10, 1.0f, 0.7433333f}};
  for (const auto& c : cases)
    EXPECT_NEAR(eFloatObject::impactOf(c.speed, c.previous), c.impact, 1e-5f) << c.speed << " after " << c.previous;
}

TEST(FloatObject, SinksRisesAndRefusesASoftLandingAfterAHardOne) {
  Raft r;
  worldKit::Journal j;
  r.run(5);
  EXPECT_EQ(r.z(), 0.0f) << "an idle platform does not bob";
  r.land(15);
  EXPECT_EQ(j.text(), "raft:derid_stepped_onto raft:fallDown raft:startFloat ");
  r.run(150);
  EXPECT_NEAR(r.z(), -14.58f, 0.2f) << "bob included";
  EXPECT_TRUE(r.g->sunk);
  r.leave();
  r.run(1);
  EXPECT_TRUE(r.g->rising) << "after a completed sink the rise starts at once";
  EXPECT_NEAR(r.g->motionDuration, 100.0f / 3.0f, 1e-4f);
  r.run(34);
  EXPECT_FALSE(r.g->rising);
  EXPECT_NEAR(r.z(), 0.0f, 1e-3f);

  r.land(120);
  r.run(1);
  EXPECT_EQ(r.g->impact, 1.5f);
  EXPECT_EQ(r.g->motionDuration, 90.0f);
  r.run(150);
  EXPECT_NEAR(r.z(), -27.0f, 0.2f);
  r.leave();
  r.run(40);
  r.land(10);
  r.run(1);
  EXPECT_EQ(r.g->impact, 0.5f);
  EXPECT_FALSE(r.g->sinking);
}

TEST(FloatObject, SteppingOffDuringTheSinkWaitsTheInertiaTime) {
  Raft r;
  r.land(50);
  r.run(5);
  r.leave();
  r.run(9);
  EXPECT_TRUE(r.g->sinking);
  r.run(1);
  EXPECT_TRUE(r.g->rising);
}

TEST(FloatObject, RidersTiltItTowardThem) {
  const struct {
    const char* name;
    ePoint3 rider;
    float objectLength, degrees;
  } cases[] = {
      {"at objectLength: 10 degrees", {150, 0, 0}, 150, 10},
      {"at the centre: none", {0, 0, 0}, 150, 0},
      {"objectLength 0 tilts nothing", {150, 0, 0}, 0, 0},
  };
  // Alone in the scene, and with the rider in the raft's pool far from the
  // world's origin: where the rider stands on the raft is what counts.
  const ePoint3 farPool(-240, -330, 47);
  for (const ePoint3* in : {static_cast<const ePoint3*>(nullptr), &farPool})
    for (const auto& c : cases) {
      SCOPED_TRACE(in ? "in a pool" : "alone");
      Raft r(100, c.objectLength, in);
      r.placeInPool(r.hero, c.rider);
      r.land(50);
      r.run(300);
      EXPECT_NEAR(r.tilt(), c.degrees, 0.05f) << c.name;
      EXPECT_TRUE(std::isfinite(r.z())) << c.name;
    }
}

TEST(FloatObject, ZeroDurationsEndAtOnce) {
  Raft r(0);
  r.g->emergeTime = 0;
  r.land(50);
  r.run(1);
  EXPECT_TRUE(r.g->sunk);
  EXPECT_NEAR(r.z(), -18.0f, 0.1f);
  r.leave();
  r.run(2);
  EXPECT_FALSE(r.g->rising);
  EXPECT_TRUE(std::isfinite(r.z()));
}

TEST(FloatObject, ARiderThatEndsWhileRidingIsDroppedSilently) {
  Raft r;
  r.land(50);
  r.run(3);
  worldKit::Journal j;
  r.hero->end();
  r.run(1);
  EXPECT_TRUE(r.g->riders.isEmpty());
  EXPECT_FALSE(r.g->standing);
  EXPECT_EQ(j.text(), "") << "no event for a rider that ended";
  r.leave();  // no longer a rider: changes nothing
  EXPECT_EQ(j.text(), "raft:derid_stepped_out ");
}

}  // namespace
