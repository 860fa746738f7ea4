#include "foundation/eSRP.h"
#include <ostream>

std::ostream& operator<<(std::ostream& os, const eSRP&) { return os << "xx"; }
