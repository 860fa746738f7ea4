// eReadySteadyGo: the count-down before a race or a mini-game. On "start"
// the three words (the language texts of ready_tag, steady_tag, go_tag)
// come up in the middle of the 2D frame 25 frames apart, each growing from
// nothing and fading out, each with its sample ("readySteadyGo/ready.wav",
// "steady.wav", "go.wav"). The actor hears "ready" on the first update after
// "start" and "go" when the go word is 11 frames old; at one frame per
// update: ready at 1, go at 61, all hidden at 81. In readyOnlyMode nothing
// is loaded or shown: "ready" alone, then the count-down ends.
//
// In network play the words and samples show only on the machine that
// displays the actor's view (isActiveViewport); the events fire on every
// machine that updates the gadget, also where the actor is only simulated.
// While the network layer replays frames (_IsReplay) the count-down stands.
//
//   gadget eReadySteadyGo rsg { ready_tag = "misc_ready"; }
//   send(rsg, "start");
//   event go { ... }
#pragma once
#include "foundation/eRef.h"
#include "foundation/eStringW.h"
#include "foundation/natives/Gadget.h"

class eGroup;
class eSample;
class eSndEmiter;
class eTextField;

class eReadySteadyGo : public Gadget {
 public:
  E_CLASS(eReadySteadyGo)
  E_HANDLER()

  static constexpr int kLetters = 20;
  static constexpr float kWordGap = 25.0f;  // frames between the words
  static constexpr float kFade = 25.0f;     // a word's alpha: 1.2 - age / kFade
  static constexpr const char* kSampleFiles[3] = {"readySteadyGo/ready.wav", "readySteadyGo/steady.wav",
                                                  "readySteadyGo/go.wav"};

  ~eReadySteadyGo() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* animate) override;
  void restart() override;
  bool isSimulated() override { return true; }

  void start();
  // One step of `step` frames (update's body, outside a replay).
  void advance(float step);
  // The first word until the next begin.
  void setReadyText(const eStringW& text) { readyText = text; }
  // Whether this machine shows the view of the gadget's actor.
  bool isActiveViewport() const;
  // Word i at t frames past its moment.
  void drawTextField(int i, float t, const eStringW& text);

  eRef<eTextField> wordFields[3];
  bool running = false;
  bool goSent = false;
  bool readySent = false;
  float time = 0.0f;
  eSndEmiter* emitter = nullptr;
  bool played[3] = {false, false, false};  // ready, steady, go: the word's moment handled
  bool readyOnlyMode = false;
  eString ready_tag, steady_tag, go_tag;
  eStringW readyText, steadyText, goText;
  eSample* samples[3] = {nullptr, nullptr, nullptr};

 private:
  void hideWords();
  eGroup* ortho = nullptr;
};

extern u32 eReadySteadyGo_ClassID;
