#include "engine/scene/eGeoArray.h"

#include <cstdlib>

#include "foundation/errors.h"

// The platform layer's MEM1 allocator (MEM1 first, then MEM2). Until the
// platform layer is linked in, blocks come from the host, 32-byte aligned.
__attribute__((weak)) void* OSMem1Alloc(unsigned long size) {
  if (size == 0) errorf("allocFromBothHeaps: allocating zero bytes.");
  return std::aligned_alloc(32, (size + 31) & ~31ul);
}
__attribute__((weak)) void OSMem1Free(void* p) { std::free(p); }

void* geoArrayAlloc(unsigned long bytes) { return OSMem1Alloc(bytes); }
void geoArrayFree(void* p) { OSMem1Free(p); }

void reverseArray16(short* p, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<short>(__builtin_bswap16(static_cast<u16>(p[i])));
}
void reverseArray32(int* p, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<int>(__builtin_bswap32(static_cast<u32>(p[i])));
}

// ---- Class records ----

#define E_GEOARRAY_REGISTER(T, Name, Uid, IdVar)                                                       \
  template <>                                                                                          \
  constinit eTypeInfo eGeoArray<T>::_TypeInfo(Name, Uid, &eRefCounter::_TypeInfo, &eGeoArray<T>::newObject, \
                                              &eObject::handler, 0);                                   \
  template <>                                                                                          \
  eObject* eGeoArray<T>::newObject() {                                                                 \
    return new eGeoArray<T>;                                                                           \
  }                                                                                                    \
  u32 IdVar = eTypeInfo::registerTypeInfo(&eGeoArray<T>::_TypeInfo)

E_GEOARRAY_REGISTER(u16, "eGeoArray<ushort>", 0xeeeeeee0, eGeoArray_ushort_ClassID);
E_GEOARRAY_REGISTER(ePoint2, "eGeoArray<ePoint2>", 0xeeeeeee1, eGeoArray_ePoint2_ClassID);
E_GEOARRAY_REGISTER(ePoint3, "eGeoArray<ePoint3>", 0xeeeeeee2, eGeoArray_ePoint3_ClassID);
E_GEOARRAY_REGISTER(ePoint4, "eGeoArray<ePoint4>", 0xeeeeeee3, eGeoArray_ePoint4_ClassID);
E_GEOARRAY_REGISTER(eABB, "eGeoArray<eABB>", 0xeeeeeee4, eGeoArray_eABB_ClassID);
E_GEOARRAY_REGISTER(u32, "eGeoArray<uint>", 0xeeeeeee6, eGeoArray_uint_ClassID);
E_GEOARRAY_REGISTER(eRGBAColor, "eGeoArray<eRGBAColor>", 0xeeeeeee7, eGeoArray_eRGBAColor_ClassID);

constinit eTypeInfo e3fXArray::_TypeInfo("e3fXArray", 0xeeeeeedf, &eGeoArray<ePoint3>::_TypeInfo, &e3fXArray::newObject,
                                         &eObject::handler, 0);
eObject* e3fXArray::newObject() { return new e3fXArray; }
u32 e3fXArray_ClassID = eTypeInfo::registerTypeInfo(&e3fXArray::_TypeInfo);
