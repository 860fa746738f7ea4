// eSpeaking: a character speaks a line of dialogue. The speech sample of a
// language tag plays on the scene's ambient emitter while one or two bones
// (a jaw, a head) open and close with its loudness, read from the sample's
// lip-sync envelope at two entries a frame. The dialogue typewriter
// (eTextWriterEx) finds it on each voice actor and calls say and stop; the
// speech's length fits the typewriter's letter time.
//
//   state Talk { eSpeaking mouth { bone1Name = "jaw"; bone1Axsis.x = 1; bone1Axsis.z = 0; } }
//   mouth->say("0007");        // "voices_en\0007.wav" in English
//
// The mouth alternates between wide (speakAngle x 0.5..1) and nearly shut
// (x 0..0.4), picking a new opening every tempo frames or so; the opening is
// scaled by the smoothed loudness (openness). Bone 2 has its own offset and
// scale (by default it turns the other way).
#pragma once
#include "foundation/eRef.h"
#include "foundation/eString.h"
#include "foundation/natives/Gadget.h"

class eExtraRotMultiCtrl;
class eSample;
class eSndEmiter;
class eSpeechSoundCallback;
class eTextWriterEx;

// The voice sample of a tag: 1 to 3 characters padded on the left with '0'
// to four, then "voices_<audio language>\<tag>.wav" (the audio language is
// "en" when the texts are Dutch).
eString tagNameToWave(const eString& tag);

class eSpeaking : public Gadget {
 public:
  E_CLASS(eSpeaking)
  E_HANDLER()

  static constexpr float kStopFrames = 5.0f;
  static constexpr int kSilentTail = 10;  // envelope entries that never open the mouth

  eSpeaking();
  ~eSpeaking() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;

  // Starts the tag's speech (silent without error in no-sound mode).
  void say(const eString& tag);
  // Ends the speech early: the bones rest, the voice fades out, and after
  // kStopFrames the gadget is silent.
  void stop();
  bool isSpeaking() const;

  eSndEmiter* emitter = nullptr;
  float pickTimer = 0.0f;
  eExtraRotMultiCtrl* boneCtrl[2] = {nullptr, nullptr};
  eSample* sample = nullptr;
  float position = 0.0f;
  float tempo = 5.0f;
  float bone1MinAngle = -10.0f, bone1MaxAngle = 90.0f, bone2MinAngle = -10.0f, bone2MaxAngle = 90.0f;
  float scale = 1.0f;
  float stopTimer = 0.0f;
  eString bone1Name, bone2Name;
  bool playing = false;
  eTextWriterEx* writer = nullptr;  // not counted
  float bone1AxsisX = 0.0f, bone1AxsisY = 0.0f, bone1AxsisZ = 1.0f;  // "bone1Axsis.x" ..
  float bone2AxsisX = 0.0f, bone2AxsisY = 0.0f, bone2AxsisZ = 1.0f;
  float bone1Offset = -10.0f, bone1Scale = 1.0f, bone2Offset = 0.0f, bone2Scale = -1.0f;
  float openness = 0.0f;
  float speakAngle = 30.0f;
  float targetAngle = 0.0f;
  bool disableTextWriterControl = false;
  float boneWeight[2] = {1.0f, 1.0f};
  eRef<eSpeechSoundCallback> callback;

 private:
  void restBones();
  // bone 1 or 2 from a script number, fatal outside 1..2 (what names the message).
  int boneOf(eObject* param, const char* what);
};

extern u32 eSpeaking_ClassID;
