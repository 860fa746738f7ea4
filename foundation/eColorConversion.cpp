#include "foundation/eColorConversion.h"

#include <cmath>

void eColorConversion::RGBtoHSV(float r, float g, float b, float* h, float* s, float* v) {
  const float lo = std::fmin(r, std::fmin(g, b));
  const float hi = std::fmax(r, std::fmax(g, b));
  *v = hi;
  *s = 0;
  *h = 0;
  if (hi == 0) return;
  const float d = hi - lo;
  *s = d / hi;
  if (d == 0) return;
  float k;
  if (r == hi)
    k = (g - b) / d;
  else if (g == hi)
    k = 2 + (b - r) / d;
  else
    k = 4 + (r - g) / d;
  k *= 60;
  if (k < 0) k += 360;
  *h = k;
}

void eColorConversion::HSVtoRGB(float* r, float* g, float* b, float h, float s, float v) {
  if (s == 0) {
    *r = *g = *b = v;
    return;
  }
  const float k = h / 60;
  const float fl = std::floor(k);
  // Sectors past 5 (and negative or non-finite hues) take the last branch.
  const int i = (fl >= 0 && fl < 6) ? static_cast<int>(fl) : 5;
  const float f = k - fl;
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: *r = v, *g = t, *b = p; break;
    case 1: *r = q, *g = v, *b = p; break;
    case 2: *r = p, *g = v, *b = t; break;
    case 3: *r = p, *g = q, *b = v; break;
    case 4: *r = t, *g = p, *b = v; break;
    default: *r = v, *g = p, *b = q; break;
  }
}
