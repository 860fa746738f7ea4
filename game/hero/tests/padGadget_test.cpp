#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/eMPGame.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "foundation/tests/deathTest.h"
#include "game/camera/eGameCamera.h"
#include "game/hero/ePadGadget.h"
#include "game/progress/eLevelList.h"
#include "game/camera/tests/cameraKit.h"
#include "script/runtime/Property.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

// The events the actor heard, in order: "jump jumpUp".
std::string heard(const std::string& journal) {
  std::string out;
  for (size_t at = journal.find("heard:"); at != std::string::npos; at = journal.find("heard:", at + 1)) {
    const size_t end = journal.find(' ', at);
    if (!out.empty()) out += ' ';
    out += journal.substr(at + 6, end - at - 6);
  }
  return out;
}

// A hero whose root state declares a listening probe and the pad gadget,
// with when clauses on the pad's events; the hero is the one player, so its
// input is pad 0's data.
struct Pad : testing::Test {
  scriptKit::World world;
  scriptKit::ScriptBuilder b{"PadHero"};
  int log = b.gadget(b.root(), "log", &scriptKit::KitListener::_TypeInfo);
  int padIndex = b.gadget(b.root(), "pad", &ePadGadget::_TypeInfo);
  Actor* actor = nullptr;
  ePadGadget* pad = nullptr;
  ePadData& input = eInputManager::pad[0].current;

  Pad() {
    world.scene->setAsCurrent();
    input.clearInput();
    theGame.setMPMode(false);
    ePadGadget::EnableAllPadGadgets = 1;
  }
  ~Pad() override {
    input.clearInput();
    theMPGame.detachAllPlayers();
  }

  void listen(const char* message) { b.when(b.root(), new WhenGadget(padIndex, b.text(message)), scriptKit::Asm()); }
  void start() {
    actor = world.running(b.script, "$hero");
    pad = static_cast<ePadGadget*>(actor->gadgets[padIndex].get());
    // The one player: the input manager reads pad 0.
    theMPGame.detachAllPlayers();
    theMPGame.attachPlayer(actor, nullptr);
    scriptKit::take();
  }
  // One update; the events it sent.
  std::string step() {
    world.frame();
    return heard(scriptKit::take());
  }
  void hold(int button, bool down) { input.buttons[button] = down ? 1 : 0; }
  bool status(const char* name, float v = 0) {
    eRef<eFloat> box = new eFloat(v);
    return pad->getStatus(eString(name), box);
  }
};

TEST_F(Pad, ButtonSevenIsCrossAndJumpAndOnlyListenedEventsGoOut) {
  listen("jump");
  listen("jumpUp");
  start();
  EXPECT_EQ(pad->listenMask, ePadGadget::kJump);
  EXPECT_EQ(pad->crossOnly, 0);
  hold(PAD_CROSS, true);
  EXPECT_EQ(step(), "jump");
  EXPECT_TRUE(status("cross"));
  EXPECT_TRUE(status("jump"));
  EXPECT_EQ(step(), "") << "held, no new press";
  hold(PAD_CROSS, false);
  EXPECT_EQ(step(), "jumpUp");
  EXPECT_FALSE(status("jump"));
}

TEST_F(Pad, AClauseOnTheReleaseAloneListensToTheButton) {
  listen("jumpUp");
  start();
  EXPECT_EQ(pad->listenMask, ePadGadget::kJump);
  hold(PAD_CROSS, true);
  EXPECT_EQ(step(), "jump");
  hold(PAD_CROSS, false);
  EXPECT_EQ(step(), "jumpUp");
}

