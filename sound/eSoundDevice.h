// The sound device: the static front of the sound system. It starts AI, AX,
// MIX and the music stream, owns the audio-frame callback, holds the two
// switches every sound consults (no-sound mode, mono output) and keeps the
// sample cache through which the whole program obtains samples by name.
//
// A sample is loaded once, the first time anyone asks for it, and shared until
// the level is released (removeSmpls); its surface variants (see the
// translation table) are loaded with it. In no-sound mode nothing is loaded
// and every request answers null.
//
//   eSoundDevice::initialize(nullptr);                 // while the application is built
//   eSample* s = createSmpl("zub/stepSoft1.wav", false, false);
//   ...
//   eSoundDevice::removeSmpls();                       // level release: after the scene
//   eSoundDevice::purgeCache();                        // every voice gone, libraries anew
#pragma once
#include "foundation/eArray.h"
#include "sound/eTranslationTable.h"

class eSample;

class eSoundDevice {
 public:
  eSoundDevice() = delete;

  // AIInit, the libraries, then no-sound mode off. The argument is ignored.
  static void initialize(void* windowHandle);
  static void terminate() {}
  // Drops the cache's reference on every sample, in order, and frees the cache.
  static void removeSmpls();
  // MIX and AX shut down and set up again: every voice is gone.
  static void purgeCache();

  static eArray<eSample*> samples;  // in load order, one reference each
  static eTranslationTable transTbl;
  static bool isNoSound;  // true until initialize; "-nosound" sets it again
};

// True when the output is mono: every pan is centred.
extern bool forceMonoOutput;
// False until the libraries are fully set up; the audio-frame callback does
// nothing until then.
extern bool soundInitFinished;

// AX, MIX and the music driver with the audio-frame callback (interrupts off
// meanwhile), the sound mode from the console setting, no auxiliary effects,
// the compressor on.
void initGamecubeSoundLibs();
// Audio-frame interrupt: MIX's settings, then the music stream's ring halves.
void callbackAudioFrame();

// The cached sample of that name, loaded first when needed; null in no-sound
// mode. Names that differ only in letter case or in the direction of their
// slashes are one entry, named after the first request with '/' turned into
// '\'. The file read is "sound/" + the name with "dsp" after its first dot.
// The flags count only when this call loads the sample: keepEnvelope keeps a
// copy of the envelope, noData keeps nothing but the data length. The pointer
// carries no reference: it stays valid until the next removeSmpls.
eSample* createSmpl(const eString& name, bool keepEnvelope, bool noData);
