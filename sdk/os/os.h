// OS: arenas and heaps, the time base, interrupts, caches, reset and power,
// ending the program and the debug console.
#pragma once
#include <cstdarg>

#include "sdk/host/host.h"
#include "sdk/types.h"

// ---- Arenas --------------------------------------------------------------
// MEM1 and MEM2 are host blocks of the sizes in host::settings(), made on first
// use. A program image of settings().programSize bytes sits at the low end of
// MEM1, so the MEM1 arena starts at OSGetProgramLoadAddress() + that size.
void* OSGetMEM1ArenaLo();
void* OSGetMEM1ArenaHi();
void* OSGetMEM2ArenaLo();
void* OSGetMEM2ArenaHi();
void OSSetMEM1ArenaLo(void* lo);
void OSSetMEM1ArenaHi(void* hi);
void OSSetMEM2ArenaLo(void* lo);
void OSSetMEM2ArenaHi(void* hi);
void* OSGetProgramLoadAddress();

// ---- Heaps ---------------------------------------------------------------
// Blocks are 32-byte aligned. Each block carries a 32-byte header in front.
using OSHeapHandle = int;
extern OSHeapHandle __OSCurrHeap;  // -1 until OSSetCurrentHeap

// Keeps room for maxHeaps heap records at lo; returns the new low end past it.
void* OSInitAlloc(void* lo, void* hi, int maxHeaps);
// A heap over [start, end), rounded inwards to 32 bytes. Handles count from 0
// in creation order; -1 when no record is left or the range is too small.
OSHeapHandle OSCreateHeap(void* start, void* end);
OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap);  // returns the previous one
// Null when no free block is large enough. An invalid handle (-1 included) panics.
void* OSAllocFromHeap(OSHeapHandle heap, u32 size);
// Null is ignored; a pointer that is not a live block of that heap panics.
void OSFreeToHeap(OSHeapHandle heap, void* ptr);
// Free bytes, counting the headers of free blocks: a new heap reports its
// whole size, and a block of n bytes takes round-up(n, 32) + 32. Returns -1
// (with a report) when the heap's records are damaged.
s32 OSCheckHeap(OSHeapHandle heap);

// ---- Time ----------------------------------------------------------------
using OSTime = u64;
using OSTick = u32;

#define OS_TIMER_CLOCK (host::kTicksPerSecond)
#define OSTicksToSeconds(ticks) ((ticks) / OS_TIMER_CLOCK)
#define OSTicksToMilliseconds(ticks) ((ticks) / (OS_TIMER_CLOCK / 1000))
#define OSTicksToMicroseconds(ticks) (((ticks) * 8) / (OS_TIMER_CLOCK / 125000))
#define OSSecondsToTicks(sec) ((sec) * OS_TIMER_CLOCK)
#define OSMillisecondsToTicks(msec) ((msec) * (OS_TIMER_CLOCK / 1000))
#define OSMicrosecondsToTicks(usec) (((usec) * (OS_TIMER_CLOCK / 125000)) / 8)

OSTime OSGetTime();
OSTick OSGetTick();
// Lets t ticks pass, delivering what falls due meanwhile (disc reads complete).
void OSSleepTicks(OSTime t);

// ---- Interrupts ----------------------------------------------------------
// While disabled, no interrupt-time callback runs; each returns the previous
// enabled state.
BOOL OSDisableInterrupts();
BOOL OSEnableInterrupts();
BOOL OSRestoreInterrupts(BOOL level);

// ---- Caches --------------------------------------------------------------
// No-ops on the host that never touch their range (a console address such as
// 0x80000000 is fine). The flushes and stores tell host::addDCFlushHook hooks.
void DCFlushRange(void* addr, u32 n);
void DCFlushRangeNoSync(void* addr, u32 n);
void DCStoreRange(void* addr, u32 n);
void DCStoreRangeNoSync(void* addr, u32 n);
void DCInvalidateRange(void* addr, u32 n);
void ICInvalidateRange(void* addr, u32 n);
void PPCSync();
// Writes a graphics quantisation register; nothing to do on the host.
void PPCMtgqr(int gqr, u32 value);

// ---- Reset and power -----------------------------------------------------
// Called at interrupt time (the next host pump) after the button was pressed.
using OSResetCallback = void (*)();
using OSPowerCallback = void (*)();
OSResetCallback OSSetResetCallback(OSResetCallback callback);  // returns the old one
// Also makes SIGINT and SIGTERM press the power button.
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);

// Each prints its marker line and ends the process through host::programEnd.
[[noreturn]] void OSRestart(u32 resetCode);
[[noreturn]] void OSReturnToMenu();
[[noreturn]] void OSShutdownSystem();

// ---- Console -------------------------------------------------------------
void OSReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void OSVReport(const char* fmt, std::va_list args);
// Prints file, line and message and exits with code 1.
[[noreturn]] void OSPanic(const char* file, int line, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

namespace host {
// Tests: runs with fresh arenas of the current settings' sizes, no heaps and no
// current heap; the process's own arenas and heaps come back afterwards.
class ScopedOSMemory {
 public:
  ScopedOSMemory();
  ~ScopedOSMemory();
  ScopedOSMemory(const ScopedOSMemory&) = delete;
  ScopedOSMemory& operator=(const ScopedOSMemory&) = delete;
};
}  // namespace host
