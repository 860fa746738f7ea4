#include "sound/eMusicManager.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/eFSRaw.h"
#include "foundation/eMiscINI.h"
#include "foundation/eMsg.h"
#include "foundation/saturatedInt.h"
#include "foundation/natives/eEnumMsg.h"
#include "sound/eMusicDriver.h"
#include "sound/eSoundDevice.h"
#include "sound/eVirtualSound.h"
#include "sdk/host/options.h"

E_REGISTER(eMusicManager, Gadget, 0xff8a7791);

eMusicManager theMusicManager;
bool useNoMusic = false;

namespace {
constinit eMusicAppLink appLink{};
}  // namespace

const eMusicAppLink& musicAppLink() { return appLink; }
void setMusicAppLink(const eMusicAppLink& link) { appLink = link; }

namespace {

const char* prop(const char* format, int i, const char* def) {
  return theMiscINI.getProp(eString::printf(format, i), def);
}

}  // namespace

eMusicManager::eMusicManager() {
  setName("musicManager");
  if (this == &theMusicManager) mkRef();
}

eMusicManager::~eMusicManager() = default;

void eMusicManager::begin(Actor* actor, State* state) {
  fadeTimer = 0.0f;
  Gadget::begin(actor, state);
  theMiscINI.getProp("soundFont", "levels");
  if (eSoundDevice::isNoSound) useNoMusic = true;
  if (useNoMusic) {
    for (int i = 1; i <= kSongs && prop("midi%i", i, nullptr); ++i) {
      prop("midi%iVol", i, "1.0");
      prop("midi%iRestartable", i, "0.0");
      prop("midi%iGCVol", i, "-1.0");
    }
    return;
  }
  if (!songsLoaded) {
    for (int i = 1; i <= kSongs; ++i) {
      eString name = prop("midi%i", i, "-");
      if (name == "-") name = "empty";
      if (i == 2) name = "sp_start";
      if (i == kSongs) name = "menu";
      theMusicDriver.load(name);
      prop("midi%iGCVol", i, "-1.0");
      prop("midi%iVol", i, "1.0");
      restartable[i - 1] = std::atof(prop("midi%iRestartable", i, "0.0")) > 0.0;
    }
    prop("midi%i", kSongs + 1, "-");
    songsLoaded = true;
    if (eScene* scene = eScene::current()) scene->addPostUpdateCallback(this);
  }
  setSoundDeviceVolume(0.0f, 0.0f);
  if (eScene* scene = eScene::current()) scene->addCommitable(this);
  gleSetFocusCallback(this);
  checkpoint = Checkpoint{};
  if (restartable[0]) theMusicDriver.restartSong();
}

void eMusicManager::end(Actor* actor, State* state) {
  if (songsLoaded) {
    theMusicDriver.release();
    songsLoaded = false;
    if (eScene* scene = eScene::current()) {
      scene->removePostUpdateCallback(this);
      scene->removeCommitable(this);
    }
    gleSetFocusCallback(nullptr);
  }
  Gadget::end(actor, state);
}

void eMusicManager::play(int i) {
  if (useNoMusic || i < 0 || i >= theMusicDriver.getNumSongs() || i == currentSong) return;
  previousSong = currentSong;
  currentSong = i;
  theMusicDriver.play(i);
  rampTime = 30.0f;
  targetVolume = 1.0f;
  songVolume = 0.0f;
}

void eMusicManager::playLast() { play(previousSong); }

void eMusicManager::stop() {
  if (useNoMusic) return;
  if (currentSong >= 0) {
    previousSong = currentSong;
    currentSong = -1;
  }
  theMusicDriver.stop();
}

void eMusicManager::restartSong(int i) {
  if (i >= 0 && i < theMusicDriver.getNumSongs()) theMusicDriver.restartSong();
}

int eMusicManager::mute() {
  const int was = (eVirtualSound::isSoundSystemPaused() ? 1 : 0) | (musicMuted ? 2 : 0);
  musicMuted = true;
  fadeVolume = 0.0f;
  if (useNoMusic) return 0;
  eVirtualSound::pauseAll();
  theMusicDriver.pause();
  return was;
}

void eMusicManager::turnOn(int previous) {
  fadeTimer = 0.0f;
  fadeVolume = 0.0f;
  setSoundDeviceVolume(0.0f, 0.0f);
  if (!(previous & 1)) eVirtualSound::resumeAll();
  if (!(previous & 2)) {
    musicMuted = false;
    theMusicDriver.resume();
  }
}

void eMusicManager::fadeInMuteVolume(float frames) {
  if (useNoMusic) return;
  fadeTimer += frames;
  if (fadeTimer < 3.0f) {
    mVol = 0.0f;
    theMusicDriver.setMasterVolume(fadeVolume * overallVolume * masterMusicVolume);
  } else if (fadeVolume < 1.0f) {
    fadeVolume = std::min(1.0f, fadeVolume + 0.1f * frames);
    mVol = fadeVolume * overallVolume * masterEffectsVolume;
    theMusicDriver.setMasterVolume(fadeVolume * overallVolume * masterMusicVolume);
  }
}

