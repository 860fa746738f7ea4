// eAskYesNo: a two-answer question in the middle of a level. "showQuestion"
// zooms and fades in, over 15 frames, a translucent band across the screen
// with the question (tag `question`) and two answers (`answer1`, `answer2`),
// a bar on the selected one. The stick moves the bar (past +-0.85, with the
// scroll sound); once the question has nearly grown (14 frames) the accept
// button answers the selected answer (with the accept sound) and, with
// enableCancelButton, the cancel button answers the second. The actor hears
// "yes" (answer 1) or "no" (answer 2) and the question hides itself.
// "hideQuestion" hides it without an event.
//
// A button already held when the question comes up counts only once it has
// been released and pressed again. Each line is shrunk to fit ORTHO_W - 90
// (the question from 0.5, the answers from 0.45); the bar is 1.2 x the wider
// answer. The selection starts at defaultAnswer on entering the state and
// keeps its value between questions until restart.
//
//   gadget eAskYesNo ask { question = "hub_skip_intro"; enableCancelButton = false; }
//   send(ask, "showQuestion");
//   event yes { ... }  event no { ... }
#pragma once
#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eRef.h"
#include "foundation/eStringW.h"
#include "foundation/natives/Gadget.h"

class eSample;
class eSndEmiter;
class eTextField;

class eAskYesNo : public Gadget {
 public:
  E_CLASS(eAskYesNo)
  E_HANDLER()

  enum { ANSWER1 = 0, ANSWER2 = 1 };
  static constexpr int kLetters = 60;
  static constexpr float kGrowFrames = 15.0f;
  static constexpr float kStick = 0.85f;
  static constexpr float kLineGap = 35.0f;
  static constexpr float kBandBelow = 52.5f;  // the band's centre below answer 2's line
  static constexpr float kRootY = 224.0f;     // the zoom's centre on the screen
  static constexpr const char* kScrollSound = "menu\\menu_barre_defil.wav";
  static constexpr const char* kAcceptSound = "menu\\mnu_entr.wav";

  ~eAskYesNo() override;
  void begin(Actor* actor, State* state) override;
  void enter(State*) override { selection = defaultAnswer; }
  void update(eAnimate* animate) override;
  void restart() override;

  void showQuestion();
  void hideQuestion();
  // Lays the lines, the band and the bar out for the selection.
  void setupDisplay();
  // The width of the bar: 1.2 x the wider answer at its fitted scale.
  float barWidth() const;

  bool enableCancelButton = true;
  eRef<eTextField> textFields[3];
  eString question, answer1, answer2;
  int defaultAnswer = ANSWER1;
  bool shown = false;
  eRef<eTransform> band;
  eRef<eMaterial> material;
  eRef<eTransform> bar;
  int selection = ANSWER1;
  eSndEmiter* emitter = nullptr;
  bool acceptHeld = true;
  bool cancelHeld = true;
  eRef<eTransform> root;
  eRef<eEnvironment> environment;
  float showTime = 0.0f;
  eRef<egeo::Plane> bandMesh, barMesh;

 private:
  // Line i's text at its fitted scale, and where getCenterAndScale puts it.
  struct Line {
    float scale, x, y;
  };
  Line fitted(int i) const;
  void answer(bool yes);
  void playSound(eSample* sample);
  eStringW texts[3];
  eSample* scrollSound = nullptr;
  eSample* acceptSound = nullptr;
};

extern u32 eAskYesNo_ClassID;
