#include <algorithm>
#include <vector>

#include "foundation/platform/platformLink.h"
#include "foundation/platform/tests/platformFixture.h"

namespace {

using InputTest = PlatformTest;

std::vector<int> heldButtons(int pad) {
  std::vector<int> held;
  for (u32 b = 0; b < 32; ++b)
    if (eInputManager::getPad(pad)->isDown(b)) held.push_back(static_cast<int>(b));
  return held;
}

TEST_F(InputTest, RemoteButtonsMapOntoTheLogicalOnes) {
  const struct {
    const char* press;
    std::vector<int> logical;
  } cases[] = {
      {"a", {2, 3, 4, 7, 28}}, {"b", {1, 3, 10, 29}}, {"c", {8}},     {"z", {9}},      {"1", {16}},
      {"2", {11}},             {"minus", {12}},       {"plus", {17}}, {"home", {}},    {"up", {}},
  };
  std::string script = "frame 0 connect nunchuk\n";
  for (std::size_t i = 0; i < std::size(cases); ++i)
    script += "frame " + std::to_string(i + 1) + " buttons " + cases[i].press + "\n";
  useScript(script);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].press);
    updateAt(static_cast<u32>(i + 1));
    EXPECT_EQ(heldButtons(1), cases[i].logical);
    EXPECT_EQ(heldButtons(0), cases[i].logical) << "pad 0 mirrors the first remote";
  }
}

TEST_F(InputTest, SticksAndAcceleration) {
  useScript(
      "frame 1 connect nunchuk buttons left+right+up stick 0.25 -0.5 accel 0.1 -0.9 0.3 naccel 0.2 0.4 -1\n"
      "frame 2 buttons up+down\n"
      "frame 3 connect remote\n");
  updateAt(1);
  const ePadData& d = eInputManager::getPad(1)->current;
  EXPECT_EQ(d.rightStickX, 1.0f) << "right wins over left";
  EXPECT_EQ(d.rightStickY, -1.0f);
  EXPECT_EQ(d.leftStickX, 0.25f);
  EXPECT_EQ(d.leftStickY, -0.5f);
  EXPECT_EQ(d.nunchukConnected, 1);
  const ePoint3 acc = eInputManager::getAcc();
  EXPECT_EQ(acc, ePoint3(-0.1f, 0.3f, 0.9f)) << "(-x, z, -y)";
  EXPECT_EQ(eInputManager::getNunchuckAcc(), ePoint3(-0.2f, -1.0f, -0.4f));

  updateAt(2);
  EXPECT_EQ(d.rightStickY, 1.0f) << "down wins over up";
  EXPECT_EQ(d.rightStickX, 0.0f);

  updateAt(3);
  EXPECT_EQ(d.nunchukConnected, 0);
  EXPECT_EQ(d.leftStickX, 0.0f);
  EXPECT_EQ(eInputManager::getNunchuckAcc(), ePoint3(0, 0, 0));
}

TEST_F(InputTest, PointerKeepsItsLastValidPosition) {
  useScript(
      "frame 0 connect\n"
      "frame 1 pointer 0.5 -0.5\n"
      "frame 2 pointer off\n"
      "frame 3 pointer 3 -2\n");
  updateAt(0);
  EXPECT_EQ(eInputManager::getCursorPos().x, 0.5f) << "the centre until the pointer is seen";
  updateAt(1);
  EXPECT_EQ(eInputManager::getCursorPos().x, 0.75f);
  EXPECT_EQ(eInputManager::getCursorPos().y, 0.25f);
  updateAt(2);
  EXPECT_EQ(eInputManager::getCursorPos().x, 0.75f) << "off screen: the last valid position";
  EXPECT_EQ(eInputManager::getCursorPos().y, 0.25f);
  EXPECT_EQ(eInputManager::getPrevCursorPos().x, 0.75f) << "pad 0 carries remote 1's previous frame";
  EXPECT_EQ(eInputManager::getPad(1)->previous.cursorX, 0.75f);
  updateAt(3);
  EXPECT_EQ(eInputManager::getCursorPos().x, 1.0f) << "clamped to the screen";
  EXPECT_EQ(eInputManager::getCursorPos().y, 0.0f);
}

