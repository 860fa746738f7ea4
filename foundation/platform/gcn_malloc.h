// The two system heaps that back every engine allocation: MEM2 for general
// use, MEM1 for what the graphics hardware reads (geometry, textures, display
// lists, frame buffers, the command FIFO). Both are built on the first
// allocation, covering what is left of the OS arenas.
#pragma once
#include "sdk/os/os.h"

// Heap handles and the MEM1 arena's bounds when the heaps were built: an
// address inside them belongs to MEM1, any other to MEM2. (On the console
// MEM1 lies below MEM2, so its end alone decides; host arenas lie anywhere.)
extern OSHeapHandle _Mem1Heap;
extern OSHeapHandle _Mem2Heap;
extern void* _InitialMem1Start;
extern void* _InitialMem1End;

// Recorded at set-up for the memory reports.
extern u32 gcn_malloc_InitialArena1SizeInBytes;
extern u32 gcn_malloc_InitialArena2SizeInBytes;
extern u32 gcn_malloc_ElfSizeInBytes;
extern u32 gcn_malloc_InitialMem1CheckHeapInBytes;
extern u32 gcn_malloc_InitialMem2CheckHeapInBytes;

// Builds both heaps (MEM2 first, which becomes the current OS heap) and
// reports their sizes on the debug console. Runs by itself on the first
// allocation or free while no OS heap is current.
void InitDefaultHeap();

// MEM2 first, then MEM1; null when both are full. Zero bytes is fatal.
void* __sys_alloc(u32 size);
void __sys_free(void* p);
// MEM1 first, then MEM2; otherwise as above.
void* OSMem1Alloc(u32 size);
void OSMem1Free(void* p);

// The remote library's allocator pair: the current OS heap.
void* padMemAllocFunc(u32 size);
u8 padMemFreeFunc(void* p);
