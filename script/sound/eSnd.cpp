#include "script/sound/eSnd.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eLang.h"
#include "foundation/errors.h"
#include "foundation/saturatedInt.h"
#include "script/model/eModelCache.h"
#include "script/model/eModelMgr.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/eReplicator.h"
#include "foundation/eRnd.h"
#include "sound/eSample.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "sound/getPlayerAndObserver.h"

E_REGISTER(eSnd, Gadget, 0x39d5a028);
E_REGISTER(eStaticSnd, eSnd, 0x39d5a029);
E_REGISTER(eSpeechSoundCallback, eSoundCallback, 0x9993556);

namespace {

constinit eSndGameLink gameLink{};
constinit eSndNetLink netLink{};

const char* const kAmbientEmiter = "&SceneAmbSndEmtr";

float persistentFloat(int id) { return gameLink.getPersistentFloat(id); }

}  // namespace

eString prepareStereoExt(const eString& name, const eString& suffix) {
  const int dot = name.findChar('.', 0);
  return (dot < 0 ? name : name.left(dot)) + suffix;
}

eString speechSampleName(const eString& wave, const eString& lang) {
  eString rest = wave.length() > 6 ? eString(*wave + 6) : eString("");
  rest.replace('/', '\\');
  return (lang == "en" ? "voices_" + lang + "_gc" : "voices_" + lang) + rest;
}

// ---- Speech ----

namespace {
// Speech names other platforms spell their own way; here every name is kept
// as it is and the table is not consulted.
const char* const kSpeechNameConvertionTable[] = {
    "beaver_10",  "beaver_11",  "beaver_19",  "pelican_07", "firefly_03", "firefly_07", "firefly_22", "firefly_23",
    "firefly_25", "firefly_31", "firefly_36", "firefly_39", "firefly_40", "firefly_41", "firefly_42", "firefly_56",
    "firefly_60", "firefly_65", "firefly_69", "firefly_71", "firefly_85", "firefly_87", "firefly_91", "firefly_92",
    "firefly_94", "firefly_95", "parrot_11",  "parrot_19",  "turtle_06",  "turtle_08",  "beaver_12"};
constexpr int kSpeechNameConvertions = int(std::size(kSpeechNameConvertionTable));
static_assert(kSpeechNameConvertions == 31);
}  // namespace

void eSnd::converSpeechNameForPlatforms(const char* const*, int) { sampleName.replace('/', '\\'); }

bool eSpeechSoundCallback::update(eSound* s, eAnimate*, float, float) {
  if (currentVolume != targetVolume) {
    currentVolume = 0.85f * currentVolume + 0.15f * targetVolume;
    s->setGlobalVolume(currentVolume);
  }
  if (currentVolume < 0.01f) {
    currentVolume = 0;
    s->setGlobalVolume(0);
    return false;
  }
  return true;
}

void eSpeechUploader::uploadAllSpeeches() {
  const eArray<eSpeechUploader*> queued = _Speeches;
  _Speeches.empty();
  for (eSpeechUploader* s : queued) s->uploadSpeech();
}

// ---- The gadget ----

eSnd::~eSnd() = default;

