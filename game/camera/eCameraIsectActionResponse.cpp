// The response solvers of the camera collision query: the camera sphere
// swept against a clipped polygon, and the eye moved about the target (yaw,
// pitch, over the crest) or pulled in along the line of sight.
#include <cmath>
#include <iostream>

#include "engine/scene/collision/eIsectShapes.h"
#include "foundation/console.h"
#include "foundation/eGeom.h"
#include "game/camera/eCameraIsectAction.h"

namespace {

constexpr float kR = 29.0f;
constexpr float kR2 = kR * kR;
constexpr float kNone = eCameraIsectAction::kNoContact;

float heading(const ePoint3& v) { return std::atan2(v.x, v.y); }
float elevation(const ePoint3& v) { return computePitch(v); }

// A copy of the polygon clipped to the plane's non-negative side.
eCameraIsectAction::PolyInfo clipped(const eCameraIsectAction::PolyInfo& p, const ePlane& plane) {
  eCameraIsectAction::PolyInfo copy = p;
  eCameraIsectAction::clipPoly(copy, plane, 0);
  return copy;
}

}  // namespace

void eCameraIsectAction::responseSpherePoly(float& best, const ePoint3& O, const ePoint3& u, const PolyInfo& poly) {
  const int n = poly.count;
  if (n < 3 || u.norm() < 1e-12f || poly.plane.n.norm() < 0.5f) return;
  const ePoint3& nP = poly.plane.n;
  const float dP = poly.plane.d;
  const auto P = [&poly, n](int k) -> const ePoint3& { return poly.v((k + n) % n).p; };
  const bool flip = nP % O + dP < 0;

  float e[kSlots];
  for (int k = 0; k < n; ++k) {
    const ePoint3 &A = flip ? P(k) : P(k - 1), &B = flip ? P(k - 1) : P(k);
    ePoint3 m = (B - A) ^ u;
    if (!ePoint3_unify(m)) {
      if (!warned.degenerateEdge) std::cout << "WARNING: cameraCDR: degenerated edge in responseSpherePoly." << eendl;
      warned.degenerateEdge = true;
      e[k] = 0;
    } else {
      e[k] = m % (O - A);
    }
  }
  const auto outside = [&](int k, const ePoint3& H) {
    ePoint3 m = (P(k) - P(k - 1)) ^ nP;
    return ePoint3_unify(m) && m % (H - P(k - 1)) > 0;
  };

  for (int k = 0; k < n; ++k) {
    const float ep = e[(k + n - 1) % n];
    if (!(std::fabs(ep) < kR && std::fabs(e[k]) < kR)) continue;
    const ePoint3 d = P(k) - O;
    float t = kNone;
    if (d.norm() <= kR2) {
      t = 0;
    } else {
      const float p = u % d;
      const float q = (d - u * p).norm();
      if (q < kR2) t = p - std::sqrt(kR2 - q);
    }
    if (t == kNone) continue;
    best = std::fmin(best, t);
    if (ep < 0 && e[k] < 0) return;
  }

  for (int k = 0; k < n; ++k) {
    if (!(e[k] < kR)) continue;
    const float t = solveRDEdgeResponse(O, u, P(k - 1), P(k));
    if (t == kNone) continue;
    best = std::fmin(best, t);
    if (outside(k, O + u * t)) return;
  }

  float c = nP % u;
  if (std::fabs(c) < 1e-6f) return;
  float s = nP % O + dP;
  if (s < 0) s = -s, c = -c;
  const float t = (kR - s) / c;
  // A face the sphere moves away from, out of its reach, is never reached; a
  // start already within reach of the face it moves towards touches at t < 0.
  if (c > 0 && t < 0) return;
  const ePoint3 H = O + u * t;
  for (int k = 0; k < n; ++k)
    if (outside(k, H)) return;
  best = std::fmin(best, t);
}

