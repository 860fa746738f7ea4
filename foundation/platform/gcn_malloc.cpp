#include "foundation/platform/gcn_malloc.h"

#include <cstdint>

#include "foundation/errors.h"

OSHeapHandle _Mem1Heap = -1;
OSHeapHandle _Mem2Heap = -1;
void* _InitialMem1End = nullptr;
void* _InitialMem1Start = nullptr;

u32 gcn_malloc_InitialArena1SizeInBytes = 0;
u32 gcn_malloc_InitialArena2SizeInBytes = 0;
u32 gcn_malloc_ElfSizeInBytes = 0;
u32 gcn_malloc_InitialMem1CheckHeapInBytes = 0;
u32 gcn_malloc_InitialMem2CheckHeapInBytes = 0;

namespace {

u32 span(void* lo, void* hi) { return static_cast<u32>(static_cast<char*>(hi) - static_cast<char*>(lo)); }

void ensureHeaps() {
  if (__OSCurrHeap == -1) InitDefaultHeap();
}

OSHeapHandle heapOf(void* p) {
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  const bool mem1 = a >= reinterpret_cast<std::uintptr_t>(_InitialMem1Start) &&
                    a < reinterpret_cast<std::uintptr_t>(_InitialMem1End);
  return mem1 ? _Mem1Heap : _Mem2Heap;
}

void* allocFromBothHeaps(u32 size, OSHeapHandle first, OSHeapHandle second) {
  if (size == 0) errorf("allocFromBothHeaps: allocating zero bytes.");
  if (void* p = OSAllocFromHeap(first, size)) return p;
  return OSAllocFromHeap(second, size);
}

void freeByAddress(void* p) {
  ensureHeaps();
  if (p) OSFreeToHeap(heapOf(p), p);
}

}  // namespace

void InitDefaultHeap() {
  gcn_malloc_InitialArena1SizeInBytes = span(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi());
  gcn_malloc_InitialArena2SizeInBytes = span(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi());
  gcn_malloc_ElfSizeInBytes = span(OSGetProgramLoadAddress(), OSGetMEM1ArenaLo());
  _InitialMem1Start = OSGetMEM1ArenaLo();
  _InitialMem1End = OSGetMEM1ArenaHi();

  OSSetMEM1ArenaLo(OSInitAlloc(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi(), 2));

  // OSCreateHeap rounds the range inwards to 32 bytes.
  _Mem2Heap = OSCreateHeap(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi());
  OSSetCurrentHeap(_Mem2Heap);
  OSSetMEM2ArenaLo(OSGetMEM2ArenaHi());

  _Mem1Heap = OSCreateHeap(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi());
  OSSetMEM1ArenaLo(OSGetMEM1ArenaHi());

  gcn_malloc_InitialMem1CheckHeapInBytes = static_cast<u32>(OSCheckHeap(_Mem1Heap));
  gcn_malloc_InitialMem2CheckHeapInBytes = static_cast<u32>(OSCheckHeap(_Mem2Heap));
  constexpr double kMB = 1048576.0;
  OSReport("gcn_malloc: initializing default heaps: MEM1: %.1f MB, MEM2: %.1f MB\n",
           gcn_malloc_InitialMem1CheckHeapInBytes / kMB, gcn_malloc_InitialMem2CheckHeapInBytes / kMB);
}

void* __sys_alloc(u32 size) {
  ensureHeaps();
  return allocFromBothHeaps(size, _Mem2Heap, _Mem1Heap);
}

void __sys_free(void* p) { freeByAddress(p); }

void* OSMem1Alloc(u32 size) {
  ensureHeaps();
  return allocFromBothHeaps(size, _Mem1Heap, _Mem2Heap);
}

void OSMem1Free(void* p) { freeByAddress(p); }

void* padMemAllocFunc(u32 size) {
  ensureHeaps();
  return OSAllocFromHeap(__OSCurrHeap, size);
}

u8 padMemFreeFunc(void* p) {
  OSFreeToHeap(__OSCurrHeap, p);
  return 1;
}
