#include "foundation/eBlockPool.h"

#include <algorithm>
#include <new>

#if defined(BRISKO_ASAN)
#include <sanitizer/asan_interface.h>
#endif

thread_local eBlockPool* eBlockPool::active_ = nullptr;

namespace {
// Under the address sanitizer, the parts of a block that no allocation holds
// are poisoned, so reading a released object in a block is caught as on the heap.
void poison([[maybe_unused]] const void* p, [[maybe_unused]] size_t n) {
#if defined(BRISKO_ASAN)
  __asan_poison_memory_region(p, n);
#endif
}
void unpoison([[maybe_unused]] const void* p, [[maybe_unused]] size_t n) {
#if defined(BRISKO_ASAN)
  __asan_unpoison_memory_region(p, n);
#endif
}
}  // namespace

void* eBlockPool::start(u8* p, size_t n, Block* block) {
  unpoison(p, kAlign + n);
  *reinterpret_cast<Prefix*>(p) = {block, n};
  return p + kAlign;
}

void* eBlockPool::heap(size_t n) { return start(static_cast<u8*>(::operator new(kAlign + n)), n, nullptr); }

void eBlockPool::release(void* p) noexcept {
  if (!p) return;
  u8* base = static_cast<u8*>(p) - kAlign;
  const Prefix prefix = *reinterpret_cast<Prefix*>(base);
  if (!prefix.block) {
    ::operator delete(base);
    return;
  }
  poison(base, kAlign + round(prefix.size));
  drop(prefix.block, 1);
}

void eBlockPool::drop(Block* block, s64 n) {
  if (block->live.fetch_sub(n, std::memory_order_acq_rel) != n) return;
  unpoison(block, block->size);
  block->~Block();
  ::operator delete(block);
}

void eBlockPool::letGo() {
  if (!block_) return;
  Block* block = block_;
  const s64 handed = handed_;
  block_ = nullptr;
  next_ = end_ = nullptr;
  handed_ = 0;
  drop(block, kHeld - handed);
}

void* eBlockPool::allocateSlow(size_t n) {
  const size_t need = kAlign + round(n);
  if (need > kMaxBlock / 4) return heap(n);
  letGo();
  const size_t head = round(sizeof(Block));
  size_t size = nextSize_;
  while (size < head + need) size *= 2;
  nextSize_ = std::min(size * 2, kMaxBlock);
  u8* memory = static_cast<u8*>(::operator new(size));
  block_ = new (memory) Block{{kHeld}, size};
  next_ = memory + head;
  end_ = memory + size;
  poison(next_, static_cast<size_t>(end_ - next_));
  return allocate(n);
}
