// 3x3, 4x4 and 6x6 float matrices.
//
// eMatrix4 keeps sixteen elements e0..e15 in groups of four: e0..e2 is the image of
// the X axis, e4..e6 of Y, e8..e10 of Z and e12..e14 the translation, so a point maps
// to x' = e0 x + e4 y + e8 z + e12 (and likewise for y', z'). The product a * b maps a
// point by b first, then by a.
#pragma once
#include <cmath>
#include "foundation/eBox.h"
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"

// Elements row by row: element (row, column) is e[3 row + column].
struct eMatrix3 {
  float e[9];

  eMatrix3() = default;
  eMatrix3(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7,
           float e8) {
    set(e0, e1, e2, e3, e4, e5, e6, e7, e8);
  }
  void set(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7,
           float e8) {
    e[0] = e0, e[1] = e1, e[2] = e2, e[3] = e3, e[4] = e4, e[5] = e5, e[6] = e6, e[7] = e7,
    e[8] = e8;
  }
  float operator()(int row, int column) const { return e[3 * row + column]; }
  eMatrix3 operator*(float s) const {
    eMatrix3 m;
    for (int i = 0; i < 9; ++i) m.e[i] = e[i] * s;
    return m;
  }
  float det() const {
    return e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) +
           e[2] * (e[3] * e[7] - e[4] * e[6]);
  }
};

struct eMatrix4 {
  float e[16];

  eMatrix4() = default;
  explicit eMatrix4(eCtorIdentity) {
    set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  }
  // The rotation matrix of a quaternion.
  explicit eMatrix4(const eQuat& q) {
    q.matrixElements(e);
    e[3] = e[7] = e[11] = e[12] = e[13] = e[14] = 0.0f;
    e[15] = 1.0f;
  }

  void set(float e0, float e1, float e2, float e3, float e4, float e5, float e6, float e7,
           float e8, float e9, float e10, float e11, float e12, float e13, float e14,
           float e15) {
    e[0] = e0, e[1] = e1, e[2] = e2, e[3] = e3, e[4] = e4, e[5] = e5, e[6] = e6, e[7] = e7;
    e[8] = e8, e[9] = e9, e[10] = e10, e[11] = e11, e[12] = e12, e[13] = e13, e[14] = e14;
    e[15] = e15;
  }
  float& operator[](int i) { return e[i]; }
  float operator[](int i) const { return e[i]; }

  // this = a * b; either operand may be this matrix.
  void multiply(const eMatrix4& a, const eMatrix4& b) {
    float r[16];
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        r[4 * j + i] = a.e[i] * b.e[4 * j] + a.e[4 + i] * b.e[4 * j + 1] +
                       a.e[8 + i] * b.e[4 * j + 2] + a.e[12 + i] * b.e[4 * j + 3];
    for (int i = 0; i < 16; ++i) e[i] = r[i];
  }
  eMatrix4 operator*(const eMatrix4& m) const {
    eMatrix4 r;
    r.multiply(*this, m);
    return r;
  }

  // Maps a point, translation included (e3, e7, e11, e15 ignored). out may be p.
  void xform43(ePoint3& out, const ePoint3& p) const {
    out = ePoint3(e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12],
                  e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13],
                  e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14]);
  }
  ePoint3 xform43(const ePoint3& p) const {
    ePoint3 out;
    xform43(out, p);
    return out;
  }
  // Maps a direction: the upper 3x3 part only, no translation.
  ePoint3 xform33(const ePoint3& p) const {
    return {e[0] * p.x + e[4] * p.y + e[8] * p.z, e[1] * p.x + e[5] * p.y + e[9] * p.z,
            e[2] * p.x + e[6] * p.y + e[10] * p.z};
  }
  // The axis-aligned box around b after mapping. out may be b.
  void xform43(eBox3& out, const eBox3& b) const {
    ePoint3 c = xform43((b.min + b.max) * 0.5f);
    ePoint3 h = (b.max - b.min) * 0.5f;
    ePoint3 r(std::fabs(e[0] * h.x) + std::fabs(e[4] * h.y) + std::fabs(e[8] * h.z),
              std::fabs(e[1] * h.x) + std::fabs(e[5] * h.y) + std::fabs(e[9] * h.z),
              std::fabs(e[2] * h.x) + std::fabs(e[6] * h.y) + std::fabs(e[10] * h.z));
    out = eBox3(c - r, c + r);
  }

  // Inverse of a general 4x4 matrix (adjugate over the determinant). A singular
  // matrix is not detected: its inverse holds non-finite values.
  eMatrix4 getInverse() const;
  eMatrix4 getTranspose() const {
    eMatrix4 t;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) t.e[4 * i + j] = e[4 * j + i];
    return t;
  }
};

// Elements row by row; used only by invertMatrix6.
struct eMatrix6 {
  float e[36];
  float& operator()(int row, int column) { return e[6 * row + column]; }
  float operator()(int row, int column) const { return e[6 * row + column]; }
};

// Writes the inverse of m into out and returns m's determinant (Gaussian elimination
// with scaled partial pivoting). A singular m yields non-finite values.
float invertMatrix6(eMatrix6& out, eMatrix6 m);
