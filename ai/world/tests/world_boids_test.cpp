// eBoids: the flock's motion rules, its box and the mesh name's guards.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/world/eBoids.h"
#include "ai/world/tests/worldKit.h"
#include "engine/anim/eAnimate.h"
#include "foundation/eRnd.h"
#include "script/runtime/GameLink.h"

namespace {

using worldKit::place;

Actor* theFlockHero = nullptr;

// A flock that makes no boids of its own: the test hangs them under the owner.
class KitBoids : public eBoids {
 public:
  void cloneBoids() override {}
};

// An owner at the origin with n boid actors and a box of +-500 (z -100..100),
// a hero far away unless moved.
struct Flock {
  ScriptGameLink kept = scriptGameLink();
  eRef<Actor> owner = new Actor;
  eRef<Actor> hero = new Actor;
  eRef<eBoids> flock;
  eAnimate anim;

  explicit Flock(int n, const std::function<void(eBoids&)>& tune = {}, eBoids* g = new KitBoids) : flock(g) {
    theFlockHero = hero;
    ScriptGameLink link = kept;
    link.getHero = [] { return theFlockHero; };
    setScriptGameLink(link);
    place(owner, {0, 0, 0});
    place(hero, {5000, 5000, 0});
    for (int i = 0; i < n; ++i) owner->attachChild(new Actor, -1);
    flock->minX = flock->minY = -500;
    flock->maxX = flock->maxY = 500;
    flock->minZ = -100;
    flock->maxZ = 100;
    if (tune) tune(*flock);
    eRnd::randomSeed = 7;
    flock->begin(owner, nullptr);
    flock->enter(nullptr);
  }
  ~Flock() {
    setScriptGameLink(kept);
    theFlockHero = nullptr;
  }
  ePoint3 at(int i) const { return flock->boids[i].actor->getLocalSRP().position; }
  void run(int updates) {
    for (int u = 0; u < updates; ++u) flock->update(&anim);
  }
};

TEST(Boids, OneNeverMovesTwoMoveAHeldOneKeepsItsPose) {
  Flock one(1);
  const ePoint3 alone = one.at(0);
  one.run(5);
  EXPECT_EQ(one.at(0), alone);

  Flock two(2);
  const ePoint3 a = two.at(0), b = two.at(1);
  two.run(1);
  EXPECT_NE(two.at(0), a);
  EXPECT_NE(two.at(1), b);

  Flock held(3);
  held.flock->boids[1].held = true;
  const ePoint3 h = held.at(1);
  const eQuat r = held.flock->boids[1].actor->getLocalSRP().rotation;
  held.run(10);
  EXPECT_EQ(held.at(1), h);
  EXPECT_EQ(held.flock->boids[1].actor->getLocalSRP().rotation.w, r.w);
  held.flock->getNearestMate(0);
  EXPECT_EQ(held.flock->numMates, 2) << "a held boid still counts as a mate";
}

TEST(Boids, ScatterWrapClampAndFlatFlocks) {
  Flock wrapped(2);
  wrapped.flock->boids[0].actor->setPos({501, 0, 0});
  wrapped.run(1);
  EXPECT_LT(wrapped.at(0).x, -400.0f) << "reappears near the minimum";

  Flock boxed(6, [](eBoids& f) { f.wrap = false; });
  for (int u = 0; u < 200; ++u) {
    boxed.run(1);
    for (int i = 0; i < 6; ++i) {
      const ePoint3 p = boxed.at(i);
      ASSERT_TRUE(p.x >= -499 && p.x <= 499 && p.y >= -499 && p.y <= 499 && p.z >= -99 && p.z <= 99) << u << " " << p;
      ASSERT_TRUE(boxed.flock->boids[i].speed >= 0.5f && boxed.flock->boids[i].speed <= 2.0f);
    }
  }

  Flock flat(4, [](eBoids& f) { f.run2D = true; });
  for (int i = 0; i < 4; ++i) EXPECT_EQ(flat.at(i).z, -100.0f);
  flat.run(30);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(flat.at(i).z, -100.0f);

  // A box of no height adds no wall term on z and moves no boid to NaN.
  Flock thin(3, [](eBoids& f) { f.wrap = false; f.minZ = f.maxZ = 0; });
  thin.run(20);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(thin.at(i).x) && std::isfinite(thin.at(i).y)) << i;
}

TEST(Boids, TheHeroSpeedsThemUpAndTheOwnersMotionSteers) {
  Flock scared(2);
  place(scared.hero, scared.at(0) + ePoint3(10, 0, 0));
  scared.run(1);
  EXPECT_GT(scared.flock->boids[0].speed, 1.0f);
  for (int u = 0; u < 50; ++u) {
    scared.run(1);
    for (const eBoidInfo& b : scared.flock->boids) ASSERT_LE(b.speed, 2.0f);
  }

  // With a boid name the box follows the owner and the motion joins the steering.
  Flock moving(2, [](eBoids& f) { f.boidName = "fish.ear"; });
  const ePoint3 before = moving.flock->boxMin;
  place(moving.owner, {300, 0, 0});
  moving.run(1);
  EXPECT_EQ(moving.flock->boxMin.x, before.x + 300);
  EXPECT_EQ(moving.flock->lastOwnerPos.x, 300.0f);
}

TEST(Boids, MeshNamesThatCannotBeLoadedMakeNoBoids) {
  const struct {
    const char* name;
    const char* warning;
  } cases[] = {
      {"", "shorter than a name and its extension"},
      {"a.b", "shorter than a name and its extension"},
      {"fi\"sh.ear", "holds a quote, a backslash or a line break"},
      {"fi\\sh.ear", "holds a quote, a backslash or a line break"},
      {"fi\nsh.ear", "holds a quote, a backslash or a line break"},
  };
  for (const auto& c : cases) {
    eRef<Actor> owner = new Actor;
    eRef<eBoids> flock = new eBoids;
    flock->boidName = c.name;
    flock->actor = owner;
    testing::internal::CaptureStdout();
    flock->cloneBoids();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.warning), std::string::npos) << c.name << ": " << out;
    EXPECT_EQ(owner->numChildren(), 0) << c.name;
  }
  EXPECT_EQ(eBoids::meshSource("fish"),
            "?simulated actor rybeczka { prop misc.mesh = \"fish\" prop misc.xref = true }");
}

}  // namespace
