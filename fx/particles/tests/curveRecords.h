// Curve records spelled by hand, broken ones included, for the curve tests
// and the fuzz seeds.
#pragma once
#include "foundation/tests/archive_bytes.h"

namespace curveRecords {

// An eLinearCtrl record: k keys (i, 1), s zero segments, numKeys, the
// constant flag, six display values, a table length and n table words.
inline ArBytes& linear(ArBytes& b, int k, int s, int numKeys, int tableLength, int n = 0) {
  b.u32(u32(k));
  for (int i = 0; i < k; ++i) b.f32(float(i)).f32(1);
  b.u32(u32(s));
  for (int i = 0; i < 7 * s; ++i) b.f32(0);
  b.u32(u32(numKeys));
  b.v.push_back(1);
  for (int i = 0; i < 6; ++i) b.f32(1);
  b.u32(u32(tableLength));
  for (int i = 0; i < n; ++i) b.f32(0);
  return b;
}

// An e3fCtrl record: k zero keys, s zero segments, numKeys, the constant
// flag and a table length.
inline ArBytes& colour(ArBytes& b, int k, int s, int numKeys, int tableLength) {
  b.u32(u32(k));
  for (int i = 0; i < 4 * k; ++i) b.f32(0);
  b.u32(u32(s));
  for (int i = 0; i < 8 * s; ++i) b.f32(0);
  b.u32(u32(numKeys));
  b.v.push_back(1);
  return b.u32(u32(tableLength));
}

}  // namespace curveRecords
