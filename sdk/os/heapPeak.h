// The host's view of an OS heap's high-water mark, for the memory reports of
// the benchmarks: what the console's heap records would let a debugger read.
//
//   const std::uint64_t mem2 = host::heapPeakBytes(_Mem2Heap);
#pragma once
#include <cstdint>

#include "sdk/os/os.h"

namespace host {
// The most bytes the heap's blocks (headers included) have held at once
// since it was made. An invalid handle panics.
std::uint64_t heapPeakBytes(OSHeapHandle heap);
}  // namespace host
