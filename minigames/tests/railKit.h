// Rails built in code for the rail tests: subsplines of straight stretches
// (handles a third of the way, so a spline's speed is even along each
// stretch) in one eBezierSplineNode, placed in a scene of their own.
//
//   railKit::Rails r;
//   r.add({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}});   // subspline 0
//   r.add({{1000, 0, 0}, {2000, 1000, 0}});           // a side track
//   eRailGraph g; g.begin("spline_wagonik");
#pragma once
#include <string>
#include <vector>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eScene.h"
#include "foundation/eRef.h"

namespace railKit {

inline eSpline3D* straightSpline(const std::vector<ePoint3>& pts, const std::vector<std::string>& names = {}) {
  auto* s = new eSpline3D;
  const int n = static_cast<int>(pts.size());
  float length = 0;
  for (int i = 0; i < n; ++i) {
    eSplineKnot k;
    k.pos = pts[size_t(i)];
    const ePoint3 next = i + 1 < n ? pts[size_t(i + 1)] : pts[size_t(i)] + (pts[size_t(i)] - pts[size_t(i > 0 ? i - 1 : 0)]);
    const ePoint3 prev = i > 0 ? pts[size_t(i - 1)] : pts[0] - (next - pts[0]);
    k.outHandle = k.pos + (next - k.pos) / 3.0f;
    k.inHandle = k.pos + (prev - k.pos) / 3.0f;
    if (size_t(i) < names.size()) k.name = names[size_t(i)].c_str();
    s->knots.add(k);
    if (i > 0) length += (pts[size_t(i)] - pts[size_t(i - 1)]).length();
  }
  s->length = length;
  return s;
}

// A closed ring of radius R around the origin, counter-clockwise from (R, 0, 0).
inline eSpline3D* ring(float R) {
  auto* s = new eSpline3D;
  const float k = 0.5523f * R;
  const ePoint3 at[] = {{R, 0, 0}, {0, R, 0}, {-R, 0, 0}, {0, -R, 0}, {R, 0, 0}};
  const ePoint3 dir[] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}};
  for (int i = 0; i < 5; ++i) {
    eSplineKnot kn;
    kn.pos = at[i];
    kn.inHandle = at[i] - dir[i] * k;
    kn.outHandle = at[i] + dir[i] * k;
    s->knots.add(kn);
  }
  s->length = 2 * 3.14159265f * R;
  return s;
}

// A scene, current while it lives, holding one spline node.
struct Rails {
  explicit Rails(const char* name = "spline_wagonik") {
    scene = new eScene;
    scene->setAsCurrent();
    node = new eBezierSplineNode;
    node->setName(name);
    scene->attachChild(node, -1);
  }
  eSpline3D* add(eSpline3D* s) {
    node->splines.add(s);
    return s;
  }
  eSpline3D* add(const std::vector<ePoint3>& pts, const std::vector<std::string>& names = {}) {
    return add(straightSpline(pts, names));
  }
  eRef<eScene> scene;
  eBezierSplineNode* node = nullptr;  // the scene's child
};

// How many times what occurs in text (overlapping).
inline int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace railKit
