#include "game/tests/levelKit.h"

#include <cmath>
#include <map>

#include "engine/scene/tests/geoKit.h"

namespace levelKit {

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

eMaterial* surface(u32 type) {
  static std::map<u32, eRef<eMaterial>> materials;
  eRef<eMaterial>& m = materials[type];
  if (!m) {
    m = new eMaterial;
    m->physicProp().surfaceType = type;
  }
  return m;
}

eTriMesh* mesh(eGroup* parent, const Tris& tris, eMaterial* material) {
  std::vector<ePoint3> points;
  for (const Tri& t : tris) points.insert(points.end(), {t.a, t.b, t.c});
  eRef<eGeoSet> gs = geoKit::geoSet(points);
  gs->buildAB();
  eTriMesh* m = new eTriMesh;
  m->setGeoSet(gs);
  m->setMaterial(material);
  m->setNoCollisionFlags(0);
  m->attachTo(parent, -1);
  return m;
}

eGeoEdge* edges(eGroup* parent, const std::vector<ePoint3>& points) {
  eGeoArray<ePoint4>* a = new eGeoArray<ePoint4>(static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) a->data[i] = ePoint4(points[i].x, points[i].y, points[i].z, 0.0f);
  eGeoEdge* e = new eGeoEdge;
  e->setEdges(a);
  e->setNoCollisionFlags(0);
  e->attachTo(parent, -1);
  return e;
}

eTransform* collider(eScene* scene, const ePoint3& p, const ePoint3& min, const ePoint3& max) {
  eTransform* t = new eTransform("collider", scene);
  t->setNoCollisionFlags(0);
  t->setPos(p);
  const eSRP root(eCtorIDENTITY);
  t->update(nullptr, 0, 0, &root, false);
  new eALBox(t, eBox3(p + min, p + max));
  return t;
}

namespace {

// A ramp rising along +x from x = foot to height h at the angle, then a
// plateau to the bay's end, over y -150..150; a wall on the plateau.
Tris ramp(float degrees) {
  const float h = 100.0f, foot = -150.0f;
  const float top = foot + h / std::tan(degrees * 3.14159265f / 180.0f);
  Tris t = extrude({{foot, -150, 0}, {top, -150, h}, {kHalf, -150, h}, {kHalf, -150, 0}}, {0, 300, 0});
  append(t, box({250, -150, h}, {kHalf, 150, 300}));
  return t;
}

}  // namespace

Level::Level() : scene(new eScene) {
  const ePoint3 lo(-kHalf, -kHalf, -400), hi(kHalf, kHalf, 600);
  for (int i = 0; i < kBays; ++i) {
    bay[i] = collider(scene, centre(static_cast<Bay>(i)), lo, hi);
    bay[i]->setName(eString::printf("bay%d", i));
  }
  eMaterial* normal = surface(ePhysicProp::NORMAL);
  const Tris floor = flat(-kHalf, -kHalf, kHalf, kHalf, 0);
  for (Bay b : {kFlat, kRamp30, kRamp40, kStep, kCorner, kCorridor, kPlatform, kWater, kClimb, kEarwalk})
    mesh(bay[b], floor, normal);

  mesh(bay[kRamp30], ramp(30.0f), normal);
  mesh(bay[kRamp40], ramp(40.0f), normal);
  mesh(bay[kStep], box({0, -kHalf, 0}, {kHalf, kHalf, 40}), normal);

  Tris corner = box({200, -kHalf, 0}, {240, 240, 200});
  append(corner, box({-kHalf, 200, 0}, {240, 240, 200}));
  mesh(bay[kCorner], corner, normal);

  mesh(bay[kLedge], box({-kHalf, -kHalf, 0}, {0, kHalf, 200}), normal);
  mesh(bay[kLedge], flat(0, -kHalf, kHalf, kHalf, 0), normal);
  ledgeEdge = edges(bay[kLedge], {{0, -kHalf, 200}, {0, kHalf, 200}});

  Tris corridor = box({-100, -140, 100}, {kHalf, 140, 140});
  append(corridor, box({-100, -140, 0}, {kHalf, -100, 100}));
  append(corridor, box({-100, 100, 0}, {kHalf, 140, 100}));
  mesh(bay[kCorridor], corridor, normal);

  platform = collider(scene, centre(kPlatform), {-110, -110, -30}, {110, 110, 30});
  platform->setName("platform");
  platformMesh = mesh(platform, box({-100, -100, 0}, {100, 100, 20}), normal);

  mesh(bay[kWater], flat(-200, -200, 200, 200, 60), surface(ePhysicProp::GIRAFFE_WATER));
  mesh(bay[kClimb], box({100, -200, 0}, {140, 200, 400}), surface(ePhysicProp::CLIMB));
  mesh(bay[kEarwalk], extrude({{-200, -200, 180}, {200, -200, 180}, {200, 0, 180}, {0, 200, 180}, {-200, 200, 180}},
                              {0, 0, 20}),
       surface(ePhysicProp::EARWALK));

  mesh(bay[kHurt], floor, surface(ePhysicProp::HURT_GROUND));
  mesh(bay[kHurt], box({100, 100, 0}, {160, 160, 200}), surface(ePhysicProp::HURT_OBJECT));

  mesh(bay[kPrecipice], flat(-kHalf, -kHalf, -100, kHalf, 0), normal);
  mesh(bay[kPrecipice], face({{-100, -kHalf, 0}, {-100, kHalf, 0}, {-100, kHalf, -300}, {-100, -kHalf, -300}},
                             {-101, 0, -100}),
       normal);
  mesh(bay[kPrecipice], flat(-100, -kHalf, kHalf, kHalf, -50), surface(ePhysicProp::PRECIPICE));
}

void Level::movePlatform(const ePoint3& offset) { platform->setPos(centre(kPlatform) + offset); }

}  // namespace levelKit
