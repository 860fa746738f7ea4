// The option items: item groups that sit behind one menu item (its attached
// group), draw that item's line themselves (caption left, value in a second
// column _SecondColumnY to the right) and change their setting in place with
// the stick, the accept button or the pointer. Each writes its setting as
// soon as the value changes; backupValue/restoreBackupValue let an options
// panel undo everything on "cancel".
//
//   eInteractiveMIG        stick input: one change per push past 0.85
//     eMIGOnOff            a switch; accept toggles it once per press
//       eMIGYesNo          the same with "yes"/"no" texts
//     eMIGCounter          0..maximum; a held stick repeats after 140
//                          updates, then every 20; a ten-step bar
//       eIntCounter        minimum..maximum by step, drawn as a number
//     eCameraControlState  digital/analog, the stick only
//
//   eSoundVolumeCounter sound;
//   sound.caption = theLang.convert("sound_volume");
//   item.attached = &sound;          // the panel draws and drives it
//   sound.setDefaultValue(7);        // applied at once
//   sound.backupValue();  ...  sound.restoreBackupValue();
#pragma once
#include "foundation/eStringW.h"
#include "ui/menu/eMenuItemGroup.h"

// The subtitles switch the options menu mirrors; the dialogue writer hides a
// spoken text while it is off.
extern bool subtitlesEnabled;

class eInteractiveMIG : public eMenuItemGroup {
 public:
  static constexpr float kStickThreshold = 0.85f;
  static constexpr const char* kSelectSample = "menu\\menu_select.wav";
  // Horizontal distance of the value column from the item's x.
  static float _SecondColumnY;
  // How many select sounds the option items have asked for (the menu's
  // emitter plays them when it exists).
  static int _SelectSounds;

  eInteractiveMIG() { selected = -1; }

  float getMinW() override { return 50.0f + _SecondColumnY; }
  int enterItem(eMenuItemGroup** current, eMenuListener* listener) override;
  void setDefaultItem() override {}
  eMenuResult update(float) override { return {}; }
  void drawMenuItem(float& x, float& y, float scale, eFont* font, eMenuItem* item, float r, float g, float b,
                    float alpha) override;
  bool getAccept() override { return false; }
  bool isInteractive() override { return true; }
  void outerUpdate() override;
  void cursorOn() override { cursor = true; }
  void cursorOff() override { cursor = false; }
  virtual void incrementValue();
  virtual void decrementValue();
  virtual void backupValue() {}
  virtual void restoreBackupValue() {}

  static void playSelect();

  eStringW caption;
  bool cursor = false;
  float latch = 0.0f;
  float lastStickX = 0.0f;

 protected:
  // The accept test of a group without items: the accept button is down.
  bool acceptDown() { return eMenuItemGroup::getAccept(); }
  // A text in the value column: white under the cursor, else (r, g, b).
  void drawValue(float x, float y, float scale, eFont* font, const eStringW& text, float r, float g, float b);
};

class eMIGOnOff : public eInteractiveMIG {
 public:
  eMIGOnOff() = default;
  virtual void setDefaultValue(bool v) { value = v; }
  virtual eStringW getOnOffText(bool v);
  void drawMenuItem(float& x, float& y, float scale, eFont* font, eMenuItem* item, float r, float g, float b,
                    float alpha) override;
  void outerUpdate() override;
  void cursorOn() override { cursor = true; }
  void incrementValue() override;
  void decrementValue() override { eMIGOnOff::incrementValue(); }
  void backupValue() override { backup = value; }

  bool previousAccept = false;
  bool value = true;
  bool backup = true;
};

class eMIGYesNo : public eMIGOnOff {
 public:
  eStringW getOnOffText(bool) override;
};

class eMIGCounter : public eInteractiveMIG {
 public:
  static constexpr int kRepeatStart = 120;
  static constexpr int kRepeatEvery = 20;

  virtual void setDefaultValue(int v) { value = v; }
  virtual void updateValue() {}
  void drawMenuItem(float& x, float& y, float scale, eFont* font, eMenuItem* item, float r, float g, float b,
                    float alpha) override;
  void outerUpdate() override;
  void cursorOn() override;
  void incrementValue() override;
  void decrementValue() override;
  void backupValue() override { backup = value; }
  void restoreBackupValue() override { value = backup; }

