// A hero pushes a two-handle crate on a plateau built for it beyond the kit
// level, on scripted input: into a wall and back, then off the plateau's
// edge. Where both are after chosen frames matches a table on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/eGeom.h"
#include "game/levels/tests/levelKit.h"
#include "game/physics/tests/pushKit.h"
#include "sdk/host/host.h"

using namespace levelKit;

namespace {

// The plateau: top z = 0 over x -600..600 (y -300..300), a wall 300 high
// beyond x = -600, a floor 400 down beyond x = 600.
const ePoint3 kPlateau{9000, 0, 0};

void buildPlateau(eScene* scene) {
  eTransform* t = collider(scene, kPlateau, {-700, -300, -500}, {1300, 300, 300});
  Tris tris = box({-600, -300, -100}, {600, 300, 0});
  append(tris, box({-700, -300, -100}, {-600, 300, 300}));
  append(tris, box({600, -300, -500}, {1300, 300, -400}));
  mesh(t, tris, surface(ePhysicProp::NORMAL));
}

struct Sample {
  int frame;
  float heroX, crateX, crateZ;
  bool linked, falling;
};

// The crate's local Y along world X: its handles face +X and -X.
std::vector<Sample> run(float crateX, float heroSide, const std::string& stick, const std::vector<int>& frames) {
  Level level;
  buildPlateau(level.scene);
  heroKit::Input input("frame 0 connect nunchuk\n" + stick);
  pushKit::Pusher hero(level.scene, kPlateau + ePoint3(crateX + 200 * heroSide, 0, 0));
  pushKit::Crate crate(level.scene, kPlateau + ePoint3(crateX, 0, 0), [](heroKit::Gadgets& g) {
    g.set("numHandles", 2).set("gravity", 2.0f);
  }, buildQuat(0, 0, 1, ePI / 2));
  hero.frame();
  hero.face({-heroSide, 0, 0});
  hero.history()->motionV = ePoint3(-heroSide, 0, 0);
  EXPECT_TRUE(hero.grab(crate));
  std::vector<Sample> out;
  size_t next = 0;
  for (int f = 1; next < frames.size(); ++f) {
    hero.frame();
    // The pushing state's script: a crate slipping over an edge is let go.
    if (crate.pushable->linked && crate.pushable->falling && crate.pushable->noGround) {
      hero.physics()->sendv(hero.physics(), "detachFromObject");
      hero.physics()->doNotMove = true;
    }
    if (f != frames[next]) continue;
    ++next;
    const ePoint3 h = hero.position() - kPlateau, c = crate.position() - kPlateau;
    EXPECT_TRUE(std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(h.z)) << f;
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z)) << f;
    out.push_back({f, h.x, c.x, c.z, crate.pushable->linked, crate.pushable->falling});
  }
  return out;
}

void expectTable(const std::vector<Sample>& got, const std::vector<Sample>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    const Sample &g = got[i], &w = want[i];
    SCOPED_TRACE(testing::Message() << "frame " << w.frame);
    EXPECT_NEAR(g.heroX, w.heroX, 1e-2f);
    EXPECT_NEAR(g.crateX, w.crateX, 1e-2f);
    EXPECT_NEAR(g.crateZ, w.crateZ, 1e-2f);
    EXPECT_EQ(g.linked, w.linked);
    EXPECT_EQ(g.falling, w.falling);
  }
}

bool same(const std::vector<Sample>& a, const std::vector<Sample>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].heroX != b[i].heroX || a[i].crateX != b[i].crateX || a[i].crateZ != b[i].crateZ ||
        a[i].linked != b[i].linked || a[i].falling != b[i].falling)
      return false;
  return true;
}

TEST(PushScenario, IntoTheWallAndDraggedBack) {
  // Pushed -X from the hero's side (+X) from field 2, dragged back from 200.
  const std::string stick = "frame 2 stick 0 -1\nframe 200 stick 0 1\nframe 280 stick 0 0\n";
  const std::vector<int> frames = {1, 40, 120, 199, 240, 280, 320};
  // The crate's cylinder stops 100 short of the wall (x = -600); pressed
  // against it the flag sweep calls it falling, but it has ground and is held.
  const std::vector<Sample> want = {
      {1, -40.000f, -200.000f, 0.000f, true, false},     // the hold point, 160 from the crate
      {40, -107.193f, -267.193f, 0.000f, true, false},   // pushing
      {120, -336.461f, -496.461f, 0.000f, true, true},   // at the wall
      {199, -336.461f, -496.461f, 0.000f, true, true},   // still pressed against it
      {240, -283.756f, -443.756f, 0.000f, true, false},  // dragged back
      {280, -147.198f, -307.198f, 0.000f, true, false},  // released
      {320, -131.963f, -291.963f, 0.000f, true, false},  // come to rest
  };
  const std::vector<Sample> got = run(-200, 1, stick, frames);
  expectTable(got, want);
  EXPECT_TRUE(same(got, run(-200, 1, stick, frames)));
}

TEST(PushScenario, OffTheEdge) {
  const std::string stick = "frame 2 stick 0 1\n";
  const std::vector<int> frames = {1, 60, 120, 160, 200, 260, 320};
  // Over the edge (x = 600) it slips, is let go, falls onto the floor 400
  // down and slides to rest; the hero stops where it let go.
  const std::vector<Sample> want = {
      {1, 140.000f, 300.000f, 0.000f, true, false},
      {60, 272.993f, 432.993f, 0.000f, true, false},
      {120, 445.003f, 677.208f, -82.363f, false, true},
      {160, 445.003f, 776.848f, -400.000f, false, false},
      {200, 445.003f, 776.848f, -400.000f, false, false},
      {260, 445.003f, 776.848f, -400.000f, false, false},
      {320, 445.003f, 776.848f, -400.000f, false, false},
  };
  const std::vector<Sample> got = run(300, -1, stick, frames);
  expectTable(got, want);
  EXPECT_TRUE(same(got, run(300, -1, stick, frames)));
}

}  // namespace
