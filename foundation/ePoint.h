// Points and vectors of two, three and four floats.
// Plain values: the default constructor leaves the components undefined.
#pragma once
#include <cmath>
#include <iosfwd>

// Tag for the identity constructors of the transform types (eMatrix4, eSRP).
enum eCtorIdentity { eCtorIDENTITY };

struct ePoint2 {
  float x, y;

  ePoint2() = default;
  constexpr ePoint2(float x, float y) : x(x), y(y) {}
};

struct ePoint3 {
  float x, y, z;

  ePoint3() = default;
  constexpr ePoint3(float x, float y, float z) : x(x), y(y), z(z) {}

  ePoint3 operator+(const ePoint3& b) const { return {x + b.x, y + b.y, z + b.z}; }
  ePoint3 operator-(const ePoint3& b) const { return {x - b.x, y - b.y, z - b.z}; }
  ePoint3 operator-() const { return {-x, -y, -z}; }
  ePoint3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Division multiplies by the reciprocal, formed once.
  ePoint3 operator/(float s) const { return *this * (1.0f / s); }
  ePoint3& operator+=(const ePoint3& b) { return *this = *this + b; }
  ePoint3& operator-=(const ePoint3& b) { return *this = *this - b; }
  ePoint3& operator*=(float s) { return *this = *this * s; }

  // Dot product.
  float operator%(const ePoint3& b) const { return x * b.x + y * b.y + z * b.z; }
  // Cross product.
  ePoint3 operator^(const ePoint3& b) const {
    return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
  }
  void cross(const ePoint3& a, const ePoint3& b) { *this = a ^ b; }

  // Squared length.
  float norm() const { return x * x + y * y + z * z; }
  float length() const { return std::sqrt(norm()); }
  // Unit-length copy; a zero vector stays zero.
  ePoint3 normalize() const {
    float n = norm();
    return n == 0.0f ? *this : *this / std::sqrt(n);
  }
  void unify() { *this = normalize(); }

  // Exact comparison (without it the float* conversion would compare addresses).
  bool operator==(const ePoint3& b) const { return x == b.x && y == b.y && z == b.z; }
  bool operator!=(const ePoint3& b) const { return !(*this == b); }

  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }
  operator float*() { return &x; }
  operator const float*() const { return &x; }
};

struct ePoint4 {
  float x, y, z, w;

  ePoint4() = default;
  constexpr ePoint4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  float operator[](int i) const { return (&x)[i]; }
  // Scales to unit length; a zero vector stays zero.
  void unify() {
    float n = x * x + y * y + z * z + w * w;
    if (n == 0.0f) return;
    float r = 1.0f / std::sqrt(n);
    x *= r, y *= r, z *= r, w *= r;
  }
};

static_assert(sizeof(ePoint2) == 8 && sizeof(ePoint3) == 12 && sizeof(ePoint4) == 16);

std::ostream& operator<<(std::ostream& os, const ePoint2& p);
std::ostream& operator<<(std::ostream& os, const ePoint3& p);
