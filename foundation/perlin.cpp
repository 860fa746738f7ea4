#include "foundation/perlin.h"

#include <cmath>

int perlin::p[B + B + 2];
float perlin::g1[B + B + 2];
float perlin::g3[B + B + 2][3];
unsigned char perlin::start = 1;
unsigned int perlin::holdrand = 0;
int perlin::intT = 0;
float perlin::fltT = 0;

namespace {

int draw() {
  perlin::holdrand = perlin::holdrand * 214013u + 2531011u;
  return static_cast<int>((perlin::holdrand >> 16) & 0x7FFF);
}

float component() { return static_cast<float>(draw() % 8 - 4) / 4; }

float curve(float r) { return r * r * (3 - 2 * r); }
float lerp(float s, float a, float b) { return a + s * (b - a); }

struct Lattice {
  int b0, b1;
  float r0, r1;
};

// The shifted coordinate is floored (truncation for the usual range), so
// coordinates below -N keep fractions in [0, 1) and the noise its period.
Lattice lattice(float c) {
  perlin::fltT = c + perlin::N;
  const float whole = std::floor(perlin::fltT);
  // Only the low bits matter: reduce first, so no value is out of the int range.
  const float low = std::fmod(whole, 4096.0f);
  perlin::intT = std::isfinite(low) ? static_cast<int>(low) : 0;
  Lattice l;
  l.b0 = perlin::intT & perlin::BM;
  l.b1 = (l.b0 + 1) & perlin::BM;
  l.r0 = perlin::fltT - whole;
  l.r1 = l.r0 - 1;
  return l;
}

float at(const float* q, float a, float b, float c) { return a * q[0] + b * q[1] + c * q[2]; }

}  // namespace

void perlin::initNoise() {
  if (!start) return;
  start = 0;
  holdrand = 0;
  for (int i = 0; i < B; ++i) {
    p[i] = i;
    g1[i] = component();
    draw();  // a two-dimensional gradient that no noise reads
    draw();
    float* g = g3[i];
    for (int k = 0; k < 3; ++k) g[k] = component();
    const float len = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    for (int k = 0; k < 3; ++k) g[k] /= len;
  }
  for (int i = B - 1; i > 0; --i) {
    const int j = draw() % B;
    const int t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
  for (int i = 0; i < B + 2; ++i) {
    p[B + i] = p[i];
    g1[B + i] = g1[i];
    for (int k = 0; k < 3; ++k) g3[B + i][k] = g3[i][k];
  }
}

float perlin::noise1(float x) {
  const Lattice l = lattice(x);
  const float u = l.r0 * g1[p[l.b0]];
  const float v = l.r1 * g1[p[l.b1]];
  return lerp(curve(l.r0), u, v);
}

float perlin::noise3(float* v) {
  const Lattice x = lattice(v[0]), y = lattice(v[1]), z = lattice(v[2]);
  const int i = p[x.b0], j = p[x.b1];
  const int b00 = p[i + y.b0], b10 = p[j + y.b0], b01 = p[i + y.b1], b11 = p[j + y.b1];
  const float sx = curve(x.r0), sy = curve(y.r0), sz = curve(z.r0);
  auto layer = [&](int bz, float rz) {
    const float a = lerp(sx, at(g3[b00 + bz], x.r0, y.r0, rz), at(g3[b10 + bz], x.r1, y.r0, rz));
    const float b = lerp(sx, at(g3[b01 + bz], x.r0, y.r1, rz), at(g3[b11 + bz], x.r1, y.r1, rz));
    return lerp(sy, a, b);
  };
  return lerp(sz, layer(z.b0, z.r0), layer(z.b1, z.r1));
}
