#include "ui/menus/eOptionsMenu.h"

#include <cmath>
#include <iostream>

#include "app/eMPGame.h"
#include "foundation/console.h"
#include "foundation/eLang.h"
#include "foundation/platform/eInputManager.h"
#include "game/base/eVibrate.h"
#include "game/progress/eLevelList.h"
#include "sound/eMusicManager.h"
#include "sound/eSoundDevice.h"

namespace {

// An item whose line its option item draws.
void optionLine(eMenuItem& item, const char* text, eInteractiveMIG& option, const char* captionKey, float gap) {
  item.set(eStringW(text), 0, nullptr);
  item.align = 1;
  item.spacing = gap;
  item.scale = 1.0f;
  item.attached = &option;
  option.caption = theLang.convert(captionKey);
}

int volumeSteps(float volume) { return int(std::floor(10.0f * volume + 0.5f)); }

}  // namespace

eOptionsMenu::eOptionsMenu() {
  subtitles.target = &subtitlesEnabled;
  subtitles.setDefaultValue(true);
  invertX.setDefaultValue(false);
  invertY.setDefaultValue(false);
  weaponSwitch.setDefaultValue(false);
  optionsItem.setOpcode(MENU_OPCODE_CALL);
  yesItem.setOpcode(MENU_OPCODE_RETURN);
  noItem.setOpcode(MENU_OPCODE_RETURN);
}

template <class F>
void eOptionsMenu::forEachSetting(F&& f) {
  f(musicVolume);
  f(soundVolume);
  f(soundMode);
  f(subtitles);
  f(invertX);
  f(invertY);
  f(weaponSwitch);
  f(cameraControl);
  f(vibration);
}

void eOptionsMenu::init() {
  const eString& id = theLang.getLangID();
  for (const char* wide : {"en", "pl", "es", "fr", "it", "de", "nl"})
    if (id == eString(wide)) eInteractiveMIG::_SecondColumnY = kWideColumn;
  optionsItem.set(theLang.convert("options"), MC_CONFIG_ENTER, &configPanel);
}

void eOptionsMenu::readIniFile() { theMPGame.autoSwitchWeapon = true; }

void eOptionsMenu::setupConfigMenu(eMenuItemGroup* parent) {
  titleItem.set(theLang.convert("options"), 0, nullptr);
  titleItem.scale = 1.5f;
  titleItem.enabled = false;
  configPanel.addItem(&titleItem);
  optionLine(soundItem, "xxx", soundVolume, "sound_volume", 16.0f);
  configPanel.addItem(&soundItem);
  optionLine(musicItem, "xxx", musicVolume, "music_volume", 16.0f);
  configPanel.addItem(&musicItem);
  defaultItem.set(theLang.convert("default_settings"), MC_CONFIG_DEFAULTS, nullptr);
  defaultItem.scale = 1.0f;
  defaultItem.spacing = 16.0f;
  defaultItem.acceptOnly = true;
  configPanel.addItem(&defaultItem);
  cancelItem.set(theLang.convert("cancel"), MC_CONFIG_CANCEL, nullptr);
  cancelItem.setOpcode(MENU_OPCODE_RETURN);
  cancelItem.scale = 1.0f;
  configPanel.addItem(&cancelItem);
  applyItem.set(theLang.convert("apply"), MC_CONFIG_ACCEPT, nullptr);
  applyItem.setOpcode(MENU_OPCODE_RETURN);
  applyItem.scale = 1.0f;
  configPanel.addItem(&applyItem);
  configPanel.setTitle(eStringW());
  configPanel.posX = 100.0f;
  configPanel.setBackCommand(MC_CONFIG_CANCEL);

  // Prepared, not on the panel: their settings still follow enter, cancel
  // and default settings.
  optionLine(soundModeItem, "xxx", soundMode, "stereo_mode", 0.0f);
  optionLine(padItem, "Pad config", cameraControl, "menu_cam_ctrl", 0.0f);
  setupPS2AndXboxConfig(parent);
}

