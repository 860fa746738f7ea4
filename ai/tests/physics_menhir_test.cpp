// The thrown stones: the multiplayer arc (speed, height, progress, the slide
// after it, the clamped rise, the short and the zero step), the obstacle
// walk, flight on the serving machine only, the camera shake by distance,
// the follow rotation of a vertical path, the upright hurt cylinder, and the
// sky drop with and without the second player's beam.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/effects/eMenhir.h"
#include "ai/tests/physicsKit.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/anim/eExtraRotMultiCtrl.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eFactory.h"
#include "foundation/eGeom.h"
#include "foundation/eRnd.h"
#include "foundation/tests/deathTest.h"
#include "fx/look/tests/lookKit.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/camera/cameraShakeArchive.h"
#include "game/camera/eGameCamera.h"
#include "game/levels/tests/levelKit.h"

using levelKit::at;
using physicsKit::Body;

namespace {

constexpr float kHalfPi = 1.5707964f;

// theMPGame as a served network game (or not), put back afterwards.
struct Served {
  explicit Served(bool server, int players = 1) {
    theMPGame.detachAllPlayers();
    theMPGame.setupSPGame();
    theMPGame.numPlayers = players;
    theMPGame.isServer = server;
    theMPGame.setActiveViewport(server ? 0 : eMPGame::kGrid);
  }
  ~Served() {
    theMPGame.detachAllPlayers();
    theMPGame.setupSPGame();
    theMPGame.isServer = false;
  }
};

// A stone with its hurt cylinder and the gadget G begun on it, thrown by an
// actor at `from` facing +x (its forward, -y, turned a quarter).
template <class G>
struct Stone {
  Stone(eScene* scene, const ePoint3& start, const ePoint3& from) : body(scene, start, nullptr, "stone") {
    thrower = new Actor;
    thrower->setName("eagle");
    scene->attachChild(thrower, -1);
    thrower->setRot(buildQuat(0, 0, 1, -kHalfPi));
    thrower->setPos(from);
    thrower->setWorldSRP(thrower->getLocalSRP());
    hurt = new eTransform;
    hurt->setName("+wybuch");
    body.actor->attachChild(hurt, -1);
    gadget = new G;
    gadget->begin(body.actor, nullptr);
    gadget->eagleActor = thrower;
    scene->getPlayer().setDelta(1.0f);
    body.actor->getPlayer().setDelta(1.0f);
  }
  // One update; the stone's world transform follows its local one.
  void step() {
    gadget->update(nullptr);
    body.actor->setWorldSRP(body.actor->getLocalSRP());
  }
  const ePoint3& position() const { return body.position(); }
  Body body;
  Actor* thrower;
  eTransform* hurt;
  eRef<G> gadget;
};

Stone<eMenhir> thrown(eScene* scene, const ePoint3& start, float power, float throwerZ) {
  Stone<eMenhir> s(scene, start, ePoint3(start.x, start.y, throwerZ));
  s.gadget->startPos = start;
  s.gadget->throwPower = power;
  s.gadget->start();
  return s;
}

TEST(Menhir, AThrowOf1024FliesAt50AndPeaks272Point8AboveTheLineAtHalfWay) {
  levelKit::Level level;
  Served served(true);
  const ePoint3 start = at(levelKit::kFlat, 0, 0, 600);  // above every wall on the way
  Stone<eMenhir> s = thrown(level.scene, start, 1024, start.z);
  eMenhir& m = *s.gadget;
  EXPECT_FALSE(s.body.actor->hasFlags(eNode::kInheritTransform));
  EXPECT_NEAR(m.arcHeight, 272.8f, 1e-3f);
  EXPECT_NEAR(m.targetPos.x - start.x, 1024.0f, 1e-2f);
  const float length = std::hypot(m.targetPos.x - start.x, m.targetPos.y - start.y);
  s.step();
  EXPECT_FLOAT_EQ(m.travelled, 50.0f) << "speed 25 + 25 L / 1024";
  m.travelled = length / 2 - 50;  // u = 0.5 after the next step
  s.step();
  EXPECT_NEAR(s.position().x - start.x, 512.0f, 1e-2f);
  EXPECT_NEAR(s.position().z - start.z, 272.8f, 1e-2f) << "t = 0.5: the top of the arc";
  m.travelled = length - 50;
  s.step();
  EXPECT_NEAR(s.position().x - start.x, 1024.0f, 1e-2f) << "t = 1 at u = 1";
  EXPECT_NEAR(s.position().z, start.z, 1e-2f);
  float last = s.position().x;
  float step = 50.0f;
  for (int k = 0; k < 3; ++k) {
    s.step();
    EXPECT_NEAR(s.position().x - last, step, 1e-2f) << "slides on, 3 % slower each update";
    step *= 0.97f;
    last = s.position().x;
  }
  EXPECT_LT(s.position().z, start.z) << "and sinks";
  EXPECT_TRUE(m.launched);
}

TEST(Menhir, ATargetFarAboveRisesOnly512OverTheArc) {
  levelKit::Level level;
  Served served(true);
  const ePoint3 start = at(levelKit::kFlat, 0, 0, 600);
  Stone<eMenhir> s = thrown(level.scene, start, 1024, start.z + 1000);
  s.gadget->travelled = std::hypot(s.gadget->targetPos.x - start.x, s.gadget->targetPos.y - start.y) - 50;
  s.step();
  EXPECT_TRUE(s.gadget->launched);
  EXPECT_NEAR(s.position().x - start.x, 1024.0f, 1e-2f);
  EXPECT_NEAR(s.position().z - start.z, 512.0f, 1e-2f);
}

// A throw shorter than one unit is past its arc after the first step and
// slides on; one of no length at all lands at once.
TEST(Menhir, ShortThrowsFollowTheArcFormulaAndAZeroStepKeepsTheSinkRate) {
  levelKit::Level level;
  Served served(true);
  const ePoint3 start = at(levelKit::kFlat, 0, 0, 300);
  {
    Stone<eMenhir> s = thrown(level.scene, start, 0.5f, start.z);
    const ePoint3 from = s.position();
    s.step();
    const ePoint3 moved = s.position() - from;
    EXPECT_NEAR(std::sqrt(moved.x * moved.x + moved.y * moved.y), 25.0f + 25.0f * 0.5f / 1024, 1e-3f)
        << "one step's slide";
    EXPECT_TRUE(std::isfinite(s.gadget->sinkRate));
  }
  {
    Stone<eMenhir> s = thrown(level.scene, start, 0.0f, start.z);
    s.step();
    EXPECT_NEAR((s.position() - s.gadget->targetPos).length(), 0.0f, 1e-3f) << "at its target";
  }
  Stone<eMenhir> s = thrown(level.scene, start, 1024, start.z);
  s.gadget->sinkRate = 2.0f;
  level.scene->getPlayer().setDelta(0.0f);
  s.step();
  EXPECT_EQ(s.gadget->sinkRate, 2.0f) << "no step: nothing to divide by";
  EXPECT_TRUE(std::isfinite(s.position().z));
}

TEST(Menhir, TheFirstObstacleOnTheWayStopsTheStone) {
  levelKit::Level level;
  Served served(true);
  const ePoint3 start = at(levelKit::kFlat, 0, 0, 60);
  Stone<eMenhir> s = thrown(level.scene, start, 1024, start.z);
  physicsKit::events();
  s.gadget->travelled = 2000;  // past the arc: slides and sinks into the floor
  s.gadget->sinkRate = 1.0f;
  for (int k = 0; k < 40 && s.gadget->launched; ++k) s.step();
  EXPECT_FALSE(s.gadget->launched);
  EXPECT_EQ(physicsKit::events(), "worldCollision");
  EXPECT_GT(s.position().z, 0.0f) << "stopped at the walk point that touched";
}

TEST(Menhir, OnlyTheServingMachineFlies) {
  levelKit::Level level;
  Served served(false);
  const ePoint3 start = at(levelKit::kFlat, 0, 0, 200);
  Stone<eMenhir> s = thrown(level.scene, start, 1024, start.z);
  EXPECT_TRUE(s.gadget->launched);
  const ePoint3 before = s.position();
  s.step();
  EXPECT_EQ(s.position(), before);
  EXPECT_EQ(s.gadget->travelled, 0.0f);
}

TEST(Menhir, TheCameraShakesByTheLocalHerosDistance) {
  levelKit::Level level;
  Served served(false);
  const ePoint3 start = at(levelKit::kFlat, 0, 0, 200);
  Stone<eMenhir> s(level.scene, start, start);
  s.body.actor->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), start, 1.0f));
  lookKit::Disc disc;
  const std::vector<u8> track = shakingCameraOffsetArchive();
  disc.tmp.write(std::string("disc/media/build/fx/") + eGameCamera::kShakeArchive, std::string(track.begin(), track.end()));
  host::dvd::refresh();
  eRef<eGameCamera> camera = new eGameCamera("$observer");
  Actor* hero = new Actor;
  level.scene->attachChild(hero, -1);
  theMPGame.attachPlayer(hero, camera.get());
  theNetMgr._hostInfo.players[theNetMgr.getClientIndex()].avatar = 0;
  const struct {
    float distance;
    float strength;  // -1: none
  } cases[] = {{1350, -1}, {2000, -1}, {750, 0.5f}, {0, 1}};
  for (const auto& c : cases) {
    for (int i = 0; i < eGameCamera::kShakeSlots; ++i) camera->shakeTime[i] = camera->shakeDuration;
    hero->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), start + ePoint3(c.distance, 0, 0), 1.0f));
    eMsg shake(eString("shakeTheCamera"));
    s.gadget->vhandler(&shake);
    EXPECT_EQ(camera->shakeTime[0] == 0, c.strength >= 0) << c.distance;
    if (c.strength >= 0) EXPECT_NEAR(camera->shakeStrength[0], c.strength, 1e-5f) << c.distance;
  }
  theNetMgr._hostInfo.players[theNetMgr.getClientIndex()].avatar = 0xFF;
  for (int i = 0; i < eGameCamera::kShakeSlots; ++i) camera->shakeTime[i] = camera->shakeDuration;
  hero->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), start, 1.0f));
  eMsg shake(eString("shakeTheCamera"));
  s.gadget->vhandler(&shake);
  EXPECT_NE(camera->shakeTime[0], 0.0f) << "no avatar: no shake";
}