void eSnd::begin(Actor* a, State* state) {
  Gadget::begin(a, state);
  sampleName = wave;
  emiter = nullptr;
  modelCache = nullptr;
  if (isSpeech) {
    _Speeches.add(this);
  } else if (perModel) {
    if (!a->modelCache) error("prop '%s.perModel' requires 'misc.models'", *getName());
    if (eModelSet* set = theModelMgr.findModelSet(a))
      for (eModel* m : set->models) createSmpl("models/" + m->name + "/" + sampleName, false, false);
  } else if (stereo) {
    createSmpl(prepareStereoExt(sampleName, "R.wav"), false, false);
    createSmpl(prepareStereoExt(sampleName, "L.wav"), false, false);
  } else {
    createSmpl(sampleName, false, false);
  }
  emiterName = state ? state->getStringProp(this, "emiterName", eString("")) : eString("");
  if (createOmniEmiter) {
    emiterName = "";
    eSndEmiterOmni* omni = new eSndEmiterOmni(omniR1, omniR2);
    omni->setName("OmniEmiterCreatedByGadget");
    a->attachChild(omni, -1);
    emiter = omni;
  } else if (!emiterName.isEmpty()) {
    eNode* n = findNode(a, emiterName);
    if (!n && a->modelCache) {
      modelCache = a->modelCache;
      modelCache->checkSoundEmiters(this);
    } else if (!n) {
      error("Cannot find sound emiter %s.", *emiterName);
    } else if (!n->instanceOf(&eSndEmiter::_TypeInfo)) {
      error("'%s' is not a sound emiter.", *emiterName);
    } else {
      emiter = static_cast<eSndEmiter*>(n);
    }
  } else if (eScene* scene = eScene::current()) {
    eNode* n = findNode(scene, eString(kAmbientEmiter));
    if (!n) {
      n = new eSndEmiterAmb;
      n->setName(kAmbientEmiter);
      scene->attachChild(n, 0);
    }
    emiter = static_cast<eSndEmiter*>(n);
  }
  sound.forget();
  sound2.forget();
}

void eSnd::end(Actor* a, State* state) {
  speechCallback = nullptr;
  Gadget::end(a, state);
}

void eSnd::restart() {
  sound.forget();
  sound2.forget();
  pitch = targetPitch = 1.0f;
  if (speechCallback) {
    speechCallback->targetVolume = 1.0f;
    speechCallback->currentVolume = 0.9f;
  }
}

void eSnd::update(eAnimate* anim) {
  if (!sound) return;
  if (pitch != targetPitch) {
    pitch = 0.5f * pitch + 0.5f * targetPitch;
    for (eSound* s : {sound.get(), sound2.get()})
      if (s) s->setGlobalPitch(pitch);
  }
  if (fadingOut && fadeLevel > 0) {
    fadeLevel -= (1.0f / fadeTime) * (anim ? anim->delta : 1.0f);
    if (fadeLevel < 0) {
      fadeLevel = 0;
      fadingOut = false;
    }
    for (eSound* s : {sound.get(), sound2.get()})
      if (s) s->setGlobalVolume(fadeLevel * volume);
  }
}

void eSndTrack::hold(eSound* s) {
  handle = nullptr;
  if (!s) return;
  handle = new eSoundHandle;
  handle->sound = s;
  // No-sound mode's shared dummy is never deleted and carries no callback.
  if (s != &eSndEmiter::emptySound) s->callback = handle.get();
}

eSndEmiter* eSnd::getSndEmiter() const {
  if (modelCache) return modelCache->model ? modelCache->model->sndEmiter.get() : nullptr;
  return emiter;
}

eSample* eSnd::createMDSmpl(const eString& name, int index) {
  if (perModel) {
    if (actor && actor->modelCache && actor->modelCache->model)
      return createSmpl("models/" + actor->modelCache->model->name + "/" + name, false, false);
    return createSmpl(name, false, false);
  }
  if (stereo) return createSmpl(prepareStereoExt(name, index == 0 ? "L.wav" : "R.wav"), false, false);
  return createSmpl(name, false, false);
}

void eSnd::play(Actor* ref) {
  eSndEmiter* e = getSndEmiter();
  const bool placed = e && actor && actor->modelCache;
  eSRP saved;
  if (placed) {
    saved = e->getWorldSRP();
    eSRP world;
    eSRP::concat(world, actor->getWorldSRP(), e->getLocalSRP());
    e->setWorldSRP(world);
  }
  fadingOut = false;
  if (e && !sampleName.isEmpty()) {
    if (isSpeech) {
      eSample* s = createMDSmpl(sampleName, 0);
      // A speech before its upload, or loaded without data, starts no voice.
      if (speechCallback && s && s->data) {
        speechCallback->targetVolume = 0.9f;
        speechCallback->currentVolume = 0.81f;
        e->play(s, speechCallback);
      }
    } else {
      calculateVolumeAndPan(ref);
    }
  }
  if (placed) e->setWorldSRP(saved);
}

