// The turns the look gadgets build from angles in degrees: the angle is cut
// to whole 1/65536 turns (toward zero) and taken modulo a full turn, so -10
// degrees gives the same rotation as 350 (with the quaternion's sign
// flipped), and angles under one step (about 0.0055 degrees) give the
// identity.
//
//   eQuat q = angleQuat({1, 0, 0}, -15) * angleQuat({0, 1, 0}, -20);
#pragma once
#include "foundation/angleUnits.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eQuat.h"

// The axis is normalised first (a unit axis stays as it is).
inline eQuat angleQuat(const ePoint3& axis, float degrees) {
  return quatOfDegrees(axis.normalize(), degrees);
}
