#include "foundation/ePoint.h"
#include <ostream>

std::ostream& operator<<(std::ostream& os, const ePoint2& p) {
  return os << '(' << p.x << ", " << p.y << ')';
}

std::ostream& operator<<(std::ostream& os, const ePoint3& p) {
  return os << '(' << p.x << ", " << p.y << ", " << p.z << ')';
}