void eSnd::playMsg(Actor* ref) {
  // The local player's avatar is predicted on its own machine: its sounds
  // play when the server's events replay them.
  const bool ownPlay = actor && netLink.localPlayerActor() == actor && !eRplBufferPlayer::_FromReplicator;
  if (!ownPlay) play(ref);
}

void eSnd::calculateVolumeAndPan(Actor* ref) {
  if (!sound) {
    const float u1 = eRnd::ranf(), u2 = eRnd::ranf();
    float v = volume * (1 - randomVolRange * u1);
    const float p = 1 + randomPitchRange * (0.5f - u2);
    float ambientPan = 0;
    if (calculateVolumeForAmbients && ref) {
      eObserver* obs = nullptr;
      eTransform* listener = nullptr;
      getPlayerAndObserver(obs, listener);
      if (listener) {
        const ePoint3 to = listener->getWorldSRP().position - ref->getWorldSRP().position;
        const float d = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        float att = d <= ambientMinDistant
                        ? 1.0f
                        : std::clamp(1 - (d - ambientMinDistant) / (ambientMaxDistant - ambientMinDistant), 0.0f, 1.0f);
        att = std::clamp(att, ambientMaxAttenuation, 1.0f);
        v *= att;
        ePoint3 dir = obs ? obs->getWorldSRP().rotation.inverse() * to : to;
        const float l = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        if (l > 0) dir = dir * (1 / l);
        ambientPan = dir.x * dir.x * dir.x;
        if (d < 512) ambientPan *= d / 512;
      }
    }
    const float u3 = eRnd::ranf();
    const float pn = std::clamp(pan + randomPanRange * (u3 - 0.5f) + ambientPan, -1.0f, 1.0f);
    eSndEmiter* e = getSndEmiter();
    eTransform* at = e && !e->updateEveryFrame ? actor : nullptr;
    if (e && stereo) {
      sound.hold(e->play(createMDSmpl(sampleName, 0), v, p, pn + 1.0f, at));
      sound2.hold(e->play(createMDSmpl(sampleName, 1), v, p, pn - 1.0f, at));
    } else if (e) {
      sound.hold(e->play(createMDSmpl(sampleName, 0), v, p, pn, at));
      sound2.forget();
    }
  }
  pitch = targetPitch = 1.0f;
}

void eSnd::playP(float p) {
  const float u1 = eRnd::ranf(), u2 = eRnd::ranf();
  const float v = volume * (1 - randomVolRange * u1);
  const float pt = 1 + randomPitchRange * (0.5f - u2);
  eSndEmiter* e = getSndEmiter();
  if (!e) return;
  sound.hold(e->play(createMDSmpl(sampleName, 0), v, pt, p, actor));
  sound2.forget();
}

void eSnd::stop() {
  for (eSndTrack* t : {&sound, &sound2}) {
    if (eSound* s = t->get()) {
      s->stop();
      s->remove();
    }
    t->forget();
  }
}

void eSnd::uploadSpeech() {
  converSpeechNameForPlatforms(kSpeechNameConvertionTable, kSpeechNameConvertions);
  sampleName = speechSampleName(sampleName, theLang.getLangID());
  if (persistantFloatID >= 0) {
    const bool match = saturatedInt(persistentFloat(saturatedInt(persistantFloatID))) == saturatedInt(persistantFloatValue);
    speechSample = createSmpl(sampleName, true, !match);
  } else {
    speechSample = createSmpl(sampleName, true, false);
  }
  speechCallback = new eSpeechSoundCallback;
}

