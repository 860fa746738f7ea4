// The text HUD items, each an eUIItemBase (it slides, pulses and hears count
// changes as the base does) with text of its own under the item root:
//
//   eUITextItem      a count as text (prefix + number) beside an optional
//                    icon: a still picture or an animated ".ifl" list
//   eUIEnemyCounter  a text item that scripts set directly (setValue)
//   eUITimerItem     minutes and seconds counting up or down; in the last
//                    alarmSeconds the text turns red, the clock rings and it
//                    beeps; "finished" when the time is up
//   eUIScoreCounter  a count centred over a background panel, at 0.8 scale
//                    from 10000 on
//   eUIReloadText    the "reload" prompt flashing at three sizes in turn
//
// Pictures are named below "menu\UserInterface\". Colours given as one int
// are 0xRRGGBBAA (-1 is opaque white).
//
// A timer wants its text field: with hideTextField it has none, and then it
// keeps time and sends its event but draws and colours nothing.
#pragma once
#include "foundation/eStringW.h"
#include "ui/hud/eUIItemBase.h"

class eIfl;
class eSample;
class eSndEmiter;
class eTextField;
class eScoreCounterModifier;

// The packed colour 0xRRGGBBAA as components 0 .. 1.
ePoint4 unpackColor(int c);

class eUITextItem : public eUIItemBase {
 public:
  E_CLASS(eUITextItem)
  E_HANDLER()
  eUITextItem();
  ~eUITextItem() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void updateCount(float count, float max, int type) override;
  void setColor(int c);
  // The text, when there is a text field.
  void setText(const char* text);
  const eString& getText() const { return text; }

  eString iconFileName;
  float iconWidth = 64.0f, iconHeight = 64.0f;
  float tfPosX = 64.0f, tfPosY = 0.0f;
  float tfScale = 1.0f;
  float animRate = 0.5f;
  int color = -1;
  eString prefix;
  bool hideTextField = false;
  eRef<eTextField> textField;
  eRef<eNode> staticIcon;
  eRef<eNode> iconMesh;
  eRef<eIfl> iconIfl;
  eRef<eTransform> textTransform;

 private:
  eString text;  // what the text field was given last
};

class eUIEnemyCounter : public eUITextItem {
 public:
  E_CLASS(eUIEnemyCounter)
  E_HANDLER()
  // The text item's begin once per begin-end pair.
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  // Cloned states share the one counter.
  eObject* clone(eCloner&) override { return this; }
  // Shows prefix + the value truncated.
  void setValue(float v);

  bool begun = false;
  int value = 0;
};

class eUITimerItem : public eUITextItem {
 public:
  E_CLASS(eUITimerItem)
  E_HANDLER()
  eUITimerItem();
  ~eUITimerItem() override;

  void begin(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate* player) override;
  void restart() override;
  // "%02d:%02d" of the whole seconds of counter.
  virtual void updateCounter();

  void setMaxCounter(float s) { maxCounter = s; }
  void setCounter(float s);
  float getCounter() { return counter / 30.0f; }
  void setShowElapsedTime(bool b) { showElapsedTime = b; }
  void resetCounter();
  void setRedColor(bool on);
  // Steps the timer by step scene frames (what update does while running).
  void advance(float step);

  bool useSceneDelta = false;
  bool showElapsedTime = true;
  float maxCounter = 3600.0f;  // seconds
  float alarmSeconds = -1.0f;
  float alarmVolume = 1.0f;
  float beepInterval = 7.5f;   // frames
  ePoint2 alarmClockPos{-60.0f, -25.0f};
  ePoint2 alarmClockSize{64.0f, 64.0f};
  float counter = 0.0f;        // frames
  float scaleCounter = 1.0f;
  bool running = false;
  bool alarm = false;
  float elapsed = 0.0f;
  float beepTimer = 0.0f;
  eRef<eIfl> clockIfl;
  eRef<eNode> clockMesh;
  eRef<eTransform> clockTransform;
  eSndEmiter* emitter = nullptr;  // the scene's, not counted
  eSample* beepSample = nullptr;  // the sample cache's
  eSample* failSample = nullptr;

 private:
  float startCounter() const { return showElapsedTime ? 0.0f : 30.0f * maxCounter; }
  void setClockFrame(float t);
  void play(eSample* sample);
};

class eUIScoreCounter : public eUIItemBase {
 public:
  E_CLASS(eUIScoreCounter)
  E_HANDLER()
  eUIScoreCounter();
  ~eUIScoreCounter() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void updateCount(float count, float max, int type) override;
  void setColor(int c);

  eString backgroundName;
  float tfPosX = 64.0f, tfPosY = 0.0f, tfScale = 1.0f;
  float backgroundWidth = 256.0f, backgroundHeight = 128.0f;
  eRef<eTransform> textTransform;
  eRef<eTextField> textField;
  eRef<eNode> background;
  eRef<eMaterial> backgroundMaterial;
  eRef<eScoreCounterModifier> scoreModifier;
};

class eUIReloadText : public eUIItemBase {
 public:
  E_CLASS(eUIReloadText)
  E_HANDLER()
  eUIReloadText();
  ~eUIReloadText() override;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;
  void showText();
  void reload();
  // The alphas of the three sizes for phase p.
  void applyPhase(float p);

  ePoint2 textPos1{160.0f, 200.0f}, textPos2{115.0f, 120.0f}, textPos3{70.0f, 30.0f};
  bool showing = false;
  float phase = 0.0f;
  bool secondPlayer = false;
  eStringW text;
  eRef<eTransform> transforms[3];
  eRef<eTextField> textFields[3];
};

extern u32 eUITextItem_ClassID, eUIEnemyCounter_ClassID, eUITimerItem_ClassID, eUIScoreCounter_ClassID,
    eUIReloadText_ClassID;
