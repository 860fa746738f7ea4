// eSndEmiter: a sound emitter, the scene-graph transform from which every
// sound is played. It owns the sounds it created (in creation order), updates
// them whenever the node is updated and deletes them when they end; its shape
// (eSndEmiterShapes.h) says through calcParams how loud a sound is and where
// it is panned for the current listener. The base shape is never audible.
//
// Sound-key tracks (soundTracks) fire their keys as the emitter's animation
// player passes them; keys of a looped sample toggle: the first starts the
// loop, the next key of the same name at another time stops it. Every sample
// played is exchanged for the variant of the emitter's surface material.
// Unless updateEveryFrame is cleared, every update recomputes the sounds'
// shape results, so loops start and stop with audibility and inaudible
// one-shots are dropped.
//
// In no-sound mode every play returns the one shared emptySound and nothing
// is created. play returns the sound only when it loops: callers can hold
// only looped sounds.
//
//   eSndEmiterOmni* e = new eSndEmiterOmni(100.0f, 200.0f);
//   scene->attachChild(e, -1);
//   eSound* loop = e->play(createSmpl("ambient\\hum.wav", false, false), 1.0f, 1.0f, 0.0f, nullptr);
//   ...
//   loop->remove();  // gone at the emitter's next update
//
// Record: the eTransform record, the sound tracks (u32 count, then object
// references), a reserved u32 (0; any other value is fatal).
#pragma once
#include "engine/scene/eTransform.h"
#include "sound/eSound.h"
#include "sound/eSoundCtrl.h"

class eSample;

// A handle on one sound of an emitter, looped or not: it holds the sound
// until the emitter deletes it (a one-shot that ended, a stopped sound).
class eSoundHandle : public eSoundCallback {
 public:
  eSound* get() const { return sound; }
  void soundRemoved() override { sound = nullptr; }

  eSound* sound = nullptr;  // not owned
};

class eSndEmiter : public eTransform {
 public:
  E_CLASS(eSndEmiter)

  static eSound emptySound;

  ~eSndEmiter() override;

  void serialize(eArchive& ar) override;
  void update(eAnimate* anim, float step, float time, const eSRP* parentSRP, bool parentMoved) override;
  // The transform's restart, then every sound stopped and deleted.
  void restart(eAnimate* anim) override;

  // The shape's result for a sound at the emitter (or at actor); true when
  // audible. The base: volume 0, pan 0, never audible.
  virtual bool calcParams(eSoundParams* out, float step, eTransform* actor);
  virtual eSound* play(eSample* sample, eSoundCallback* callback);
  virtual eSound* play(eSample* sample, float volume, float pitch, float pan, eTransform* actor);
  // The same with a handle, for one-shots too: the handle holds the sound
  // while it lives. False when nothing plays (no-sound mode, no sample).
  bool play(eSample* sample, float volume, float pitch, float pan, eTransform* actor, eSoundHandle* handle);
  // At the frame's end, for a sound that no update reached; only on emitters
  // that update their sounds every frame.
  virtual void forceUpdateSound(eSound* sound, float step, float time);
  virtual void setMaterialType(int material) { materialType = material; }

  // A fired sound key (the sample argument is not used).
  eSound* play(eSample* ignored, eSoundKey* key);
  eMultiSoundCtrl& getMultiSoundCtrl() { return soundTracks; }

  eMultiSoundCtrl soundTracks;
  eArray<eSound*> sounds;  // owned
  int materialType = 0;
  bool updateEveryFrame = true;
  float emitterVolume = 1.0f;

 protected:
  eSndEmiter() = default;
  // Tracks shared, settings copied, no sounds.
  eSndEmiter(eSndEmiter& source, eCloner& cloner);

 private:
  // Appends the sound, runs its creation-time update and answers as play does.
  eSound* start(eSound* sound);
  // Stops, deletes and removes the sound at index i.
  void drop(int i);
};

extern u32 eSndEmiter_ClassID;