// Remotes present from the start count at once; one that connects later
// only after 40 connected frames; a drop starts the count again.
TEST_F(InputTest, FortyFrameConnectionRule) {
  useScript(
      "frame 0 connect\n"
      "frame 1 chan 1 connect\n"
      "frame 100 chan 1 disconnect\n"
      "frame 101 chan 1 connect\n");
  EXPECT_TRUE(eInputManager::isWiiConnectedByIndex(2)) << "assumed connected before the first update";
  updateAt(0);
  EXPECT_TRUE(eInputManager::isWiiConnectedByIndex(1));
  EXPECT_FALSE(eInputManager::isWiiConnectedByIndex(2));
  for (u32 f = 1; f <= 39; ++f) {
    updateAt(f);
    ASSERT_FALSE(eInputManager::isWiiConnectedByIndex(2)) << "frame " << f;
  }
  updateAt(40);
  EXPECT_TRUE(eInputManager::isWiiConnectedByIndex(2));
  EXPECT_TRUE(eInputManager::isWiiConnectedByIndex(1));
  updateAt(100);
  EXPECT_EQ(eInputManager::getPad(2)->current.connectedFrames, 0u);
  updateAt(101);
  EXPECT_FALSE(eInputManager::isWiiConnectedByIndex(2));
  EXPECT_FALSE(eInputManager::isNunchuckConnectedByIndex(2));
}

TEST_F(InputTest, RemotesBeyondTheSecondAreSwitchedOffOutsideTheMenu) {
  useScript("frame 0 connect\nchan 2 connect\nframe 1 chan 3 connect\n");
  updateAt(0);
  EXPECT_EQ(host::input::remote(2), nullptr) << "switched off";
  EXPECT_EQ(eInputManager::padStatusReaden[2], 0);
  homeActive = true;  // the menu serves all four
  updateAt(1);
  EXPECT_NE(host::input::remote(3), nullptr);
  EXPECT_EQ(eInputManager::padStatusReaden[3], 1);
}

TEST_F(InputTest, RumbleIsSentOncePerChange) {
  useScript("frame 0 connect\n");
  eInputManager::setVibration(1, 0, 0, 5);
  updateAt(1);
  eInputManager::setVibration(1, 0, 0, 5);
  updateAt(2);
  EXPECT_TRUE(host::input::outputs(0).rumble);
  eInputManager::setVibration(1, 0, 0, 0);
  updateAt(3);
  updateAt(4);
  using E = host::input::MotorEvent;
  EXPECT_EQ(host::input::motorLog(), (std::vector<E>{{1, 0, true}, {3, 0, false}}));

  eInputManager::setVibration(1, 0, 0, 1);
  eInputManager::resetVibration();
  updateAt(5);
  EXPECT_FALSE(host::input::outputs(0).rumble) << "a reset drops the pending request";
  EXPECT_EQ(eInputManager::getPad(1)->vibrationCommand, 2);
}

TEST_F(InputTest, FaceButtonLatchWaitsForARelease) {
  useScript("frame 0 connect press a\nframe 2 release a\nframe 3 press a\n");
  updateAt(0);
  clearAndWaitForReleaseOfQuadCircleTriCross();
  EXPECT_FALSE(eInputManager::isDown(PAD_CROSS));
  updateAt(1);
  updateKeyReleased(eInputManager::pad[0].current, 0);
  EXPECT_FALSE(eInputManager::isDown(PAD_CROSS)) << "still the same press";
  EXPECT_TRUE(eInputManager::isDown(PAD_A)) << "only the face buttons are latched";
  updateAt(2);
  updateKeyReleased(eInputManager::pad[0].current, 0);
  updateAt(3);
  updateKeyReleased(eInputManager::pad[0].current, 0);
  EXPECT_TRUE(eInputManager::isDown(PAD_CROSS));
}

TEST_F(InputTest, OnePlayerKeepsPadZeroActive) {
  const ePlatformGameLink saved = platformGameLink();
  for (int players : {0, 1, 2}) {
    setPlatformGameLink({.playerCount = players == 0 ? ePlatformGameLink{}.playerCount
                                      : players == 1 ? +[] { return 1; }
                                                     : +[] { return 2; }});
    eInputManager::setActivePad(2);
    EXPECT_EQ(eInputManager::getActivePad(), players == 2 ? 2 : 0) << players << " (0: no game to ask)";
  }
  setPlatformGameLink(saved);
  eInputManager::setActivePad(0);
}

}  // namespace
