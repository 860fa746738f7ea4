// The benchmarks' terrain: one mesh of 50,000 triangles, a rolling ground of
// 125 x 200 quads 1 unit apart (heights within +-0.5), in a scene of its own,
// and an asking actor whose broadphase box covers it all, so every query
// over the asker's box walks the terrain's box tree.
//
//   static bench::Terrain terrain;                 // built once per program
//   for (const ePoint3& p : terrain.points()) ...  // 1024 points 0.45 above the ground
//   q.iterateColliders(terrain.asker->getALBox());
//   terrain.addWalls();                            // ten walls across it
#pragma once
#include <cmath>
#include <vector>

#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "script/runtime/Actor.h"

namespace bench {

struct Terrain {
  static constexpr int kW = 125, kH = 200;  // 2 triangles a quad: 50,000

  static float ground(float x, float y) { return 0.5f * std::sin(0.3f * x) * std::cos(0.2f * y); }

  eRef<eScene> scene = new eScene;
  eRef<Actor> asker = new Actor;
  Terrain() {
    new eALBox(asker, eBox3({-1, -1, -10}, {kW + 1.0f, kH + 1.0f, 10}));
    eTransform* t = new eTransform("terrain", scene);
    new eALBox(t, eBox3({0, 0, -1}, {float(kW), float(kH), 1}));
    eGeoSet* gs = new eGeoSet;
    gs->beginEdit(eGeoSet::kPoints | eGeoSet::kNormals);
    gs->setVertexCount(kW * kH * 6);
    ePoint3* p = gs->getPointArray()->data;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const auto v = [](int i, int j) { return ePoint3(float(i), float(j), ground(float(i), float(j))); };
        const ePoint3 a = v(x, y), b = v(x + 1, y), c = v(x + 1, y + 1), d = v(x, y + 1);
        for (const ePoint3& q : {a, b, c, a, c, d}) *p++ = q;
      }
    gs->buildAB();
    eTriMesh* m = new eTriMesh;
    m->setGeoSet(gs);
    m->attachTo(t, -1);
  }
  // Ten walls across the terrain, one mesh under its own box: a wall every
  // 20 units along y (y = 10, 30 ... 190), from z = -1 to 200.
  void addWalls() {
    eTransform* t = new eTransform("walls", scene);
    new eALBox(t, eBox3({0, 0, -1}, {float(kW), float(kH), 200}));
    constexpr int kWalls = 10;
    eGeoSet* gs = new eGeoSet;
    gs->beginEdit(eGeoSet::kPoints | eGeoSet::kNormals);
    gs->setVertexCount(kWalls * 6);
    ePoint3* p = gs->getPointArray()->data;
    for (int i = 0; i < kWalls; ++i) {
      const float y = 10.0f + 20.0f * float(i), x1 = float(kW);
      const ePoint3 a(0, y, -1), b(x1, y, -1), c(x1, y, 200), d(0, y, 200);
      for (const ePoint3& q : {a, b, c, a, c, d}) *p++ = q;
    }
    gs->buildAB();
    eTriMesh* m = new eTriMesh;
    m->setGeoSet(gs);
    m->attachTo(t, -1);
  }
  // Query centres over the terrain, half a unit above the ground.
  std::vector<ePoint3> points() const {
    std::vector<ePoint3> v;
    for (int i = 0; i < 1024; ++i) {
      const float x = 1.0f + float((i * 37) % (kW - 2)) + 0.37f, y = 1.0f + float((i * 61) % (kH - 2)) + 0.61f;
      v.push_back({x, y, ground(x, y) + 0.45f});
    }
    return v;
  }
};

}  // namespace bench