  int value = 10;
  int maximum = 10;
  int holdCounter = 0;
  int backup = 10;
};

class eIntCounter : public eMIGCounter {
 public:
  eIntCounter();
  void drawMenuItem(float& x, float& y, float scale, eFont* font, eMenuItem* item, float r, float g, float b,
                    float alpha) override;
  void incrementValue() override;
  void decrementValue() override;
  // The value as drawn: the infinity sign at 0 when infinityAtZero is set.
  eStringW valueText() const;

  int minimum = 0;
  int step = 1;
  bool infinityAtZero = false;
  bool previousAccept = false;
};

// true: analog; written to eInputManager::padConfig.cameraControl (1/0).
class eCameraControlState : public eInteractiveMIG {
 public:
  virtual void setDefaultValue(bool v);
  void drawMenuItem(float& x, float& y, float scale, eFont* font, eMenuItem* item, float r, float g, float b,
                    float alpha) override;
  void cursorOn() override { cursor = true; }
  void incrementValue() override;
  void decrementValue() override { eCameraControlState::incrementValue(); }
  void backupValue() override { backup = value; }
  void restoreBackupValue() override { setDefaultValue(backup); }

  bool value = false;
  bool backup = false;

 private:
  void apply();
};

// A switch whose setting is written by increment, decrement, restore and
// setDefaultValue alike (apply).
template <class Switch>
class eAppliedSwitch : public Switch {
 public:
  void setDefaultValue(bool v) override {
    this->value = v;
    apply();
  }
  void incrementValue() override {
    eMIGOnOff::incrementValue();
    apply();
  }
  void decrementValue() override { eAppliedSwitch::incrementValue(); }
  void restoreBackupValue() override { setDefaultValue(this->backup); }

 protected:
  virtual void apply() = 0;
};

class eSubtitlesOnOff : public eAppliedSwitch<eMIGOnOff> {
 public:
  bool* target = &subtitlesEnabled;

 protected:
  void apply() override { *target = value; }
};

// false stereo, true mono: forceMonoOutput.
class eSoundModeMenuItem : public eAppliedSwitch<eMIGOnOff> {
 public:
  float getMinW() override;
  eStringW getOnOffText(bool v) override;

 protected:
  void apply() override;
};

class eInvXAxis : public eAppliedSwitch<eMIGYesNo> {
 protected:
  void apply() override;
};

class eInvYAxis : public eAppliedSwitch<eMIGYesNo> {
 protected:
  void apply() override;
};

// theMPGame.autoSwitchWeapon.
class eAutoSwitchWeapon : public eAppliedSwitch<eMIGYesNo> {
 protected:
  void apply() override;
};

// eVibrate::_isVibrationEnabled; setDefaultValue changes the item only. While
// on, the first remote may rumble for 40 updates, then is stopped.
class eVibrationOnOff : public eMIGOnOff {
 public:
  static constexpr int kRumbleFrames = 40;
  void incrementValue() override;
  void decrementValue() override { eVibrationOnOff::incrementValue(); }
  void restoreBackupValue() override;
  void outerUpdate() override;
  void cursorOff() override;
  void commit();

  int rumbleFrames = 0;
};

// One cheat of theGame's cheat-code state; setDefaultValue changes the item
// only.
class eCheatCodeEnabled : public eMIGOnOff {
 public:
  void incrementValue() override;
  void decrementValue() override { eCheatCodeEnabled::incrementValue(); }
  void restoreBackupValue() override;
  void updateCheatState();

  int cheatId = 0;
};

// The master volumes of theMusicManager = value / maximum, applied on every
// change, restore, setDefaultValue and pointer click.
class eVolumeCounter : public eMIGCounter {
 public:
  void setDefaultValue(int v) override {
    value = v;
    updateValue();
  }
  void incrementValue() override {
    eMIGCounter::incrementValue();
    updateValue();
  }
  void decrementValue() override {
    eMIGCounter::decrementValue();
    updateValue();
  }
  void restoreBackupValue() override { setDefaultValue(backup); }
  float volume() const { return float(value) / float(maximum); }
};

class eSoundVolumeCounter : public eVolumeCounter {
 public:
  void updateValue() override;
};

class eMusicVolumeCounter : public eVolumeCounter {
 public:
  void updateValue() override;
};
