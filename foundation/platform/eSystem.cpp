#include "foundation/platform/eSystem.h"

#include "foundation/eLang.h"
#include "foundation/errors.h"
#include "foundation/platform/gcn_malloc.h"
#include "foundation/platform/platformLink.h"
#include "sdk/host/host.h"
#include "sdk/sc/sc.h"

bool eProfiler_useSingleFrame = false;

u64 eSystem::getHardwareTimeUS() { return OSTicksToMicroseconds(OSGetTime()); }

void eSystem::printMemInfo(const char* label) {
  constexpr float kMB = 1048576.0f;
  const float e = gcn_malloc_ElfSizeInBytes / kMB;
  const float mem1Total = gcn_malloc_InitialMem1CheckHeapInBytes / kMB;
  const float mem1Used = (gcn_malloc_InitialMem1CheckHeapInBytes - static_cast<u32>(OSCheckHeap(_Mem1Heap))) / kMB;
  // The general allocations (new, malloc) that MEM2 serves come from the
  // host's allocator: they count as MEM2 use beside the heap's own blocks.
  const double mem2Bytes = static_cast<double>(gcn_malloc_InitialMem2CheckHeapInBytes -
                                               static_cast<u32>(OSCheckHeap(_Mem2Heap))) +
                           static_cast<double>(host::generalAllocatedBytes());
  const float mem2Used = static_cast<float>(mem2Bytes / kMB);
  float mem2Total = gcn_malloc_InitialMem2CheckHeapInBytes / kMB;
  if (mem2Total > 64.0f) mem2Total -= 64.0f;
  const float mem1Pct = 100.0f * mem1Used / mem1Total;
  const float mem2Pct = 100.0f * mem2Used / mem2Total;
  const float all = 100.0f * (mem1Used + mem2Used) / (mem1Total + mem2Total);
  OSReport("MEMINFO: %30s: a:%5.1f%% / u:%5.1f%% | mem1:%4.1f%% (%5.2f of %5.2f MB), mem2:%4.1f%% (%5.2f of %5.2f MB) | e: %5.2f MB\n",
           label, all, all, mem1Pct, mem1Used, mem1Total, mem2Pct, mem2Used, mem2Total, e);
  platformRenderLink().printRenderStats();
}

void eSystem::printTimeInfo(const char* label, int seconds) { OSReport("TIMEINFO: %30s: %4i s\n", label, seconds); }

const char* languageID(u8 scLanguage) {
  switch (scLanguage) {
    case SC_LANG_GERMAN: return "de";
    case SC_LANG_FRENCH: return "fr";
    case SC_LANG_SPANISH: return "es";
    case SC_LANG_ITALIAN: return "it";
    case SC_LANG_DUTCH: return "nl";
    default: return "en";
  }
}

void configureLanguage() { theLang.setLangID(languageID(SCGetLanguage())); }

eNetDrv* createNetDrv() { return nullptr; }

void HIO_Init() {}
void HIO_Shutdown() {}
