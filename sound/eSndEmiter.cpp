#include "sound/eSndEmiter.h"

#include <cmath>

#include "engine/anim/eAnimate.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eFSRaw.h"
#include "foundation/errors.h"
#include "foundation/eRnd.h"
#include "sound/eMusicManager.h"
#include "sound/eSample.h"
#include "sound/eSoundDevice.h"

E_REGISTER_FLAGS(eSndEmiter, eTransform, 0x12345567, eTypeInfo::kAbstract);

eSound eSndEmiter::emptySound;

eSndEmiter::eSndEmiter(eSndEmiter& source, eCloner& cloner)
    : eTransform(source, cloner),
      materialType(source.materialType),
      updateEveryFrame(source.updateEveryFrame),
      emitterVolume(source.emitterVolume) {
  soundTracks.tracks = source.soundTracks.tracks;
  soundTracks.history = source.soundTracks.history;
}

eSndEmiter::~eSndEmiter() {
  for (eSound* s : sounds) delete s;
}

void eSndEmiter::serialize(eArchive& ar) {
  eTransform::serialize(ar);
  ar << soundTracks.tracks;
  u32 reserved = 0;
  ar << reserved;
  if (reserved != 0)
    errorf("%s: ar.version() no longer supported. THIS SHOULD NEVER HAPPEN.", getType()->getName());
}

bool eSndEmiter::calcParams(eSoundParams* out, float, eTransform*) {
  *out = eSoundParams{0.0f, 0.0f, 1.0f};
  return false;
}

eSound* eSndEmiter::start(eSound* sound) {
  sounds.add(sound);
  sound->update();
  return sound->isLooped() ? sound : nullptr;
}

void eSndEmiter::drop(int i) {
  eSound* s = sounds[i];
  s->stop();
  delete s;
  sounds.removeOrdered(s);
}

eSound* eSndEmiter::play(eSample*, eSoundKey* key) {
  if (eSoundDevice::isNoSound) return &emptySound;
  if (key->looped) {
    for (int i = 0; i < sounds.length(); ++i) {
      const eSoundKey* k = sounds[i]->key;
      if (!k || k->sampleName != key->sampleName) continue;
      if (k->time != key->time) drop(i);  // the next key of the loop stops it
      return nullptr;
    }
  }
  eSample* sample = eSoundDevice::transTbl.convertSample(createSmpl(key->sampleName, false, false), materialType);
  if (!sample) return nullptr;
  auto* sound = new eSound(sample, key, this);
  if (key->flag) {
    sound->globalVolume = key->param * (0.5f + 0.5f * eRnd::ranf());
    sound->globalPitch = 0.8f + 0.4f * eRnd::ranf();
  } else {
    sound->globalVolume = key->param;
    sound->globalPitch = 1.0f;
  }
  return start(sound);
}

eSound* eSndEmiter::play(eSample* sample, float volume, float pitch, float pan, eTransform* actor) {
  if (eSoundDevice::isNoSound) return &emptySound;
  sample = eSoundDevice::transTbl.convertSample(sample, materialType);
  if (!sample) return nullptr;
  auto* sound = new eSound(sample, this, nullptr);
  sound->setGlobalVolume(volume);
  sound->setGlobalPitch(pitch);
  sound->setGlobalPan(pan);
  eSound* result = start(sound);
  sound->actor = actor;
  return result;
}

bool eSndEmiter::play(eSample* sample, float volume, float pitch, float pan, eTransform* actor,
                      eSoundHandle* handle) {
  if (eSoundDevice::isNoSound) return false;
  sample = eSoundDevice::transTbl.convertSample(sample, materialType);
  if (!sample) return false;
  auto* sound = new eSound(sample, this, handle);
  sound->setGlobalVolume(volume);
  sound->setGlobalPitch(pitch);
  sound->setGlobalPan(pan);
  handle->sound = sound;
  start(sound);
  sound->actor = actor;
  return true;
}

eSound* eSndEmiter::play(eSample* sample, eSoundCallback* callback) {
  if (eSoundDevice::isNoSound) return &emptySound;
  sample = eSoundDevice::transTbl.convertSample(sample, materialType);
  if (!sample) return nullptr;
  auto* sound = new eSound(sample, this, callback);
  eSound* result = start(sound);
  if (callback) callback->soundPlay();
  return result;
}

void eSndEmiter::update(eAnimate* anim, float step, float time, const eSRP* parentSRP, bool parentMoved) {
  if (anim && parentSRP) eTransform::update(anim, step, time, parentSRP, parentMoved);
  step = std::fabs(step);
  if (anim && !anim->paused && !soundTracks.tracks.isEmpty()) soundTracks.emit(step, time, anim, this);
  for (int i = 0; i < sounds.length();) {
    if (sounds[i]->update(anim, step, time, updateEveryFrame)) ++i;
    else drop(i);
  }
}

void eSndEmiter::forceUpdateSound(eSound* sound, float step, float time) {
  if (!updateEveryFrame) return;
  const int i = sounds.find(sound);
  if (i < 0) return;
  if (!sound->update(nullptr, step, time, true)) {
    delete sound;
    sounds.removeOrdered(sound);
  }
}

void eSndEmiter::restart(eAnimate* anim) {
  eTransform::restart(anim);
  for (eSound* s : sounds) {
    s->stop();
    delete s;
  }
  sounds.empty();
}
