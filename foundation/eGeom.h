// Geometric helpers: headings and pitches (Z up, forward along -Y), rotations,
// horizontal distances, nearest points, the line of two planes, easing curves.
// Angles are radians; a positive angle turns clockwise seen from the tip of its axis.
#pragma once
#include <cmath>
#include "foundation/angleUnits.h"
#include "foundation/eMatrix.h"
#include "foundation/ePlane.h"
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"

inline constexpr ePoint3 UP_VEC{0.0f, 0.0f, 1.0f};

// ---- Angles and headings ----

// The heading of a rotation: 0 for the identity, a for a turn by a about +Z.
inline float computeYaw(const eQuat& q) {
  ePoint3 v;
  q.xform(v, ePoint3(0.0f, -1.0f, 0.0f));
  return std::atan2(-v.x, -v.y);
}

inline float computePitch(const ePoint3& v) {
  return std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y));
}

// Angle of v's horizontal part from +X towards +Y.
inline float computeAngleX1Y0(const ePoint3& v) { return std::atan2(v.y, v.x); }

// Unsigned angle (0..pi) between the horizontal parts of a and b; 0 when either
// has (almost) none.
float computeAngle2D(const ePoint3& a, const ePoint3& b);

// Brings a into [-pi, pi) with one step of 2 pi at most.
inline float normalizeAngle(float a) {
  if (a < -ePI) return a + 2.0f * ePI;
  if (a >= ePI) return a - 2.0f * ePI;
  return a;
}

// Keeps v's heading and gives it the pitch: a unit vector when v has a horizontal part.
void setPitchToVec(ePoint3& v, float pitch);

// ---- Rotations and quaternions ----

// out may be v.
inline void rotateZ(ePoint3& out, const ePoint3& v, float a) {
  float c = std::cos(a), s = std::sin(a);
  out = ePoint3(v.x * c + v.y * s, v.y * c - v.x * s, v.z);
}

// m = the rotation about the unit axis u by the angle whose sine is s and cosine c.
void rotate(eMatrix4& m, const ePoint3& u, float s, float c);

// out = v turned about u (not normalised) by a. out may be v.
void rotateAxis(ePoint3& out, const ePoint3& v, const ePoint3& u, float a);

// The quaternion of the angle a about the axis (x, y, z), which is used as it is.
inline eQuat buildQuat(float x, float y, float z, float a) {
  float s = std::sin(a / 2.0f);
  return {x * s, y * s, z * s, std::cos(a / 2.0f)};
}
inline eQuat buildQuat(const ePoint3& u, float a) { return buildQuat(u.x, u.y, u.z, a); }

// The orientation whose local -Y points along h and whose local Z is as close to up
// as the heading allows. A vertical heading keeps local X on world X (the limit of
// tilting the default forward up or down); a zero heading gives the identity.
eQuat buildFullQuatFromHeadingVec3D(ePoint3 h);

// ---- Distances and nearest points ----

inline float length2D(const ePoint3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline float dist2D(const ePoint3& a, const ePoint3& b) { return length2D(a - b); }
inline float dist(const ePoint3& a, const ePoint3& b) { return (a - b).length(); }

// out = the point of the segment ab nearest to p (a when a = b).
void findNearestPointOnLineSegement(ePoint3& out, const ePoint3& a, const ePoint3& b,
                                    const ePoint3& p);

// out = the point of the line p1 p2 closest to the line q1 q2. False, with out
// untouched, for parallel or degenerate lines.
bool findClosestPointBetweenLinesOn1stLine(ePoint3& out, const ePoint3& p1, const ePoint3& p2,
                                           const ePoint3& q1, const ePoint3& q2);

// The line where two planes meet: dir = na x nb (always set, not normalised), point
// its point nearest the origin. False, with point untouched, for parallel planes.
bool plane_plane(ePoint3& point, ePoint3& dir, const ePlane& a, const ePlane& b);

// ---- Curves ----

// 0 at t = 0 to 1 at t = 1: accelerating over [0, in), constant speed, decelerating
// over (1 - out, 1].
float ease(float t, float in, float out);

// 0 inside the dead zone, then rising from 0 at its edge to +-1 at +-1.
inline float applyDeadZone(float v, float dz) {
  if (std::fabs(v) <= dz) return 0.0f;
  return (v > 0.0f ? v - dz : v + dz) / (1.0f - dz);
}
