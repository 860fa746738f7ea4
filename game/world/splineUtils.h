// Moving a spline parameter by a geometric condition instead of by steps:
// each function moves t forward or backward along spline `spline` of the
// node until a distance function of the spline point changes sign, then
// narrows the crossing down by bisection:
//
//   float t = 0.2f;
//   cyclicSplinePlaneIntegrate(t, node, X, 0.1f, true, 0);   // X's normal plane
//   cyclicSplineSphere3DIntegrate(t, node, X, 300, 0.1f, false, 0);  // 300 from X
//
// A function changes t only when it finds the point: the sign change must
// appear within 200 steps and the bisection must get the function below tol
// (or run out of resolution) within 51 rounds; otherwise t stays. A cyclic
// spline wraps its parameters into [0, 1) and a bracket may straddle the
// seam; an open one clamps them to [0, 1]. Steps scale with the length of the
// node's first spline (0.1 below a length of 100). Points and the spline are
// in the node's own space; the sign of the function at the start decides the
// direction (negative: backward). Nothing allocates.
#pragma once
#include "foundation/ePoint.h"

class eBezierSplineNode;
class eSpline3D;

// The signed value at t of one spline; data is the function's own.
using eSplineDistFn = float (*)(float t, void* data, eSpline3D* spline);

void cyclicSplinePlaneIntegrateGeneric(float& t, eBezierSplineNode* node, void* data, eSplineDistFn fn, float tol,
                                       bool cyclic, int spline);
// The parameter whose normal plane passes through X.
void cyclicSplinePlaneIntegrate(float& t, eBezierSplineNode* node, const ePoint3& X, float tol, bool cyclic,
                                int spline);
// The parameter whose point lies d ahead of the start point along its own
// tangent (d < 0: behind).
void cyclicSplinePlaneDistIntegrate(float& t, eBezierSplineNode* node, float d, float tol, bool cyclic, int spline);
// The parameter whose point lies r from X.
void cyclicSplineSphere3DIntegrate(float& t, eBezierSplineNode* node, const ePoint3& X, float r, float tol,
                                   bool cyclic, int spline);
// The parameter whose point lies r behind X; the 2D form measures
// horizontally.
void cyclicSplineSphere3DBackIntegrate(float& t, eBezierSplineNode* node, const ePoint3& X, float r, float tol,
                                       bool cyclic, int spline);
void cyclicSplineSphere2DBackIntegrate(float& t, eBezierSplineNode* node, const ePoint3& X, float r, float tol,
                                       bool cyclic, int spline);

// The distance functions (P the point, D the unit derivative at t).
struct eSplinePointData {
  ePoint3 X;
  float r;  // a radius, or the distance d
};
float planeDistFunc(float t, void* data, eSpline3D* spline);                        // D . (X - P)
float cyclicSplinePlaneDistIntegrateDistFn(float t, void* data, eSpline3D* spline);  // d + D . (X0 - P)
float sphere3DDistFn(float t, void* data, eSpline3D* spline);                       // |X - P| - r
float sphere3DBackDistFn(float t, void* data, eSpline3D* spline);  // +-|X - P| - r, + when X lies ahead
float sphere2DBackDistFn(float t, void* data, eSpline3D* spline);  // the same horizontally