void eOptionsMenu::setupPS2AndXboxConfig(eMenuItemGroup* parent) {
  saveQuestion.setTitle(theLang.convert("menu_cfg_do_you_want_to_save_settings"));
  saveQuestion.posX = 100.0f;
  saveQuestion.posY = 140.0f;
  yesItem.set(theLang.convert("menu_yes"), MC_CONFIG_SAVE_YES, parent);
  noItem.set(theLang.convert("menu_no"), MC_CONFIG_SAVE_NO, parent);
  noItem.preferred = true;
  saveQuestion.addItem(&yesItem);
  saveQuestion.addItem(&noItem);
  saveQuestion.setDefaultItem();
  optionLine(vibrationItem, "xxx", vibration, "vibrations", 0.0f);
  vibrationItem.scale = 0.8f;
}

void eOptionsMenu::menuHandler(int command) {
  switch (command) {
    case MC_CONFIG_ENTER: {
      std::cout << " MC_CONFIG_ENTER " << eendl;
      weaponItem.visible = theMPGame.activeViewport >= 0;
      soundVolume.setDefaultValue(volumeSteps(theMusicManager.getMasterSFXVolume()));
      musicVolume.setDefaultValue(volumeSteps(theMusicManager.getMasterMusicVolume()));
      musicVolume.backupValue();
      soundVolume.backupValue();
      std::cout << " enter : forceMonoOutput: " << int(forceMonoOutput) << eendl;
      soundMode.setDefaultValue(forceMonoOutput);
      soundMode.backupValue();
      invertX.setDefaultValue(eInputManager::padConfig.invertX);
      invertY.setDefaultValue(eInputManager::padConfig.invertY);
      cameraControl.setDefaultValue(eInputManager::padConfig.cameraControl == 1);
      invertX.backupValue();
      invertY.backupValue();
      cameraControl.backupValue();
      vibration.setDefaultValue(eVibrate::_isVibrationEnabled);
      vibration.backupValue();
      weaponSwitch.setDefaultValue(theMPGame.autoSwitchWeapon);
      weaponSwitch.backupValue();
      subtitles.setDefaultValue(subtitlesEnabled);
      subtitles.backupValue();
      break;
    }
    case MC_CONFIG_ACCEPT:
      std::cout << "MC_CONFIG_ACCEPT forceMonoOutput: " << int(forceMonoOutput) << eendl;
      theMusicManager.setSteroMode(forceMonoOutput);
      theMPGame.autoSwitchWeapon = weaponSwitch.value;
      theGame.setDirtyFlag();
      break;
    case MC_CONFIG_CANCEL:
      std::cout << "B MC_CONFIG_CANCEL forceMonoOutput: " << int(forceMonoOutput) << eendl;
      forEachSetting([](auto& item) { item.restoreBackupValue(); });
      break;
    case MC_CONFIG_DEFAULTS:
      musicVolume.setDefaultValue(10);
      soundVolume.setDefaultValue(10);
      soundMode.setDefaultValue(false);
      subtitles.setDefaultValue(true);
      invertX.setDefaultValue(false);
      invertY.setDefaultValue(false);
      weaponSwitch.setDefaultValue(true);
      cameraControl.setDefaultValue(true);
      vibration.setDefaultValue(true);  // the item only: vibration stays as it was
      forEachSetting([](auto& item) { item.backupValue(); });
      break;
    case MC_SC_ENTER:
      std::cout << "MC_SC_ENTER" << eendl;
      screenCalibration.backupValue();
      break;
    case MC_SC_ACCEPT:
      std::cout << "MC_SC_ACCEPT" << eendl;
      break;
    case MC_SC_CANCEL:
      std::cout << "MC_SC_CANCEL" << eendl;
      screenCalibration.restoreBackupValue();
      break;
    default:
      break;
  }
}
