#include "foundation/eAxisAngle.h"
#include <ostream>
#include "foundation/angleUnits.h"
#include "foundation/eQuat.h"

eAxisAngle::eAxisAngle(const eQuat& q) {
  ePoint3 v(q.x, q.y, q.z);
  float l = v.length();
  if (l > 0.000001f) {
    axis = v / l;
    // w is clamped so that a slightly denormalised quaternion cannot feed acos a
    // value outside its domain (and the integer conversion a NaN).
    float w = std::fmin(std::fmax(q.w, -1.0f), 1.0f);
    angle = 2 * unitsOfRadians(std::acos(w));
  } else {
    axis = ePoint3(0.0f, 0.0f, 1.0f);
    angle = 0;
  }
}

std::ostream& operator<<(std::ostream& os, const eAxisAngle& aa) {
  return os << '(' << aa.axis << ", " << float(aa.angle) * 0.0054931640625f << ')';
}
