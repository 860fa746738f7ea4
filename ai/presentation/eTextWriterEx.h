// eTextWriterEx: the dialogue box. The text of a language tag is typed into
// two lines in the lower part of the screen letter by letter, each letter
// fading in over letterTime frames; a text longer than two lines scrolls up
// a line at a time, and when it is done the box waits 15 frames, sends
// "textFinished" to its actor and fades out over 7 frames (or stays, with
// hideLastLine off, repeating "textFinished" every update).
//
// In voice mode (isVoiceMode) the writer drives up to four voice actors
// (actor1Name .. actor4Name, "." its own actor), each with an eSpeaking: a
// tag whose language entry has a speech ("setTag") makes the current voice
// actor say it and fits the letter time to the speech's length; button 9
// skips the line; "setAnim" plays an animation on the current voice actor;
// "startMovie"/"endMovie" reach the voice actors as "movieStarted" /
// "movieFinished". With subtitles switched off a spoken text is not shown but
// keeps its timing.
//
//   state Talk { eTextWriterEx box { isVoiceMode = true; actor2Name = "../companion"; } }
//   box.setActor(1);  box.setTag("0007");  ...  if (!box.isWorking) ...
//
// All writers share one pair of lines (and the skip glyph) in the UI group's
// "$TextWriterGroup", made by the first writer that begins and dropped with
// the last; whoWroteLast is the actor whose writer laid out the last text,
// and only its restart (or an ownerless one) wipes the lines. At begin the
// writer checks the tags and animations its state's code passes to it and
// queues their speeches (eTextWriterTagChecker).
#pragma once
#include "ai/presentation/eTextWriterTagChecker.h"
#include "app/ePostDrawCallback.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/eScene.h"
#include "foundation/eRef.h"
#include "foundation/eStringW.h"
#include "ui/text/eTextField.h"

class eSpeaking;

class eTextWriterEx : public eTagCheckerInterface, public ePostDrawCallback, public ePostUpdateCallback {
 public:
  E_CLASS(eTextWriterEx)
  E_HANDLER()

  static constexpr float kFadeTime = 7.0f;
  static constexpr float kHoldLimit = 15.0f;
  // The lines' first capacity; a longer line gets a field that holds it.
  static constexpr int kLineLetters = 61;
  static constexpr int kSkipButton = 9;
  static constexpr const char* TEXT_FIELDS_GROUP_NAME = "$TextWriterGroup";

  eTextWriterEx();
  ~eTextWriterEx() override;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  bool getStatus(const eString& name, eObject* param) override;
  void update(eAnimate* anim) override;
  void restart() override;
  void checkAnim(const eString& anim, int actor, State* state) override;

  virtual eStringW getTextLine(eStringW& rest);
  virtual void updateTextField();
  void postUpdate() override;
  void sceneGone(eScene* scene) override;

  // Shows a tag's text (an empty tag fades the box out); voice: setTag.
  void showText(const eString& newTag, bool voice);
  void setTextTime(float frames);
  void updateLetters(float step);
  void addActor(const eString& path);
  eRef<eMaterial> loadIcon(const eString& file);
  void mcastToVoiceActors(const char* name);
  void setActor(float n);
  void setAnim(const eString& anim);
  bool isWorking();

  eArray<Actor*> voiceActors;
  eArray<eSpeaking*> speakers;
  eString tag;
  float elapsed = 0.0f;
  int letterIndex = 0;
  int lineIndex = 0;
  int lineLength[2] = {0, 0};
  bool finished = false;
  bool textConverted = false;
  bool lastPage = false;
  bool idle = true;
  int lineLetters[2] = {0, 0};
  float holdTime = 0.0f;
  int fadeCount[2] = {-1, -1};
  float letterTime = 3.0f;
  bool hideLastLine = true;
  bool centerText = false;
  eStringW text;
  float rightMargin = 16.0f, topMargin = 300.0f, leftMargin = 50.0f, textSize = 0.5f, lineSpacing = 30.0f;
  float icon1PosX = 10.0f, icon1PosY = 400.0f, icon1Scl = 1.0f, icon2PosX = 10.0f, icon2PosY = 400.0f,
        icon2Scl = 1.0f;
  eString icon1Name, icon2Name, icon3Name;
  eRef<eMaterial> icons[3];
  float colorR = 0.8f, colorG = 0.8f, colorB = 0.8f;
  bool isVoiceMode = false;
  eString actor1Name{"."}, actor2Name{"."}, actor3Name{"."}, actor4Name{"."};
  int currentActor = 0;
  bool done = false;
  bool hasVoice = false;
  bool skipHeld = false;
  float numInterpolationFrames = 0.0f;
  int varValue = 0;
  eString variableName;

  static inline int instanceCounter = 0;
  static inline bool textFieldInitialized = false;
  static inline eRef<eTextField> textFields[2];
  static inline eRef<eTextField> rewindTextField;
  static inline Actor* whoWroteLast = nullptr;
  static inline eRef<eGroup> textGroup;  // "$TextWriterGroup" while the fields exist

 private:
  void sendEvent(const char* name);
  // Line i's field, made anew when it cannot hold `letters` letters.
  eTextField* fieldFor(int i, int letters);
  eScene* registeredWith = nullptr;
  bool drawRegistered = false;
};

extern u32 eTextWriterEx_ClassID;
