#include "foundation/eBox.h"
#include <ostream>

std::ostream& operator<<(std::ostream& os, const eInterval& v) {
  return os << '(' << v.min << ", " << v.max << ')';
}

std::ostream& operator<<(std::ostream& os, const eBox3& b) { return os << b.min << b.max; }