float eCameraIsectAction::solveRDEdgeResponse(const ePoint3& O, const ePoint3& u, const ePoint3& a,
                                              const ePoint3& b) const {
  ePoint3 n = (b - a) ^ u;
  if (n.length() > 0) n = n.normalize();
  if (n.norm() < 0.5f) return kNone;
  const float d = n % (O - a);
  if (d >= kR || d < -kR) return kNone;
  const float h = std::sqrt(kR2 - d * d);
  const ePoint3 w = u ^ n;
  const float au = u % (a - O), aw = w % (a - O), bu = u % (b - O), bw = w % (b - O);
  float gx = aw - bw, gy = bu - au, c = 0;
  const float gl = std::sqrt(gx * gx + gy * gy);
  if (gl > 0.001f) {
    gx /= gl, gy /= gl;
    c = -(gx * au + gy * aw);
  } else {
    gx = gy = 0;
  }
  if (std::fabs(gx) < 1e-6f) return kNone;
  const float cAbs = std::fabs(c);
  const float gxs = c < 0 ? -gx : gx;
  const float t = (h - cAbs) / gxs;
  const auto tau = [gx, gy](float pu, float pw) { return gy * pu - gx * pw; };
  const float f0 = tau(au, aw) - gy * t, f2 = tau(au, aw) - tau(bu, bw);
  return std::fabs(f0) <= std::fabs(f2) && f0 * f2 >= 0 ? t : kNone;
}

bool eCameraIsectAction::radiusDecreasing(ePoint3& outEye, const ePoint3& E, const ePoint3& T, PolyInfo** list,
                                          int n, bool allowClose, float tuningDist, bool) {
  viewVec = T - E;
  const ePoint3 r = E - T;
  const float L = r.length();
  const ePoint3 u = L > 0 ? r / L : ePoint3(0, 0, 0);
  list = listOrAll(list, n);
  float best = kNone;
  for (int i = 0; i < n; ++i) responseSpherePoly(best, T, u, *list[i]);
  const float grow = std::fmin(4.0f * timeStep, 6.0f);
  if (best == kNone) {
    outEye = tuningDist > 0 && L < tuningDist ? T + u * std::fmin(L + grow, tuningDist) : E;
    return true;
  }
  if (!inSubjectiveView && !allowClose && best <= 60) return false;
  if (tuningDist == 0 && best >= L) {
    outEye = E;
    return true;
  }
  if (tuningDist > 0) {
    if (timeStep > 0 && best < L - 30.0f * timeStep) return false;
    best = std::fmin(std::fmin(best, L + grow), tuningDist);
  } else {
    best = std::fmin(best, L);
  }
  outEye = T + u * best;
  return true;
}

void eCameraIsectAction::yawRotate(ePoint3& outEye, const ePoint3& E, const ePoint3& T, int plane, PolyInfo** list,
                                   int n, bool sweepBehind) {
  const ePoint3 r = E - T, d = T - E;
  const float Lh = length2D(d);
  const float half = std::atan2(kR, Lh);
  const float yaw0 = heading(r);
  const ePoint3 hd = ePoint3(d.x, d.y, 0).normalize();
  const ePlane front(hd, -(hd % E)), back(-hd, hd % E);
  const bool right = plane == CP_R;
  float rot = 0;
  yawSide = 0;
  list = listOrAll(list, n);
  for (int i = 0; i < n; ++i) {
    if (list[i]->count < 3) continue;
    const PolyInfo f = clipped(*list[i], front);
    for (int k = 0; k < f.count; ++k) {
      const float a = normalizeAngle(heading(f.v(k).p - T) - yaw0);
      if (right) {
        rot = std::fmin(rot, a - half);
        yawSide = CP_R;
      } else {
        rot = std::fmax(rot, a + half);
        yawSide = CP_L;
      }
    }
    if (!sweepBehind) continue;
    const PolyInfo b = clipped(*list[i], back);
    if (b.count < 3) continue;
    const ePoint3 s = right ? side : -side;
    float t0 = kNone;
    responseSpherePoly(t0, E - s * 100.0f, s, b);
    if (t0 == kNone) continue;
    if (right) rot = std::fmin(rot, -std::atan2(100.0f - t0, Lh));
    else rot = std::fmax(rot, -std::atan2(100.0f + t0, Lh));
  }
  rot = std::fmax(-2 * half, std::fmin(rot, 2 * half));
  ePoint3 out;
  rotateZ(out, r, rot);
  outEye = T + out;
}

