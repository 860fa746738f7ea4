#include "sdk/os/os.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sdk/os/heapPeak.h"

#if defined(__SANITIZE_ADDRESS__)
#define OS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OS_ASAN 1
#endif
#endif

#ifdef OS_ASAN
#include <sanitizer/asan_interface.h>
#define OS_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define OS_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define OS_POISON(p, n) ((void)(p), (void)(n))
#define OS_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

OSHeapHandle __OSCurrHeap = -1;

namespace {

constexpr std::uintptr_t kAlign = 32;

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
std::uintptr_t roundUp(std::uintptr_t v) { return (v + kAlign - 1) & ~(kAlign - 1); }
std::uintptr_t roundDown(std::uintptr_t v) { return v & ~(kAlign - 1); }
std::uint8_t* bytes(std::uintptr_t a) { return reinterpret_cast<std::uint8_t*>(a); }

// ---- Arenas ----------------------------------------------------------------

struct Arena {
  std::uint8_t* base = nullptr;  // the host block
  std::size_t size = 0;
  void* lo = nullptr;
  void* hi = nullptr;
};

// A heap is a run of cells, each a 32-byte header followed by its payload.
// Neighbours are never both free. Free cells sit on doubly linked lists, one
// per size class (four classes to each power of two), with a bit map of the
// classes that hold any.
struct Cell {
  std::uint64_t size;      // whole cell, header included; bit 0: in use
  std::uint64_t prevSize;  // size of the cell just below; 0 for the first
  Cell* next;              // free: list links; in use: kUsedTag, heap handle
  Cell* prev;
};
static_assert(sizeof(Cell) == kAlign);

constexpr std::uint64_t kInUse = 1;
constexpr std::uintptr_t kUsedTag = 0x4F53'4845'4150'0001ull;
constexpr int kClasses = 256;
constexpr int kProbes = 8;  // first-fit tries in the request's own class

int sizeClass(std::uint64_t size) {
  int e = 63 - __builtin_clzll(size);  // size >= 32, so e >= 5
  return e * 4 + static_cast<int>((size >> (e - 2)) & 3);
}

struct Heap {
  std::uint8_t* start;
  std::uint8_t* end;
  Cell* free[kClasses];
  std::uint64_t nonEmpty[kClasses / 64];  // bit k: free[k] is not empty
  std::uint64_t used, peak;               // bytes in blocks, headers included
  bool live;

  void mark(int k, bool any) {
    std::uint64_t bit = 1ull << (k & 63);
    nonEmpty[k >> 6] = any ? nonEmpty[k >> 6] | bit : nonEmpty[k >> 6] & ~bit;
  }
  // The first class from k up that holds a free cell; -1 when none does.
  int firstFrom(int k) const {
    for (int w = k >> 6; w < kClasses / 64; ++w) {
      std::uint64_t bits = nonEmpty[w] & (w == k >> 6 ? ~0ull << (k & 63) : ~0ull);
      if (bits) return w * 64 + __builtin_ctzll(bits);
    }
    return -1;
  }
};

// Everything in plain static storage: usable before main, swappable by tests.
struct Memory {
  Arena mem1;
  Arena mem2;
  Heap* heaps;  // OSInitAlloc's records, kept in the arena it was given
  int maxHeaps;
  int heapCount;
  OSHeapHandle current;
};

Memory gMem;
constexpr int kMaxScopes = 4;
Memory gSaved[kMaxScopes];
int gScopes = 0;

void mapArena(Arena& a, std::size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) OSPanic("os.cpp", __LINE__, "cannot map an arena of %zu bytes\n", size);
  a.base = static_cast<std::uint8_t*>(p);
  a.size = size;
  a.lo = a.base;
  a.hi = a.base + size;
}

void unmapArena(Arena& a) {
  if (!a.base) return;
  OS_UNPOISON(a.base, a.size);  // the addresses may be mapped again later
  munmap(a.base, a.size);
  a = Arena{};
}

Memory& memory() {
  if (!gMem.mem1.base) {
    const host::Settings& s = host::settings();
    mapArena(gMem.mem1, s.mem1Size);
    mapArena(gMem.mem2, s.mem2Size);
    gMem.mem1.lo = gMem.mem1.base + (s.programSize < s.mem1Size ? s.programSize : s.mem1Size);
  }
  return gMem;
}

// ---- Cells -------------------------------------------------------------------
// Headers stay poisoned: a write that runs off a block into the next header is
// caught. The heap code opens them only to copy them in or out.

