// ePhyVertex: the skin record of one vertex of a skinned mesh: up to three
// bone indices, their count and their weights (16 bytes). Geo sets keep them
// in an eGeoArray<ePhyVertex>, ordered by influence count.
#pragma once
#include "engine/scene/geometry/eGeoArray.h"

struct ePhyVertex {
  u8 bone[3];
  u8 influences;  // 1, 2 or 3
  float weight[3];
  bool operator==(const ePhyVertex&) const = default;
};
static_assert(sizeof(ePhyVertex) == 16);

// The object form: each record as four little-endian words, the first holding
// the four bytes in their stored order.
template <>
void eGeoArray<ePhyVertex>::serialize(eArchive& ar);
template <>
eTypeInfo eGeoArray<ePhyVertex>::_TypeInfo;
template <>
eObject* eGeoArray<ePhyVertex>::newObject();
extern u32 eGeoArray_ePhyVertex_ClassID;
