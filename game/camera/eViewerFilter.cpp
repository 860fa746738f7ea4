#include "game/camera/eViewerFilter.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "foundation/angleUnits.h"
#include "foundation/eGeom.h"

namespace {

// a moved towards b (d = b - a) by step, b once within it; a negative step
// moves away from b.
template <class V>
V moved(V a, V b, V d, V step) {
  if (step == 0) return a;
  if (step > 0) return std::abs(d) < step ? b : d > 0 ? a + step : a - step;
  return d >= 0 ? a + step : a - step;
}

}  // namespace

float movef(float a, float b, float step) { return moved(a, b, b - a, step); }

short moves(short a, short b, short step) {
  // The difference wraps at 16 bits: the shorter way round.
  const int d = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint16_t>(b) - static_cast<uint16_t>(a)));
  return static_cast<short>(static_cast<uint16_t>(moved<int>(a, b, d, step)));
}

namespace {

short toUnits(float a) { return static_cast<short>(static_cast<uint16_t>(unitsOfRadians(a))); }
float fromUnits(short s) { return static_cast<float>(s) * (2.0f * ePI / 65536.0f); }

}  // namespace

void eViewerFilter::filter(ePoint3& out, const ePoint3& in, const ePoint3& centre, float dt, bool fast) {
  const ePoint3 v = in - centre;
  const float d = v.length();
  const float yaw = std::atan2(v.y, v.x);
  const float pitch = computePitch(v);
  if (_first) {
    _dist = d, _yaw = yaw, _pitch = pitch;
    _first = false;
  }
  const float step = std::fmin(dt * (fast ? 90.0f : 10.0f), 90.0f) * (ePI / 180.0f);
  _dist = std::fmax(movef(_dist, d, 40000.0f), 0.0f);
  _pitch = fromUnits(moves(toUnits(_pitch), toUnits(pitch), toUnits(step)));
  _yaw = fromUnits(moves(toUnits(_yaw), toUnits(yaw), toUnits(step)));
  const float c = std::cos(_pitch);
  out = centre + ePoint3(c * std::cos(_yaw), c * std::sin(_yaw), std::sin(_pitch)) * _dist;
}