Cell load(const Cell* c) {
  OS_UNPOISON(c, sizeof(Cell));
  Cell v;
  std::memcpy(&v, c, sizeof v);
  OS_POISON(c, sizeof(Cell));
  return v;
}

void store(Cell* c, const Cell& v) {
  OS_UNPOISON(c, sizeof(Cell));
  std::memcpy(c, &v, sizeof v);
  OS_POISON(c, sizeof(Cell));
}

std::uint64_t cellSize(const Cell& c) { return c.size & ~kInUse; }
Cell* above(Cell* c, std::uint64_t size) { return reinterpret_cast<Cell*>(bytes(addr(c) + size)); }

void setPrev(Cell* c, Cell* prev) {
  Cell v = load(c);
  v.prev = prev;
  store(c, v);
}

void setNext(Cell* c, Cell* next) {
  Cell v = load(c);
  v.next = next;
  store(c, v);
}

void setPrevSize(Heap& h, Cell* c, std::uint64_t prevSize) {
  if (bytes(addr(c)) >= h.end) return;
  Cell v = load(c);
  v.prevSize = prevSize;
  store(c, v);
}

void unlink(Heap& h, const Cell& v) {
  if (v.prev) {
    setNext(v.prev, v.next);
  } else {
    int k = sizeClass(v.size);
    h.free[k] = v.next;
    if (!v.next) h.mark(k, false);
  }
  if (v.next) setPrev(v.next, v.prev);
}

// Puts a free cell on its list and tells the cell above its size.
void pushFree(Heap& h, Cell* c, Cell v) {
  int k = sizeClass(v.size);
  Cell*& head = h.free[k];
  v.prev = nullptr;
  v.next = head;
  store(c, v);
  if (head) setPrev(head, c);
  head = c;
  h.mark(k, true);
  setPrevSize(h, above(c, v.size), v.size);
}

Heap& heapOf(OSHeapHandle handle, const char* caller) {
  if (!gMem.heaps || handle < 0 || handle >= gMem.maxHeaps || !gMem.heaps[handle].live)
    OSPanic("os.cpp", __LINE__, "%s: invalid heap handle %d\n", caller, handle);
  return gMem.heaps[handle];
}

}  // namespace

// ---- Arenas ----------------------------------------------------------------

void* OSGetMEM1ArenaLo() { return memory().mem1.lo; }
void* OSGetMEM1ArenaHi() { return memory().mem1.hi; }
void* OSGetMEM2ArenaLo() { return memory().mem2.lo; }
void* OSGetMEM2ArenaHi() { return memory().mem2.hi; }
void OSSetMEM1ArenaLo(void* lo) { memory().mem1.lo = lo; }
void OSSetMEM1ArenaHi(void* hi) { memory().mem1.hi = hi; }
void OSSetMEM2ArenaLo(void* lo) { memory().mem2.lo = lo; }
void OSSetMEM2ArenaHi(void* hi) { memory().mem2.hi = hi; }
void* OSGetProgramLoadAddress() { return memory().mem1.base; }

// ---- Heaps -------------------------------------------------------------------

void* OSInitAlloc(void* lo, void* hi, int maxHeaps) {
  std::uintptr_t records = roundUp(addr(lo));
  std::uintptr_t newLo = roundUp(records + sizeof(Heap) * static_cast<std::size_t>(maxHeaps > 0 ? maxHeaps : 0));
  if (maxHeaps <= 0 || newLo > addr(hi))
    OSPanic("os.cpp", __LINE__, "OSInitAlloc: no room for %d heaps\n", maxHeaps);
  gMem.heaps = reinterpret_cast<Heap*>(records);
  gMem.maxHeaps = maxHeaps;
  gMem.heapCount = 0;
  for (int i = 0; i < maxHeaps; ++i) gMem.heaps[i] = Heap{};
  __OSCurrHeap = -1;
  return bytes(newLo);
}

OSHeapHandle OSCreateHeap(void* start, void* end) {
  if (!gMem.heaps) OSPanic("os.cpp", __LINE__, "OSCreateHeap: OSInitAlloc has not been called\n");
  std::uintptr_t lo = roundUp(addr(start));
  std::uintptr_t hi = roundDown(addr(end));
  if (gMem.heapCount >= gMem.maxHeaps || hi < lo + 2 * kAlign) return -1;
  OSHeapHandle handle = gMem.heapCount++;
  Heap& h = gMem.heaps[handle];
  h = Heap{};
  h.start = bytes(lo);
  h.end = bytes(hi);
  h.live = true;
  OS_POISON(h.start, hi - lo);
  pushFree(h, reinterpret_cast<Cell*>(h.start), Cell{hi - lo, 0, nullptr, nullptr});
  return handle;
}

OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap) {
  heapOf(heap, "OSSetCurrentHeap");
  OSHeapHandle old = __OSCurrHeap;
  __OSCurrHeap = heap;
  return old;
}

void* OSAllocFromHeap(OSHeapHandle heap, u32 size) {
  Heap& h = heapOf(heap, "OSAllocFromHeap");
  const std::uint64_t need = roundUp(size ? size : 1) + sizeof(Cell);
  // A few first-fit tries in the request's own class, where cells may be too
  // small; then the head of any higher class, where every cell fits; last the
  // rest of the own class.
  const int own = sizeClass(need);
  Cell* c = h.free[own];
  Cell v{};
  auto fits = [&](int limit) {
    for (int i = 0; c && i < limit; ++i, c = v.next)
      if ((v = load(c)).size >= need) return true;
    return false;
  };
  if (!fits(kProbes)) {
    if (int k = h.firstFrom(own + 1); k >= 0) v = load(c = h.free[k]);
    else if (!fits(INT32_MAX)) return nullptr;
  }
  unlink(h, v);
  if (v.size > need) {  // split: the rest stays free, even a bare header
    pushFree(h, above(c, need), Cell{v.size - need, need, nullptr, nullptr});
    v.size = need;
  }
  h.used += v.size;
  h.peak = std::max(h.peak, h.used);
  v.size |= kInUse;
  v.next = reinterpret_cast<Cell*>(kUsedTag);
  v.prev = reinterpret_cast<Cell*>(static_cast<std::uintptr_t>(heap));
  store(c, v);
  void* p = c + 1;
  OS_UNPOISON(p, size);
  return p;
}

void OSFreeToHeap(OSHeapHandle heap, void* ptr) {
  Heap& h = heapOf(heap, "OSFreeToHeap");
  if (!ptr) return;
  Cell* c = static_cast<Cell*>(ptr) - 1;
  Cell v{};
  bool ok = addr(ptr) % kAlign == 0 && bytes(addr(c)) >= h.start && static_cast<std::uint8_t*>(ptr) < h.end;
  if (ok) {
    v = load(c);
    ok = (v.size & kInUse) && addr(v.next) == kUsedTag && addr(v.prev) == static_cast<std::uintptr_t>(heap);
  }
  if (!ok) OSPanic("os.cpp", __LINE__, "OSFreeToHeap: %p is not a block of heap %d\n", ptr, heap);

  OS_POISON(ptr, cellSize(v) - sizeof(Cell));
  v.size = cellSize(v);
  h.used -= v.size;
  Cell* next = above(c, v.size);
  if (bytes(addr(next)) < h.end) {
    Cell n = load(next);
    if (!(n.size & kInUse)) {
      unlink(h, n);
      v.size += n.size;
    }
  }
  if (v.prevSize) {
    Cell* prev = reinterpret_cast<Cell*>(bytes(addr(c) - v.prevSize));
    Cell p = load(prev);
    if (!(p.size & kInUse)) {
      unlink(h, p);
      p.size += v.size;
      c = prev;
      v = p;
    }
  }
  pushFree(h, c, v);
}

s32 OSCheckHeap(OSHeapHandle heap) {
  Heap& h = heapOf(heap, "OSCheckHeap");
  auto damaged = [heap](const char* what) {
    OSReport("OSCheckHeap: heap %d is damaged: %s\n", heap, what);
    return -1;
  };
  std::uint64_t freeBytes = 0, freeCells = 0, prevSize = 0;
  bool prevFree = false;
  for (std::uint8_t* p = h.start; p < h.end;) {
    Cell v = load(reinterpret_cast<Cell*>(p));
    std::uint64_t size = cellSize(v);
    bool isFree = !(v.size & kInUse);
    if (size < kAlign || size % kAlign || size > static_cast<std::uint64_t>(h.end - p))
      return damaged("bad block size");
    if (v.prevSize != prevSize) return damaged("bad back link");
    if (isFree && prevFree) return damaged("two free blocks side by side");
    if (isFree) freeBytes += size, ++freeCells;
    prevSize = size;
    prevFree = isFree;
    p += size;
  }
  std::uint64_t listBytes = 0, listCells = 0;
  for (int k = 0; k < kClasses; ++k) {
    Cell* prev = nullptr;
    if (!h.free[k] == bool(h.nonEmpty[k >> 6] >> (k & 63) & 1)) return damaged("bad class map");
    for (Cell* c = h.free[k]; c; prev = c, c = load(c).next) {
      Cell v = load(c);
      if (v.prev != prev || (v.size & kInUse) || sizeClass(v.size) != k || ++listCells > freeCells)
        return damaged("bad free list");
      listBytes += v.size;
    }
  }
  if (listBytes != freeBytes || listCells != freeCells) return damaged("free list and blocks disagree");
  return static_cast<s32>(freeBytes);
}

