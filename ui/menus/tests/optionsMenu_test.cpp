// The options controller: entering loads the settings, cancel restores them,
// default settings reset them, accept keeps them and marks the game dirty.
#include <gtest/gtest.h>

#include "app/eMPGame.h"
#include "game/base/eVibrate.h"
#include "sound/eMusicManager.h"
#include "sound/eSoundDevice.h"
#include "ui/menus/eOptionsMenu.h"
#include "ui/menus/tests/menusKit.h"

namespace {

struct OptionsMenuTest : menusKit::MenusTest {
  eMenuItemGroup mainPanel;

  void SetUp() override {
    MenusTest::SetUp();
    setVolumes(1.0f, 1.0f);
  }
  void TearDown() override {
    eInteractiveMIG::_SecondColumnY = 200.0f;
    eInputManager::padConfig = {};
    eVibrate::_isVibrationEnabled = true;
    theMPGame.autoSwitchWeapon = true;
    theMPGame.setActiveViewport(eMPGame::kGrid);
    forceMonoOutput = false;
    subtitlesEnabled = true;
    setVolumes(1.0f, 1.0f);
    MenusTest::TearDown();
  }
  static void setVolumes(float sound, float music) {
    theMusicManager.setMasterSFXVolume(sound);
    theMusicManager.setMasterMusicVolume(music);
  }
  // An options menu set up as the shell sets it up.
  struct Built {
    eOptionsMenu options;
    explicit Built(eMenuItemGroup* parent) {
      options.init();
      options.readIniFile();
      options.setupConfigMenu(parent);
    }
  };
};

TEST_F(OptionsMenuTest, EnterShowsRoundedVolumesAndAppliesThem) {
  Built b(&mainPanel);
  setVolumes(0.74f, 0.35f);
  b.options.menuHandler(MC_CONFIG_ENTER);
  EXPECT_EQ(b.options.soundVolume.value, 7);
  EXPECT_EQ(b.options.musicVolume.value, 4);
  EXPECT_FLOAT_EQ(theMusicManager.getMasterSFXVolume(), 0.7f);
  EXPECT_FLOAT_EQ(theMusicManager.getMasterMusicVolume(), 0.4f);
}

TEST_F(OptionsMenuTest, CancelRestoresWhatEnterSawDefaultsThenCancelKeepsDefaults) {
  Built b(&mainPanel);
  eOptionsMenu& o = b.options;
  setVolumes(0.3f, 0.6f);
  eInputManager::padConfig.invertX = true;
  eInputManager::padConfig.cameraControl = 0;
  forceMonoOutput = true;
  eVibrate::_isVibrationEnabled = false;
  subtitlesEnabled = false;
  o.menuHandler(MC_CONFIG_ENTER);
  EXPECT_TRUE(o.invertX.value);
  EXPECT_FALSE(o.cameraControl.value);
  EXPECT_TRUE(o.soundMode.value);
  EXPECT_FALSE(o.vibration.value);

  o.soundVolume.incrementValue();
  o.musicVolume.decrementValue();
  o.invertX.incrementValue();
  o.soundMode.incrementValue();
  o.cameraControl.incrementValue();
  o.vibration.incrementValue();
  o.subtitles.incrementValue();
  EXPECT_FLOAT_EQ(theMusicManager.getMasterSFXVolume(), 0.4f);
  EXPECT_FALSE(forceMonoOutput);
  EXPECT_TRUE(eVibrate::_isVibrationEnabled);
  o.menuHandler(MC_CONFIG_CANCEL);
  EXPECT_FLOAT_EQ(theMusicManager.getMasterSFXVolume(), 0.3f);
  EXPECT_FLOAT_EQ(theMusicManager.getMasterMusicVolume(), 0.6f);
  EXPECT_TRUE(eInputManager::padConfig.invertX);
  EXPECT_EQ(eInputManager::padConfig.cameraControl, 0);
  EXPECT_TRUE(forceMonoOutput);
  EXPECT_FALSE(eVibrate::_isVibrationEnabled);
  EXPECT_FALSE(subtitlesEnabled);

  o.menuHandler(MC_CONFIG_DEFAULTS);
  o.menuHandler(MC_CONFIG_CANCEL);
  EXPECT_EQ(o.soundVolume.value, 10);
  EXPECT_EQ(o.musicVolume.value, 10);
  EXPECT_FLOAT_EQ(theMusicManager.getMasterSFXVolume(), 1.0f);
  EXPECT_FLOAT_EQ(theMusicManager.getMasterMusicVolume(), 1.0f);
  EXPECT_FALSE(eInputManager::padConfig.invertX);
  EXPECT_EQ(eInputManager::padConfig.cameraControl, 1);
  EXPECT_FALSE(forceMonoOutput);
  EXPECT_TRUE(subtitlesEnabled);
  EXPECT_TRUE(theMPGame.autoSwitchWeapon);
}

TEST_F(OptionsMenuTest, DefaultSettingsSetTheVibrationItemOnly) {
  Built b(&mainPanel);
  eVibrate::_isVibrationEnabled = false;
  b.options.menuHandler(MC_CONFIG_ENTER);
  b.options.menuHandler(MC_CONFIG_DEFAULTS);
  EXPECT_TRUE(b.options.vibration.value);
  EXPECT_FALSE(eVibrate::_isVibrationEnabled);
  b.options.menuHandler(MC_CONFIG_ACCEPT);
  EXPECT_FALSE(eVibrate::_isVibrationEnabled);
}

TEST_F(OptionsMenuTest, ValueColumnByLanguage) {
  struct Case {
    const char* id;
    float column;
  };
  for (const Case& c : {Case{"pl", 320.0f}, Case{"de", 320.0f}, Case{"xx", 200.0f}}) {
    SCOPED_TRACE(c.id);
    eInteractiveMIG::_SecondColumnY = 200.0f;
    theLang.setLangID(c.id);
    eOptionsMenu o;
    o.init();
    EXPECT_EQ(eInteractiveMIG::_SecondColumnY, c.column);
    EXPECT_EQ(o.soundVolume.getMinW(), 50.0f + c.column);
  }
  theLang.setLangID("en");
}

TEST_F(OptionsMenuTest, WeaponFlagOnAcceptAndReadIniFile) {
  Built b(&mainPanel);
  for (bool v : {false, true}) {
    b.options.menuHandler(MC_CONFIG_ENTER);
    b.options.weaponSwitch.setDefaultValue(v);
    theMPGame.autoSwitchWeapon = !v;
    theGame.clearDirtyFlag();
    b.options.menuHandler(MC_CONFIG_ACCEPT);
    EXPECT_EQ(theMPGame.autoSwitchWeapon, v);
    EXPECT_TRUE(theGame.isDirty());
  }
  theMPGame.autoSwitchWeapon = false;
  b.options.readIniFile();
  EXPECT_TRUE(theMPGame.autoSwitchWeapon);
}

TEST_F(OptionsMenuTest, PanelAndWeaponLineVisibility) {
  Built b(&mainPanel);
  eOptionsMenu& o = b.options;
  EXPECT_EQ(o.optionsItem.command, MC_CONFIG_ENTER);
  EXPECT_EQ(o.optionsItem.target, &o.configPanel);
  ASSERT_EQ(o.configPanel.itemCount(), 6);
  EXPECT_FALSE(o.configPanel.items[0]->selectable());
  EXPECT_EQ(o.configPanel.items[1]->attached, &o.soundVolume);
  EXPECT_EQ(o.configPanel.items[2]->attached, &o.musicVolume);
  EXPECT_EQ(o.soundVolume.caption, theLang.convert("sound_volume"));
  EXPECT_EQ(o.configPanel.getBackToCommandID(), MC_CONFIG_CANCEL);
  EXPECT_EQ(o.applyItem.command, MC_CONFIG_ACCEPT);
  EXPECT_EQ(o.noItem.target, &mainPanel);
  o.menuHandler(MC_CONFIG_ENTER);
  EXPECT_FALSE(o.weaponItem.visible);
  theMPGame.setActiveViewport(0);
  o.menuHandler(MC_CONFIG_ENTER);
  EXPECT_TRUE(o.weaponItem.visible);
}

TEST_F(OptionsMenuTest, ScreenCalibrationCancelRestores) {
  Built b(&mainPanel);
  b.options.menuHandler(MC_SC_ENTER);
  b.options.screenCalibration.incrementValue();
  EXPECT_NE(___xofs, 0);
  b.options.menuHandler(MC_SC_CANCEL);
  EXPECT_EQ(___xofs, 0);
}

}  // namespace
