// Allocations from shared blocks: they stay apart and intact whatever order
// they go in, outlive their pool, and under the address sanitizer a released
// one cannot be read.
#include "foundation/eBlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "foundation/eRef.h"
#include "foundation/eRefCounter.h"

namespace {

struct Piece {
  u8* p;
  size_t n;
  u8 fill;
};

// Sizes from empty to larger than a block takes, each filled with its own byte.
std::vector<Piece> fillPieces(eBlockPool& pool, int count, std::mt19937& rng) {
  std::vector<Piece> pieces;
  const size_t sizes[] = {0, 1, 7, 16, 17, 100, 4000, eBlockPool::kMaxBlock / 4, eBlockPool::kMaxBlock};
  for (int i = 0; i < count; ++i) {
    const size_t n = i % 50 == 49 ? sizes[(i / 50) % 9] : rng() % 200;
    auto* p = static_cast<u8*>(i % 7 == 3 ? eBlockPool::heap(n) : pool.allocate(n));
    const u8 fill = static_cast<u8>(i * 37 + 1);
    std::memset(p, fill, n);
    pieces.push_back({p, n, fill});
  }
  return pieces;
}

bool intact(const Piece& piece) {
  return std::all_of(piece.p, piece.p + piece.n, [&](u8 b) { return b == piece.fill; });
}

TEST(BlockPool, AllocationsStayApartAndIntactInAnyOrder) {
  std::mt19937 rng(3);
  std::vector<Piece> pieces;
  {
    eBlockPool pool;
    pieces = fillPieces(pool, 3000, rng);
  }  // the pool goes first: its blocks live on with their allocations
  for (const Piece& piece : pieces) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(piece.p) % eBlockPool::kAlign, 0u);
  std::shuffle(pieces.begin(), pieces.end(), rng);
  // Released half by half from two threads, checking the others each time.
  const size_t half = pieces.size() / 2;
  std::thread other([&] {
    for (size_t i = 0; i < half; ++i) eBlockPool::release(pieces[i].p);
  });
  other.join();
  EXPECT_TRUE(std::all_of(pieces.begin() + half, pieces.end(), intact));
  for (size_t i = half; i < pieces.size(); ++i) eBlockPool::release(pieces[i].p);
  eBlockPool::release(nullptr);
}

// An allocation takes its size and an 8-byte prefix, rounded up to the
// alignment: small objects and strings pack densely.
TEST(BlockPool, AllocationsTakeTheirSizeAndAPrefixRoundedUp) {
  eBlockPool pool;
  const struct {
    size_t n;
    std::ptrdiff_t step;  // to the next allocation
  } cases[] = {{0, 16}, {8, 16}, {9, 32}, {24, 32}, {25, 48}, {72, 80}};
  for (const auto& c : cases) {
    auto* a = static_cast<u8*>(pool.allocate(c.n));
    auto* b = static_cast<u8*>(pool.allocate(1));
    EXPECT_EQ(b - a, c.step) << "allocation of " << c.n << " bytes";
    eBlockPool::release(a);
    eBlockPool::release(b);
  }
}

// Counted objects made while a pool is active come from it, and go one by
// one when their last reference does.
class ePooledThing : public eRefCounter {
 public:
  E_CLASS(ePooledThing)
  ~ePooledThing() override { ++gone; }
  static inline int gone = 0;
  eString name{"pooled"};
  int value = 7;
};

TEST(BlockPool, ObjectsMadeWhileActiveOutliveThePool) {
  std::vector<eRef<ePooledThing>> things;
  {
    eBlockPool pool;
    eBlockPool::Use use(pool);
    EXPECT_EQ(eBlockPool::active(), &pool);
    for (int i = 0; i < 500; ++i) things.emplace_back(new ePooledThing);
  }
  EXPECT_EQ(eBlockPool::active(), nullptr);
  eRef<ePooledThing> onHeap = new ePooledThing;
  for (size_t i = 0; i < things.size(); i += 2) things[i] = nullptr;
  for (size_t i = 1; i < things.size(); i += 2) EXPECT_EQ(things[i]->value, 7);
}

// A parking pool keeps what it made when its last count goes and lists it for
// whoever stops it; objects of other pools and of the heap go at once. Pools
// park on one thread at once and may stop in any order.
TEST(BlockPool, ParkingPoolsKeepOnlyWhatTheyMadeUntilTheyStop) {
  eBlockPool outer, inner;
  const auto make = [](eBlockPool* pool) {
    if (!pool) return eRef<ePooledThing>(new ePooledThing);
    eBlockPool::Use use(*pool);
    return eRef<ePooledThing>(new ePooledThing);
  };
  outer.startParking();
  inner.startParking();
  eRef<ePooledThing> a = make(&outer), b = make(&inner), onHeap = make(nullptr);
  void* const parkedA = static_cast<eRefCounter*>(a.get());
  void* const parkedB = static_cast<eRefCounter*>(b.get());
  ePooledThing::gone = 0;
  a = nullptr;
  b = nullptr;
  onHeap = nullptr;
  EXPECT_EQ(ePooledThing::gone, 1);
  void* large = outer.allocate(eBlockPool::kMaxBlock);  // from the heap, still the pool's
  EXPECT_TRUE(eBlockPool::park(large, eBlockPool::Parked::string));

  eBlockPool::ParkedLists fromOuter, fromInner;
  outer.stopParking(fromOuter);
  make(&outer);  // no longer parked: goes at once
  EXPECT_EQ(ePooledThing::gone, 2);
  inner.stopParking(fromInner);
  EXPECT_EQ(fromOuter.objects, std::vector<void*>{parkedA});
  EXPECT_EQ(fromOuter.strings, std::vector<void*>{large});
  EXPECT_EQ(fromInner.objects, std::vector<void*>{parkedB});
  EXPECT_EQ(ePooledThing::gone, 2);
  for (void* p : fromOuter.objects) delete static_cast<eRefCounter*>(p);
  for (void* p : fromInner.objects) delete static_cast<eRefCounter*>(p);
  eBlockPool::release(large);
  EXPECT_EQ(ePooledThing::gone, 4);
}

#if defined(BRISKO_ASAN)
TEST(BlockPoolDeath, AReleasedAllocationCannotBeRead) {
  EXPECT_DEATH(
      {
        eBlockPool pool;
        auto* p = static_cast<volatile u8*>(pool.allocate(24));
        pool.allocate(24);  // the block stays
        eBlockPool::release(const_cast<u8*>(p));
        (void)p[3];
      },
      "use-after-poison");
}
#endif

}  // namespace

E_REGISTER(ePooledThing, eRefCounter, eTypeInfo::kNoUID);
