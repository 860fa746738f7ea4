// Bounding sphere: a centre and a radius; a negative radius marks it empty.
#pragma once
#include "foundation/ePoint.h"

struct eSphere {
  ePoint3 centre;
  float radius;

  eSphere() = default;
  constexpr eSphere(const ePoint3& centre, float radius) : centre(centre), radius(radius) {}

  bool isEmpty() const { return !(radius >= 0.0f); }

  // Grows the radius to hold o, keeping the centre; an empty o changes nothing.
  void extendBy(const eSphere& o) {
    if (o.isEmpty()) return;
    float r = (o.centre - centre).length() + o.radius;
    if (r > radius) radius = r;
  }
};
