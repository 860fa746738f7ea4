// The test disc's hero family, compiled from the disc and run in a scene:
// the hero hears the pad and the ground, the split-screen variant extends
// it, the companion hops whenever the hero jumps, and a jump on the kit
// level's floor rises, arcs and lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/eLang.h"
#include "foundation/platform/eInputManager.h"
#include "game/camera/eFollowCameraCtrl.h"
#include "game/camera/eGameCamera.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/progress/eLevelList.h"
#include "game/camera/tests/cameraKit.h"
#include "game/levels/tests/levelKit.h"
#include "script/compiler/tests/discScriptsKit.h"
#include "script/model/eModelMgr.h"
#include "script/runtime/Actor.h"
#include "script/runtime/tests/scriptKit.h"
#include "script/sound/eSnd.h"
#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "sound/eSoundDevice.h"
#include "testsupport/discTools.h"

namespace {

// The hero's model comes from the disc's built files: the project's disc
// with the asset tool run over it, once for all the tests.
struct HeroScripts : discScriptsKit::DiscScripts {
  ePadData& input = eInputManager::pad[0].current;

  static void SetUpTestSuite() {
    tmp = new TempDir;
    std::filesystem::copy(std::filesystem::path(BRISKO_SOURCE_DIR) / "disc", tmp->path / "disc",
                          std::filesystem::copy_options::recursive);
    const ProgramRun tools = runDiscTools(tmp->path / "disc");
    ASSERT_EQ(tools.exitCode, 0) << tools.output;
    cameraKit::writeShakeTrack(*tmp);
  }
  static void TearDownTestSuite() {
    delete tmp;
    tmp = nullptr;
  }
  std::string discDir() const override { return (tmp->path / "disc").string(); }

  void SetUp() override {
    DiscScripts::SetUp();
    // The companion's dialogue checks its lines' tags against the texts.
    theLang.load();
    scene->setAsCurrent();
    input.clearInput();
    theGame.setMPMode(false);
    ePadGadget::EnableAllPadGadgets = 1;
    theMPGame.detachAllPlayers();
  }
  void TearDown() override {
    theMPGame.detachAllPlayers();
    input.clearInput();
    theModelMgr.purge();
    eSoundDevice::removeSmpls();  // the footsteps the hero's model uploaded
    eSpeechUploader::dropAll();     // the companion's speeches, never uploaded here
    theLang.free();
    DiscScripts::TearDown();
  }

  // The hero as the one player with its game camera, begun and launched
  // with its companion (in the fixture's scene, or under `under`).
  Actor* startHero(Actor** companion = nullptr, eGroup* under = nullptr) {
    Actor* hero = place("scripts/hero.def", "$hero", under);
    Actor* child = place("scripts/companion.def", "$child-1", under);
    camera = new eGameCamera("$observer");
    camera->preRestart();
    new eALBox(camera, eBox3({-50, -50, -50}, {50, 50, 50}));
    theMPGame.attachPlayer(hero, camera);
    for (Actor* a : {hero, child}) a->begin();
    for (Actor* a : {hero, child}) a->launch();
    if (companion) *companion = child;
    return hero;
  }
  void frame() { frames(1); }
  void hold(int button, bool down) { input.buttons[button] = down ? 1 : 0; }