void eMusicManager::setMasterMusicVolume(float v) {
  masterMusicVolume = v;
  setSoundDeviceVolume(overallVolume * masterEffectsVolume, overallVolume * v);
}

void eMusicManager::setMasterSFXVolume(float v) {
  masterEffectsVolume = v;
  setSoundDeviceVolume(overallVolume * v, overallVolume * masterMusicVolume);
}

void eMusicManager::setSoundDeviceVolume(float effects, float) {
  if (useNoMusic) return;
  mVol = effects;
  theMusicDriver.setMasterVolume(fadeVolume * overallVolume * masterMusicVolume);
}

void eMusicManager::commit() {
  checkpoint = {static_cast<float>(currentSong), previousSong, targetVolume, rampTime, songVolume};
}

void eMusicManager::restart() {
  musicMuted = false;
  fadeVolume = 0.0f;
  eVirtualSound::setSoundSystemPaused(false);
  if (useNoMusic || !songsLoaded) return;
  setSoundDeviceVolume(0.0f, 0.0f);
  theMusicDriver.stop();
  currentSong = saturatedInt(checkpoint.currentSong);
  previousSong = checkpoint.previousSong;
  targetVolume = checkpoint.targetVolume;
  rampTime = checkpoint.rampTime;
  songVolume = 0.0f;
  if (currentSong >= 0 && currentSong < theMusicDriver.getNumSongs()) {
    if (currentSong < kSongs && restartable[currentSong]) theMusicDriver.restartSong();
    theMusicDriver.play(currentSong);
  } else if (theMusicDriver.getNumSongs() > 0) {
    theMusicDriver.play(0);
  }
}

void eMusicManager::postUpdate() {
  if (useNoMusic) return;
  if (currentSong >= 0) {
    eScene* scene = eScene::current();
    const float step = scene ? scene->getPlayer().delta : 1.0f;
    songVolume = std::min(std::max(songVolume + 2.0f / rampTime * step, 0.0f), targetVolume);
    theMusicDriver.setVolume(songVolume);
  } else {
    theMusicDriver.setVolume(0.0f);
  }
  if (theMusicDriver.isPlaying()) theMusicDriver.update();
}

void eMusicManager::onFocusLost() {
  musicMuted = true;
  fadeVolume = 0.0f;
  if (useNoMusic) return;
  eVirtualSound::pauseAll();
  theMusicDriver.pause();
}

void eMusicManager::onFocusRestored() {
  if (musicAppLink().freezeMask() != 0) return;
  fadeTimer = 0.0f;
  fadeVolume = 0.0f;
  if (!useNoMusic) {
    mVol = 0.0f;
    theMusicDriver.setMasterVolume(0.0f);
  }
  eVirtualSound::resumeAll();
  musicMuted = false;
  theMusicDriver.resume();
}

// ---- Script interface ----

namespace {
constexpr host::Option kMusicManagerOptions[] = {
    {"-nomusic", false, "no music"},
    {"-music", false, "play music"},
};
constexpr host::OptionTable kMusicManagerOptionTable{"eMusicManager", kMusicManagerOptions};
}  // namespace

const host::OptionTable& eMusicManager::optionTable() { return kMusicManagerOptionTable; }

E_FEATURES(kMusicManagerFeatures)
  E_MSG("play", eFloat),
  E_MSG("stop"),
  E_MSG("playLast"),
  E_MSG("mute"),
  E_MSG("turnOn"),
  E_MSG("setVolume", eFloat),
  E_SIMPLE_PROC("restartSong", eMusicManager, restartSong),
E_FEATURES_END

int eMusicManager::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kMusicManagerFeatures, self, eObject::handler);
  const eRefCounter* param = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
  const eString* option = optionOf(msg, kMusicManagerOptionTable);
  // "-nosound" too, where it reaches this class (the application claims it first).
  if (const eString* any = optionOf(msg); !option && any && *any == "-nosound") option = any;
  if (option) {
    useNoMusic = *option != "-music";
    return 1;
  }
  auto* m = static_cast<eMusicManager*>(self);
  const eFloat* f = param && param->instanceOf(&eFloat::_TypeInfo) ? static_cast<const eFloat*>(param) : nullptr;
  if (m && msg->equals("play") && f) {
    m->play(saturatedInt(f->value));
    return 1;
  }
  if (m && msg->equals("setVolume") && f) {
    m->targetVolume = f->value;
    return 1;
  }
  struct Plain {
    const char* name;
    void (*act)(eMusicManager*);
  };
  static constexpr Plain kPlain[] = {
      {"stop", [](eMusicManager* mm) { mm->stop(); }},
      {"playLast", [](eMusicManager* mm) { mm->playLast(); }},
      {"mute", [](eMusicManager* mm) { mm->mute(); }},
      {"turnOn", [](eMusicManager* mm) { mm->turnOn(0); }},
  };
  for (const Plain& p : kPlain)
    if (m && msg->equals(p.name)) {
      p.act(m);
      return 1;
    }
  return eObject::handler(self, msg);
}
