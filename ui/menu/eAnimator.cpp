#include "ui/menu/eAnimator.h"

#include <cmath>
#include <numbers>

#include "foundation/eGeom.h"

bool eAnimator::update(float dt) {
  if (duration <= 0) return true;
  const float step = dt / duration;
  bool done;
  if (target > value) {
    value += step;
    done = value > target;
  } else {
    value -= step;
    done = value < target;
  }
  if (done) value = target;
  output = computeNonlinearValue(value);
  return done;
}

float eAnimator::computeNonlinearValue(float t) const {
  if (curve == 1) return ease(t, easeIn, easeOut);
  if (curve == 2) return std::sin(t * std::numbers::pi_v<float> / 2);
  return t;
}

void eAnimator::setDuration(float d) {
  if (d <= 0) {
    value = target;
  } else {
    value = output = computeNonlinearValue(value);
  }
  duration = d;
}