  static TempDir* tmp;
  eRef<eGameCamera> camera;
};

TempDir* HeroScripts::tmp = nullptr;

// The name of the track the actor plays now.
std::string track(Actor* a) {
  const eAnimate& player = a->getPlayer();
  return *player.getTrack(player.newest().track)->name;
}

// The input-manager button that the pad gadget reads as "action".
constexpr int kActionButton = 0;

int field(Actor* a, const char* name) { return discScriptsKit::field(a, name).i; }

TEST_F(HeroScripts, TheFamilyCompilesWithItsMultiplayerSettings) {
  eRef<Actor> hero = factoryActor("scripts/hero.def");
  ASSERT_TRUE(hero && hero->script);
  EXPECT_EQ(hero->script->getMiscIntProp("multiplayerType", 0), 2);
  EXPECT_EQ(hero->script->getMiscStringProp("childName", eString()), "scripts/companion.def");
  EXPECT_NE(hero->findGadget(&ePadGadget::_TypeInfo), nullptr);
  EXPECT_NE(hero->findGadget(&eHistory::_TypeInfo), nullptr);
  // The split-screen variant is the hero under another name.
  eRef<Actor> second = factoryActor("scripts/hero2.def");
  ASSERT_TRUE(second && second->script);
  EXPECT_TRUE(second->isKindOf("Hero"));
  EXPECT_NE(second->findGadget(&ePadGadget::_TypeInfo), nullptr);
  eRef<Actor> companion = factoryActor("scripts/companion.def");
  ASSERT_TRUE(companion && companion->script);
  EXPECT_TRUE(companion->script->getMiscStringProp("childName", eString()).isEmpty());
}

// The single-player duelist a level word alone plays (the arena's first
// avatar): asked by the level, its follow camera drives the player's camera,
// which settles behind the avatar (it faces -y) and above it, looking at it.
TEST_F(HeroScripts, TheSinglePlayerDuelistsCameraFollowsItFromBehindWhenAsked) {
  Actor* hero = place("characters/zub/scripts/Orvendal.def", "$hero");
  hero->setPos(ePoint3(-300, 0, 0));
  camera = new eGameCamera("$observer");
  camera->preRestart();
  new eALBox(camera, eBox3({-50, -50, -50}, {50, 50, 50}));
  scene->attachChild(camera, -1);
  theMPGame.attachPlayer(hero, camera);
  hero->begin();
  hero->launch();
  frames(2);
  auto* follow = static_cast<eFollowCameraCtrl*>(hero->findGadget(&eFollowCameraCtrl::_TypeInfo));
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->camera, nullptr) << "the camera stays the level's until asked";
  scene->sendv(hero, "followCamera");
  frames(60);
  EXPECT_EQ(follow->camera, camera.get()) << "its camera drives the player's";
  const ePoint3 at = camera->getWorldSRP().position;
  EXPECT_NEAR(at.x, -300.0f, 1.0f);
  EXPECT_GT(at.y, 50.0f) << "behind the avatar";
  EXPECT_GT(at.z, 50.0f) << "above it";
  const ePoint3 look = camera->getWorldSRP().rotation * ePoint3(0, 1, 0);
  EXPECT_LT(look.y, 0.0f) << "looking ahead, towards the avatar";
}

TEST_F(HeroScripts, ThePadDrivesTheHeroAndTheCompanionHopsAlong) {
  Actor* companion = nullptr;
  Actor* hero = startHero(&companion);
  ePadGadget* pad = static_cast<ePadGadget*>(hero->findGadget(&ePadGadget::_TypeInfo));
  // The when clauses name jump (and its release), action and shoot.
  EXPECT_EQ(pad->listenMask, ePadGadget::kJump | ePadGadget::kAction | ePadGadget::kShoot);
  EXPECT_EQ(scriptKit::path(hero), "Hero Standing");
  // Its start hands the player's camera to its follow camera.
  auto* follow = static_cast<eFollowCameraCtrl*>(hero->findGadget(&eFollowCameraCtrl::_TypeInfo));
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(camera->pendingFollowCtrl, static_cast<eCameraCtrl2*>(follow));

  // Blocked steering: the pad is deaf.
  ePadGadget::EnableAllPadGadgets = 0;
  hold(PAD_CROSS, true);
  frame();
  EXPECT_EQ(scriptKit::path(hero), "Hero Standing");
  hold(PAD_CROSS, false);
  frame();
  ePadGadget::EnableAllPadGadgets = 1;

  hold(PAD_CROSS, true);
  frame();
  EXPECT_EQ(scriptKit::path(hero), "Hero Jumping Rising");
  EXPECT_EQ(field(hero, "_jumps"), 1);
  EXPECT_EQ(scriptKit::path(companion), "Companion Hopping");
  frame();
  EXPECT_EQ(field(hero, "_jumps"), 1) << "a held button presses once";
  hold(PAD_CROSS, false);
  hold(kActionButton, true);
  frame();
  EXPECT_EQ(scriptKit::path(hero), "Hero Jumping Rising") << "the release lands nobody";
  EXPECT_EQ(field(hero, "_actions"), 1) << "heard in every state";
  for (int i = 0; i < 12; ++i) frame();
  EXPECT_EQ(scriptKit::path(companion), "Companion Waiting");
  EXPECT_EQ(field(companion, "_hops"), 1);
}

TEST_F(HeroScripts, TheStickPicksThePaceAndItsTrack) {
  Actor* hero = startHero();
  input.nunchukConnected = 1;
  ePadGadget* pad = static_cast<ePadGadget*>(hero->findGadget(&ePadGadget::_TypeInfo));
  EXPECT_EQ(track(hero), "idle");
  // Stick pushes (up to the first range 0.6 walks) and the jump button.
  const struct {
    float stick;
    bool jump;
    const char* path;
    const char* track;
    float movementRate;
  } steps[] = {
      {0.3f, false, "Hero Walking", "walk", 0.5f},   {1.0f, false, "Hero Running", "run", 1.0f},
      {0.5f, false, "Hero Walking", "walk", 0.5f},   {0.05f, false, "Hero Standing", "idle", 1.0f},
      {1.0f, false, "Hero Running", "run", 1.0f},    {0.0f, false, "Hero Standing", "idle", 1.0f},
      {0.0f, true, "Hero Jumping Rising", "jump", 1.0f},
  };
  for (const auto& s : steps) {
    input.leftStickY = s.stick;
    hold(PAD_CROSS, s.jump);
    frame();
    frame();  // the pace follows the stick a frame later
    EXPECT_EQ(scriptKit::path(hero), s.path) << s.stick;
    EXPECT_EQ(track(hero), s.track) << s.stick;
    EXPECT_EQ(pad->movementRate, s.movementRate) << s.stick;
  }
}

