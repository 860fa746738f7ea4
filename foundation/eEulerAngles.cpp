#include "foundation/eEulerAngles.h"

#include <cmath>
#include <utility>

void eEulerAngles::fromMatrix(const eMatrix4& m) {
  const int i = order & 3, j = (order >> 2) & 3, k = (order >> 4) & 3;
  // Element (row r, column c); the matrix is stored column by column.
  const auto at = [&m](int r, int c) { return m.e[4 * c + r]; };
  if (order & kRepeated) {
    const float sy = std::sqrt(at(i, j) * at(i, j) + at(i, k) * at(i, k));
    y = std::atan2(sy, at(i, i));
    if (sy > 1e-6f) {
      x = std::atan2(at(i, j), at(i, k));
      z = std::atan2(at(j, i), -at(k, i));
    } else {
      x = std::atan2(-at(j, k), at(j, j));
      z = 0;
    }
  } else {
    const float cy = std::sqrt(at(i, i) * at(i, i) + at(j, i) * at(j, i));
    y = std::atan2(-at(k, i), cy);
    if (cy > 1e-6f) {
      x = std::atan2(at(k, j), at(k, k));
      z = std::atan2(at(j, i), at(i, i));
    } else {
      x = std::atan2(-at(j, k), at(j, j));
      z = 0;
    }
  }
  if (order & kParity) x = -x, y = -y, z = -z;
  if (order & kRepeated) std::swap(x, z);
}
