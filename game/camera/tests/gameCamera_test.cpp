#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/eLeafCtrl.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "engine/scene/eScene.h"
#include "foundation/eMsg.h"
#include "foundation/tests/archive_bytes.h"
#include "game/camera/tests/cameraKit.h"

namespace {

using cameraKit::ProbeFollow;
constexpr float kDeg = 57.2957763671875f;

void expectNear(const ePoint3& a, const ePoint3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A game camera on the shake disc, with a follow controller at eye A.
struct GameCamera : testing::Test {
  cameraKit::ShakeDisc disc;
  eRef<eGameCamera> cam = new eGameCamera("$observer");
  const ePoint3 A{0, -300, 200}, B{800, 0, 0}, C{0, 800, 0};
  eRef<ProbeFollow> follow = new ProbeFollow(A);

  void SetUp() override { cam->preRestart(); }
  void followActive() {
    cam->setFollowCtrl(follow, true, false);
    cam->checkFollowCtrlChange();
  }
  ePoint3 eye() const { return cam->getLocalSRP().position; }
};

TEST(PlacedCamera, FieldOfViewAndRecordAcrossVersions) {
  eRef<eCamera> cam = new eCamera;
  EXPECT_NEAR(cam->getCurrentFovY() * kDeg, 59.84f, 0.01f);

  // "setTarget" names the camera's own target and is kept in the record.
  eRef<eTransform> aim = new eTransform("aim", nullptr);
  eRefMsg setTarget("setTarget", aim);
  EXPECT_EQ(cam->vhandler(&setTarget), 1);
  EXPECT_FALSE(cam->useGameTarget);
  EXPECT_EQ(cam->target.get(), aim.get());
  cam->fovX = 1.0f;
  cam->optimalDist = 450;
  cam->maxPathSpeed = 120;
  cam->rollCtrl = new eLeafCtrl<eFloatKey>;

  struct Case {
    int version;
    float fovX;
    bool roll;
  } cases[] = {{145, 1.0f, true}, {144, 1.3089969f, false}};
  for (const Case& c : cases) {
    eRef<eObject> back = loadFromMemory(saveToMemory(cam, c.version));
    ASSERT_TRUE(back && back->instanceOf(&eCamera::_TypeInfo)) << c.version;
    auto* loaded = static_cast<eCamera*>(back.get());
    EXPECT_FALSE(loaded->useGameTarget) << c.version;
    EXPECT_NE(loaded->target.get(), nullptr) << c.version;
    EXPECT_EQ(loaded->optimalDist, 450) << c.version;
    EXPECT_EQ(loaded->maxPathSpeed, 120) << c.version;
    EXPECT_FLOAT_EQ(loaded->fovX, c.fovX) << c.version;
    EXPECT_EQ(loaded->rollCtrl.get() != nullptr, c.roll) << c.version;
  }
}

TEST_F(GameCamera, PlacedCamerasForwardCutsAndBlendsWithThemselves) {
  const eObserverLink saved = observerLink();
  static eGameCamera* current;
  current = cam;
  eObserverLink shown = saved;
  shown.applicationObserver = [] { return static_cast<eObserver*>(current); };
  setObserverLink(shown);
  followActive();
  eRef<eCamera> placed = cameraKit::fixedCamera(B);

  eMsg fwd("cut_to_camera_fwd_search");
  EXPECT_EQ(placed->vhandler(&fwd), 1);
  EXPECT_EQ(cam->getSlaveCamera(), placed.get());
  EXPECT_EQ(cam->blendCount, 1);
  eMsg back("blend_to_game_camera");
  EXPECT_EQ(placed->vhandler(&back), 1);
  EXPECT_EQ(cam->getSlaveCamera(), nullptr);
  EXPECT_EQ(cam->blendCount, 2);

  // The path controller answers its own message first.
  eRefMsg limits("setSideMoveLimits", new eFloatPair(-100, 100));
  EXPECT_EQ(placed->vhandler(&limits), 1);
  EXPECT_EQ(cameraKit::pathCtrl(placed)->sideMoveMax, 100);
  setObserverLink(saved);
}

TEST_F(GameCamera, FollowControllerChangesCutOnlyWhenActivated) {
  cam->setPos({5, 5, 5});
  cam->setFollowCtrl(follow, false, false);
  cam->evalAttachedCtrl(1, 0);
  EXPECT_EQ(cam->followCtrl, follow.get());
  EXPECT_EQ(cam->blendCount, 0);
  expectNear(eye(), {5, 5, 5});

  cam->preRestart();
  followActive();
  ASSERT_EQ(cam->blendCount, 1);
  EXPECT_EQ(cam->entry(0).weight, 1.0f);
  EXPECT_EQ(follow->cuts, 2);  // a change without activation cuts the controller too
  EXPECT_EQ(cam->followTarget, static_cast<eCameraTarget*>(follow.get()));
  // The same controller again changes nothing unless forced.
  cam->setFollowCtrl(follow, true, false);
  EXPECT_EQ(cam->pendingFollowCtrl, nullptr);
  cam->setFollowCtrl(follow, true, true);
  EXPECT_EQ(cam->pendingFollowCtrl, follow.get());
}

TEST_F(GameCamera, BlendQueueMixesByEasedWeights) {
  follow->asTarget = false;  // eyes only: the newest entries aim by themselves
  followActive();
  eRef<eCamera> b = cameraKit::fixedCamera(B), c = cameraKit::fixedCamera(C);

  // A 45-frame blend is half in after 22.5 frames, and its eased weight is 0.5.
  cam->blendTo(b, PST_NONE);
  cam->blendTo(b, PST_NONE);  // the slave camera already: nothing
  ASSERT_EQ(cam->blendCount, 2);
  cam->updateBlendQueue(22.5f, 1);
  cam->updateBlendQueue(0, 1);
  EXPECT_FLOAT_EQ(cam->entry(1).weight, 0.5f);
  expectNear(eye(), A + (B - A) * 0.5f);

  // A third entry at weight 0.25 mixes in by 2 * 0.25^2 = 0.125.
  cam->addBlend(nullptr, nullptr, c, 22.5f - 11.25f, 45);
  cam->updateBlendQueue(0, 1);
  const ePoint3 m = A + (B - A) * 0.5f;
  expectNear(eye(), m + (C - m) * 0.125f);

  // Once B is fully in, the entries before it retire.
  cam->updateBlendQueue(22.5f, 1);
  cam->updateBlendQueue(0, 1);
  EXPECT_EQ(cam->blendCount, 2);
  EXPECT_EQ(cam->entry(0).camera, b.get());

  // A cut to the slave camera resets the queue.
  cam->cutTo(c, PST_NONE);
  EXPECT_EQ(cam->blendCount, 1);
}

TEST_F(GameCamera, TwoEntriesMixByAnEighthAtAQuarter) {
  follow->asTarget = false;
  follow->fovY = 1.0f;
  followActive();
  eRef<eCamera> b = cameraKit::fixedCamera(B);
  cam->blendTo(b, PST_NONE);
  cam->updateBlendQueue(11.25f, 1);
  cam->updateBlendQueue(0, 1);
  expectNear(eye(), A + (B - A) * 0.125f);
  EXPECT_NEAR(cam->fov, kDeg * (1.0f + 0.125f * (b->getCurrentFovY() - 1.0f)), 1e-3f);
}

TEST_F(GameCamera, NinthLiveBlendRetiresTheOldest) {
  follow->asTarget = false;
  followActive();
  eRef<eCamera> cams[9];
  for (int i = 0; i < 9; ++i) {
    cams[i] = cameraKit::fixedCamera({float(i), 0, 0});
    cam->addBlend(nullptr, nullptr, cams[i], 0, 100);
  }
  EXPECT_EQ(cam->blendCount, eGameCamera::kQueueSize);
  EXPECT_EQ(cam->entry(eGameCamera::kQueueSize - 1).camera, cams[8].get());
  EXPECT_EQ(cam->entry(0).camera, cams[1].get());
}

TEST_F(GameCamera, SubStepsFollowTheFrameStep) {
  followActive();
  struct Case {
    float dt;
    std::vector<float> steps;
  } cases[] = {{0.5f, {0.5f / 3, 0.5f / 3, 0.5f / 3}}, {0.1f, {0.1f}}, {1.0f, {1.0f / 3, 1.0f / 3, 1.0f / 3}}};
  for (const Case& c : cases) {
    follow->steps.clear();
    cam->evalAttachedCtrl(c.dt, 0);
    ASSERT_EQ(follow->steps.size(), c.steps.size()) << c.dt;
    for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_FLOAT_EQ(follow->steps[i], c.steps[i]) << c.dt;
  }
  EXPECT_FALSE(cam->firstUpdate);
}

TEST_F(GameCamera, BeginAsksForAnEntryPointWithTheCamerasBox) {
  eRef<eScene> scene = new eScene;
  eCollisionMgr& mgr = scene->getCollisionMgr();
  scene->attachChild(cam, -1);
  cam->begin();
  EXPECT_TRUE(mgr.requests.isEmpty()) << "a camera without a box asks for nothing";
  const eBox3 bounds({-50, -50, -50}, {50, 50, 50});
  new eALBox(cam, bounds);
  cam->begin();
  ASSERT_EQ(mgr.requests.length(), 1);
  EXPECT_EQ(mgr.requests[0]->entryNode, cam.get());
  EXPECT_EQ(mgr.requests[0]->creator, cam.get());
  EXPECT_EQ(mgr.requests[0]->bounds.min, bounds.min);
  EXPECT_EQ(mgr.requests[0]->bounds.max, bounds.max);
  cam->end();
  EXPECT_TRUE(mgr.requests.isEmpty()) << "a camera that ends leaves no request behind";
  cam->begin();
  mgr.setupEntries();
  ASSERT_NE(cam->getALBox(), nullptr);
  EXPECT_EQ(cam->getALBox()->getKind(), eALBox::kEntryPoint);
  cam->end();
  cam->detach();
}

TEST_F(GameCamera, FarPlaneFromTheCommandLineWhenBeyondTheNearPlane) {
  struct Case {
    const char* option;
    float far;
  } cases[] = {{"-fp=5", 110000}, {"-fp=200000", 200000}};
  for (const Case& c : cases) {
    eRefMsg option("parseOption", new eString2(eString(c.option)));
    EXPECT_EQ(eGameCamera::handler(nullptr, &option), 1) << c.option;
    cam->preRestart();
    EXPECT_EQ(cam->rangeNear, 16) << c.option;
    EXPECT_EQ(cam->rangeFar, c.far) << c.option;
  }
  eGameCamera::_CmdLineFarPlane = 0;
}

TEST_F(GameCamera, DirectionAndRoll) {
  struct Case {
    ePoint3 dir;
    float yaw, pitch;
  } cases[] = {{{0, 1, 0}, 0, 0}, {{0, 0, 1}, 0, -90}, {{0, 0, -3}, 0, 90}, {{2, 0, 0}, 90, 0}, {{0, -1, -1}, 180, 45}};
  for (const Case& c : cases) {
    cam->setDirRoll(c.dir, 0);
    EXPECT_NEAR(cam->yaw, c.yaw, 1e-3f) << c.dir;
    EXPECT_NEAR(cam->pitch, c.pitch, 1e-3f) << c.dir;
    expectNear(cam->dir, c.dir.normalize());
    // Without roll the rotation is the observer's own for that pitch and yaw.
    eObserver plain;
    plain.setPitchYaw(cam->pitch, cam->yaw);
    expectNear(cam->up, plain.up, 1e-3f);
    expectNear(cam->right, plain.right, 1e-3f);
  }
  // A zero direction keeps the camera as it was.
  cam->setDirRoll({0, 0, 0}, 0);
  expectNear(cam->dir, ePoint3(0, -1, -1).normalize());
  // A roll turns up and right about the line of sight.
  cam->setDirRoll({0, 1, 0}, 3.14159265f / 2);
  expectNear(cam->dir, {0, 1, 0});
  EXPECT_NEAR(std::fabs(cam->up.x), 1.0f, 1e-3f);
}

TEST_F(GameCamera, ThreeShakeSlotsAndTheVectorSpring) {
  for (int i = 0; i < 4; ++i) cam->shake(float(i + 1));
  EXPECT_EQ(cam->shakeStrength[0], 1);
  EXPECT_EQ(cam->shakeStrength[1], 2);
  EXPECT_EQ(cam->shakeStrength[2], 3);  // the fourth was dropped
  cam->updateShakers(2);
  cam->setPos({0, 0, 0});
  cam->updateShakers(1);
  EXPECT_NE(eye(), ePoint3(0, 0, 0));  // two frames in, the track moves the camera
  for (int f = 0; f < 20; ++f) cam->updateShakers(1);
  cam->shake(7);
  EXPECT_EQ(cam->shakeStrength[0], 7);
  EXPECT_EQ(cam->shakeTime[0], 0);

  // The vector shake: after one frame the spring is at half its push.
  for (float& t : cam->shakeTime) t = 40;
  eRefMsg push("shake", new eFloatTriple(1, 0, 0));
  EXPECT_EQ(cam->vhandler(&push), 1);
  cam->setPos({0, 0, 0});
  cam->updateShakers(1);
  EXPECT_FLOAT_EQ(cam->vectorShakeVel, -0.5f);
  EXPECT_FLOAT_EQ(cam->vectorShakeAmp, 0.5f);
  expectNear(eye(), -(cam->getLocalSRP().rotation * ePoint3(2.5f, 0, 0)));
  // It overshoots, then settles and stops.
  float lowest = 1;
  for (int f = 0; f < 200; ++f) {
    cam->updateShakers(1);
    lowest = std::fmin(lowest, cam->vectorShakeAmp);
  }
  EXPECT_LT(lowest, 0);
  EXPECT_LE(std::fabs(cam->vectorShakeAmp), 0.0001f);
}

TEST_F(GameCamera, HintStackTellsTheFollowController) {
  followActive();
  eRef<eCameraZonePacket> pa = new eCameraZonePacket, pb = new eCameraZonePacket;
  eRef<eTransform> za = new eTransform("zoneA", nullptr), zb = new eTransform("zoneB", nullptr);
  za->sendr(cam, "enterCameraZone", pa);
  zb->sendr(cam, "enterCameraZone", pb);
  EXPECT_EQ(follow->packet, pb.get());
  za->sendv(cam, "leaveCameraZone");
  ASSERT_EQ(cam->hintStack.length(), 1);
  EXPECT_EQ(cam->hintStack[0].zone, zb.get());
  EXPECT_EQ(follow->packet, pb.get());
  // Leaving a zone not on the stack empties it.
  testing::internal::CaptureStdout();
  za->sendv(cam, "leaveCameraZone");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Unable to pop"), std::string::npos);
  EXPECT_TRUE(cam->hintStack.isEmpty());
  EXPECT_EQ(follow->packet, nullptr);
  eMsg disable("disableHintZone");
  EXPECT_EQ(cam->vhandler(&disable), 1);
}

TEST_F(GameCamera, StickDecayOverALongFrameTakesTwoHalfSteps) {
  followActive();
  cam->yawStickVel = 1;
  cam->updateSteering(2);
  EXPECT_NEAR(cam->yawStickVel, 0.05f * 0.05f, 1e-6f);
  cam->yawStickVel = 1;
  cam->updateSteering(1);
  EXPECT_NEAR(cam->yawStickVel, 0.05f, 1e-6f);
}

TEST_F(GameCamera, NearPlaneMessages) {
  testing::internal::CaptureStdout();
  eRefMsg setNear("setNear", new eFloat(8));
  EXPECT_EQ(cam->vhandler(&setNear), 1);
  EXPECT_EQ(cam->rangeNear, 8);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("me->depthNear = 8"), std::string::npos);
  testing::internal::CaptureStdout();
  eMsg setDefault("setDefaultNear");
  EXPECT_EQ(cam->vhandler(&setDefault), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(cam->rangeNear, 16);
}

TEST_F(GameCamera, ZonePacketRecordAcrossVersions) {
  eRef<eCameraZonePacket> p = new eCameraZonePacket;
  p->optimalR = 500, p->optimalH = 300, p->hintVector = {1, 2, 3};
  const size_t v127 = saveToMemory(p, 127).size(), none = saveToMemory(p, 128).size();
  p->hintMode = 2;
  const std::vector<u8> hinted = saveToMemory(p, 128);
  EXPECT_EQ(none - v127, 4u);
  EXPECT_EQ(hinted.size() - none, 12u);
  eRef<eObject> back = loadFromMemory(hinted);
  auto* q = static_cast<eCameraZonePacket*>(back.get());
  EXPECT_EQ(q->hintMode, 2u);
  EXPECT_EQ(q->optimalR, 500);
  EXPECT_EQ(q->hintVector, ePoint3(1, 2, 3));
  eRef<eObject> old = loadFromMemory(saveToMemory(p, 127));
  EXPECT_EQ(static_cast<eCameraZonePacket*>(old.get())->hintMode, 0u);
}

}  // namespace
