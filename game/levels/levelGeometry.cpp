#include "game/levels/levelGeometry.h"

#include "foundation/angleUnits.h"

#include <cmath>
#include <utility>

#include "engine/scene/geometry/eGeoEdge.h"
#include "engine/scene/content/eProxy.h"

namespace levelGeometry {

Tris face(const std::vector<ePoint3>& corners, const ePoint3& inside) {
  Tris out;
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    Tri t{corners[0], corners[i], corners[i + 1]};
    const ePoint3 n = (t.b - t.a) ^ (t.c - t.a);
    if (n % (t.a - inside) < 0.0f) std::swap(t.b, t.c);
    out.push_back(t);
  }
  return out;
}

Tris extrude(const std::vector<ePoint3>& base, const ePoint3& offset) {
  ePoint3 inside(0, 0, 0);
  for (const ePoint3& p : base) inside += p;
  inside = inside / static_cast<float>(base.size()) + offset * 0.5f;
  std::vector<ePoint3> top;
  for (const ePoint3& p : base) top.push_back(p + offset);
  Tris out = face(base, inside);
  append(out, face(top, inside));
  for (size_t i = 0; i < base.size(); ++i) {
    const size_t j = (i + 1) % base.size();
    append(out, face({base[i], base[j], top[j], top[i]}, inside));
  }
  return out;
}

Tris box(const ePoint3& min, const ePoint3& max) {
  return extrude({{min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, max.y, min.z}, {min.x, max.y, min.z}},
                 {0, 0, max.z - min.z});
}

Tris flat(float x0, float y0, float x1, float y1, float z, bool facingDown) {
  return face({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, {x0, y0, facingDown ? z + 1.0f : z - 1.0f});
}

void append(Tris& to, const Tris& more) { to.insert(to.end(), more.begin(), more.end()); }

std::vector<ePoint3> corners(const Tris& tris) {
  std::vector<ePoint3> points;
  for (const Tri& t : tris) points.insert(points.end(), {t.a, t.b, t.c});
  return points;
}

eGeoEdge* edges(const std::vector<ePoint3>& points) {
  eGeoArray<ePoint4>* a = new eGeoArray<ePoint4>(static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) a->data[i] = ePoint4(points[i].x, points[i].y, points[i].z, 0.0f);
  eGeoEdge* e = new eGeoEdge;
  e->setEdges(a);
  e->setNoCollisionFlags(0);
  return e;
}

eProxy* proxy(eGroup* parent, const char* name, s32 category, const char* target, const ePoint3& at) {
  eProxy* p = new eProxy;
  p->setName(name);
  p->setCategory(category);
  p->setTargetName(target);
  p->setPos(at);
  parent->attachChild(p, -1);
  return p;
}

Tris floor() { return flat(-kHalf, -kHalf, kHalf, kHalf, 0); }

Tris ramp(float degrees) {
  const float h = 100.0f, foot = -150.0f;
  const float top = foot + h / std::tan(degrees * ePI / 180.0f);
  Tris t = extrude({{foot, -150, 0}, {top, -150, h}, {kHalf, -150, h}, {kHalf, -150, 0}}, {0, 300, 0});
  append(t, box({250, -150, h}, {kHalf, 150, 300}));
  return t;
}

Tris step() { return box({0, -kHalf, 0}, {kHalf, kHalf, 40}); }

Tris corner() {
  Tris t = box({200, -kHalf, 0}, {240, 240, 200});
  append(t, box({-kHalf, 200, 0}, {240, 240, 200}));
  return t;
}

Tris ledgeBlock() { return box({-kHalf, -kHalf, 0}, {0, kHalf, 200}); }
Tris ledgeFloor() { return flat(0, -kHalf, kHalf, kHalf, 0); }
std::vector<ePoint3> ledgeLip() { return {{0, -kHalf, 200}, {0, kHalf, 200}}; }

Tris lowCeiling() {
  Tris t = box({-100, -140, 100}, {kHalf, 140, 140});
  append(t, box({-100, -140, 0}, {kHalf, -100, 100}));
  append(t, box({-100, 100, 0}, {kHalf, 140, 100}));
  return t;
}

Tris platformBlock() { return box({-100, -100, 0}, {100, 100, 20}); }

}  // namespace levelGeometry
