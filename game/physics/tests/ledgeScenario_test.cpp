// The kit hero on its ledge and under its EARWALK ceiling, frame by frame on
// the virtual clock with a scripted stick and a root motion the test plays.
// The test plays the hero's script: it switches between the walking and the
// edge physics as the script's states would. Each scenario runs twice and
// must repeat itself to the bit; its positions match a table.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/anim/eCtrl.h"
#include "foundation/eGeom.h"
#include "game/physics/eEarWalkPhysics.h"
#include "game/physics/eEdgePhysics.h"
#include "game/hero/eHistory.h"
#include "game/base/physicsMath.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "game/physics/eWalkingPhysics.h"
#include "script/runtime/Actor.h"

using namespace levelKit;

namespace {

// The root motion of the animation playing: `step` every frame.
class RootMotion : public eCtrl<eSRP> {
 public:
  eSRP getValue(float) override { return eSRP(eCtorIDENTITY); }
  eSRP getDelta(eAnimate*) override { return step; }
  eSRP getDelta(eAnimState*) override { return step; }
  void set(const ePoint3& p) { step = eSRP(eQuat::identityQuat, p, 1.0f); }

  eSRP step{eCtorIDENTITY};
};

struct Sample {
  int frame;
  ePoint3 at;  // bay coordinates
};

void expectTable(const std::vector<ePoint3>& path, Bay bay, const std::vector<Sample>& table) {
  for (const Sample& s : table) {
    ASSERT_LT(static_cast<size_t>(s.frame), path.size());
    const ePoint3 p = path[static_cast<size_t>(s.frame)] - centre(bay);
    EXPECT_NEAR((p - s.at).length(), 0.0f, 1e-2f)
        << "frame " << s.frame << ": " << p.x << ", " << p.y << ", " << p.z;
  }
}

// ---- Run at the ledge, grab it, hang, climb up ----

enum Phase { kRun, kHang, kClimb, kWalkOn };

struct LedgeRun {
  std::vector<ePoint3> path;
  std::vector<Phase> phases;
};

LedgeRun runAtTheLedge() {
  Level level;
  // Down on the stick walks -x, at the block's face x = 0.
  heroKit::Input input("frame 0 connect nunchuk stick 0 -1\n");
  heroKit::Walker hero(level.scene, at(kLedge, 250, 0), &eEdgePhysics::_TypeInfo, [](heroKit::Gadgets& g) {
    g.set("hanging", true).set("d", 40.0f).set("H", 110.0f);
    g.declare("walk", &eWalkingPhysics::_TypeInfo).set("gravity", 2.0f);
    g.set("edgeDetectorR", 30.0f).set("edgeDetectorY", 40.0f).set("edgeDetectorZ", 200.0f);
  });
  eEdgePhysics* edge = hero.physics<eEdgePhysics>();
  eWalkingPhysics* walk = hero.gadget<eWalkingPhysics>();
  eHistory* history = hero.gadget<eHistory>();
  eRef<RootMotion> anim = new RootMotion;
  hero.actor->setSRPCtrl(anim);
  edge->endOfBasePhysics();

  LedgeRun out;
  Phase phase = kRun;
  int since = 0;
  for (int f = 0; f < 400 && !(phase == kWalkOn && since == 20); ++f, ++since) {
    if (phase == kRun && history->getStatus(eString("edge"), nullptr)) {
      // The grab: the edge state takes over.
      walk->endOfBasePhysics();
      edge->stopped = false;
      edge->enter(edge->ownState);
      phase = kHang;
      since = 0;
    } else if (phase == kHang && since == 40) {
      // The climb animation: up the face, then forward over the top.
      edge->hanging = false;
      phase = kClimb;
      since = 0;
    } else if (phase == kClimb && since == 80) {
      anim->set({0, 0, 0});
      edge->endOfBasePhysics();
      walk->stopped = false;
      phase = kWalkOn;
      since = 0;
    }
    if (phase == kClimb) anim->set(since < 50 ? ePoint3(0, 0, 3) : ePoint3(0, -2, 0));
    hero.frame();
    EXPECT_TRUE(isFinite(hero.actor->getLocalSRP().position)) << f;
    out.path.push_back(hero.actor->getLocalSRP().position);
    out.phases.push_back(phase);
  }
  return out;
}

TEST(LedgeScenario, RunAtTheLedgeGrabHangAndClimbUp) {
  const LedgeRun run = runAtTheLedge();
  const LedgeRun again = runAtTheLedge();
  EXPECT_EQ(again.path, run.path) << "the same on a second run";
  int grab = -1;
  for (size_t f = 0; f < run.phases.size(); ++f)
    if (run.phases[f] == kHang && grab < 0) grab = static_cast<int>(f);
  ASSERT_GT(grab, 0) << "the ledge was found";
  const ePoint3 before = run.path[static_cast<size_t>(grab) - 1] - centre(kLedge);
  EXPECT_LE(before.x, 70.0f) << "found within edgeDetectorR of the detection centre";
  EXPECT_GE(before.x, 30.0f) << "not through the block";
  // Hanging 40 out from the lip and 110 below it.
  const ePoint3 hang = run.path[static_cast<size_t>(grab) + 30] - centre(kLedge);
  EXPECT_NEAR((hang - ePoint3(40, 0, 90)).length(), 0.0f, 1e-3f);
  ASSERT_EQ(run.phases.back(), kWalkOn) << "climbed and walking on";
  // Up the face and over the top, then standing on the block.
  const ePoint3 end = run.path.back() - centre(kLedge);
  EXPECT_LT(end.x, 0.0f);
  EXPECT_NEAR(end.z, 200.0f, 1e-3f);
  expectTable(run.path, kLedge,
              {{100, {247.112f, 0, 0}},
               {200, {174.104f, 0, 0}},
               {225, {44.662f, 0, 75}},
               {230, {40, 0, 90}},
               {280, {40, 0, 150}},
               {330, {0, 0, 240}},
               {350, {-52.321f, 0, 212.652f}},
               {360, {-103.536f, 0, 200}}});
}

// ---- Along the EARWALK ceiling and off its diagonal edge ----

std::vector<ePoint3> walkTheCeiling() {
  Level level;
  // Up on the stick turns the hero towards +x.
  heroKit::Input input("frame 0 connect nunchuk stick 0 1\n");
  heroKit::Walker hero(level.scene, at(kEarwalk, -100, 100, 70), &eEarWalkPhysics::_TypeInfo);
  eRef<RootMotion> anim = new RootMotion;
  anim->set({0, -4, 0});
  hero.actor->setSRPCtrl(anim);
  std::vector<ePoint3> path;
  for (int f = 0; f < 240; ++f) {
    hero.frame();
    const ePoint3 p = hero.actor->getLocalSRP().position;
    EXPECT_TRUE(isFinite(p)) << f;
    path.push_back(p);
  }
  return path;
}

TEST(LedgeScenario, AlongTheCeilingAndOffItsDiagonalEdge) {
  const std::vector<ePoint3> path = walkTheCeiling();
  EXPECT_EQ(walkTheCeiling(), path) << "the same on a second run";
  bool slid = false;
  for (const ePoint3& w : path) {
    const ePoint3 p = w - centre(kEarwalk);
    EXPECT_NEAR(p.z, 70.0f, 1e-3f) << "hanging 110 under the ceiling";
    EXPECT_LE(p.x + p.y, 200.01f) << "never off the ceiling";
    if (p.x + p.y > 195.0f && p.y < 45.0f) slid = true;
  }
  EXPECT_TRUE(slid) << "along the diagonal edge";
  expectTable(path, kEarwalk,
              {{0, {-99.374f, 96.049f, 70}},
               {30, {4.838f, 52.116f, 70}},
               {60, {124.808f, 50.051f, 70}},
               {80, {176.827f, 21.989f, 70}},
               {100, {198.831f, -0.015f, 70}},
               {239, {198.831f, -0.015f, 70}}});
}

}  // namespace
