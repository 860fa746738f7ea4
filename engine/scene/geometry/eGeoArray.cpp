#include "engine/scene/geometry/eGeoArray.h"


#include "foundation/eArchive.h"
#include "foundation/errors.h"
#include "foundation/platform/gcn_malloc.h"
#include "foundation/unitByte.h"

void* geoArrayAlloc(unsigned long bytes) {
  void* p = OSMem1Alloc(static_cast<u32>(bytes));
  if (!p) errorf("Failed to allocate %u bytes\n", static_cast<u32>(bytes));
  return p;
}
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

// ---- Records ----

namespace {

void transfer(eArchive& ar, u16& v) { ar << v; }
void transfer(eArchive& ar, u32& v) { ar << v; }
void transfer(eArchive& ar, ePoint2& v) { ar << v; }
void transfer(eArchive& ar, ePoint3& v) { ar << v; }
void transfer(eArchive& ar, ePoint4& v) { ar << v; }
void transfer(eArchive& ar, eABB& v) { ar << v.min << v.first << v.max << v.second; }
// One word, r in the high byte.
void transfer(eArchive& ar, eRGBAColor& c) {
  u32 w = u32(c.r) << 24 | u32(c.g) << 16 | u32(c.b) << 8 | c.a;
  ar << w;
  c = {u8(w >> 24), u8(w >> 16), u8(w >> 8), u8(w)};
}

// The tag of a compact record: true with a new array entered in the table,
// false with ref set from a null or back-reference.
template <class A>
bool compactHeader(eRef<A>& ref, eArchive& ar, const char* saveError) {
  if (!ar.isLoading()) errorf("%s", saveError);
  ref = nullptr;
  bool isNew;
  eObject* o = static_cast<eObject*>(ar.readRef(eArchive::RefKind::object, isNew));
  if (!isNew) {
    ref = ar.castLoaded<A>(o);
    return false;
  }
  u32 uid = 0;
  ar << uid;
  ref = new A;
  ar.enterLoaded(static_cast<eObject*>(ref.get()), eArchive::RefKind::object);
  return true;
}

// The element count of a compact record, checked against the data left.
int compactCount(eArchive& ar) {
  return transferCount(ar, 0, 16);
}

}  // namespace

template <class T>
void eGeoArray<T>::serialize(eArchive& ar) {
  const s32 n = transferCount(ar, count, sizeof(T));
  if (ar.isLoading()) resize(n);
  for (int i = 0; i < count; ++i) transfer(ar, data[i]);
}

template class eGeoArray<u16>;
template class eGeoArray<ePoint2>;
template class eGeoArray<ePoint3>;
template class eGeoArray<ePoint4>;
template class eGeoArray<eABB>;
template class eGeoArray<u32>;
template class eGeoArray<eRGBAColor>;

void serialize3fXArray(eRef<e3fXArray>& ref, eArchive& ar) {
  if (!compactHeader(ref, ar, "save is not supported for ePoint3fX in 3f.")) return;
  const int n = compactCount(ar);
  ref->resize(n);
  for (int i = 0; i < ref->count; ++i) {
    float w;
    ar << ref->data[i] << w;
  }
}

void serializeColorArray(eRef<eGeoArray<eRGBAColor>>& ref, eArchive& ar) {
  if (!compactHeader(ref, ar, "save is not supported for eRGBAColor in 4ub format.")) return;
  const int n = compactCount(ar);
  ref->resize(n);
  for (int i = 0; i < ref->count; ++i) {
    ePoint4 c;
    ar << c;
    ref->data[i] = {byteWrapped(c.x), byteWrapped(c.y), byteWrapped(c.z), byteWrapped(c.w)};
  }
}
