// eRef<T>: the counting reference (one pointer) used for every owning pointer
// to an eRefCounter object. Self-assignment never deletes.
#pragma once
#include <concepts>

#include "foundation/eRefCounter.h"

template <class T>
class eRef {
 public:
  eRef() = default;
  eRef(T* p) : p_(p) { acquire(p_); }
  eRef(const eRef& other) : p_(other.p_) { acquire(p_); }
  template <class U>
    requires std::convertible_to<U*, T*>
  eRef(const eRef<U>& other) : eRef(static_cast<U*>(other)) {}
  ~eRef() { release(p_); }

  // The new object is referenced before the old one is released, so an old
  // object that held the only reference to the new one cannot take it along.
  eRef& operator=(T* p) {
    if (p != p_) {
      T* old = p_;
      acquire(p);
      p_ = p;
      release(old);
    }
    return *this;
  }
  eRef& operator=(const eRef& other) { return *this = other.p_; }

  operator T*() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  T* get() const { return p_; }

 private:
  static void acquire(T* p) {
    if (p) static_cast<eRefCounter*>(p)->mkRef();
  }
  static void release(T* p) {
    if (p) static_cast<eRefCounter*>(p)->unRef();
  }

  T* p_ = nullptr;
};
