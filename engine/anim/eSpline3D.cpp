#include "engine/anim/eSpline3D.h"

#include <cmath>

#include "foundation/eArchive.h"

E_REGISTER(eSpline3D, eRefCounter, 0x64716e01);

void eSpline3D::serialize(eArchive& ar) {
  transferCount(ar, knots, 9 * 4 + 4);  // nine floats and at least a string tag
  for (eSplineKnot& k : knots) ar << k.pos << k.inHandle << k.outHandle << k.name;
  ar << length;
}

void eSpline3D::segment(float t, int& i, float& u) const {
  const float n = static_cast<float>(knots.length() - 1);
  const float f = t * n;
  i = f > 0.0f ? static_cast<int>(f) : 0;  // truncation; NaN gives segment 0
  if (i > knots.length() - 2) i = knots.length() - 2;
  u = (t - static_cast<float>(i) / n) / (1.0f / n);
}

ePoint3 eSpline3D::derivative(float t) const {
  if (knots.length() < 2) return {0.0f, 0.0f, 0.0f};
  t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
  int i;
  float u;
  if (t == 1.0f) {
    i = knots.length() - 2;
    u = 1.0f;
  } else {
    segment(t, i, u);
  }
  const ePoint3 &p0 = knots[i].pos, &p1 = knots[i].outHandle, &p2 = knots[i + 1].inHandle, &p3 = knots[i + 1].pos;
  const float v = 1.0f - u;
  return p0 * (-3.0f * v * v) + p1 * (9.0f * u * u - 12.0f * u + 3.0f) + p2 * (6.0f * u - 9.0f * u * u) +
         p3 * (3.0f * u * u);
}

ePoint3 eSpline3D::getValue(float t) const {
  const int n = knots.length();
  if (n < 2) return n == 1 ? knots[0].pos : ePoint3(0.0f, 0.0f, 0.0f);
  if (t <= 0.0f) return knots[0].pos + derivative(t) * t;
  if (t >= 1.0f) return knots[n - 1].pos + derivative(t) * (t - 1.0f);
  int i;
  float u;
  segment(t, i, u);
  const ePoint3 &p0 = knots[i].pos, &p1 = knots[i].outHandle, &p2 = knots[i + 1].inHandle, &p3 = knots[i + 1].pos;
  const float v = 1.0f - u;
  return p0 * (v * v * v) + p1 * (3.0f * u * v * v) + p2 * (3.0f * u * u * v) + p3 * (u * u * u);
}

bool eSpline3D::isLooped() const {
  const int n = knots.length();
  if (n < 2) return false;
  const ePoint3 d = knots[n - 1].pos - knots[0].pos;
  return std::fabs(d.x) <= kLoopTolerance && std::fabs(d.y) <= kLoopTolerance && std::fabs(d.z) <= kLoopTolerance;
}
