// Tolerant comparisons of the maths value types for the tests.
#pragma once
#include <gtest/gtest.h>
#include "foundation/eMatrix.h"
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"

inline ::testing::AssertionResult pointNear(const ePoint3& a, const ePoint3& b,
                                            float tol = 1e-5f) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not near " << b;
}

inline ::testing::AssertionResult quatNear(const eQuat& a, const eQuat& b, float tol = 1e-5f) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol &&
      std::fabs(a.z - b.z) <= tol && std::fabs(a.w - b.w) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not near " << b;
}

// The same rotation: q or -q.
inline ::testing::AssertionResult sameRotation(const eQuat& a, const eQuat& b,
                                               float tol = 1e-5f) {
  if (quatNear(a, b, tol) || quatNear(a, b * -1.0f, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " is not the rotation " << b;
}

inline ::testing::AssertionResult matrixNear(const eMatrix4& a, const eMatrix4& b,
                                             float tol = 1e-5f) {
  for (int i = 0; i < 16; ++i)
    if (!(std::fabs(a[i] - b[i]) <= tol))
      return ::testing::AssertionFailure()
             << "element " << i << ": " << a[i] << " is not near " << b[i];
  return ::testing::AssertionSuccess();
}
