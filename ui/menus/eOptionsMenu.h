// eOptionsMenu: the options panel of the front end and the pause menu. It owns
// every item of the options, loads the current settings into the option items
// when the panel is entered (MC_CONFIG_ENTER), backs them up so that cancel
// undoes every change, resets them on "default settings" (the defaults are
// backed up too, so a cancel afterwards keeps them) and marks theGame dirty on
// accept, so that the next autosave stores the settings. The settings live in
// other subsystems' globals; the option items write them as they change.
//
//   eOptionsMenu options;                       // held by the game shell
//   options.init(); options.readIniFile();
//   options.setupConfigMenu(&mainPanel);
//   mainPanel.addItem(&options.optionsItem);
//   options.menuHandler(command);               // commands the shell leaves
#pragma once
#include "ui/menu/eMenuItemGroup.h"
#include "ui/menus/eInteractiveMIG.h"
#include "ui/menus/eSCMenu.h"
#include "ui/menus/eTextMenu.h"

inline constexpr int MC_CONFIG_ENTER = 1440;
inline constexpr int MC_CONFIG_ACCEPT = 1441;
inline constexpr int MC_CONFIG_CANCEL = 1442;
inline constexpr int MC_CONFIG_SAVE_YES = 1443;  // the shell answers these two
inline constexpr int MC_CONFIG_SAVE_NO = 1444;
inline constexpr int MC_CONFIG_DEFAULTS = 1445;
inline constexpr int MC_SC_ACCEPT = 1472;
inline constexpr int MC_SC_CANCEL = 1473;
inline constexpr int MC_SC_ENTER = 1474;

class eOptionsMenu {
 public:
  static constexpr float kWideColumn = 320.0f;

  eOptionsMenu();
  eOptionsMenu(const eOptionsMenu&) = delete;
  eOptionsMenu& operator=(const eOptionsMenu&) = delete;

  void init();
  void readIniFile();
  void saveIniFileIfDirty() {}
  void setupConfigMenu(eMenuItemGroup* parent);
  void setupPS2AndXboxConfig(eMenuItemGroup* parent);
  void menuHandler(int command);

  eMenuItem optionsItem;
  eConfigMenu configPanel;
  eMenuItem titleItem;
  eSubtitlesOnOff subtitles;
  eMenuItem soundItem;
  eSoundVolumeCounter soundVolume;
  eMenuItem musicItem;
  eMusicVolumeCounter musicVolume;
  eMenuItem soundModeItem;
  eSoundModeMenuItem soundMode;
  eInvXAxis invertX;
  eInvYAxis invertY;
  eMenuItem padItem;
  eCameraControlState cameraControl;
  eMenuItem defaultItem;
  eMenuItem cancelItem;
  eMenuItem applyItem;
  eMenuItemGroup saveQuestion;
  eMenuItem yesItem;
  eMenuItem noItem;
  eMenuItem vibrationItem;
  eVibrationOnOff vibration;
  eMenuItem weaponItem;
  eAutoSwitchWeapon weaponSwitch;
  eSCMenu screenCalibration;

 private:
  // The nine option items in the order cancel restores them.
  template <class F>
  void forEachSetting(F&& f);
};
