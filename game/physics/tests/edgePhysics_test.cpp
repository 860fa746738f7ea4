// The wall sensor, the ledge detection and the edge physics on the kit hero:
// which edges count as ledges, the hanging pose and its camera pin, and the
// cut test between the character and its hanging pose.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/eMPGame.h"
#include "engine/scene/geometry/eGeoEdge.h"
#include "foundation/eGeom.h"
#include "game/camera/eCameraTarget.h"
#include "game/physics/eEdgePhysics.h"
#include "game/hero/eHistory.h"
#include "game/base/physicsMath.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/Actor.h"

using namespace levelKit;

namespace {

using Tune = std::function<void(heroKit::Gadgets&)>;

// A kit level, an extra edge node (points in world space, under a collider at
// the origin) and a hero on the flat floor facing -y.
struct Rig {
  explicit Rig(const ePoint3& at, const eTypeInfo* cls = nullptr, const Tune& tune = {},
               const std::vector<ePoint3>& extraEdge = {})
      : extra(addEdge(level, extraEdge)), input("frame 0 connect nunchuk\n"), hero(level.scene, at, cls, tune) {}

  static eGeoEdge* addEdge(Level& level, const std::vector<ePoint3>& points) {
    if (points.empty()) return nullptr;
    eTransform* t = collider(level.scene, {0, 0, 0}, {-300, -300, -100}, {300, 300, 400});
    return edges(t, points);
  }
  eBasePhysics* physics() { return hero.physics<eBasePhysics>(); }
  eHistory* history() { return hero.gadget<eHistory>(); }
  // The detection as the frame after a motion to newSRP would run it.
  bool detect(const eQuat& facing = eQuat::identityQuat) {
    eSRP s = hero.actor->getLocalSRP();
    s.rotation = facing;
    hero.actor->setLocalSRP(s);
    physics()->startSRP = physics()->newSRP = s;
    history()->envState = 0;
    return physics()->detectEdge();
  }
  bool flagged() { return history()->envState & eHistory::kAtEdge; }
  // One scene update with the frame step 1.
  void step() { level.scene->update(1.0f, time += 1.0f); }

