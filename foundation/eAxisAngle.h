// A rotation as an axis and an integer angle in 1/65536 of a full turn.
#pragma once
#include <cstdint>
#include <iosfwd>
#include "foundation/ePoint.h"

struct eQuat;

struct eAxisAngle {
  ePoint3 axis;
  int32_t angle;  // 65536 = 360 degrees

  eAxisAngle() = default;
  // The axis is normalised unless the caller says it is a unit vector already.
  eAxisAngle(const ePoint3& axis, int32_t angle, bool unitAxis = false)
      : axis(unitAxis ? axis : axis.normalize()), angle(angle) {}
  // Axis and angle of a rotation; the identity gives the axis (0, 0, 1) and angle 0.
  explicit eAxisAngle(const eQuat& q);
};

// "(" axis ", " degrees ")".
std::ostream& operator<<(std::ostream& os, const eAxisAngle& aa);
