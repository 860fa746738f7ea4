// eVirtualSound: the link between one playing sound (eSound) and one AX
// voice. Every sound owns one for its whole life; it acquires an AX voice
// when the sound starts and gives it back when the sound stops.
//
// Limits: at most 128 voices play at once (channel slots 0 to 127; AX itself
// has 64 voices, two of them the music stream's), at most 9 of them the same
// sample, and none a sample loaded without its data. A refused start leaves
// the voice idle. Volume, pan and pitch go to MIX and AX only when they
// changed: the volume by more than 0.001, pan and pitch at all.
//
// Each frame the application's pre-tick marks every playing voice dirty and
// every parameter update clears the mark; at the frame's end the post-tick
// hands the voices still marked to their emitters (forceUpdateSound), so that
// sounds whose emitters no update reached still follow the listener.
//
// The global pause keeps every voice acquired and silent (source ratio 0);
// paused voices report that they play.
//
//   eVirtualSound v(sound);   // idle
//   v.play();                 // on an AX voice, when the limits allow
//   v.setAll(1.0f, 0.0f, 1.0f);
#pragma once
#include <cstdint>

#include "foundation/eArray.h"
#include "sdk/ax/ax.h"

class eSample;
class eSound;

class eVirtualSound {
 public:
  static constexpr int kMaxChannels = 128;
  static constexpr int kMaxPerSample = 9;
  static constexpr u32 kPriority = 30;  // the music stream's voices have 31

  explicit eVirtualSound(eSound* owner);
  ~eVirtualSound();
  eVirtualSound(const eVirtualSound&) = delete;
  eVirtualSound& operator=(const eVirtualSound&) = delete;

  void play();
  void stop();
  bool isPlaying() const;
  // Sends what changed (volume times mVol) and clears the dirty mark.
  void setAll(float volume, float pan, float pitch);
  int findFreeChannel() const;
  int getNumPlayedSamples() const;

  static void removePlayedSound(eVirtualSound* v) { playedSounds.removeSwap(v); }
  static void setDirtyFlagForSounds();
  static void updateSoundsFromPausedEmiters(float step, float time);
  // Attenuation 0 to 1 of a linear volume: -ln(22170 x / 22976) / 11.437,
  // 1 (silence) at 0.0001 and below. MIX levels are -960 times it.
  static float linearToLogScale(float x);
  // AX took the voice away for a more urgent one: the voice object (the user
  // value) no longer holds it.
  static void ax_drop_voice_callback(void* axVoice);

  static void pauseAll();
  static void resumeAll();
  static void resumeSound(eSound* s);
  static void setSoundSystemPaused(bool b) { _isSoundSystemPaused = b; }
  static bool isSoundSystemPaused() { return _isSoundSystemPaused; }

  bool voicePaused = false;
  AXVPB* voice = nullptr;
  std::uintptr_t dataAddress = 0;
  eSample* sample;
  eSound* owner;
  bool allocated = false;
  int channel = -1;
  float lastVolume = -1.0f, lastPan = -1.0f, lastPitch = -1.0f;
  float resumePitch = 1.0f;
  bool dirty = false;

  static eArray<eVirtualSound*> playedSounds;  // voices holding an AX voice, in start order
  static bool _isSoundSystemPaused;
  // Silence that one-shot voices name as their loop address.
  alignas(32) static u8 zeroBuffer[512];

 private:
  // Stops, releases and frees the AX voice; the caller clears allocated.
  void freeVoice();
  void applyRatio(float pitch);
};

// The master effects volume, multiplied into every voice (1 at start).
extern float mVol;
