#include "foundation/eGeom.h"

float computeAngle2D(const ePoint3& a, const ePoint3& b) {
  float product = length2D(a) * length2D(b);
  if (product < 0.000001f) return 0.0f;
  float c = (a.x * b.x + a.y * b.y) / product;
  if (c <= -1.0f) return ePI;
  if (c >= 1.0f) return 0.0f;
  return std::acos(c);
}

void setPitchToVec(ePoint3& v, float pitch) {
  v.z = 0.0f;
  v.unify();
  float c = std::cos(pitch);
  v = ePoint3(v.x * c, v.y * c, std::sin(pitch));
}

void rotate(eMatrix4& m, const ePoint3& u, float s, float c) {
  float t = 1.0f - c;
  float xx = u.x * u.x, yy = u.y * u.y, zz = u.z * u.z;
  m.set(xx + c * (1.0f - xx), t * u.x * u.y - u.z * s, t * u.x * u.z + u.y * s, 0.0f,
        t * u.x * u.y + u.z * s, yy + c * (1.0f - yy), t * u.y * u.z - u.x * s, 0.0f,
        t * u.x * u.z - u.y * s, t * u.y * u.z + u.x * s, zz + c * (1.0f - zz), 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f);
}

void rotateAxis(ePoint3& out, const ePoint3& v, const ePoint3& u, float a) {
  eMatrix4 m;
  rotate(m, u, std::sin(a), std::cos(a));
  out = m.xform33(v);
}

eQuat buildFullQuatFromHeadingVec3D(ePoint3 h) {
  h.unify();
  ePoint3 axes[3];
  axes[1] = -h;
  axes[2] = (h ^ (UP_VEC ^ h)).normalize();
  if (axes[2].norm() == 0.0f) {
    if (h.norm() == 0.0f) return eQuat::identityQuat;
    axes[0] = ePoint3(1.0f, 0.0f, 0.0f);
    axes[2] = axes[0] ^ axes[1];
  } else {
    axes[0] = axes[1] ^ axes[2];
  }
  eQuat q;
  eQuat_eCoords(q, axes);
  return q;
}

void findNearestPointOnLineSegement(ePoint3& out, const ePoint3& a, const ePoint3& b,
                                    const ePoint3& p) {
  ePoint3 ab = b - a;
  float len = ab.length();
  ePoint3 d = len == 0.0f ? ePoint3(0.0f, 0.0f, 0.0f) : ab / len;
  float t = d % (p - a);
  if (t < 0.0f) t = 0.0f;
  if (t > len) t = len;
  out = a + d * t;
}

namespace {

// The implicit form a x + b y + k = 0 of the 2D line through p and p + d, with (a, b) a
// unit normal; all zero when d is too short to give a direction.
struct Line2 {
  float a, b, k;
  Line2(float px, float py, float dx, float dy) {
    float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0.001f) {
      a = b = k = 0.0f;
      return;
    }
    a = -dy / len;
    b = dx / len;
    k = -(a * px + b * py);
  }
};

}  // namespace

bool findClosestPointBetweenLinesOn1stLine(ePoint3& out, const ePoint3& p1, const ePoint3& p2,
                                           const ePoint3& q1, const ePoint3& q2) {
  ePoint3 d1 = p2 - p1, d2 = q2 - q1, c = d1 ^ d2;
  const float eps = 0.000001f;
  if (std::fabs(c.x) <= eps && std::fabs(c.y) <= eps && std::fabs(c.z) <= eps) return false;

  // A frame in the plane through p1 that holds both directions: e along line 1, f
  // across it.
  ePoint3 e = d1.normalize(), f = (d1 ^ c).normalize(), q = q1 - p1;
  Line2 l1(0.0f, 0.0f, e % e, f % e);
  Line2 l2(e % q, f % q, e % d2, f % d2);
  float det = l1.a * l2.b - l1.b * l2.a;
  if (det == 0.0f) return false;
  float s = (l1.b * l2.k - l2.b * l1.k) / det;
  float r = (l2.a * l1.k - l1.a * l2.k) / det;
  out = p1 + e * s + f * r;
  return true;
}

bool plane_plane(ePoint3& point, ePoint3& dir, const ePlane& a, const ePlane& b) {
  dir = a.n ^ b.n;
  if (dir.norm() < 0.01f) return false;
  float u = a.n % a.n, v = b.n % b.n, g = a.n % b.n;
  float det = u * v - g * g;
  if (std::fabs(det) < 0.000000001f) return false;
  float c1 = (g * b.d - v * a.d) / det;
  float c2 = (g * a.d - u * b.d) / det;
  point = a.n * c1 + b.n * c2;
  return true;
}

float ease(float t, float in, float out) {
  float sum = in + out;
  if (sum == 0.0f) return t;
  if (sum > 1.0f) in /= sum, out /= sum;
  float h = 1.0f / (2.0f - in - out);
  // A ramp of zero length is skipped, so that t outside 0..1 stays on the linear
  // part instead of dividing by zero.
  if (t < in && in > 0.0f) return h * (t * t) / in;
  if (t <= 1.0f - out || out == 0.0f) return h * (2.0f * t - in);
  return 1.0f - h * ((1.0f - t) * (1.0f - t)) / out;
}
