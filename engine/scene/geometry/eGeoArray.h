// eGeoArray<T>: the counted vertex arrays of the geometry code. Each owns one
// block of exactly `count` elements in MEM1 (geoArrayAlloc); geo sets share
// the arrays by reference and copy one only before changing it while others
// hold it. e3fXArray is the class of positions and normals.
//
// Stored form: a signed 32-bit count, then the elements as little-endian
// 16- or 32-bit words (a colour is one word holding r, g, b, a from the high
// byte down). The compact readers serialize3fXArray and serializeColorArray
// read the older float forms of positions, normals and colours.
#pragma once
#include <cstring>
#include <type_traits>

#include "foundation/eBox.h"
#include "foundation/eCloner.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "sdk/types.h"

class eArchive;

// Element blocks: MEM1 first, then MEM2; zero bytes is fatal.
void* geoArrayAlloc(unsigned long bytes);
void geoArrayFree(void* p);

// Reverse the byte order of n consecutive 16- or 32-bit values in place.
void reverseArray16(short* p, int n);
void reverseArray32(int* p, int n);

struct eRGBAColor {
  u8 r, g, b, a;
  bool operator==(const eRGBAColor&) const = default;
};

// One node of a triangle box tree: a box and two child references. A
// reference with bit 31 set is a leaf (a triangle entry), else a node index.
struct eABB {
  ePoint3 min;
  u32 first;
  ePoint3 max;
  u32 second;
};

static_assert(sizeof(eRGBAColor) == 4 && sizeof(eABB) == 32);

template <class T>
class eGeoArray : public eRefCounter {
 public:
  E_CLASS(eGeoArray)

  eGeoArray() = default;
  explicit eGeoArray(int n) { resize(n); }
  // A copy in the cloner's pass: the elements are always copied.
  eGeoArray(eGeoArray& source, eCloner& cloner) : eRefCounter(source, cloner) { copyFrom(source); }
  ~eGeoArray() override { geoArrayFree(data); }

  eObject* clone(eCloner& cloner) override { return new eGeoArray(*this, cloner); }
  // The count, then the elements as little-endian words.
  void serialize(eArchive& ar) override;

  // Equal count: nothing. Below 1: the block is freed. Otherwise a fresh
  // block keeps the first min(old, new) elements.
  void resize(int n) {
    if (n == count) return;
    if (n < 1) {
      geoArrayFree(data);
      data = nullptr;
      count = 0;
      return;
    }
    T* fresh = static_cast<T*>(geoArrayAlloc(sizeof(T) * static_cast<unsigned long>(n) + kSlack));
    if (count > 0) std::memcpy(static_cast<void*>(fresh), data, sizeof(T) * static_cast<size_t>(count < n ? count : n));
    geoArrayFree(data);
    data = fresh;
    count = n;
  }
  // Appends other's elements (other may be this array).
  void add(const eGeoArray* other) {
    const int old = count, n = other->count;
    resize(old + n);
    if (n > 0) std::memmove(static_cast<void*>(data + old), other->data, sizeof(T) * static_cast<size_t>(n));
  }
  // Appends n copies of v.
  void addFill(int n, const T& v) {
    const int old = count;
    resize(old + n);
    for (int i = old; i < count; ++i) data[i] = v;
  }

  T& operator[](int i) { return data[i]; }
  const T& operator[](int i) const { return data[i]; }
  int length() const { return count; }

  T* data = nullptr;
  int count = 0;

 protected:
  // Colour blocks keep room for the second colour of the colour-clip layout,
  // which GX reads two bytes into the colour after the last.
  static constexpr unsigned long kSlack = std::is_same_v<T, eRGBAColor> ? 4 : 0;

  void copyFrom(const eGeoArray& source) {
    resize(source.count);
    if (count > 0) std::memcpy(static_cast<void*>(data), source.data, sizeof(T) * static_cast<size_t>(count));
  }
};

// The registered members of the family (records in eGeoArray.cpp).
#define E_GEOARRAY_RECORD(T)              \
  template <>                             \
  eTypeInfo eGeoArray<T>::_TypeInfo;      \
  template <>                             \
  eObject* eGeoArray<T>::newObject();
E_GEOARRAY_RECORD(u16)
E_GEOARRAY_RECORD(ePoint2)
E_GEOARRAY_RECORD(ePoint3)
E_GEOARRAY_RECORD(ePoint4)
E_GEOARRAY_RECORD(eABB)
E_GEOARRAY_RECORD(u32)
E_GEOARRAY_RECORD(eRGBAColor)
#undef E_GEOARRAY_RECORD
extern template class eGeoArray<u16>;
extern template class eGeoArray<ePoint2>;
extern template class eGeoArray<ePoint3>;
extern template class eGeoArray<ePoint4>;
extern template class eGeoArray<eABB>;
extern template class eGeoArray<u32>;
extern template class eGeoArray<eRGBAColor>;

// Vertex indices: appended ones are shifted by an offset (kept to 16 bits).
inline void addIndices(eGeoArray<u16>& to, const eGeoArray<u16>* other, u16 offset) {
  const int old = to.count;
  to.add(other);
  for (int i = old; i < to.count; ++i) to.data[i] = static_cast<u16>(to.data[i] + offset);
}

class e3fXArray : public eGeoArray<ePoint3> {
 public:
  E_CLASS(e3fXArray)
  e3fXArray() = default;
  explicit e3fXArray(int n) : eGeoArray(n) {}
  e3fXArray(e3fXArray& source, eCloner& cloner) : eGeoArray(source, cloner) {}
  eObject* clone(eCloner& cloner) override { return new e3fXArray(*this, cloner); }
};

// The object pointer as the array type, unchecked (the editors use it on
// what clone returns).
template <class A>
A* cast(eObject* o) {
  return static_cast<A*>(o);
}

extern u32 eGeoArray_ushort_ClassID, eGeoArray_ePoint2_ClassID, eGeoArray_ePoint3_ClassID,
    eGeoArray_ePoint4_ClassID, eGeoArray_eABB_ClassID, eGeoArray_uint_ClassID, eGeoArray_eRGBAColor_ClassID,
    e3fXArray_ClassID;

// The compact stored forms of positions and normals (four floats a point, the
// fourth dropped) and of colours (four floats 0..1). Loading only: saving is fatal.
void serialize3fXArray(eRef<e3fXArray>& ref, eArchive& ar);
void serializeColorArray(eRef<eGeoArray<eRGBAColor>>& ref, eArchive& ar);
