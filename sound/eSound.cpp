#include "sound/eSound.h"

#include <algorithm>

#include "foundation/eArchive.h"
#include "sound/eSample.h"
#include "sound/eSndEmiter.h"
#include "sound/eSoundCtrl.h"
#include "sound/eSoundDevice.h"
#include "sound/eVirtualSound.h"

E_REGISTER(eSoundCallback, eRefCounter, 0x9994556);

eSound::eSound(eSample* sample, eSoundKey* key, eSndEmiter* emitter)
    : emitter(emitter), sample(sample), globalVolume(1.0f), key(key) {
  voice = new eVirtualSound(this);
}

eSound::eSound(eSample* sample, eSndEmiter* emitter, eSoundCallback* cb)
    : emitter(emitter), sample(sample), globalVolume(1.0f), callback(cb) {
  voice = new eVirtualSound(this);
}

eSound::~eSound() {
  if (callback) callback->soundRemoved();
  delete voice;
}

void eSound::stop() {
  if (eSoundDevice::isNoSound) return;
  started = false;
  if (!isLooped()) finished = true;
  if (voice) voice->stop();
}

bool eSound::isLooped() const { return sample && sample->isLooped(); }

void eSound::applyParams() {
  voice->setAll(globalVolume * params.volume * emitter->emitterVolume, std::clamp(params.pan + globalPan, -1.0f, 1.0f),
                std::clamp(globalPitch, 0.5f, 2.5f));
}

void eSound::follow(bool audible) {
  if (eSoundDevice::isNoSound) return;
  if (audible && !started) {
    started = true;
    voice->play();
  } else if (!audible && isLooped() && started) {
    started = false;
    voice->stop();
  }
}

bool eSound::update() {
  pending = emitter->calcParams(&params, 1.0f, nullptr);
  applyParams();
  return true;
}

bool eSound::update(eAnimate* anim, float step, float time, bool force) {
  if (finished) return false;
  if (!isLooped() && started && !voice->isPlaying()) return false;
  if (force) {
    const bool audible = emitter->calcParams(&params, step, nullptr);
    follow(audible);
    if (!audible && !isLooped()) return false;
  } else if (pending) {
    pending = false;
    if (!eSoundDevice::isNoSound && !started) {
      started = true;
      voice->play();
    }
    applyParams();
  } else {
    if (actor && isLooped()) {
      follow(emitter->calcParams(&params, step, actor));
      applyParams();
    }
    if (!isLooped() && (!started || !voice->isPlaying())) return false;
  }
  if (callback && !callback->update(this, anim, step, time)) return false;
  if (force) applyParams();
  return true;
}

void eSound::serialize(eArchive& ar) {
  ar.serializeObject(emitter);
  eString sampleName = sample ? sample->getName() : eString();
  ar << sampleName;
  if (ar.isLoading()) sample = sampleName.isEmpty() ? nullptr : createSmpl(sampleName, false, false);
  ar << params.pan << params.volume << params.extra;
  ar << globalVolume << globalPitch << globalPan;
  ar << callback;
  if (ar.isLoading()) {
    // Writing never stores a key here; a key read here is dropped, and a
    // back-reference may only name a key record, which is left alone.
    bool isNew = false;
    ar.readRef(eArchive::RefKind::record, isNew);
    if (isNew) {
      eSoundKey dropped;
      dropped.serialize(ar);
    }
    key = nullptr;
  } else {
    u32 none = 1;
    ar << none;
  }
  ar << reserved;
  if (ar.isLoading()) {
    delete voice;
    voice = new eVirtualSound(this);
    started = finished = false;
  }
}
