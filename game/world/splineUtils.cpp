#include "game/world/splineUtils.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/eBezierSplineNode.h"

namespace {

constexpr int kBracketSteps = 200;
constexpr int kBisections = 51;

float place(float t, bool cyclic) {
  if (!cyclic) return std::clamp(t, 0.0f, 1.0f);
  if (t < 0.0f) return t + 1.0f;
  if (t >= 1.0f) return t - 1.0f;
  return t;
}

eSplinePointData& dataOf(void* data) { return *static_cast<eSplinePointData*>(data); }

float backDist(float t, void* data, eSpline3D* s, bool planar) {
  const eSplinePointData& d = dataOf(data);
  const ePoint3 P = s->getValue(t), D = s->derivative(t).normalize();
  ePoint3 v = d.X - P;
  const float sign = D % v > 0.0f ? 1.0f : -1.0f;
  if (planar) v.z = 0.0f;
  return sign * v.length() - d.r;
}

}  // namespace

float planeDistFunc(float t, void* data, eSpline3D* s) {
  return s->derivative(t).normalize() % (dataOf(data).X - s->getValue(t));
}

float cyclicSplinePlaneDistIntegrateDistFn(float t, void* data, eSpline3D* s) {
  const eSplinePointData& d = dataOf(data);
  return d.r + s->derivative(t).normalize() % (d.X - s->getValue(t));
}

float sphere3DDistFn(float t, void* data, eSpline3D* s) {
  const eSplinePointData& d = dataOf(data);
  return (d.X - s->getValue(t)).length() - d.r;
}

float sphere3DBackDistFn(float t, void* data, eSpline3D* s) { return backDist(t, data, s, false); }
float sphere2DBackDistFn(float t, void* data, eSpline3D* s) { return backDist(t, data, s, true); }

void cyclicSplinePlaneIntegrateGeneric(float& t, eBezierSplineNode* node, void* data, eSplineDistFn fn, float tol,
                                       bool cyclic, int spline) {
  if (!node || spline < 0 || spline >= node->splines.length()) return;
  eSpline3D* S = node->splines[spline];
  const float f0 = fn(t, data, S);
  // Already on the crossing: a bracket starting at a zero would walk the
  // bisection to its far end.
  if (f0 == 0.0f) return;
  const float length = node->getSpline()->length;
  float h = length < 100.0f ? 0.1f : std::fmin(std::fabs(f0) < 1.0f ? 1.0f / length : std::fabs(f0) / length, 0.2f);
  if (f0 < 0.0f) h = -h;

  float a = t, fa = f0, b = a;
  bool bracketed = false;
  for (int i = 0; i < kBracketSteps && !bracketed; ++i) {
    b = place(a + h, cyclic);
    const float fb = fn(b, data, S);
    if (fa * fb <= 0.0f)
      bracketed = true;
    else
      a = b, fa = fb;
  }
  if (!bracketed) return;

  for (int i = 0; i < kBisections; ++i) {
    const float m = place(std::fabs(b - a) < 0.5f ? (a + b) / 2.0f : (a + b - 1.0f) / 2.0f, cyclic);
    if (m == a || m == b) {
      t = m;
      return;
    }
    const float fm = fn(m, data, S);
    if (std::fabs(fm) < tol) {
      t = m;
      return;
    }
    if (fm * fa < 0.0f)
      b = m;
    else
      a = m, fa = fm;
  }
}

void cyclicSplinePlaneIntegrate(float& t, eBezierSplineNode* node, const ePoint3& X, float tol, bool cyclic,
                                int spline) {
  eSplinePointData d{X, 0.0f};
  cyclicSplinePlaneIntegrateGeneric(t, node, &d, planeDistFunc, tol, cyclic, spline);
}

void cyclicSplinePlaneDistIntegrate(float& t, eBezierSplineNode* node, float dist, float tol, bool cyclic,
                                    int spline) {
  if (!node || spline < 0 || spline >= node->splines.length()) return;
  eSplinePointData d{node->splines[spline]->getValue(t), dist};
  cyclicSplinePlaneIntegrateGeneric(t, node, &d, cyclicSplinePlaneDistIntegrateDistFn, tol, cyclic, spline);
}

void cyclicSplineSphere3DIntegrate(float& t, eBezierSplineNode* node, const ePoint3& X, float r, float tol,
                                   bool cyclic, int spline) {
  eSplinePointData d{X, r};
  cyclicSplinePlaneIntegrateGeneric(t, node, &d, sphere3DDistFn, tol, cyclic, spline);
}

void cyclicSplineSphere3DBackIntegrate(float& t, eBezierSplineNode* node, const ePoint3& X, float r, float tol,
                                       bool cyclic, int spline) {
  eSplinePointData d{X, r};
  cyclicSplinePlaneIntegrateGeneric(t, node, &d, sphere3DBackDistFn, tol, cyclic, spline);
}

void cyclicSplineSphere2DBackIntegrate(float& t, eBezierSplineNode* node, const ePoint3& X, float r, float tol,
                                       bool cyclic, int spline) {
  eSplinePointData d{X, r};
  cyclicSplinePlaneIntegrateGeneric(t, node, &d, sphere2DBackDistFn, tol, cyclic, spline);
}
