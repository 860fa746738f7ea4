// eArray<T>: the engine's growable array {count, capacity, data}.
//
// Adding to a full array sets the capacity to twice (count + 1): 2, 6, 14 ...
// Elements are relocated bitwise when the buffer is replaced (no element type
// holds a pointer into itself); constructors and destructors run only for
// elements that are added, removed or cut off. No operation checks its index.
// Capacity never shrinks by itself: only resize, empty and the destructor
// give memory back.
#pragma once
#include <cstring>
#include <new>
#include <utility>

#include "foundation/eString.h"

template <class T>
class eArray {
 public:
  constexpr eArray() = default;
  explicit eArray(int n) { create(0, n); }
  // Same count and capacity, the elements copied in order.
  eArray(const eArray& other) { copyFrom(other); }
  eArray& operator=(const eArray& other) {
    if (this != &other) {
      empty();
      copyFrom(other);
    }
    return *this;
  }
  ~eArray() { empty(); }

  // Sets count and capacity and allocates raw slots; the caller constructs
  // the first `count` elements itself.
  void create(int count, int capacity) {
    count_ = count;
    capacity_ = capacity;
    data_ = allocate(capacity);
  }
  // Destroys every element and frees the buffer.
  void empty() {
    if (!data_) return;
    for (int i = 0; i < count_; ++i) data_[i].~T();
    ::operator delete[](data_);
    count_ = capacity_ = 0;
    data_ = nullptr;
  }

  void add(const T& x) { new (slot()) T(x); }
  void push(const T& x) { add(x); }
  T pop() {
    T last(data_[count_ - 1]);
    data_[--count_].~T();
    return last;
  }
  // Makes room for n more elements without adding any.
  void grow(int n) {
    if (capacity_ < count_ + n) resize((count_ + n) * 2);
  }
  // Sets the capacity to exactly n; elements from n up are destroyed.
  void resize(int n) {
    if (n == capacity_) return;
    T* fresh = allocate(n);
    const int keep = count_ < n ? count_ : n;
    if (keep > 0) std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(data_), sizeof(T) * static_cast<size_t>(keep));
    for (int i = n; i < count_; ++i) data_[i].~T();
    if (count_ > n) count_ = n;
    ::operator delete[](data_);
    data_ = fresh;
    capacity_ = n;
  }

  // The next slot, raw: grows by the adding rule and counts it.
  void* slot() {
    if (capacity_ < count_ + 1) resize((count_ + 1) * 2);
    return data_ + count_++;
  }

  T* get(int i) { return data_ + i; }
  const T* get(int i) const { return data_ + i; }
  T& operator[](int i) { return data_[i]; }
  const T& operator[](int i) const { return data_[i]; }
  T* table() { return data_; }
  const T* table() const { return data_; }
  int length() const { return count_; }
  int capacity() const { return capacity_; }
  bool isEmpty() const { return count_ == 0; }
  T* begin() { return data_; }
  T* end() { return data_ + count_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + count_; }

  // Index of the first element equal to x, or -1.
  int find(const T& x) const {
    for (int i = 0; i < count_; ++i)
      if (data_[i] == x) return i;
    return -1;
  }
  // Removes the first x by moving the last element into its slot.
  bool removeSwap(const T& x) {
    const int i = find(x);
    if (i < 0) return false;
    data_[i].~T();
    if (i != --count_) std::memcpy(static_cast<void*>(data_ + i), static_cast<const void*>(data_ + count_), sizeof(T));
    return true;
  }
  // Removes the first x keeping the order of the others.
  bool removeOrdered(const T& x) {
    const int i = find(x);
    if (i < 0) return false;
    data_[i].~T();
    --count_;
    std::memmove(static_cast<void*>(data_ + i), static_cast<const void*>(data_ + i + 1), sizeof(T) * static_cast<size_t>(count_ - i));
    return true;
  }

  // qsort comparison of eArray<eString> elements: byte order of the texts.
  static int qsortFnNormal(const void* a, const void* b) {
    const eString& x = *static_cast<const eString*>(a);
    const eString& y = *static_cast<const eString*>(b);
    const int c = std::strcmp(*x, *y);
    if (c < 0) return -1;
    return c == 0 && x.length() == y.length() ? 0 : 1;
  }

 private:
  void copyFrom(const eArray& other) {
    create(other.count_, other.capacity_);
    for (int i = 0; i < count_; ++i) new (data_ + i) T(other.data_[i]);
  }
  static T* allocate(int n) { return n ? static_cast<T*>(::operator new[](sizeof(T) * static_cast<size_t>(n))) : nullptr; }

  int count_ = 0;
  int capacity_ = 0;
  T* data_ = nullptr;
};

// new (array) T(...): constructs a new last element in place.
template <class T>
void* operator new(size_t, eArray<T>& array) {
  return array.slot();
}
// new (array, i) T(...): constructs into slot i, unchecked.
template <class T>
void* operator new(size_t, eArray<T>& array, int i) {
  return array.get(i);
}
