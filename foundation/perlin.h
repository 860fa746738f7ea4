// Gradient noise in one and three dimensions over tiny tables: four lattice
// entries, so the noise repeats every 4 units along each axis. The tables come
// from a fixed-seed generator and are the same on every run. Call initNoise
// before using the noise.
#pragma once

struct perlin {
  static constexpr int B = 4;  // lattice entries
  static constexpr int BM = 3;
  static constexpr int N = 4096;

  static void initNoise();  // builds the tables on its first call
  static float noise1(float x);
  static float noise3(float* v);  // at (v[0], v[1], v[2])

  static int p[B + B + 2];
  static float g1[B + B + 2];
  static float g3[B + B + 2][3];
  static unsigned char start;
  static unsigned int holdrand;
  static int intT;
  static float fltT;
};