TEST(Menhir, AVerticalPathTurnsByTheYawAloneAndALevelOneTurnsTheStonesYAlongIt) {
  const eQuat yaw(eAxisAngle(ePoint3(0, 0, 1), static_cast<int32_t>(3.14159f * 10430.378f), true));
  for (const ePoint3& d : {ePoint3(0, 0, -1), ePoint3(0, 0, 3)}) {
    const eQuat q = computeFollowRotation(d);
    EXPECT_TRUE(q.x == yaw.x && q.y == yaw.y && q.z == yaw.z && q.w == yaw.w) << d;
  }
  for (const ePoint3& d : {ePoint3(1, 0, 0), ePoint3(0, 1, 0), ePoint3(-0.6f, 0.8f, 0)}) {
    const ePoint3 forward = computeFollowRotation(d) * ePoint3(0, 1, 0);
    EXPECT_NEAR((forward - d).length(), 0.0f, 1e-3f) << d << " " << forward;
  }
}

TEST(Menhir, TheHurtCylinderKeepsTheWorldsOrientation) {
  levelKit::Level level;
  Served served(false);
  Stone<eMenhir> s(level.scene, at(levelKit::kFlat, 0, 0, 200), at(levelKit::kFlat, 0, 0, 200));
  const eQuat tilt = buildQuat(1, 0, 0, 0.7f);
  s.body.actor->setWorldSRP(eSRP(tilt, s.position(), 1.0f));
  eMsg upright(eString("setHurtCylinderRotation"));
  s.gadget->vhandler(&upright);
  const eQuat r = s.gadget->hurtCtrl->_rot * tilt;
  EXPECT_NEAR(std::fabs(r.w), 1.0f, 1e-5f);
  EXPECT_FALSE(s.gadget->hurtCtrl->_fixedStep);
  EXPECT_EQ(s.gadget->hurtCtrl->_interpolationFactor, 1.0f);
}

