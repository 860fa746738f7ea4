#include "foundation/eBlockPool.h"

#include <algorithm>
#include <atomic>
#include <new>

#if defined(BRISKO_ASAN)
#include <sanitizer/asan_interface.h>
#endif

struct eBlockPool::Block {
  // kHeld while the pool hands out from the block, less the allocations
  // released; then the allocations alive.
  std::atomic<s64> live;
  size_t size;
};

constinit thread_local eBlockPool* eBlockPool::active_ = nullptr;
thread_local eBlockPool* eBlockPool::parkingPools_ = nullptr;

namespace {
// Under the address sanitizer, the parts of a block that no allocation holds
// are poisoned, so reading a released object in a block is caught as on the heap.
void poison([[maybe_unused]] const void* p, [[maybe_unused]] size_t n) {
#if defined(BRISKO_ASAN)
  __asan_poison_memory_region(p, n);
#endif
}
}  // namespace

void eBlockPool::unpoison([[maybe_unused]] const void* p, [[maybe_unused]] size_t n) {
#if defined(BRISKO_ASAN)
  __asan_unpoison_memory_region(p, n);
#endif
}

eBlockPool::~eBlockPool() {
  if (parking_) {
    ParkedLists forgotten;
    stopParking(forgotten);
  }
  letGo();
}

void* eBlockPool::heap(size_t n) {
  auto* base = static_cast<u8*>(::operator new(kAlign + n));
  return start(base + kAlign - sizeof(Prefix), 0, 0);
}

void eBlockPool::release(void* p) noexcept {
  if (!p) return;
  u8* at = static_cast<u8*>(p) - sizeof(Prefix);
  const Prefix* prefix = reinterpret_cast<const Prefix*>(at);
  const u32 back = prefix->back;
  if (!back) {
    ::operator delete(static_cast<u8*>(p) - kAlign);
    return;
  }
#if defined(BRISKO_ASAN)
  poison(at, round(prefix->size + sizeof(Prefix)));
#endif
  drop(reinterpret_cast<Block*>(static_cast<u8*>(p) - back), 1);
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
  const size_t need = round(n + sizeof(Prefix));
  if (need > kMaxBlock / 4) {
    void* p = heap(n);
    if (parking_) record(p, n);
    return p;
  }
  letGo();
  static_assert(kHead >= sizeof(Block) + sizeof(Prefix) && kHead % kAlign == 0);
  size_t size = nextSize_;
  while (size < kHead + need) size *= 2;
  nextSize_ = std::min(size * 2, kMaxBlock);
  u8* memory = static_cast<u8*>(::operator new(size));
  block_ = new (memory) Block{{kHeld}, size};
  next_ = memory + kHead - sizeof(Prefix);
  end_ = memory + size;
  poison(next_, static_cast<size_t>(end_ - next_));
  if (parking_) record(memory, size);
  return allocate(n);
}

// ---- Parking ----

void eBlockPool::startParking() {
  if (parking_) return;
  parking_ = true;
  made_.clear();
  if (block_) record(block_, block_->size);
  nextParking_ = parkingPools_;
  parkingPools_ = this;
}

void eBlockPool::stopParking(ParkedLists& into) {
  if (!parking_) return;
  for (eBlockPool** link = &parkingPools_; *link; link = &(*link)->nextParking_)
    if (*link == this) {
      *link = nextParking_;
      break;
    }
  parking_ = false;
  nextParking_ = nullptr;
  into.objects.insert(into.objects.end(), parked_.objects.begin(), parked_.objects.end());
  into.strings.insert(into.strings.end(), parked_.strings.begin(), parked_.strings.end());
  parked_.objects.clear();
  parked_.strings.clear();
}

bool eBlockPool::parkSlow(void* p, Parked kind) {
  for (eBlockPool* pool = parkingPools_; pool; pool = pool->nextParking_)
    if (pool->made(p)) {
      (kind == Parked::object ? pool->parked_.objects : pool->parked_.strings).push_back(p);
      return true;
    }
  return false;
}

bool eBlockPool::made(const void* p) const {
  const auto* b = static_cast<const u8*>(p);
  for (const Range& r : made_)
    if (b >= r.begin && b < r.end) return true;
  return false;
}

void eBlockPool::record(const void* p, size_t n) {
  const auto* b = static_cast<const u8*>(p);
  made_.push_back({b, b + n});
}
