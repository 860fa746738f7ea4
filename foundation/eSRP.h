// Scale-rotation-position transform: rigid motion plus uniform scale. A point p maps
// to rotation * p * scale + position.
#pragma once
#include <cmath>
#include <iosfwd>
#include "foundation/eMatrix.h"
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "foundation/eSphere.h"

struct eSRP {
  eQuat rotation;
  ePoint3 position;
  float scale;

  eSRP() = default;
  explicit constexpr eSRP(eCtorIdentity)
      : rotation(0.0f, 0.0f, 0.0f, 1.0f), position(0.0f, 0.0f, 0.0f), scale(1.0f) {}
  constexpr eSRP(const eQuat& rotation, const ePoint3& position, float scale)
      : rotation(rotation), position(position), scale(scale) {}

  ePoint3 operator*(const ePoint3& p) const { return rotation * p * scale + position; }

  // This transform followed by b: maps p to b * (this * p). Not renormalised.
  eSRP operator+(const eSRP& b) const {
    return {rotation * b.rotation, b * position, scale * b.scale};
  }
  // The world transform of a child with the local transform child under a parent
  // whose world transform is parent.
  static void concat(eSRP& out, const eSRP& parent, const eSRP& child) { out = child + parent; }

  // No test for a zero scale or a zero quaternion.
  eSRP inverse() const {
    eQuat r = rotation.inverse();
    return {r, -(r * position) / scale, 1.0f / scale};
  }
  // This transform expressed relative to b.
  eSRP operator-(const eSRP& b) const { return *this + b.inverse(); }

  bool operator==(const eSRP& b) const {
    return rotation.x == b.rotation.x && rotation.y == b.rotation.y &&
           rotation.z == b.rotation.z && rotation.w == b.rotation.w &&
           position.x == b.position.x && position.y == b.position.y &&
           position.z == b.position.z && scale == b.scale;
  }
  bool operator!=(const eSRP& b) const { return !(*this == b); }

  // The matrix that maps points as operator* does.
  void toMatrix4(eMatrix4& m) const { fill(m, rotation, position, scale, false); }
  eMatrix4 toMatrix4() const {
    eMatrix4 m;
    toMatrix4(m);
    return m;
  }
  // The same formulas from the conjugate rotation and the scale 1 / scale; for a unit
  // quaternion this is toMatrix4 of inverse().
  void toInverseMatrix4(eMatrix4& m) const {
    eQuat c(-rotation.x, -rotation.y, -rotation.z, rotation.w);
    fill(m, c, position, 1.0f / scale, true);
  }
  eMatrix4 toInverseMatrix4() const {
    eMatrix4 m;
    toInverseMatrix4(m);
    return m;
  }

 private:
  // Rotation times s, then the translation: p itself, or with inverse set the
  // negated image of p under the rotation part.
  static void fill(eMatrix4& m, const eQuat& q, const ePoint3& p, float s, bool inverse) {
    q.matrixElements(m.e, s);
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
    ePoint3 t = inverse ? -m.xform33(p) : p;
    m[12] = t.x, m[13] = t.y, m[14] = t.z;
  }
};

static_assert(sizeof(eSRP) == 32);

// out centre = t applied to the in centre, out radius = |scale x in radius|. An empty
// sphere does not stay empty: callers test first. out may be in.
inline void eSRP_xform(const eSRP& t, eSphere& out, const eSphere& in) {
  float r = std::fabs(t.scale * in.radius);
  out.centre = t.toMatrix4().xform43(in.centre);
  out.radius = r;
}

// Scale exactly 1, position and rotation within 0.000001 of the identity.
inline bool eSRP_isIdentity(const eSRP& t) {
  const float eps = 0.000001f;
  return t.scale == 1.0f && std::fabs(t.position.x) <= eps && std::fabs(t.position.y) <= eps &&
         std::fabs(t.position.z) <= eps && std::fabs(t.rotation.x) <= eps &&
         std::fabs(t.rotation.y) <= eps && std::fabs(t.rotation.z) <= eps &&
         std::fabs(t.rotation.w - 1.0f) <= eps;
}

// Writes the fixed text "xx".
std::ostream& operator<<(std::ostream& os, const eSRP& t);
