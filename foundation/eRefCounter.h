// eRefCounter: the base of every shared, heap-owned object, and theObjects,
// the list of live objects by index.
//
// One word counts references in its high 16 bits and holds the object's slot
// in theObjects in its low 16 (0xFFFF: not listed). The object deletes itself
// when its last reference goes, unless the archive loading it parks it until
// its close (eBlockPool). A new object has no references; an object
// that is never referenced is deleted by whoever made it.
//
// Objects come from eBlockPool: from the pool active on the thread (an
// archive making the objects it reads), else from the heap.
#pragma once
#include <new>

#include "foundation/eBlockPool.h"
#include "foundation/eObject.h"

class eRefCounter : public eObject {
 public:
  E_CLASS(eRefCounter)
  static constexpr u16 kNotListed = 0xFFFF;

  eRefCounter() = default;
  eRefCounter(const eRefCounter&) : eObject() {}
  // Cloning: records (source, this) in the cloner before any field is copied.
  eRefCounter(eRefCounter& source, eCloner& cloner);
  // Copies the whole word (for objects embedded by value in another).
  eRefCounter& operator=(const eRefCounter& other) {
    word_ = other.word_;
    return *this;
  }
  ~eRefCounter() override;

  virtual bool isReplicable() const { return true; }

  static void* operator new(size_t n) {
    eBlockPool* pool = eBlockPool::active();
    return pool ? pool->allocate(n) : eBlockPool::heap(n);
  }
  static void operator delete(void* p) noexcept { eBlockPool::release(p); }
  // Over-aligned classes and placement keep the usual forms.
  static void* operator new(size_t n, std::align_val_t a) { return ::operator new(n, a); }
  static void operator delete(void* p, std::align_val_t a) noexcept { ::operator delete(p, a); }
  static void* operator new(size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

  void mkRef() { word_ += 0x10000; }
  void unRef() {
    word_ -= 0x10000;
    if ((word_ >> 16) == 0) lastRefGone();
  }
  u16 getRefCount() const { return static_cast<u16>(word_ >> 16); }
  u16 getObjectIndex() const { return static_cast<u16>(word_); }

 private:
  friend void registerObjectInTheObjects(eRefCounter* o);
  friend void unregisterObjectInTheObjects(eRefCounter* o);
  friend void warnIfTheObjectsNotEmpty();
  void setObjectIndex(u16 i) { word_ = (word_ & 0xFFFF0000u) | i; }
  // Deletes the object, unless the pool that made it parks (eBlockPool).
  void lastRefGone();

  u32 word_ = kNotListed;
};

extern u32 eRefCounter_ClassID;

// Slot i holds the object whose index is i, or null for a hole. Holes are
// never reused, so listed objects keep their indices until the list is emptied.
extern eArray<eRefCounter*> theObjects;

// Lists o once; a listed object stays where it is.
void registerObjectInTheObjects(eRefCounter* o);
// Leaves a hole in o's slot; nothing for an object that is not listed.
void unregisterObjectInTheObjects(eRefCounter* o);
// Drops the trailing holes (inner holes stay).
void packTheObjects();
// Empties the list; objects still listed become unlisted.
void warnIfTheObjectsNotEmpty();
