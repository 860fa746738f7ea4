// The option items driven by stick, accept and pointer set directly on the
// active pad, one outerUpdate per update.
#include <gtest/gtest.h>

#include "app/eMPGame.h"
#include "foundation/platform/gle.h"
#include "game/base/eVibrate.h"
#include "sound/eMusicManager.h"
#include "sound/eSoundDevice.h"
#include "ui/menus/eInteractiveMIG.h"
#include "ui/menus/tests/menusKit.h"

namespace {

struct OptionItemsTest : menusKit::MenusTest {
  void SetUp() override {
    MenusTest::SetUp();
    clearPad();
    eInteractiveMIG::_SelectSounds = 0;
  }
  void TearDown() override {
    clearPad();
    eInteractiveMIG::_SecondColumnY = 200.0f;
    eInputManager::padConfig = {};
    eVibrate::_isVibrationEnabled = true;
    theMPGame.autoSwitchWeapon = true;
    forceMonoOutput = false;
    subtitlesEnabled = true;
    theMusicManager.setMasterSFXVolume(1.0f);
    theMusicManager.setMasterMusicVolume(1.0f);
    MenusTest::TearDown();
  }
  static ePadData& now() { return eInputManager::pad[eInputManager::_activePad].current; }
  static ePadData& before() { return eInputManager::pad[eInputManager::_activePad].previous; }
  static void clearPad() {
    now().clearInput();
    before().clearInput();
  }
  static void updates(eInteractiveMIG& item, float stickX, int n) {
    now().leftStickX = stickX;
    for (int i = 0; i < n; ++i) item.outerUpdate();
  }
  static void accept(bool down) { now().buttons[PAD_A3] = down ? 1 : 0; }
};

TEST_F(OptionItemsTest, CounterStickPushRepeatAndBounds) {
  struct Case {
    float stick;
    int start, updates, value, sounds;
  };
  const Case cases[] = {
      {1.0f, 3, 1, 4, 1},      // the push
      {1.0f, 3, 140, 4, 1},    // held: nothing more for 140 updates
      {1.0f, 3, 141, 5, 2},    // then the first repeat
      {1.0f, 3, 160, 5, 2},
      {1.0f, 3, 161, 6, 3},    // and one every 20
      {1.0f, 3, 600, 10, 7},   // stops at the maximum, silently
      {0.85f, 3, 300, 3, 0},   // exactly +0.85 is inside
      {-0.85f, 3, 1, 2, 1},    // exactly -0.85 is a push
      {-1.0f, 2, 600, 0, 2},   // stops at 0, silently
      {0.5f, 3, 300, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stick << " x " << c.updates);
    eMIGCounter counter;
    counter.cursorOn();
    counter.setDefaultValue(c.start);
    eInteractiveMIG::_SelectSounds = 0;
    updates(counter, c.stick, c.updates);
    EXPECT_EQ(counter.value, c.value);
    EXPECT_EQ(eInteractiveMIG::_SelectSounds, c.sounds);
  }
}

TEST_F(OptionItemsTest, CounterStickBackToCentreReArms) {
  eMIGCounter counter;
  counter.setDefaultValue(3);
  updates(counter, 1.0f, 5);
  updates(counter, 0.0f, 1);
  updates(counter, 1.0f, 1);
  EXPECT_EQ(counter.value, 5);
}

TEST_F(OptionItemsTest, IntCounterInfinityAndMinimum) {
  eIntCounter c;
  EXPECT_EQ(c.value, 10);
  EXPECT_EQ(c.note, eStringW("L1-dec R1-inc &triangle-back"));
  c.minimum = 2;
  c.step = 3;
  c.setDefaultValue(4);
  c.decrementValue();
  EXPECT_EQ(c.value, 2);  // 1 is below the minimum
  EXPECT_EQ(eInteractiveMIG::_SelectSounds, 0);
  c.setDefaultValue(9);
  c.incrementValue();
  EXPECT_EQ(c.value, 10);
  EXPECT_EQ(c.valueText(), eStringW("10"));
  c.setDefaultValue(0);
  EXPECT_EQ(c.valueText(), eStringW("0"));
  c.infinityAtZero = true;
  EXPECT_EQ(c.valueText(), eStringW(u"\u221E"));
  c.setDefaultValue(7);
  EXPECT_EQ(c.valueText(), eStringW("7"));
}

TEST_F(OptionItemsTest, SwitchTogglesOncePerAcceptPressAndOncePerPush) {
  eMIGOnOff s;
  ASSERT_TRUE(s.value);
  accept(true);
  updates(s, 0.0f, 10);
  EXPECT_FALSE(s.value);
  accept(false);
  updates(s, 0.0f, 1);
  EXPECT_FALSE(s.value);
  accept(true);
  updates(s, 0.0f, 3);
  EXPECT_TRUE(s.value);
  accept(false);
  updates(s, -1.0f, 30);
  EXPECT_FALSE(s.value);
  EXPECT_EQ(eInteractiveMIG::_SelectSounds, 3);

  // The camera switch ignores accept.
  eCameraControlState cam;
  accept(true);
  updates(cam, 0.0f, 3);
  EXPECT_FALSE(cam.value);
  updates(cam, 1.0f, 3);
  EXPECT_TRUE(cam.value);
  EXPECT_EQ(eInputManager::padConfig.cameraControl, 1);
}

TEST_F(OptionItemsTest, VolumeBarPointerClick) {
  eSoundVolumeCounter sound;
  eMenuItem item;
  item.attached = &sound;
  sound.setDefaultValue(5);
  float x = 100.0f, y = 100.0f;
  // The bar's hit rectangle starts at x + 200 - 40 and is 100 wide.
  const auto click = [&](float fraction) {
    before().cursorX = 0.0f;
    before().cursorY = 0.0f;
    now().cursorX = (260.0f + 100.0f * fraction) / ORTHO_W;
    now().cursorY = (y + 8.0f) / ORTHO_H;
    accept(true);
    sound.drawMenuItem(x, y, 1.0f, theFont, &item, 1, 1, 1, 1);
  };
  eInteractiveMIG::_SelectSounds = 0;
  click(0.45f);  // on the current step (ceil 4.5 = 5)
  EXPECT_EQ(sound.value, 5);
  EXPECT_EQ(eInteractiveMIG::_SelectSounds, 0);
  click(0.03f);  // near the left end counts as 0
  EXPECT_EQ(sound.value, 0);
  EXPECT_FLOAT_EQ(theMusicManager.getMasterSFXVolume(), 0.0f);
  click(0.72f);
  EXPECT_EQ(sound.value, 8);
  EXPECT_FLOAT_EQ(theMusicManager.getMasterSFXVolume(), 0.8f);
  EXPECT_EQ(eInteractiveMIG::_SelectSounds, 2);
  before().cursorX = 0.0f;  // the pointer moves there without accept
  now().cursorX = (260.0f + 10.0f) / ORTHO_W;
  accept(false);
  sound.drawMenuItem(x, y, 1.0f, theFont, &item, 1, 1, 1, 1);
  EXPECT_EQ(sound.value, 8);
}

TEST_F(OptionItemsTest, SettingsWrittenByTheirItems) {
  eVibrationOnOff vib;
  eVibrate::_isVibrationEnabled = false;
  vib.setDefaultValue(true);
  EXPECT_FALSE(eVibrate::_isVibrationEnabled);  // the item only
  vib.backupValue();
  vib.incrementValue();
  vib.incrementValue();
  EXPECT_TRUE(eVibrate::_isVibrationEnabled);
  vib.decrementValue();
  EXPECT_FALSE(eVibrate::_isVibrationEnabled);
  vib.restoreBackupValue();
  EXPECT_TRUE(eVibrate::_isVibrationEnabled);

  eInvYAxis invY;
  invY.setDefaultValue(true);
  EXPECT_TRUE(eInputManager::padConfig.invertY);
  EXPECT_EQ(invY.getOnOffText(false), theLang.convert("menu_yes"));  // the item's own value
  invY.backupValue();
  invY.incrementValue();
  EXPECT_FALSE(eInputManager::padConfig.invertY);
  invY.restoreBackupValue();
  EXPECT_TRUE(eInputManager::padConfig.invertY);

  eAutoSwitchWeapon weapon;
  weapon.setDefaultValue(false);
  EXPECT_FALSE(theMPGame.autoSwitchWeapon);
  weapon.decrementValue();
  EXPECT_TRUE(theMPGame.autoSwitchWeapon);

  eCheatCodeEnabled cheat;
  cheat.cheatId = eCheatCode::UNLIMITED_ENERGY;
  cheat.setDefaultValue(false);
  cheat.incrementValue();
  EXPECT_TRUE(theGame._cheatCode.isEnabled(eCheatCode::UNLIMITED_ENERGY));
  cheat.incrementValue();
  EXPECT_FALSE(theGame._cheatCode.isEnabled(eCheatCode::UNLIMITED_ENERGY));

  eMIGCounter plain;
  EXPECT_EQ(plain.getMinW(), 250.0f);
  EXPECT_FALSE(plain.getAccept());
  EXPECT_TRUE(plain.isInteractive());
  EXPECT_EQ(plain.selected, -1);
}

}  // namespace
