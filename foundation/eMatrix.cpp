#include "foundation/eMatrix.h"

eMatrix4 eMatrix4::getInverse() const {
  const float* m = e;
  eMatrix4 r;
  float* c = r.e;
  // Cofactors, transposed (the adjugate).
  c[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
         m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  c[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
         m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  c[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
         m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  c[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
          m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  c[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
         m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  c[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
         m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  c[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
         m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  c[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
          m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  c[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
         m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  c[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
         m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  c[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
          m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  c[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
          m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  c[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
         m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  c[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
         m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  c[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
          m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  c[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
          m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

  float inv = 1.0f / (m[0] * c[0] + m[1] * c[4] + m[2] * c[8] + m[3] * c[12]);
  for (float& v : r.e) v *= inv;
  return r;
}

float invertMatrix6(eMatrix6& out, eMatrix6 a) {
  constexpr int N = 6;
  float b[N][N] = {};  // right-hand sides, starting as the identity
  float scale[N];
  int row[N];  // row[p]: the row standing at position p
  float sign = 1.0f;
  for (int r = 0; r < N; ++r) {
    b[r][r] = 1.0f;
    row[r] = r;
    scale[r] = 0.0f;
    for (int c = 0; c < N; ++c) scale[r] = std::fmax(scale[r], std::fabs(a(r, c)));
  }

  for (int i = 0; i < N - 1; ++i) {
    int best = i;
    float bestRatio = 0.0f;
    for (int p = i; p < N; ++p) {
      float ratio = std::fabs(a(row[p], i)) / scale[row[p]];
      if (ratio > bestRatio) bestRatio = ratio, best = p;
    }
    if (best != i) {
      int t = row[i];
      row[i] = row[best], row[best] = t;
      sign = -sign;
    }
    int pr = row[i];
    for (int p = i + 1; p < N; ++p) {
      int r = row[p];
      float g = a(r, i) / a(pr, i);
      for (int c = i + 1; c < N; ++c) a(r, c) -= g * a(pr, c);
      for (int c = 0; c < N; ++c) b[r][c] -= g * b[pr][c];
      a(r, i) = g;
    }
  }

  for (int c = 0; c < N; ++c) {
    float x[N];
    for (int p = N - 1; p >= 0; --p) {
      int r = row[p];
      float sum = 0.0f;
      for (int k = p + 1; k < N; ++k) sum += a(r, k) * x[k];
      x[p] = (b[r][c] - sum) / a(r, p);
    }
    for (int k = 0; k < N; ++k) out(k, c) = x[k];
  }

  float det = sign;
  for (int p = 0; p < N; ++p) det *= a(row[p], p);
  return det;
}
