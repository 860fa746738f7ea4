// eBlockPool: many small allocations from few large blocks, for data that is
// made together and mostly let go of together: the objects and strings an
// archive reads.
//
// Every allocation, from a block or from the heap (heap()), is preceded by an
// 8-byte prefix naming its block (none for the heap), so one release() frees
// either kind, one by one, in any order and from any thread. A block counts the
// allocations still alive in it and is freed with the last of them once the
// pool has moved on from it (or let go of it), so allocations may outlive the
// pool. Memory freed inside a block is not reused until the whole block goes.
// Blocks start small and double up to kMaxBlock, so a pool that hands out a
// few small allocations keeps only a small block alive.
//
// A pool that parks (an archive loading into it) keeps what loses its last
// count whole: an object (eRefCounter) or a string buffer of the pool's
// blocks whose last count goes is listed instead of freed, so later
// back-references to it still read it, and its owner settles the list when it
// stops. Pools park on one thread, the innermost first.
//
//   eBlockPool pool;
//   void* a = pool.allocate(48);     // 16-byte aligned
//   {
//     eBlockPool::Use use(pool);      // eRefCounter's new takes from the pool
//     obj = new eLamp;
//   }
//   pool.letGo();                     // the block now lives as long as a and obj
//   eBlockPool::release(a);
#pragma once
#include <cstddef>
#include <vector>

#include "sdk/types.h"

class eBlockPool {
 public:
  static constexpr size_t kAlign = 16;
  static constexpr size_t kMinBlock = 8 * 1024;
  static constexpr size_t kMaxBlock = 1024 * 1024;

  eBlockPool() = default;
  eBlockPool(const eBlockPool&) = delete;
  eBlockPool& operator=(const eBlockPool&) = delete;
  ~eBlockPool();

  // n bytes, aligned to kAlign; larger ones than a quarter of kMaxBlock come
  // from the heap.
  void* allocate(size_t n) {
    const size_t need = round(n + sizeof(Prefix));
    if (need > static_cast<size_t>(end_ - next_)) return allocateSlow(n);
    u8* p = next_;
    next_ += need;
    ++handed_;
    return start(p, n, static_cast<u32>(p + sizeof(Prefix) - reinterpret_cast<u8*>(block_)));
  }
  // n bytes from the heap, with the prefix that release() reads.
  static void* heap(size_t n);
  // Frees an allocation of either kind.
  static void release(void* p) noexcept;
  // The pool no longer hands out from its current block.
  void letGo();

  // ---- Parking ----
  enum class Parked : u8 { object, string };
  struct ParkedLists {
    std::vector<void*> objects;  // eRefCounter*, as parked
    std::vector<void*> strings;  // eStringBuffer*
  };
  // Starts parking on this thread.
  void startParking();
  // Stops; what was parked moves to `into` (appended).
  void stopParking(ParkedLists& into);
  bool isParking() const { return parking_; }
  // Whether p lies in what the pool handed out during its last parking.
  bool made(const void* p) const;
  // When a pool parking on this thread made p, it lists p: true. Else false
  // (the caller frees p).
  static bool park(void* p, Parked kind) { return parkingPools_ && parkSlow(p, kind); }

  // The pool eRefCounter's operator new takes from on this thread, or null.
  static eBlockPool* active() { return active_; }
  // Makes a pool the active one for its lifetime.
  class Use {
   public:
    explicit Use(eBlockPool& pool) : previous_(active_) { active_ = &pool; }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    ~Use() { active_ = previous_; }

   private:
    eBlockPool* previous_;
  };

 private:
  struct Block;  // a block's header, in eBlockPool.cpp (it keeps <atomic> out of here)
  // Just before each allocation. A block is at most kMaxBlock long, so the
  // distance back to it and an allocation's size fit in 32 bits.
  struct Prefix {
    u32 back;  // bytes from the block's start to the allocation; 0: from the heap
    u32 size;  // as asked: set and read only under the sanitizer, which poisons that much on release
  };
  static_assert(sizeof(Prefix) == 8 && kAlign % sizeof(Prefix) == 0 && kMaxBlock <= 0xFFFFFFFFu);
  static constexpr s64 kHeld = s64(1) << 40;
  // A block's header, then a prefix slot, so its first allocation is aligned.
  static constexpr size_t kHead = 32;

  static size_t round(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
  // Writes the prefix at p (kAlign - 8 past an aligned address) and returns
  // the allocation after it.
  static void* start(u8* p, [[maybe_unused]] size_t n, u32 back) {
    auto* prefix = reinterpret_cast<Prefix*>(p);
#if defined(BRISKO_ASAN)
    unpoison(p, sizeof(Prefix) + n);
    prefix->size = static_cast<u32>(n);
#endif
    prefix->back = back;
    return p + sizeof(Prefix);
  }
  static void unpoison(const void* p, size_t n);
  void* allocateSlow(size_t n);
  static void drop(Block* block, s64 n);
  static bool parkSlow(void* p, Parked kind);
  void record(const void* p, size_t n);

  Block* block_ = nullptr;
  u8* next_ = nullptr;  // the next prefix
  u8* end_ = nullptr;
  s64 handed_ = 0;  // allocations made from the current block
  size_t nextSize_ = kMinBlock;

  // The blocks (and heap allocations) made during the last parking, and what
  // it parked.
  struct Range {
    const u8* begin;
    const u8* end;
  };
  bool parking_ = false;
  std::vector<Range> made_;
  ParkedLists parked_;
  eBlockPool* nextParking_ = nullptr;  // the pool that parked before this one

  // Constant-initialised, so other files reach it without a call.
  static constinit thread_local eBlockPool* active_;
  static thread_local eBlockPool* parkingPools_;  // innermost first
};
