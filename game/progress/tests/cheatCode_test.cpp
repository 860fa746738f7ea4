#include <gtest/gtest.h>

#include <string>

#include "foundation/platform/eInputManager.h"
#include "game/progress/eCheatCode.h"
#include "game/progress/tests/progressKit.h"

namespace {

using progressKit::printed;

struct Sound : eCheatListener {
  void playCheatSound() override { ++played; }
  int played = 0;
};

struct CheatCode : testing::Test {
  eCheatCode cheats;
  Sound sound;

  void SetUp() override {
    clearPad();
    cheats._listener = &sound;
    cheats.enter();
  }
  void TearDown() override {
    clearPad();
    cheats.leave();
  }
  static void clearPad() {
    for (u8& b : eInputManager::getPad(eInputManager::getActivePad())->current.buttons) b = 0;
  }
  static void set(int button, bool down) { eInputManager::getPad(eInputManager::getActivePad())->current.buttons[button] = down; }
  // Presses and releases each letter's button while B is held (or not);
  // what the console said.
  std::string type(const std::string& letters, bool holdB = true) {
    return printed([&] {
      set(eCheatCode::kCheatButton, holdB);
      for (char c : letters) {
        const int button = eCheatCode::kfTable[std::string("xoqt").find(c)];
        set(button, true);
        cheats.update();
        set(button, false);
        cheats.update();
      }
    });
  }
};

TEST_F(CheatCode, TogglingCodeSwitchesOnAndOffAnywhereInTheSequence) {
  EXPECT_EQ(type("qqxtotox"), "MP_STRAFE_MODE\n");
  EXPECT_TRUE(cheats.isEnabled(eCheatCode::MP_STRAFE_MODE));
  EXPECT_EQ(std::string(*cheats._typed), "") << "a match clears the letters";
  EXPECT_EQ(type("xtotox"), "MP_STRAFE_MODE\n");
  EXPECT_FALSE(cheats.isEnabled(eCheatCode::MP_STRAFE_MODE));
  EXPECT_EQ(sound.played, 2);
}

TEST_F(CheatCode, OneWayCodeStaysOnAndSaysItsNameAgain) {
  EXPECT_EQ(type("xooqttxoxtt"), "UNLIMITED_ENERGY\n");
  EXPECT_EQ(type("xooqttxoxtt"), "UNLIMITED_ENERGY\n");
  EXPECT_TRUE(cheats.isEnabled(eCheatCode::UNLIMITED_ENERGY));
  EXPECT_EQ(sound.played, 1) << "no change, no sound";
}

TEST_F(CheatCode, WhatTypesAndWhatDoesNot) {
  struct Case {
    const char* what;
    std::string typing;
    bool on;
  };
  // Each case types its letters in one hold of B unless '|' lets B go.
  const Case cases[] = {
      {"after twenty other letters", "qqqqqqqqqqqqqqqqqqqq" "xoootqox", true},
      {"B let go between letters", "xooo|tqox", false},
      {"nothing typed without B", "", false},
  };
  for (const Case& c : cases) {
    eCheatCode fresh;
    std::swap(cheats, fresh);
    cheats.enter();
    size_t at = 0;
    for (size_t bar; (bar = c.typing.find('|', at)) != std::string::npos; at = bar + 1) {
      type(c.typing.substr(at, bar - at));
      type("", false);
      printed([&] { cheats.update(); });
    }
    type(c.typing.substr(at));
    EXPECT_EQ(cheats.isEnabled(eCheatCode::OPEN_ALL_LEVELS), c.on) << c.what;
  }
  type("xoootqox", false);
  EXPECT_FALSE(cheats.isEnabled(eCheatCode::OPEN_ALL_LEVELS)) << "letters without B";
  cheats.leave();
  type("xoootqox");
  EXPECT_FALSE(cheats.isEnabled(eCheatCode::OPEN_ALL_LEVELS)) << "no menu shown";
}

TEST_F(CheatCode, ALetterHeldAsBGoesTypesAtTheNextHold) {
  set(eCheatCode::kCheatButton, true);
  set(eCheatCode::kfTable[0], true);
  cheats.update();
  set(eCheatCode::kCheatButton, false);
  cheats.update();
  set(eCheatCode::kfTable[0], false);
  cheats.update();
  EXPECT_EQ(std::string(*cheats._typed), "");
  set(eCheatCode::kCheatButton, true);
  cheats.update();
  EXPECT_EQ(std::string(*cheats._typed), "x");
}

TEST_F(CheatCode, ANewGameKeepsOnlyTheStrafeMode) {
  printed([&] {
    for (int id = 0; id < eCheatCode::kCheats; ++id) cheats.enableCheat(id);
  });
  cheats.disableAll();
  for (int id = 0; id < eCheatCode::kCheats; ++id) EXPECT_EQ(cheats.isEnabled(id), id == eCheatCode::MP_STRAFE_MODE) << id;
}

}  // namespace
