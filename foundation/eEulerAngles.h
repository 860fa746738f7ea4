// eEulerAngles: three angles (radians) and the order word that says about
// which axes, in which order and with which signs they turn. fromMatrix reads
// the rotation part of a matrix for the order already held; the order word is
// never changed, so one object can be filled again and again.
//
// Order word: bits 0-1 the first axis i, 2-3 the second j, 4-5 the third k
// (0 X, 1 Y, 2 Z); bit 6 negates all three angles; bit 8 uses the
// repeated-axis form and exchanges the first and third angle. Other bits are
// ignored. The game reads roll, pitch and yaw with kOrderYXZ (0x61):
//
//   eEulerAngles a(eEulerAngles::kOrderYXZ);
//   a.fromMatrix(eMatrix4(actor->getWorldSRP().rotation));
//   float roll = -a.x, pitch = -a.y, yaw = -a.z;
//
// Near the poles (the first axis' column has no part left in i and j, or the
// repeated axis stands at 0 or 180 degrees) the third angle is 0 and the first
// takes the whole turn.
#pragma once
#include "foundation/eMatrix.h"

struct eEulerAngles {
  static constexpr int kOrderYXZ = 0x61;
  static constexpr int kParity = 0x40;
  static constexpr int kRepeated = 0x100;

  eEulerAngles() = default;
  explicit eEulerAngles(int order) : order(order) {}

  void fromMatrix(const eMatrix4& m);

  float x = 0, y = 0, z = 0;
  int order = kOrderYXZ;
};
