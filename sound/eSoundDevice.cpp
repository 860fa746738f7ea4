#include "sound/eSoundDevice.h"

#include "foundation/eFS.h"
#include "sdk/ax/ai.h"
#include "sdk/ax/ax.h"
#include "sdk/ax/mix.h"
#include "sdk/os/os.h"
#include "sdk/sc/sc.h"
#include "sound/eMusicDriver.h"
#include "sound/eSample.h"

eArray<eSample*> eSoundDevice::samples;
eTranslationTable eSoundDevice::transTbl;
bool eSoundDevice::isNoSound = true;
bool forceMonoOutput = false;
bool soundInitFinished = false;

void eSoundDevice::initialize(void*) {
  AIInit(nullptr);
  initGamecubeSoundLibs();
  isNoSound = false;
}

void eSoundDevice::removeSmpls() {
  for (eSample* s : samples) s->unRef();
  samples.empty();
}

void eSoundDevice::purgeCache() {
  MIXQuit();
  AXQuit();
  initGamecubeSoundLibs();
}

void initGamecubeSoundLibs() {
  AXInit();
  MIXInit();
  const BOOL level = OSDisableInterrupts();
  theMusicDriver.init();
  AXRegisterCallback(callbackAudioFrame);
  if (SCGetSoundMode() != SC_SOUND_MODE_MONO) {
    MIXSetSoundMode(MIX_SOUND_MODE_STEREO);
    forceMonoOutput = false;
  } else {
    MIXSetSoundMode(MIX_SOUND_MODE_MONO);
    forceMonoOutput = true;
  }
  AXRegisterAuxACallback(nullptr, nullptr);
  AXRegisterAuxBCallback(nullptr, nullptr);
  AXSetMode(0);
  AXSetCompressor(1);
  OSRestoreInterrupts(level);
  soundInitFinished = true;
}

void callbackAudioFrame() {
  if (!soundInitFinished) return;
  MIXUpdateSettings();
  theMusicDriver.streamCallback();
}

eSample* createSmpl(const eString& name, bool keepEnvelope, bool noData) {
  if (eSoundDevice::isNoSound) return nullptr;
  eString key = name;
  key.replace('/', '\\');
  for (eSample* s : eSoundDevice::samples)
    if (stricmp(*s->getName(), *key) == 0) return s;
  eGCAdpcm file;
  file.load(addExt(key, "dsp"));
  eSample* sample = new eSample(file, keepEnvelope, noData);
  sample->setName(key);
  sample->mkRef();
  eSoundDevice::samples.add(sample);
  for (int material : {0x1000, 0x2000, 0x4000, 0x8000, 1}) eSoundDevice::transTbl.convertSample(sample, material);
  return sample;
}