  Level level;
  eGeoEdge* extra;
  heroKit::Input input;
  heroKit::Walker hero;
  float time = 0.0f;
};

Tune detector(float r, float y, float z, bool skip = false) {
  return [=](heroKit::Gadgets& g) {
    g.set("edgeDetectorR", r).set("edgeDetectorY", y).set("edgeDetectorZ", z).set("skipExtraEdgeCheck", skip);
  };
}

// An edge across the hero's way 40 ahead (y = -40) at height h.
std::vector<ePoint3> across(float h) { return {{-100, -40, h}, {100, -40, h}}; }

TEST(LedgeDetection, HeightWindowRadiusAndFloorBehind) {
  const struct {
    const char* name;
    float r, z, h;  // detection radius, detection height, edge height
    bool found;
  } cases[] = {
      {"through the centre, radius 0", 0, 100, 100, true},
      {"a hair above, radius 0", 0, 100, 100.01f, false},
      {"20 above: out (limit 18)", 30, 100, 120, false},
      {"17 above: in", 30, 100, 117, true},
      {"8 below: in (limit 9)", 30, 100, 92, true},
      {"10 below: out", 30, 100, 90, false},
      {"the floor right behind", 30, 10, 10, false},
  };
  for (const auto& c : cases) {
    Rig rig({0, 0, 0}, nullptr, detector(c.r, 40, c.z), across(c.h));
    EXPECT_EQ(rig.detect(), c.found) << c.name;
    EXPECT_EQ(rig.history()->edgeOwner, c.found ? rig.extra : nullptr) << c.name;
    EXPECT_FALSE(rig.flagged()) << c.name << ": no edge physics, no skip";
    if (!c.found) continue;
    EXPECT_EQ(rig.history()->edgeNormal, ePoint3(0, 1, 0)) << c.name;
    EXPECT_EQ(rig.history()->edgeNavyPoint, ePoint3(0, -40, c.h)) << c.name;
  }
}

TEST(LedgeDetection, NetworkClientsDetectNothing) {
  Rig rig({0, 0, 0}, nullptr, detector(30, 40, 100, true), across(100));
  const int viewport = theMPGame.activeViewport;
  const bool server = theMPGame.isServer;
  theMPGame.activeViewport = 0;  // a network game's client
  theMPGame.isServer = false;
  const bool client = rig.detect();
  theMPGame.activeViewport = viewport;
  theMPGame.isServer = server;
  EXPECT_FALSE(client);
  EXPECT_EQ(rig.history()->edgeOwner, nullptr);
  EXPECT_FALSE(rig.flagged());
  EXPECT_TRUE(rig.detect()) << "the same edge off the network";
  EXPECT_TRUE(rig.flagged());
}

// The kit ledge's lip (x = 0, z = 200) from the floor in front of it, facing
// it (-x); the edge physics hangs d back and H below.
TEST(LedgeDetection, TheHangingPoseMustBeFreeUnlessSkipped) {
  const struct {
    float d;
    bool skip, flag;
  } cases[] = {{40, false, true}, {0, false, false}, {0, true, true}};
  for (const auto& c : cases) {
    Rig rig(at(kLedge, 40, 0), &eEdgePhysics::_TypeInfo, [&](heroKit::Gadgets& g) {
      detector(30, 40, 200, c.skip)(g);
      g.set("d", c.d).set("H", 110.0f);
    });
    ASSERT_EQ(rig.physics()->edgePhysics, rig.physics());
    EXPECT_TRUE(rig.detect(quantizedYaw(90))) << c.d;
    EXPECT_EQ(rig.history()->edgeOwner, rig.level.ledgeEdge);
    EXPECT_EQ(rig.flagged(), c.flag) << "d " << c.d << " skip " << c.skip;
  }
}

// The kit corner's wall x = 200 (facing -x), the hero 80 before it facing it.
TEST(WallSensor, MovingIntoTheWallNeedsAVelocityAgainstIt) {
  Rig rig(at(kCorner, 120, 0));
  eBasePhysics* ph = rig.physics();
  ph->startSRP = rig.hero.actor->getLocalSRP();
  ph->startSRP.rotation = quantizedYaw(-90);
  const struct {
    ePoint3 v;
    bool into;
  } cases[] = {{{0, 0, 0}, false}, {{5, 0, 0}, true}, {{-5, 0, 0}, false}, {{0, 5, 0}, false}};
  for (const auto& c : cases) {
    rig.history()->motionV = c.v;
    const ePoint3 r = ph->computeSensorResponse();
    EXPECT_NEAR(r.x, -1.0f, 1e-4f);
    EXPECT_EQ(ph->sensorMovingIntoWall, c.into) << c.v.x << " " << c.v.y;
  }
  EXPECT_FALSE(ph->actorMovingIntoWall) << "the sweep touched nothing yet";
  // The sweep pressed against the wall: the character runs into it.
  ph->startSRP.position = at(kCorner, 165, 0);
  ph->padMove = ePoint3(10, 0, 0);
  ph->collisionResponse();
  EXPECT_TRUE(ph->actorMovingIntoWall);
}

// ---- Edge physics ----

// Hanging from the kit ledge: the edge recorded as the detection would.
struct Hang : Rig {
  explicit Hang(bool camera, float d = 40, float H = 110)
      : Rig(at(kLedge, 80, 0), &eEdgePhysics::_TypeInfo, [=](heroKit::Gadgets& g) {
          g.set("hanging", true).set("d", d).set("H", H);
          if (camera) g.declare("camera", &eCameraTarget::_TypeInfo);
        }) {
    eHistory* h = history();
    h->edgeOwner = level.ledgeEdge;
    h->edgeNavyPoint = ePoint3(0, 0, 200);
    h->edgeNormal = ePoint3(1, 0, 0);
  }
  eEdgePhysics* edge() { return hero.physics<eEdgePhysics>(); }
  bool notified() { return edge()->getStatus(eString("wasCameraNotified"), nullptr); }
};

TEST(EdgePhysics, CarriedIntoTheHangingPoseThenThePinIsReported) {
  Hang rig(true);
  eCameraTarget* camera = rig.hero.gadget<eCameraTarget>();
  const ePoint3 entry = at(kLedge, 80, 0), pose = at(kLedge, 40, 0, 90);
  EXPECT_FALSE(rig.notified());
  for (int f = 1; f <= 4; ++f) {
    rig.step();
    const ePoint3 p = rig.hero.actor->getLocalSRP().position;
    const ePoint3 want = f < 3 ? entry + (pose - entry) * (f / 3.0f) : pose;
    EXPECT_NEAR((p - want).length(), 0.0f, 1e-3f) << "frame " << f;
    EXPECT_EQ(camera->isFixedPivotPt, f >= 3) << "frame " << f;
    EXPECT_EQ(rig.notified(), f >= 4) << "frame " << f;
  }
  EXPECT_NEAR(computeYaw(rig.hero.actor->getLocalSRP().rotation) * 180 / ePI, 90, 0.01f) << "facing the ledge";
  EXPECT_EQ(rig.history()->getGeoParent(), rig.level.ledgeEdge) << "riding the ledge";
  rig.edge()->leave(rig.edge()->ownState);
  EXPECT_FALSE(camera->isFixedPivotPt);
  EXPECT_FALSE(rig.notified());
}

TEST(EdgePhysics, WithoutCameraTargetTheCameraCountsAsNotified) {
  Hang rig(false);
  EXPECT_TRUE(rig.notified());
}

TEST(EdgePhysics, ClimbingCarriedByThePlatformWithoutGroundParent) {
  Hang rig(false);
  eEdgePhysics* e = rig.edge();
  e->hanging = false;
  e->startSRP = e->newSRP = rig.hero.actor->getLocalSRP();
  e->animDelta = eSRP(eCtorIDENTITY);
  e->frameStep = 2.0f;
  rig.history()->platformVelocity = ePoint3(1, 2, 3);
  rig.history()->setParent(nullptr);
  EXPECT_EQ(e->padResponse(), ePoint3(2, 4, 6));
  e->hanging = true;
  EXPECT_EQ(e->padResponse(), ePoint3(0, 0, 0));
}

TEST(EdgePhysics, CutCollisionStepsAndTolerance) {
  Hang rig(false);
  eEdgePhysics* e = rig.edge();
  const ePoint3 from = at(kLedge, 100, 0, 10);
  const struct {
    float length;
    int steps;
  } runs[] = {{95, 10}, {5, 1}, {300, 10}};
  for (const auto& r : runs) {
    const int before = zEzadoVE_iterateColliders;
    EXPECT_FALSE(e->checkCutCollision(from, from + ePoint3(0, r.length, 0))) << r.length;
    EXPECT_EQ(zEzadoVE_iterateColliders - before, r.steps) << r.length;
  }
  // The ledge block's face x = 0 against the shape's radius 30.
  EXPECT_FALSE(e->checkCutCollision(from, at(kLedge, 29.996f, 0, 10))) << "a touch within 0.005";
  EXPECT_TRUE(e->checkCutCollision(from, at(kLedge, 29.9f, 0, 10)));
  EXPECT_TRUE(e->checkCutCollision(from, at(kLedge, -100, 0, 10))) << "through the block";
}

}  // namespace