void eCameraIsectAction::pitchRotateDown(ePoint3& outEye, const ePoint3& E, const ePoint3& T, PolyInfo** list,
                                         int n) {
  const ePoint3 r = E - T;
  const float Lh = length2D(r);
  const float topElev = elevation(r + camUp * kR);
  const ePoint3 D = viewVec.normalize();
  const ePlane front(D, -(D % E)), back(-D, D % E);
  float rot = 0;
  list = listOrAll(list, n);
  for (int i = 0; i < n; ++i) {
    if (list[i]->count < 3) continue;
    const PolyInfo f = clipped(*list[i], front);
    for (int k = 0; k < f.count; ++k) rot = std::fmax(rot, topElev - elevation(f.v(k).p - T));
    const PolyInfo b = clipped(*list[i], back);
    if (b.count < 3) continue;
    float t0 = kNone;
    responseSpherePoly(t0, E - camUp * 100.0f, camUp, b);
    if (t0 != kNone) rot = std::fmax(rot, -std::atan2(100.0f + t0, Lh));
  }
  ePoint3 out;
  rotateAxis(out, r, side, rot);
  outEye = T + out;
}

void eCameraIsectAction::pitchRotateUp(ePoint3& outEye, const ePoint3& E, const ePoint3& T, PolyInfo** list, int n) {
  const ePoint3 r = E - T;
  const float bottomElev = elevation(r - camUp * kR);
  const ePoint3 D = viewVec.normalize();
  const ePlane front(D, -(D % E));
  float rot = 0;
  list = listOrAll(list, n);
  for (int i = 0; i < n; ++i) {
    if (list[i]->count < 3) continue;
    const PolyInfo f = clipped(*list[i], front);
    for (int k = 0; k < f.count; ++k) rot = std::fmin(rot, bottomElev - elevation(f.v(k).p - T));
  }
  ePoint3 out;
  rotateAxis(out, r, side, rot);
  outEye = T + out;
}

bool eCameraIsectAction::floorDown(ePoint3& outEye, const ePoint3& E, const ePoint3& T) {
  const ePoint3 hd = ePoint3(viewVec.x, viewVec.y, 0).normalize();
  float maxZ = -kNone, maxH = -kNone;
  for (int i = 0; i < polyCount; ++i) {
    const PolyInfo& p = polys[i];
    for (int k = 0; k < p.count; ++k) {
      const ePoint3 &A = p.v(k).p, &B = p.v((k + 1) % p.count).p;
      const float a = splitPlane.n % A + splitPlane.d, b = splitPlane.n % B + splitPlane.d;
      if (!(a * b <= 0 && std::fabs(a - b) > 1e-6f)) continue;
      const ePoint3 q = A + (B - A) * (a / (a - b)) - T;
      maxZ = std::fmax(maxZ, q.z);
      maxH = std::fmax(maxH, hd % q);
    }
  }
  outEye = E;
  if (maxZ == -kNone || maxH == -kNone) return false;
  const ePoint3 r = E - T;
  const ePoint3 C = hd * maxH + ePoint3(0, 0, maxZ);
  const float diff = elevation(r - camUp * kR) - elevation(C);
  if (diff < 0) {
    ePoint3 out;
    rotateAxis(out, r, side, diff);
    outEye = T + out;
  }
  return true;
}