// The beam's emitter and picture, entered into the factory.
struct SkyDrop : testing::Test {
  void SetUp() override {
    disc.writeImage("bullets/Menhir/electricityCombo.ebb", 120, 160, 255);
    theFactory.addExternal("particle//fx//fx_menhir_show.ar", new ePointEmiter, loadArchive);
  }
  lookKit::Disc disc;
};

TEST_F(SkyDrop, OnePlayerSeesNoBeamAndTheStoneStillFalls) {
  levelKit::Level level;
  Served served(false, 1);
  const ePoint3 home = at(levelKit::kStep, -150, 0, 0);
  Stone<eMenhirSP> s(level.scene, home + ePoint3(0, 0, 200), home);
  s.gadget->restart();
  EXPECT_EQ(s.gadget->beamSource, s.body.actor.get());
  eRnd::randomSeed = 18;
  const float u1 = eRnd::ranf(), u2 = eRnd::ranf(), u3 = eRnd::ranf(), u4 = eRnd::ranf();
  eRnd::randomSeed = 18;
  s.gadget->start();
  const ePoint3 target = home + ePoint3((u2 - 0.5f) * 1000, (u1 - 0.5f) * 1000, 800);
  EXPECT_EQ(s.gadget->targetPos, target);
  EXPECT_EQ(s.gadget->driftDir, ePoint3(u4 - 0.5f, u3 - 0.5f, 0));
  EXPECT_TRUE(s.gadget->shafts[0]->isFree() || s.gadget->shafts[0]->timeOut == 0.0f) << "no beam fired";
  for (int k = 0; k < 6; ++k) s.step();
  EXPECT_EQ(s.position(), target) << "waits five frames up there";
  s.step();
  EXPECT_NEAR(s.position().z, target.z - 38.0f, 1e-3f);
  s.gadget->targetPos = home + ePoint3(120, -80, 800);  // over the floor whatever the draws
  for (int k = 0; k < 40 && s.gadget->launched; ++k) s.step();
  EXPECT_FALSE(s.gadget->launched) << "hit the floor";
  EXPECT_GT(s.position().z, 0.0f);
}

