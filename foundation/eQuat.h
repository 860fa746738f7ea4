// Rotation quaternions (x, y, z, w), scalar part last.
//
// Rotation sense: the quaternion (u sin(a/2), cos(a/2)) turns points about u by a
// clockwise as seen from the tip of u, so +90 degrees about Z maps +X to -Y. A point p
// is mapped to conj(q) p q, hence a * b rotates by a first, then by b.
#pragma once
#include <cmath>
#include <iosfwd>
#include "foundation/eAxisAngle.h"
#include "foundation/ePoint.h"

struct eQuat {
  float x, y, z, w;

  static const eQuat identityQuat;

  eQuat() = default;
  constexpr eQuat(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
  // Only the angle modulo 65536 counts and its lowest bit is dropped; the axis is
  // used as it is.
  explicit eQuat(const eAxisAngle& aa) {
    float half = float((aa.angle >> 1) & 0x7FFF) * (6.2831853f / 65536.0f);
    float s = std::sin(half);
    x = aa.axis.x * s, y = aa.axis.y * s, z = aa.axis.z * s, w = std::cos(half);
  }

  // Hamilton product: rotates by this first, then by b.
  eQuat operator*(const eQuat& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  // This times the conjugate of b (b is not divided by its squared norm).
  eQuat operator/(const eQuat& b) const { return *this * eQuat(-b.x, -b.y, -b.z, b.w); }
  // The conjugate divided by the squared norm (no test for a zero quaternion).
  eQuat inverse() const {
    float n = dot(*this);
    return {-x / n, -y / n, -z / n, w / n};
  }
  eQuat operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  eQuat operator+(const eQuat& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
  float dot(const eQuat& b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }
  // Scales to unit length; a zero quaternion stays zero.
  void unify() {
    float n = dot(*this);
    if (n != 0.0f) *this = *this * (1.0f / std::sqrt(n));
  }

  // Upper 3x3 of the quaternion's matrix times s, in eMatrix4 element order:
  // m[0..2] is the image of X, m[4..6] of Y, m[8..10] of Z (m[3], m[7] untouched).
  void matrixElements(float* m, float s = 1.0f) const {
    float s2 = 2.0f * s;
    m[0] = s * (1.0f - 2.0f * (y * y + z * z));
    m[1] = s2 * (x * y - z * w);
    m[2] = s2 * (x * z + y * w);
    m[4] = s2 * (x * y + z * w);
    m[5] = s * (1.0f - 2.0f * (x * x + z * z));
    m[6] = s2 * (y * z - x * w);
    m[8] = s2 * (x * z - y * w);
    m[9] = s2 * (y * z + x * w);
    m[10] = s * (1.0f - 2.0f * (x * x + y * y));
  }

  // out = p turned by the quaternion's matrix (not normalised first). out may be p.
  void xform(ePoint3& out, const ePoint3& p) const {
    float m[11];
    matrixElements(m);
    out = ePoint3(m[0] * p.x + m[4] * p.y + m[8] * p.z, m[1] * p.x + m[5] * p.y + m[9] * p.z,
                  m[2] * p.x + m[6] * p.y + m[10] * p.z);
  }
  ePoint3 operator*(const ePoint3& p) const {
    ePoint3 out;
    xform(out, p);
    return out;
  }

  // Spherical interpolation from a (t = 0) to b (t = 1) along the shorter arc.
  void slerp(const eQuat& a, const eQuat& b, float t) {
    float c = a.dot(b);
    bool flip = c < 0.0f;
    if (flip) c = -c;
    float wa, wb;
    if (1.0f - c > 0.00001f) {
      float theta = std::acos(c), st = std::sin(theta);
      wa = std::sin((1.0f - t) * theta) / st;
      wb = std::sin(t * theta) / st;
    } else {
      wa = 1.0f - t;
      wb = t;
    }
    if (flip) wb = -wb;
    *this = a * wa + b * wb;
    unify();
  }
};

inline constexpr eQuat eQuat::identityQuat{0.0f, 0.0f, 0.0f, 1.0f};

static_assert(sizeof(eQuat) == 16);

// q = the rotation whose matrix maps X, Y, Z onto axes[0], axes[1], axes[2]
// (three orthonormal vectors).
void eQuat_eCoords(eQuat& q, const ePoint3* axes);

std::ostream& operator<<(std::ostream& os, const eQuat& q);
