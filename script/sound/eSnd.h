// eSnd: the gadget through which actor scripts play a sample. At begin it
// finds or makes the emitter the sound plays from (a named node of the
// actor, the actor's current model's emitter, an omni emitter of its own, or
// the scene's ambient emitter "&SceneAmbSndEmtr") and preloads its samples.
// Every "play" draws volume, pitch and pan from the shared script seed; in
// ambient mode the volume falls with the listener's distance and the pan
// follows its side. Stereo plays the "L.wav"/"R.wav" pair, "perModel" the
// sample of the actor's current model ("models/<model>/<wave>"), and speech
// a localised sample loaded after the level load (uploadAllSpeeches) with a
// smoothed volume. Only looped sounds are tracked (the emitter returns only
// those): stop, volume, pan, pitch smoothing and fades reach only them.
//
// eStaticSnd is shared rather than copied and can play at any actor
// ("playAtActor").
//
//   state Idle { eSnd hum { wave = "amb\\hum.wav"; calculateVolumeForAmbients = true; } }
//   hum.play();  hum.fadeOutSnd(30);
#pragma once
#include "foundation/eLinkTable.h"
#include "foundation/natives/Gadget.h"
#include "sound/eSndEmiter.h"

class eModelCache;
class eSample;

// Smooths a playing speech's volume towards its target.
class eSpeechSoundCallback : public eSoundCallback {
 public:
  E_CLASS(eSpeechSoundCallback)
  bool update(eSound* sound, eAnimate*, float, float) override;
  void soundRemoved() override { playing = false; }
  void soundPlay() override { playing = true; }
  float targetVolume = 1.0f;
  float currentVolume = 1.0f;
  bool playing = false;
};

// Speech gadgets wait in one queue until the level is loaded. An uploader
// destroyed before the upload leaves the queue with its destruction.
class eSpeechUploader {
 public:
  virtual ~eSpeechUploader() { _Speeches.removeOrdered(this); }
  virtual void uploadSpeech() = 0;
  // Uploads every queued speech in order, then empties the queue.
  static void uploadAllSpeeches();
  // Forgets the queue (a level freed before its upload).
  static void dropAll() { _Speeches.empty(); }
  static inline eArray<eSpeechUploader*> _Speeches;
};

// What the sound gadgets ask of the layers above, one table per owner, each
// set whole by it. The game: a persistent float of the level list (default:
// every persistent value is 0).
struct eSndGameLink {
  float (*getPersistentFloat)(int id) = [](int) { return 0.0f; };
};
const eSndGameLink& sndGameLink();
void setSndGameLink(const eSndGameLink& link);
E_LINK_TABLE(eSndGameLink, sndGameLink, setSndGameLink, E_SLOT(getPersistentFloat));

// The network game (app): the actor the local player plays (default: none).
struct eSndNetLink {
  Actor* (*localPlayerActor)() = []() -> Actor* { return nullptr; };
};
const eSndNetLink& sndNetLink();
void setSndNetLink(const eSndNetLink& link);
E_LINK_TABLE(eSndNetLink, sndNetLink, setSndNetLink, E_SLOT(localPlayerActor));

// A sound the gadget tracks. Its emitter owns it and deletes it when it ends,
// when another caller stops it, or when the emitter restarts (the scene's
// shared ambient emitter restarts with actors other than this one): the
// handle hears of it and get() then answers null.
class eSndTrack {
 public:
  eSound* get() const { return handle ? handle->get() : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // Tracks s (null: nothing).
  void hold(eSound* s);
  void forget() { handle = nullptr; }

 private:
  eRef<eSoundHandle> handle;
};

class eSnd : public Gadget, public eSpeechUploader {
 public:
  E_CLASS(eSnd)
  E_HANDLER()

  ~eSnd() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;
  void uploadSpeech() override;
  // Every '/' of the sample name becomes '\\'; this platform needs no table.
  void converSpeechNameForPlatforms(const char* const* table, int count);

  // One play; ref is the ambient reference (the gadget's actor for "play").
  void play(Actor* ref);
  // "play" and "playAtActor": nothing for the local player's own avatar
  // unless the replicator delivers it.
  void playMsg(Actor* ref);
  void stop();
  void playP(float pan);
  // Volume, pitch and pan for this play (ref: the ambient reference), and
  // the sounds started with them; nothing while a sound is tracked.
  void calculateVolumeAndPan(Actor* ref);
  eSample* createMDSmpl(const eString& name, int index);
  eSndEmiter* getSndEmiter() const;

  eRef<eSpeechSoundCallback> speechCallback;
  eString wave;
  eString sampleName;
  eString emiterName;
  eSndEmiter* emiter = nullptr;
  eModelCache* modelCache = nullptr;
  eSndTrack sound;
  eSndTrack sound2;
  float pitch = 1.0f, targetPitch = 1.0f;
  float volume = 1.0f, randomVolRange = 0, randomPitchRange = 0;
  bool calculateVolumeForAmbients = false;
  float ambientMinDistant = 256.0f, ambientMaxDistant = 1024.0f, ambientMaxAttenuation = 0.2f;
  bool isSpeech = false;
  eSample* speechSample = nullptr;
  float randomPanRange = 0, pan = 0;
  bool perModel = false, createOmniEmiter = false;
  float omniR1 = 512.0f, omniR2 = 2048.0f;
  float persistantFloatID = -100.0f, persistantFloatValue = -1.0f;
  bool fadingOut = false, stereo = false;
  float fadeLevel = 0.0f, fadeTime = 0.0f;
};

class eStaticSnd : public eSnd {
 public:
  E_CLASS(eStaticSnd)
  E_HANDLER()
  eObject* clone(eCloner&) override { return this; }
  void update(eAnimate*) override {}
};

// The part of name before its first '.' followed by suffix (name + suffix
// without a dot): door.wav with "L.wav" gives doorL.wav.
eString prepareStereoExt(const eString& name, const eString& suffix);
// The speech sample of a wave "voices\<name>" for the language:
// "voices_en_gc\<name>" in English, "voices_<lang>\<name>" otherwise.
eString speechSampleName(const eString& wave, const eString& lang);

extern u32 eSnd_ClassID;
extern u32 eStaticSnd_ClassID;
extern u32 eSpeechSoundCallback_ClassID;
