// eSound: one playing (or waiting) instance of a sample on a sound emitter.
// The emitter creates it, updates it whenever the emitter is updated and
// deletes it as soon as an update reports that it is over. Its voice gets
//   volume = global volume x the shape's volume x the emitter's volume,
//   pan    = the shape's pan + global pan, limited to -1 .. 1,
//   pitch  = global pitch limited to 0.5 .. 2.5.
//
// Life: created (idle voice; the creation-time update() notes whether the
// emitter's shape heard it) -> started (voice playing) -> a one-shot ends when
// its voice has played it, or by stop()/remove(); a looped sound is stopped
// and started again as it becomes inaudible and audible, until remove() or
// its callback ends it.
//
// eSoundCallback follows a sound's life and can end it (speech, rain).
#pragma once
#include "foundation/eRef.h"
#include "foundation/eRefCounter.h"

class eAnimate;
class eArchive;
class eSample;
class eSndEmiter;
class eTransform;
class eVirtualSound;
struct eSoundKey;

// What an emitter's shape says of a sound for the current listener.
struct eSoundParams {
  float pan = 0.0f;     // -1 one side .. 1 the other
  float volume = 0.0f;  // 0 .. 1
  float extra = 1.0f;   // archived, used for nothing else
};

class eSound;

class eSoundCallback : public eRefCounter {
 public:
  E_CLASS(eSoundCallback)

  // On every update of the sound: false ends it.
  virtual bool update(eSound* /*sound*/, eAnimate* /*anim*/, float /*step*/, float /*time*/) { return true; }
  // When the sound is destroyed.
  virtual void soundRemoved() {}
  // Once, when an emitter has created the sound.
  virtual void soundPlay() {}
};

class eSound : public eRefCounter {
 public:
  // The emitters' dummy sound of no-sound mode: no voice, never updated.
  eSound() = default;
  eSound(eSample* sample, eSoundKey* key, eSndEmiter* emitter);
  eSound(eSample* sample, eSndEmiter* emitter, eSoundCallback* callback);
  ~eSound() override;

  // Nothing in no-sound mode; otherwise the voice stops and a one-shot is
  // finished. A stopped looped sound can start again.
  void stop();
  void remove() { finished = true; }
  void setGlobalVolume(float v) { globalVolume = v; }
  void setGlobalPitch(float p) { globalPitch = p; }
  void setGlobalPan(float p) { globalPan = p; }
  bool isLooped() const;

  // The creation-time update: the shape's result for the emitter's position,
  // kept as pending; always true.
  bool update();
  // The regular update (force: the emitter recomputes every frame); false
  // when the sound is over.
  bool update(eAnimate* anim, float step, float time, bool force);

  // The record: emitter, sample name, shape result, global settings,
  // callback, key slot, reserved. A read sound has a fresh idle voice and
  // starts again through its next update; a key read from the record is not
  // kept, and a back-reference there must name a key record.
  void serialize(eArchive& ar) override;

  eVirtualSound* voice = nullptr;  // owned
  eSndEmiter* emitter = nullptr;
  eSample* sample = nullptr;
  eSoundParams params;
  float globalVolume = 0.0f, globalPitch = 1.0f, globalPan = 0.0f;
  bool started = false;
  bool finished = false;
  eRef<eSoundCallback> callback;
  eSoundKey* key = nullptr;  // the key that started it, not owned
  float reserved = 0.0f;
  bool pending = false;
  // A looped sound that follows an actor: every regular update measures the
  // shape from it. Any transform; scripts pass their actor.
  eTransform* actor = nullptr;

 private:
  void applyParams();
  // The start and stop rules for an audibility result.
  void follow(bool audible);
};

extern u32 eSoundCallback_ClassID;
