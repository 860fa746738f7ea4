#include "sound/eVirtualSound.h"

#include <algorithm>
#include <cmath>

#include "foundation/saturatedInt.h"
#include "sdk/ax/mix.h"
#include "sdk/os/os.h"
#include "sound/eSample.h"
#include "sound/eSndEmiter.h"
#include "sound/eSound.h"
#include "sound/eSoundDevice.h"

eArray<eVirtualSound*> eVirtualSound::playedSounds;
bool eVirtualSound::_isSoundSystemPaused = false;
alignas(32) u8 eVirtualSound::zeroBuffer[512] = {};
float mVol = 1.0f;

namespace {

constexpr float kOutputRate = 32000.0f;

u64 nibbleAddress(std::uintptr_t byteAddress) { return 2 * u64{byteAddress}; }

}  // namespace

eVirtualSound::eVirtualSound(eSound* owner) : sample(owner->sample), owner(owner) {
  if (sample) sample->duplicateSB(&dataAddress);
}

eVirtualSound::~eVirtualSound() {
  removePlayedSound(this);
  if (allocated) freeVoice();
}

void eVirtualSound::freeVoice() {
  AXSetVoiceState(voice, AX_PB_STATE_STOP);
  MIXReleaseChannel(voice);
  AXFreeVoice(voice);
}

float eVirtualSound::linearToLogScale(float x) {
  if (x > 0.0001f) return -std::log(22170.0f * x / 22976.0f) / 11.437f;
  return 1.0f;
}

void eVirtualSound::ax_drop_voice_callback(void* axVoice) {
  auto* self = reinterpret_cast<eVirtualSound*>(static_cast<AXVPB*>(axVoice)->userContext);
  if (!self || !self->allocated) return;
  self->allocated = false;
  removePlayedSound(self);
}

int eVirtualSound::findFreeChannel() const {
  bool used[kMaxChannels] = {};
  for (const eVirtualSound* v : playedSounds)
    if (v->channel >= 0 && v->channel < kMaxChannels) used[v->channel] = true;
  for (int c = 0; c < kMaxChannels; ++c)
    if (!used[c]) return c;
  return -1;
}

int eVirtualSound::getNumPlayedSamples() const {
  int n = 0;
  for (const eVirtualSound* v : playedSounds)
    if (v->sample == sample) ++n;
  return n;
}

void eVirtualSound::play() {
  if (allocated || !sample || sample->noData || !sample->data) return;
  if (getNumPlayedSamples() >= kMaxPerSample) return;
  const int slot = findFreeChannel();
  if (slot < 0) return;
  AXVPB* v = AXAcquireVoice(kPriority, ax_drop_voice_callback, reinterpret_cast<std::uintptr_t>(this));
  if (!v) return;
  voice = v;
  allocated = true;
  channel = slot;
  playedSounds.add(this);
  dirty = false;
  lastVolume = lastPan = lastPitch = -1.0f;
  voicePaused = false;
  sample->duplicateSB(&dataAddress);

  const BOOL level = OSDisableInterrupts();
  const u64 a = nibbleAddress(dataAddress);
  const bool looped = sample->isLooped();
  AXPBADDR addr{};
  addr.loopFlag = looped;
  addr.format = AX_PB_FORMAT_ADPCM;
  addr.loopAddress = looped ? a + 2 : nibbleAddress(reinterpret_cast<std::uintptr_t>(zeroBuffer)) + 2;
  addr.endAddress = a + sample->endAddress;
  addr.currentAddress = a + 2;
  AXPBADPCMLOOP loop{};
  if (looped)
    for (int i = 0; i < 6; ++i) loop.bytes[i] = sample->adpcm.bytes[34 + i];  // predictor/scale, history
  const double ratio = 65536.0 * sample->sampleRate / kOutputRate;  // 16.16, at most the field's range
  AXPBSRC src{static_cast<u32>(std::min(ratio, 4294967295.0)), 0, {0, 0, 0, 0}};
  AXSetVoiceType(voice, AX_PB_TYPE_NORMAL);
  AXSetVoiceAddr(voice, &addr);
  AXSetVoiceAdpcm(voice, &sample->adpcm);
  if (looped) AXSetVoiceAdpcmLoop(voice, &loop);
  AXSetVoiceSrcType(voice, AX_SRC_TYPE_LINEAR);
  MIXInitChannel(voice, 0, saturatedInt(-960.0f * linearToLogScale(mVol) - 40.0f), -960, -960, -960, 64, 127, 0);
  AXSetVoiceSrc(voice, &src);
  AXSetVoiceState(voice, AX_PB_STATE_RUN);
  OSRestoreInterrupts(level);
}

void eVirtualSound::stop() {
  if (!allocated) return;
  allocated = false;
  freeVoice();
  removePlayedSound(this);
}

bool eVirtualSound::isPlaying() const {
  if (!allocated) return false;
  if (voicePaused) return true;
  return voice->pb.state == AX_PB_STATE_RUN;
}

void eVirtualSound::applyRatio(float pitch) {
  AXSetVoiceSrcRatio(voice, pitch * static_cast<float>(sample->sampleRate) / kOutputRate);
}

void eVirtualSound::setAll(float volume, float pan, float pitch) {
  if (allocated) {
    const float v = volume * mVol;
    if (std::fabs(v - lastVolume) > 0.001f) {
      lastVolume = v;
      MIXSetInput(voice, saturatedInt(-960.0f * linearToLogScale(v)));
    }
    if (pan != lastPan) {
      lastPan = pan;
      MIXSetPan(voice, forceMonoOutput ? 64 : saturatedInt(64.0f * pan + 64.0f));
    }
    if (!voicePaused && pitch != lastPitch) {
      lastPitch = resumePitch = pitch;
      applyRatio(pitch);
    }
  }
  dirty = false;
}

void eVirtualSound::setDirtyFlagForSounds() {
  for (eVirtualSound* v : playedSounds) v->dirty = true;
}

void eVirtualSound::updateSoundsFromPausedEmiters(float step, float time) {
  eSound* owners[kMaxChannels];
  int n = 0;
  for (eVirtualSound* v : playedSounds)
    if (v->dirty && n < kMaxChannels) owners[n++] = v->owner;
  for (int i = 0; i < n; ++i) owners[i]->emitter->forceUpdateSound(owners[i], step, time);
}

void eVirtualSound::pauseAll() {
  _isSoundSystemPaused = true;
  for (eVirtualSound* v : playedSounds) {
    v->voicePaused = true;
    AXSetVoiceSrcRatio(v->voice, 0.0f);
  }
}

void eVirtualSound::resumeAll() {
  _isSoundSystemPaused = false;
  for (eVirtualSound* v : playedSounds) {
    v->voicePaused = false;
    v->applyRatio(v->resumePitch);
  }
}

void eVirtualSound::resumeSound(eSound* s) {
  for (eVirtualSound* v : playedSounds)
    if (v->voicePaused && v->owner == s) {
      v->voicePaused = false;
      v->applyRatio(v->resumePitch);
      return;
    }
}