// On the kit level's floor a jump press lifts the hero by the jump track's
// own motion; gravity brings it back onto the floor, where it stands (or
// runs on, with the stick held) once it has landed, held button or not.
TEST_F(HeroScripts, AJumpRisesArcsUnderTheStickAndLandsOnTheFloor) {
  const struct {
    const char* what;
    bool held;    // the button, all the way
    float stick;  // pushed with the press and kept
    const char* after;
  } cases[] = {
      {"tapped", false, 0.0f, "Hero Standing"},
      {"held", true, 0.0f, "Hero Standing"},
      {"steered", false, 1.0f, "Hero Running"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      levelKit::Level level;
      Actor* hero = startHero(nullptr, level.scene);
      hero->setPos(levelKit::at(levelKit::kFlat, -200, 0));
      level.scene->getCollisionMgr().setupEntries();
      float time = 0.0f;
      const auto update = [&] { level.scene->update(0.5f, time += 0.5f); };  // one field
      for (int i = 0; i < 4; ++i) update();
      const ePoint3 start = hero->getWorldSRP().position;
      ASSERT_EQ(scriptKit::path(hero), "Hero Standing");

      input.nunchukConnected = 1;
      input.leftStickY = c.stick;
      hold(PAD_CROSS, true);
      update();
      hold(PAD_CROSS, c.held);
      float top = start.z;
      int airborne = 1;
      for (; airborne < 120 && scriptKit::path(hero).rfind("Hero Jumping", 0) == 0; ++airborne) {
        update();
        top = std::max(top, hero->getWorldSRP().position.z);
      }
      const ePoint3 landed = hero->getWorldSRP().position;
      EXPECT_GT(top - start.z, 70.0f);
      EXPECT_LT(top - start.z, 95.0f);
      EXPECT_GT(airborne, 30) << "up and down take a while";
      EXPECT_LT(airborne, 120) << "it lands";
      EXPECT_NEAR(landed.z, start.z, 1e-3f);
      const float across = std::hypot(landed.x - start.x, landed.y - start.y);
      if (c.stick > 0.0f)
        EXPECT_GT(across, 100.0f) << "carried along the stick";
      else
        EXPECT_NEAR(across, 0.0f, 1e-3f);
      update();
      update();  // the pace follows the stick a frame later
      EXPECT_EQ(scriptKit::path(hero), c.after);
      hold(PAD_CROSS, false);
      input.leftStickY = 0.0f;
      theMPGame.detachAllPlayers();
    }
    // Afresh for the next case, as between tests: else the factory hands
    // this very actor back, begun, and its script and samples pile up.
    theModelMgr.purge();
    eSoundDevice::removeSmpls();
    Context::freeStaticData();
    theFactory.purge();
  }
}

TEST_F(HeroScripts, TheGroundMovesTheHeroBetweenStates) {
  Actor* hero = startHero();
  eHistory* history = static_cast<eHistory*>(hero->findGadget(&eHistory::_TypeInfo));
  // What the movement physics report, frame by frame.
  const struct {
    int ground;
    u32 env;
    const char* path;
  } steps[] = {
      {ePhysicProp::ICE, 0, "Hero Sliding"},
      {ePhysicProp::NORMAL, 0, "Hero Standing"},
      {ePhysicProp::NORMAL, eHistory::kInWater, "Hero Swimming"},
      {ePhysicProp::NORMAL, eHistory::kInWater, "Hero Swimming"},
      {ePhysicProp::NORMAL, 0, "Hero Standing"},
      {eHistory::kNoSurface, eHistory::kOverPrecipice, "Hero Falling"},
      {ePhysicProp::NORMAL, 0, "Hero Standing"},
  };
  for (const auto& s : steps) {
    history->setGroundType(s.ground);
    if (s.env) history->toggleEnvFlagOn(s.env);
    history->sendEnviromentEvents();
    EXPECT_EQ(scriptKit::path(hero), s.path) << s.ground << " " << s.env;
  }
}

}  // namespace