E_FEATURES(kSndFeatures)
  E_SPROP("wave", eSnd, wave, ""),
  FeatureDecl::sprop("emiterName", kPropUndelivered, nullptr),
  E_FPROP("randomVolRange", eSnd, randomVolRange, 0.0f),
  E_FPROP("randomPitchRange", eSnd, randomPitchRange, 0.0f),
  E_FPROP("randomPanRange", eSnd, randomPanRange, 0.0f),
  E_FPROP("pan", eSnd, pan, 0.0f),
  E_MSG("play"),
  E_MSG("stop"),
  E_MSG("setPitch", eFloat),
  E_MSG("setVolume", eFloat),
  E_MSG("setPan", eFloat),
  E_MSG("fadeOutSnd", eFloat),
  E_BPROP("stereo", eSnd, stereo, false),
  E_FPROP("volume", eSnd, volume, 1.0f),
  E_BPROP("calculateVolumeForAmbients", eSnd, calculateVolumeForAmbients, false),
  E_BPROP("perModel", eSnd, perModel, false),
  E_FPROP("ambientMinDistant", eSnd, ambientMinDistant, 256.0f),
  E_FPROP("ambientMaxDistant", eSnd, ambientMaxDistant, 1024.0f),
  E_FPROP("ambientMaxAttenuation", eSnd, ambientMaxAttenuation, 0.2f),
  E_BPROP("isSpeech", eSnd, isSpeech, false),
  E_BPROP("createOmniEmiter", eSnd, createOmniEmiter, false),
  E_FPROP("omniR1", eSnd, omniR1, 512.0f),
  E_FPROP("omniR2", eSnd, omniR2, 2048.0f),
  E_FPROP("persistantFloatID", eSnd, persistantFloatID, -100.0f),
  E_FPROP("persistantFloatValue", eSnd, persistantFloatValue, -1.0f),
  E_SIMPLE_PROC("playP", eSnd, playP),
E_FEATURES_END

int eSnd::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSndFeatures, self, eObject::handler);
  eSnd* s = static_cast<eSnd*>(self);
  if (msg->equals("play")) {
    // The local player's avatar is predicted on its own machine: its sounds
    // play when the server's events replay them.
    s->playMsg(s->actor);
    return 1;
  }
  if (msg->equals("stop")) {
    s->stop();
    return 1;
  }
  const bool floatMsg = msg->equals("setPitch") || msg->equals("setVolume") || msg->equals("setPan") ||
                        msg->equals("fadeOutSnd");
  if (floatMsg) {
    const eFloat* f = objectAs<eFloat>(paramOf(msg));
    if (!f) return 1;
    if (msg->equals("setPitch")) {
      s->targetPitch = f->value;
    } else if (msg->equals("setVolume") || msg->equals("setPan")) {
      const bool vol = msg->equals("setVolume");
      const float v = vol ? std::clamp(f->value, 0.0f, 1.0f) : std::clamp(f->value, -1.0f, 1.0f);
      for (eSound* snd : {s->sound.get(), s->sound2.get()})
        if (snd) vol ? snd->setGlobalVolume(v) : snd->setGlobalPan(v);
    } else {
      s->fadingOut = true;
      s->fadeLevel = 1.0f;
      s->fadeTime = f->value;
    }
    return 1;
  }
  return eObject::handler(self, msg);
}

E_FEATURES(kStaticSndFeatures)
  E_MSG("playAtActor", Actor),
E_FEATURES_END

int eStaticSnd::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kStaticSndFeatures, self, eSnd::handler);
  if (msg->equals("playAtActor"))
    if (Actor* a = objectAs<Actor>(paramOf(msg))) {
      static_cast<eStaticSnd*>(self)->playMsg(a);
      return 1;
    }
  return eSnd::handler(self, msg);
}

const eSndGameLink& sndGameLink() { return gameLink; }
void setSndGameLink(const eSndGameLink& link) { gameLink = link; }
const eSndNetLink& sndNetLink() { return netLink; }
void setSndNetLink(const eSndNetLink& link) { netLink = link; }
