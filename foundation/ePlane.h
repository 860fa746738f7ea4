// A plane: the points p with n . p + d = 0.
#pragma once
#include "foundation/ePoint.h"

struct ePlane {
  ePoint3 n;
  float d;

  ePlane() = default;
  constexpr ePlane(const ePoint3& n, float d) : n(n), d(d) {}
};
