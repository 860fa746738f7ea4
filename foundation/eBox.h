// Float intervals and axis-aligned boxes in two and three dimensions.
// A box is empty while min.x <= max.x does not hold (min.x above max.x, or NaN).
#pragma once
#include <iosfwd>
#include "foundation/ePoint.h"
#include "foundation/eSphere.h"

struct eInterval {
  float min = 0.0f, max = 0.0f;

  eInterval() = default;
  constexpr eInterval(float min, float max) : min(min), max(max) {}
};

struct eBox2 {
  ePoint2 min, max;

  eBox2() = default;
  constexpr eBox2(const ePoint2& min, const ePoint2& max) : min(min), max(max) {}

  bool isEmpty() const { return !(min.x <= max.x); }

  void extendBy(const ePoint2& p) {
    if (isEmpty()) {
      min = max = p;
      return;
    }
    if (p.x < min.x) min.x = p.x;
    if (p.y < min.y) min.y = p.y;
    if (p.x > max.x) max.x = p.x;
    if (p.y > max.y) max.y = p.y;
  }

  // Sets this box to the overlap of a and b (touching boxes overlap). X is
  // settled first: when only Y fails, the X part is already written.
  // This box may be a or b.
  bool isect(const eBox2& a, const eBox2& b) {
    if (!(a.max.x >= b.min.x && b.max.x >= a.min.x)) return false;
    float lo = std::fmax(a.min.x, b.min.x), hi = std::fmin(a.max.x, b.max.x);
    min.x = lo, max.x = hi;
    if (!(a.max.y >= b.min.y && b.max.y >= a.min.y)) return false;
    lo = std::fmax(a.min.y, b.min.y), hi = std::fmin(a.max.y, b.max.y);
    min.y = lo, max.y = hi;
    return true;
  }
};

struct eBox3 {
  ePoint3 min, max;

  eBox3() = default;
  constexpr eBox3(const ePoint3& min, const ePoint3& max) : min(min), max(max) {}

  bool isEmpty() const { return !(min.x <= max.x); }

  // An empty box takes b's bounds (even an empty b); an empty b changes nothing.
  void extendBy(const eBox3& b) {
    if (isEmpty()) {
      *this = b;
      return;
    }
    if (b.isEmpty()) return;
    if (b.min.x < min.x) min.x = b.min.x;
    if (b.min.y < min.y) min.y = b.min.y;
    if (b.min.z < min.z) min.z = b.min.z;
    if (b.max.x > max.x) max.x = b.max.x;
    if (b.max.y > max.y) max.y = b.max.y;
    if (b.max.z > max.z) max.z = b.max.z;
  }

  void extendBy(const eSphere& s) {
    if (s.isEmpty()) return;
    ePoint3 r(s.radius, s.radius, s.radius);
    extendBy(eBox3(s.centre - r, s.centre + r));
  }

  // Strict overlap on every axis: touching boxes do not overlap.
  bool isect(const ePoint3& lo, const ePoint3& hi) const {
    return max.x > lo.x && hi.x > min.x && max.y > lo.y && hi.y > min.y && max.z > lo.z &&
           hi.z > min.z;
  }
  bool isect(const eBox3& b) const { return isect(b.min, b.max); }

  // Corner i: bit 0 picks max.x, bit 1 max.y, bit 2 max.z; outside 0..7 the origin.
  ePoint3 corner(int i) const {
    if (i < 0 || i > 7) return {0.0f, 0.0f, 0.0f};
    return {(i & 1 ? max : min).x, (i & 2 ? max : min).y, (i & 4 ? max : min).z};
  }
};

std::ostream& operator<<(std::ostream& os, const eInterval& v);
std::ostream& operator<<(std::ostream& os, const eBox3& b);