std::uint64_t host::heapPeakBytes(OSHeapHandle heap) { return heapOf(heap, "heapPeakBytes").peak; }

host::ScopedOSMemory::ScopedOSMemory() {
  if (gScopes == kMaxScopes) OSPanic("os.cpp", __LINE__, "ScopedOSMemory: nested too deep\n");
  gMem.current = __OSCurrHeap;
  gSaved[gScopes++] = gMem;
  gMem = Memory{};
  gMem.current = __OSCurrHeap = -1;
}

host::ScopedOSMemory::~ScopedOSMemory() {
  unmapArena(gMem.mem1);
  unmapArena(gMem.mem2);
  gMem = gSaved[--gScopes];
  __OSCurrHeap = gMem.current;
}

// ---- Time --------------------------------------------------------------------

OSTime OSGetTime() { return host::now(); }
OSTick OSGetTick() { return static_cast<OSTick>(host::now()); }

void OSSleepTicks(OSTime t) {
  std::uint64_t until = host::now() + t;
  host::advance(t);
  host::sleepUntil(until);
  host::pump();
}

// ---- Interrupts ----------------------------------------------------------------

BOOL OSDisableInterrupts() { return host::disableInterrupts(); }

BOOL OSEnableInterrupts() {
  bool was = host::interruptsEnabled();
  host::restoreInterrupts(true);
  return was;
}

BOOL OSRestoreInterrupts(BOOL level) {
  bool was = host::interruptsEnabled();
  host::restoreInterrupts(level != FALSE);
  return was;
}

// ---- Caches --------------------------------------------------------------------

void DCFlushRange(void* addr, u32 n) { host::dcFlushed(addr, n); }
void DCFlushRangeNoSync(void* addr, u32 n) { host::dcFlushed(addr, n); }
void DCStoreRange(void* addr, u32 n) { host::dcFlushed(addr, n); }
void DCStoreRangeNoSync(void* addr, u32 n) { host::dcFlushed(addr, n); }
void DCInvalidateRange(void*, u32) {}
void ICInvalidateRange(void*, u32) {}
void PPCSync() {}
void PPCMtgqr(int, u32) {}

// ---- Reset and power -------------------------------------------------------------

OSResetCallback OSSetResetCallback(OSResetCallback callback) { return host::setResetCallback(callback); }

OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) {
  host::pressPowerOnSignals();
  return host::setPowerCallback(callback);
}

void OSRestart(u32 resetCode) {
  OSReport("OS: restart (code %u)\n", resetCode);
  host::endProgram(host::ProgramEnd::Restart, 0);
}

void OSReturnToMenu() {
  OSReport("OS: return to the system menu\n");
  host::endProgram(host::ProgramEnd::ReturnToMenu, 0);
}

void OSShutdownSystem() {
  OSReport("OS: power off\n");
  host::endProgram(host::ProgramEnd::Shutdown, 0);
}

// ---- Console -------------------------------------------------------------------

void OSVReport(const char* fmt, std::va_list args) {
  std::vfprintf(stdout, fmt, args);
  std::fflush(stdout);
}

void OSReport(const char* fmt, ...) {
  std::va_list args;
  va_start(args, fmt);
  OSVReport(fmt, args);
  va_end(args);
}

void OSPanic(const char* file, int line, const char* fmt, ...) {
  std::fflush(stdout);
  std::fprintf(stderr, "OSPanic: %s:%d: ", file, line);
  std::va_list args;
  va_start(args, fmt);
  std::vfprintf(stderr, fmt, args);
  va_end(args);
  std::size_t n = std::strlen(fmt);
  if (n == 0 || fmt[n - 1] != '\n') std::fputc('\n', stderr);
  std::fflush(stderr);
  std::exit(1);
}