TEST_F(Pad, ListeningMaskFromClauseNames) {
  const struct {
    const char* name;
    u32 bit;
  } cases[] = {
      {"cross", ePadGadget::kCross},   {"crossUp", ePadGadget::kCross},   {"triUp", ePadGadget::kTri},
      {"stickLeft", ePadGadget::kStickLeft}, {"R1Up", ePadGadget::kR1}, {"rightHandUp", ePadGadget::kRightHand},
      {"select", ePadGadget::kSelect}, {"bogus", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(padButtonOfMessage(c.name), c.bit) << c.name;
}

TEST_F(Pad, StickLengthIsRescaledAboveTheDeadZone) {
  start();
  const struct {
    float raw, length;
  } cases[] = {{0.05f, 0.0f}, {0.1f + 0.9f * 0.425f, 0.5f}, {0.1f + 0.9f * 0.86f, 1.0f}, {1.0f, 1.0f}};
  for (const auto& c : cases) {
    input.leftStickX = c.raw;
    step();
    EXPECT_NEAR(pad->leftLength, c.length, 1e-5f) << c.raw;
  }
  // Positive Y on the stick points up (screen y below 0).
  input.leftStickX = 0;
  input.leftStickY = 0.8f;
  step();
  EXPECT_TRUE(pad->getPadState() & ePadGadget::kStickUp);
  EXPECT_TRUE(pad->getPadState() & ePadGadget::kStick);
  EXPECT_LT(pad->getLeftStick().y, 0.0f);
}

TEST_F(Pad, LengthZones) {
  start();
  const struct {
    float length;
    bool zone0, zone1;
  } cases[] = {{0.6f, true, false}, {0.61f, false, true}, {0.05f, false, false}, {1.0f, false, true}};
  for (const auto& c : cases) {
    pad->leftLength = c.length;
    EXPECT_EQ(status("stickLength0"), c.zone0) << c.length;
    EXPECT_EQ(status("stickLength1"), c.zone1) << c.length;
  }
}

TEST_F(Pad, BlockedSteeringDropsEventsAndReEnablingPressesAgain) {
  listen("action");
  start();
  eMsg disable(eString("disableSteering")), enable(eString("enableSteering"));
  EXPECT_EQ(pad->vhandler(&disable), -1);
  hold(0, true);  // action
  EXPECT_EQ(step(), "");
  EXPECT_FALSE(status("action")) << "no button is held while blocked";
  EXPECT_TRUE(status("inDeadZoneTimeGT", 1e9f));
  pad->vhandler(&enable);
  EXPECT_EQ(step(), "action");

  ePadGadget::globalEnable(false);
  hold(0, false);
  step();
  hold(0, true);
  EXPECT_EQ(step(), "") << "all pads disabled";
  pad->restart();
  EXPECT_EQ(ePadGadget::EnableAllPadGadgets, 1) << "a restart enables them all";
}

TEST_F(Pad, ResetJumpPressesCrossAgainButNotJump) {
  listen("cross");
  listen("jump");
  start();
  hold(PAD_CROSS, true);
  EXPECT_EQ(step(), "cross jump");
  Property yes;
  yes.setBoolValue(true);
  const eString name("resetJump");
  ePropChangedMsg changed(&name, &yes, actor);
  EXPECT_EQ(pad->vhandler(&changed), 1);
  EXPECT_TRUE(status("jumpContinous"));
  EXPECT_EQ(step(), "cross");
  EXPECT_TRUE(status("jumpContinous"));
  hold(PAD_CROSS, false);
  step();
  EXPECT_FALSE(status("jumpContinous"));
}

TEST_F(Pad, CrossOnlyListenersHearCrossInTheirStatesOnly) {
  State* swim = b.state("swim", b.root());
  b.when(swim, new WhenGadget(padIndex, b.text("cross")), scriptKit::Asm());
  start();
  EXPECT_EQ(pad->crossOnly, 1);
  hold(PAD_CROSS, true);
  EXPECT_EQ(step(), "") << "the swim state is not entered";
  hold(PAD_CROSS, false);
  step();
  pad->enter(b.at(swim));
  hold(PAD_CROSS, true);
  EXPECT_EQ(step(), "cross");
}

TEST_F(Pad, CursorInPixels) {
  start();
  input.cursorX = 0.5f;
  input.cursorY = 0.25f;
  step();
  EXPECT_FLOAT_EQ(pad->getCursorPosInPixelsX(), 0.5f * ORTHO_W);
  EXPECT_FLOAT_EQ(pad->getCursorPosInPixelsY(), 0.25f * ORTHO_H);
  EXPECT_FLOAT_EQ(ORTHO_W, 448.0f * 4.0f / 3.0f);
}

TEST_F(Pad, HeadingIsRelativeToTheCamera) {
  start();
  auto facing = [&](const ePoint3& viewDir, const ePoint3& stick) {
    pad->viewDir = viewDir;
    pad->viewUp = ePoint3(0, 0, 1);
    return pad->getOrientation(stick) * ePoint3(0, -1, 0);
  };
  // Turning the camera a quarter turn about Z turns every heading with it.
  const ePoint3 sticks[] = {{1, 0, 0}, {0, -1, 0}, {-0.6f, 0.8f, 0}};
  for (const ePoint3& s : sticks) {
    const ePoint3 a = facing({0, 1, 0}, s), b = facing({-1, 0, 0}, s);
    EXPECT_NEAR(b.x, -a.y, 2e-3f) << s.x << "," << s.y;
    EXPECT_NEAR(b.y, a.x, 2e-3f) << s.x << "," << s.y;
  }
  const ePoint3 right = facing({0, 1, 0}, {1, 0, 0}), left = facing({0, 1, 0}, {-1, 0, 0});
  EXPECT_NEAR(right.x, -left.x, 2e-3f);
  // A camera looking straight down steers by its up axis.
  pad->viewDir = ePoint3(0, 0, -1);
  pad->viewUp = ePoint3(0, 1, 0);
  const ePoint3 down = pad->getOrientation({1, 0, 0}) * ePoint3(0, -1, 0);
  EXPECT_NEAR(down.x, right.x, 2e-3f);
  EXPECT_NEAR(down.y, right.y, 2e-3f);

  // The move direction comes through the filter: a steady stick gives its
  // own heading, and the history advances by one.
  pad->viewDir = ePoint3(0, 1, 0);
  pad->viewUp = ePoint3(0, 0, 1);
  for (ePoint3& h : pad->stickHistory) h = ePoint3(1, 0, 0);
  pad->leftStick = ePoint3(1, 0, 0);
  eQuat dir;
  pad->computeMoveDir(dir);
  const ePoint3 moved = dir * ePoint3(0, -1, 0);
  EXPECT_NEAR(moved.x, right.x, 2e-3f);
  EXPECT_NEAR(moved.y, right.y, 2e-3f);
}

// The pad reads the view of the player's game camera: pushed up, the stick
// steers along the view into the screen, pushed right to the screen's right,
// whichever way the camera looks (one looking straight down steers by its up).
TEST_F(Pad, StickSteersAsSeenThroughThePlayersCamera) {
  cameraKit::ShakeDisc disc;
  eRef<eGameCamera> cam = new eGameCamera("$observer");
  start();
  theMPGame.detachAllPlayers();
  theMPGame.attachPlayer(actor, cam);

  struct Case {
    ePoint3 view;
    float stickX, stickY;  // raw stick, +Y pushed up
    ePoint3 walk;          // the world direction the hero then faces
  } cases[] = {
      {{0, 1, 0}, 0, 1, {0, 1, 0}},          {{0, 1, 0}, 1, 0, {1, 0, 0}},
      {{0, 1, 0}, 0, -1, {0, -1, 0}},        {{0, 1, 0}, -1, 0, {-1, 0, 0}},
      {{1, 0, 0}, 0, 1, {1, 0, 0}},          {{1, 0, 0}, 1, 0, {0, -1, 0}},
      {{0.6f, 0, -0.8f}, 0, 1, {1, 0, 0}},   {{-0.6f, 0, -0.8f}, 1, 0, {0, 1, 0}},
      {{0, -0.8f, 0.6f}, 0, 1, {0, -1, 0}},  {{0, 0, -1}, 0, 1, {0, 1, 0}},
      {{0, 0, -1}, 1, 0, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    cam->setDirRoll(c.view, 0);
    input.leftStickX = c.stickX;
    input.leftStickY = c.stickY;
    step();
    const ePoint3 walk = pad->getOrientation(pad->getLeftStick()) * ePoint3(0, -1, 0);
    SCOPED_TRACE(testing::Message() << "view " << c.view.x << "," << c.view.y << "," << c.view.z << " stick "
                                    << c.stickX << "," << c.stickY);
    EXPECT_NEAR(walk.x, c.walk.x, 2e-3f);
    EXPECT_NEAR(walk.y, c.walk.y, 2e-3f);
  }
}

TEST_F(Pad, RecordBytesAndDump) {
  start();
  pad->padState = ePadGadget::kCross | ePadGadget::kJump;
  u8 bytes[eReplicationClient::kMaxRecord];
  ASSERT_EQ(pad->packBytes(bytes), 5);
  const u8 golden[] = {0x00, 0x01, 0x00, 0x40, 0x00};
  EXPECT_EQ(std::string(bytes, bytes + 5), std::string(golden, golden + 5));
  std::ostringstream os;
  pad->dumpBytes(os, bytes, 5);
  EXPECT_EQ(os.str(), "pad.padState      = 10040\npad.reverseXStick = F\n");

  const u8 flagged[] = {0x12, 0x34, 0x56, 0x78, 0x01};
  ASSERT_TRUE(pad->unpackBytes(flagged, 5));
  EXPECT_EQ(pad->padState, 0x12345678u);
  EXPECT_EQ(pad->reverseXStick, 1);
  const u8 badFlag[] = {0, 0, 0, 1, 2};
  EXPECT_FALSE(pad->unpackBytes(badFlag, 5));
  EXPECT_FALSE(pad->unpackBytes(flagged, 4));
  EXPECT_EQ(pad->padState, 0x12345678u) << "a refused record changes nothing";
}

using PadDeathTest = Pad;

TEST_F(PadDeathTest, AClauseOnNoButtonStops) {
  listen("wave");
  EXPECT_EXIT((consoleToStderr(), start()), testing::ExitedWithCode(1), "unknown when 'pad.wave\\(\\)'");
}

}  // namespace