TEST_F(SkyDrop, TheSecondPlayersTorsoFiresTheBeamAndItsAbsenceIsFatal) {
  levelKit::Level level;
  Served served(false, 2);
  const ePoint3 home = at(levelKit::kFlat, 0, 0, 0);
  Actor* first = new Actor;
  Actor* second = new Actor;
  for (Actor* a : {first, second}) level.scene->attachChild(a, -1);
  theMPGame.attachPlayer(first, nullptr);
  theMPGame.attachPlayer(second, nullptr);
  EXPECT_EXIT(
      {
        consoleToStderr();
        Stone<eMenhirSP> s(level.scene, home + ePoint3(0, 0, 200), home);
        s.gadget->restart();
      },
      testing::ExitedWithCode(1), " NO bone Torse in BRUNDO");
  eTransform* torso = new eTransform;
  torso->setName("Torse");
  second->attachChild(torso, -1);
  Stone<eMenhirSP> s(level.scene, home + ePoint3(0, 0, 200), home);
  s.gadget->restart();
  EXPECT_EQ(s.gadget->beamSource, torso);
  s.gadget->start();
  EXPECT_GE(s.gadget->shafts[0]->timeOut, 10.0f);
  EXPECT_LE(s.gadget->shafts[0]->timeOut, 15.0f);
}

}  // namespace
