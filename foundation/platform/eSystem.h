// System services of the platform layer: the hardware clock, the memory and
// time reports, the language from the console setting, and the empty host
// link and profiling hooks.
#pragma once
#include "sdk/types.h"

class eSystem {
 public:
  // Microseconds of the OS time base.
  static u64 getHardwareTimeUS();
  // "MEMINFO: ..." with both heaps' use, then the renderer's statistics.
  static void printMemInfo(const char* label);
  // "TIMEINFO: ...".
  static void printTimeInfo(const char* label, int seconds);
};

// The language id of a console language setting: "de", "fr", "es", "it",
// "nl", otherwise "en".
const char* languageID(u8 scLanguage);
// Sets theLang's language from the console setting.
void configureLanguage();

class eNetDrv;
// No network driver on this platform: null.
eNetDrv* createNetDrv();

// The profiler shows single-frame values (no profiler reads it here).
extern bool eProfiler_useSingleFrame;

// The host link: nothing on this platform.
void HIO_Init();
void HIO_Shutdown();

// Profiling hooks: empty.
inline void beginDrawEvent() {}
inline void endDrawEvent() {}
inline void beginUpdateEvent() {}
inline void endUpdateEvent() {}
