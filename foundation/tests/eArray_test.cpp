#include "foundation/eArray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "foundation/eRef.h"

namespace {

// Records the order in which items are destroyed.
std::vector<int> destroyedIds;

class Item : public eRefCounter {
 public:
  explicit Item(int id) : id(id) {}
  ~Item() override { destroyedIds.push_back(id); }
  int id;
};

TEST(eArray, GrowsToTwiceCountPlusOne) {
  eArray<int> a;
  const int expected[] = {2, 2, 6, 6, 6, 6, 14};
  for (int i = 0; i < 7; ++i) {
    a.add(i);
    EXPECT_EQ(a.capacity(), expected[i]) << i;
  }
  eArray<int> b;
  b.add(1);
  b.add(2);
  b.add(3);
  b.pop();
  EXPECT_EQ(b.capacity(), 6);
  b.grow(1);
  EXPECT_EQ(b.capacity(), 6);
  b.grow(5);
  EXPECT_EQ(b.capacity(), 14);
  EXPECT_EQ(b.length(), 2);
  new (b) int(9);  // placement slot
  EXPECT_EQ(b[2], 9);
}

TEST(eArray, ReferencesAreReleasedWhenCutOff) {
  destroyedIds.clear();
  eArray<eRef<Item>> a;
  for (int i = 0; i < 3; ++i) a.add(new Item(i));
  const void* buffer = a.table();
  a.resize(6);  // the capacity already: nothing at all
  EXPECT_EQ(a.table(), buffer);
  a.resize(1);
  EXPECT_EQ(destroyedIds, (std::vector<int>{1, 2}));
  EXPECT_EQ(a.length(), 1);
  EXPECT_EQ(a.capacity(), 1);

  a.add(new Item(3));
  eRef<Item> last = a.pop();
  EXPECT_EQ(last->getRefCount(), 1);
  EXPECT_EQ(a.length(), 1);

  eArray<eRef<Item>> copy(a);
  EXPECT_EQ(copy.capacity(), a.capacity());
  EXPECT_EQ(a[0]->getRefCount(), 2);

  a.empty();
  EXPECT_EQ(a.length(), 0);
  EXPECT_EQ(a.capacity(), 0);
  EXPECT_EQ(a.table(), nullptr);
  a.empty();
  EXPECT_EQ(copy[0]->getRefCount(), 1);
}

TEST(eArray, Removal) {
  eArray<int> a;
  for (int v : {1, 2, 3, 4}) a.add(v);
  EXPECT_FALSE(a.removeSwap(9));
  EXPECT_FALSE(a.removeOrdered(9));
  EXPECT_EQ(a.length(), 4);
  EXPECT_TRUE(a.removeSwap(1));
  EXPECT_EQ((std::vector<int>(a.begin(), a.end())), (std::vector<int>{4, 2, 3}));
  EXPECT_TRUE(a.removeOrdered(4));
  EXPECT_EQ((std::vector<int>(a.begin(), a.end())), (std::vector<int>{2, 3}));
}

TEST(eArray, SortsStrings) {
  eArray<eString> a;
  for (const char* s : {"b", "a", "ab"}) a.add(eString(s));
  std::qsort(a.table(), static_cast<size_t>(a.length()), sizeof(eString), eArray<eString>::qsortFnNormal);
  EXPECT_EQ(a[0], "a");
  EXPECT_EQ(a[1], "ab");
  EXPECT_EQ(a[2], "b");
  EXPECT_EQ(eArray<eString>::qsortFnNormal(&a[0], &a[0]), 0);
}

}  // namespace
