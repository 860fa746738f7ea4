#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/eMPGame.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/collision/eTracer.h"
#include "foundation/platform/eInputManager.h"
#include "game/camera/eCameraIsectAction.h"
#include "game/base/physicsMath.h"
#include "game/camera/tests/cameraKit.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "sdk/host/host.h"
#include "sdk/host/input.h"
#include "sdk/kpad/kpad.h"
#include "script/runtime/Actor.h"

using namespace levelKit;

namespace {

// The right stick (the cross key) held left for a while, then right.
const char* kSteering =
    "frame 0 connect\n"
    "frame 40 press left\n"
    "frame 80 release left\n"
    "frame 120 press right\n"
    "frame 140 release right\n";

// Where the hero stands in game frame f: over the floor and onto the step,
// then from the ledge's lip down to the floor below, then onto the platform
// raised to 100. Heights are the surfaces under it.
ePoint3 heroPath(int f) {
  if (f < 40) {
    const float x = -195 + 10 * float(f);  // the step's face at x = 0, crossed at frame 20
    return at(kStep, x, 0, x < 0 ? 0 : 40);
  }
  if (f < 70) {
    const float x = -145 + 10 * float(f - 40);  // the lip at x = 0, 200 above the floor
    return at(kLedge, x, 0, x < 0 ? 200 : std::fmax(0.0f, 200 - 15 * (x / 10)));
  }
  const float x = -245 + 10 * float(std::min(f - 70, 25));  // the platform from x = -100, reached at frame 85
  return at(kPlatform, x, 0, x < -100 ? 0 : 100);
}

struct Frame {
  ePoint3 eye, lookAt, followed;
  float steerYaw;
  bool operator==(const Frame&) const = default;
};

// One run: the kit hero with a follow camera, the game camera of player 1.
std::vector<Frame> run(const std::string& inputFile, int frames) {
  host::setNow(0);
  host::input::reset();
  KPADInit();
  host::settings().inputScript = inputFile;
  eInputManager::create();
  Level level;
  level.movePlatform({0, 0, 80});
  heroKit::Hero hero(level.scene, heroPath(0),
                     [](heroKit::Gadgets& g) { g.declare("follow", &eFollowCameraCtrl::_TypeInfo); });
  auto* follow = hero.gadget<eFollowCameraCtrl>();
  follow->restart();
  eRef<eGameCamera> cam = new eGameCamera("$observer");
  cam->preRestart();
  cam->setActivePad(0);
  theMPGame.attachPlayer(hero.actor, cam);
  follow->makeCurrent(false);
  std::vector<Frame> out;
  for (int f = 0; f < frames; ++f) {
    hero.moveTo(heroPath(f));
    hero.frame();
    hero.frame();
    eInputManager::update();
    cam->evalAttachedCtrl(1, 0);
    out.push_back({cam->getLocalSRP().position, follow->getLookAtPt(), follow->getTargetPos(), cam->steerYaw});
  }
  theMPGame.detachAllPlayers();
  host::settings().inputScript.clear();
  host::input::reset();
  return out;
}

TEST(CameraScenario, TheFollowCameraTracksTheKitHeroTheSameOnEveryRun) {
  cameraKit::ShakeDisc disc;
  const std::string input = disc.tmp.write("steer.txt", kSteering).string();
  const int kFrames = 115;
  const std::vector<Frame> first = run(input, kFrames);
  ASSERT_EQ(first.size(), size_t(kFrames));
  EXPECT_EQ(run(input, kFrames), first);

  // Standing on the floor: at the optimal distance and height.
  const Frame& flat = first[15];
  EXPECT_NEAR(std::hypot(flat.eye.x - flat.followed.x, flat.eye.y - flat.followed.y), 280, 0.5f);
  EXPECT_NEAR(flat.eye.z - flat.followed.z, 180, 0.5f);
  // Onto the step (frame 20): the followed height eases up over 5 ln 41 frames.
  // (Its sub-steps see the step a third at a time: no jump at frame 20.)
  EXPECT_EQ(first[19].followed.z, 0);
  EXPECT_LT(first[20].followed.z, 1);
  EXPECT_GT(first[28].followed.z, 1);
  EXPECT_LT(first[28].followed.z, 39);
  EXPECT_NEAR(first[40 - 1].followed.z, 40, 1e-3f);
  for (int f = 1; f < 40; ++f) EXPECT_LT(first[f].eye.z - first[f - 1].eye.z, 8) << f;
  // Onto the platform (frame 85): 100 higher, eased over 5 ln 101 frames.
  EXPECT_LT(first[90].followed.z - first[85].followed.z, 60);
  EXPECT_LT(first[107].followed.z, 100);
  EXPECT_NEAR(first[109].followed.z, 100, 1e-3f);
  EXPECT_NEAR(first[114].lookAt.z, 220, 1e-3f);
  // Steered on the way, the eye keeps about its distance from the look-at
  // point: the collision response never lengthens it past the optimum.
  const Frame& high = first[114];
  const float reach = (high.eye - high.lookAt).length();
  EXPECT_LE(reach, std::hypot(280.0f, 60.0f) + 0.5f);
  EXPECT_GT(reach, 250);
  // The right stick held left (from frame 20, input frames being fields)
  // steers one way, held right the other.
  EXPECT_EQ(first[15].steerYaw, 0);
  EXPECT_GT(first[35].steerYaw, 0);
  EXPECT_LT(first[69].steerYaw, first[50].steerYaw);
}

// ---- The walked hero in a corridor ----

// A corridor along +x away from the bays (local x -200..1640, y -190..190):
// side walls 400 high with faces y = +-150, a pillar against the right wall
// at x 400..460, a low ceiling (underside z = 150) over x 650..850, a ledge
// at x = 1000 where the floor drops by 80, and an end wall at x = 1600 that
// meets the side walls in two corners.
const ePoint3 kCorridorAt(0, 3000, 0);

void buildCorridor(Level& level) {
  eTransform* t = collider(level.scene, kCorridorAt, {-300, -300, -200}, {1800, 300, 600});
  Tris tris = box({-200, -150, -80}, {1000, 150, 0});  // the floor up to the ledge
  append(tris, flat(1000, -150, 1600, 150, -80));
  append(tris, box({-200, 150, -80}, {1640, 190, 400}));
  append(tris, box({-200, -190, -80}, {1640, -150, 400}));
  append(tris, box({400, -150, 0}, {460, -90, 400}));
  append(tris, box({650, -150, 150}, {850, 150, 190}));
  append(tris, box({1600, -150, -80}, {1640, 150, 400}));
  mesh(t, tris, surface(ePhysicProp::NORMAL));
}

// The left stick pushed forward and a touch right from the start: the hero
// walks away from the camera towards the far right corner; the right stick
// (the cross key) steers a little left, then as much right.
const char* kWalkAndSteer =
    "frame 0 connect nunchuk stick 0.04 1\n"
    "frame 60 press left\n"
    "frame 66 release left\n"
    "frame 120 press right\n"
    "frame 126 release right\n";

struct CameraFrame {
  ePoint3 hero, eye, lookAt;
  int response;
  bool operator==(const CameraFrame&) const = default;
};

// A game frame is two fields of the walker's physics, then one camera update.
std::vector<CameraFrame> walkTheCorridor(int frames) {
  cameraKit::ShakeDisc disc;
  Level level;
  buildCorridor(level);
  heroKit::Input input(kWalkAndSteer);
  heroKit::Walker hero(level.scene, kCorridorAt + ePoint3(-100, 0, 0), nullptr, [](heroKit::Gadgets& g) {
    g.set("gravity", 2.0f);
    g.declare("follow", &eFollowCameraCtrl::_TypeInfo);
  });
  hero.actor->setRot(quantizedYaw(-90));  // facing +x
  hero.frame();
  auto* follow = hero.gadget<eFollowCameraCtrl>();
  follow->restart();
  eRef<eGameCamera> cam = new eGameCamera("$observer");
  cam->preRestart();
  cam->setActivePad(0);
  new eALBox(cam, eBox3({-50, -50, -50}, {50, 50, 50}));
  theMPGame.attachPlayer(hero.actor, cam);
  follow->makeCurrent(false);
  follow->makeCut();
  cam->restart(nullptr);  // as a level restart does: the camera looks at the hero from the first frame
  eClosestDistanceTracer tracer(0);
  std::vector<CameraFrame> out;
  for (int f = 0; f < frames; ++f) {
    hero.frame();
    hero.frame();
    cam->evalAttachedCtrl(1, 0);
    const CameraFrame c{hero.actor->getLocalSRP().position - kCorridorAt, cam->getLocalSRP().position - kCorridorAt,
                        follow->getLookAtPt() - kCorridorAt, static_cast<int>(follow->responseContext._response)};
    EXPECT_TRUE(isFinite(c.eye)) << f;
    if (c.response != RT_FAIL) {
      EXPECT_TRUE(tracer.test(cam->getALBox(), follow->getLookAtPt(), cam->getLocalSRP().position))
          << "the eye hidden at frame " << f << " (response " << c.response << ")";
    }
    out.push_back(c);
  }
  theMPGame.detachAllPlayers();
  return out;
}

TEST(CameraScenario, TheFollowCameraKeepsAWalkedHeroInSightThroughACorridor) {
  const int kFrames = 220;
  const std::vector<CameraFrame> first = walkTheCorridor(kFrames);
  ASSERT_EQ(first.size(), size_t(kFrames));
  EXPECT_EQ(walkTheCorridor(kFrames), first);
  // Walking off at frame 60, steered round and back, past the pillar, under
  // the low ceiling at frame 163 (the eye pitched down below it), below the
  // ledge at 190 and stopped in the corner of the end wall and the right wall.
  const struct {
    int frame;
    ePoint3 hero, eye, lookAt;
    int response;
  } table[] = {
      {60, {-94.21f, -0.58f, 0}, {-373.63f, 17.54f, 179.98f}, {-94.21f, -0.58f, 120}, RT_RD_TUNING},
      {120, {244.79f, -21.87f, 0}, {-34.93f, -9.31f, 179.98f}, {244.79f, -21.87f, 120}, RT_RD_TUNING},
      {163, {960.56f, -115.36f, 0}, {677.93f, -76.40f, 122.29f}, {960.56f, -115.36f, 120}, RT_PRD},
      {190, {1371.78f, -120, -80}, {1090.62f, -108.97f, 82.83f}, {1371.78f, -120, 44.36f}, RT_RD_TUNING},
      {219, {1570, -120, -80}, {1288.68f, -114.85f, 86.77f}, {1570, -120, 40}, RT_RD_TUNING},
  };
  for (const auto& row : table) {
    const CameraFrame& c = first[row.frame];
    EXPECT_LT((c.hero - row.hero).length(), 0.02f) << row.frame;
    EXPECT_LT((c.eye - row.eye).length(), 0.02f) << row.frame;
    EXPECT_LT((c.lookAt - row.lookAt).length(), 0.02f) << row.frame;
    EXPECT_EQ(c.response, row.response) << row.frame;
  }
}

}  // namespace
