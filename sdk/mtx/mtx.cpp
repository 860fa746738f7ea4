#include "sdk/mtx/mtx.h"

#include <cmath>
#include <cstring>

namespace {

constexpr f32 kPi = 3.14159265358979323846f;

void set44(Mtx44 m, const f32 (&v)[16]) { std::memcpy(m, v, sizeof v); }
void set34(Mtx m, const f32 (&v)[12]) { std::memcpy(m, v, sizeof v); }

}  // namespace

void C_MTXPerspective(Mtx44 m, f32 fovY, f32 aspect, f32 n, f32 f) {
  const f32 cot = 1.0f / std::tan(fovY * 0.5f * (kPi / 180.0f));
  const f32 depth = 1.0f / (f - n);
  set44(m, {cot / aspect, 0, 0, 0,
            0, cot, 0, 0,
            0, 0, -n * depth, -(f * n) * depth,
            0, 0, -1, 0});
}

void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f) {
  const f32 w = 1.0f / (r - l);
  const f32 h = 1.0f / (t - b);
  const f32 d = 1.0f / (f - n);
  set44(m, {2 * w, 0, 0, -(r + l) * w,
            0, 2 * h, 0, -(t + b) * h,
            0, 0, -d, -f * d,
            0, 0, 0, 1});
}

void PSMTXIdentity(Mtx m) { PSMTXScale(m, 1, 1, 1); }

void PSMTXCopy(const Mtx src, Mtx dst) {
  if (src != dst) std::memmove(dst, src, sizeof(Mtx));
}

void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab) {
  Mtx r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + (j == 3 ? a[i][3] : 0.0f);
  PSMTXCopy(r, ab);
}

u32 PSMTXInverse(const Mtx src, Mtx inv) {
  // Cofactors of the 3×3 part, then the translation taken back through them.
  f32 c[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      c[j][i] = src[i1][j1] * src[i2][j2] - src[i1][j2] * src[i2][j1];  // transposed: the adjugate
    }
  const f32 det = src[0][0] * c[0][0] + src[0][1] * c[1][0] + src[0][2] * c[2][0];
  if (det == 0.0f) return 0;
  const f32 k = 1.0f / det;
  Mtx r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r[i][j] = c[i][j] * k;
    r[i][3] = -(r[i][0] * src[0][3] + r[i][1] * src[1][3] + r[i][2] * src[2][3]);
  }
  PSMTXCopy(r, inv);
  return 1;
}

void PSMTXTranspose(const Mtx src, Mtx xpose) {
  Mtx r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r[i][j] = src[j][i];
    r[i][3] = 0;
  }
  PSMTXCopy(r, xpose);
}

void PSMTXTrans(Mtx m, f32 x, f32 y, f32 z) {
  set34(m, {1, 0, 0, x,
            0, 1, 0, y,
            0, 0, 1, z});
}

void PSMTXScale(Mtx m, f32 x, f32 y, f32 z) {
  set34(m, {x, 0, 0, 0,
            0, y, 0, 0,
            0, 0, z, 0});
}

void PSMTXMultVec(const Mtx m, const Vec* src, Vec* dst) {
  const Vec s = *src;
  dst->x = m[0][0] * s.x + m[0][1] * s.y + m[0][2] * s.z + m[0][3];
  dst->y = m[1][0] * s.x + m[1][1] * s.y + m[1][2] * s.z + m[1][3];
  dst->z = m[2][0] * s.x + m[2][1] * s.y + m[2][2] * s.z + m[2][3];
}
