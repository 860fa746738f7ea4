// The navigation cache "build/naviMeshes/<level>.enw" as the level load reads
// it (eNaviWorld::loadCache), then the queries the AI asks of what was read.
// Seeds: worlds generated from small levels and written by the tools' writer;
// regressions: one spoiled world for every refusal of the reader.
#include <functional>

#include "ai/navigation/eNaviWorld.h"
#include "ai/navigation/eNaviWriter.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "fuzz/harness.h"
#include "game/levels/levelGeometry.h"

namespace {

void dropWorld() {
  if (eScene* s = eScene::current())
    if (eNode* g = s->getChild(eString(eNaviWorld::kGroupName))) g->detach();
  theNaviWorld.freeMeshes();
  theNaviWorld.setDefaultNaviTableSettings();
  theNaviWorld.numNaviTables = 1;
}

void one(fuzz::Input in) {
  dropWorld();
  fuzz::disc().write("build/naviMeshes/fuzz.enw", in);
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  theNaviWorld.loadCache(eNaviWorld::cachePath(eString("fuzz")));
  for (float x = -1000; x <= 1000; x += 250)
    for (float y = -1000; y <= 1000; y += 250) {
      bool on;
      theNaviWorld.testGround(on, ePoint3(x, y, 10), true);
      ePoint3 q;
      theNaviWorld.moveToBoundaryLinS(q, ePoint3(x, y, 10), 7, true);
    }
  dropWorld();
}

// A world generated from naviMesh ground: the tris as given, of one surface.
fuzz::Bytes generated(const levelGeometry::Tris& tris, u32 surface,
                      const std::function<void(eNaviWorld&)>& spoil = {}) {
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  eRef<eMaterial> material = new eMaterial;
  material->physicProp().surfaceType = surface;
  storedMesh("naviMeshFuzz", levelGeometry::corners(tris), {255, 255, 255, 255}, material)->attachTo(scene, -1);
  dropWorld();
  theNaviWorld.genData(false, eString("fuzz"));
  if (spoil) spoil(theNaviWorld);
  fuzz::Bytes bytes = naviCacheBytes(theNaviWorld);
  dropWorld();
  return bytes;
}

levelGeometry::Tris ground() {
  levelGeometry::Tris t = levelGeometry::flat(-600, -300, 0, 300, 0);
  levelGeometry::append(t, levelGeometry::face({{0, -300, 0}, {300, -300, 200}, {300, 300, 200}, {0, 300, 0}},
                                               {0, 0, -1000}));
  levelGeometry::append(t, levelGeometry::flat(700, -300, 1300, 300, 0));
  levelGeometry::append(t, levelGeometry::face({{1300, -300, 0}, {1300, 300, 0}, {1300, 300, -400}, {1300, -300, -400}},
                                               {1299, 0, -100}));
  levelGeometry::append(t, levelGeometry::flat(1300, -300, 1900, 300, -400));
  return t;
}

void seeds(fuzz::Seeds& out) {
  out.seed("empty", generated({}, 0));
  out.seed("floor-slope-drop", generated(ground(), 0));
  out.seed("passages", generated(ground(), 0x18));
  out.seed("one-triangle", generated({{{-2000, -2000, 0}, {2000, -2000, 0}, {0, 2000, 0}}}, 0));
  struct Spoil {
    const char* name;
    std::function<void(eNaviWorld&)> spoil;
  } spoils[] = {
      {"no-triangle", [](eNaviWorld& w) { w.meshes[0]->tris.clear(); }},
      {"vertex", [](eNaviWorld& w) { w.meshes[0]->tris[0].v[1] = 60000; }},
      {"neighbour", [](eNaviWorld& w) { w.meshes[0]->tris[0].adj[0] = 999; }},
      {"boundary-byte", [](eNaviWorld& w) { w.meshes[0]->tris[0].boundary[0] = 200; }},
      {"boundaries-256", [](eNaviWorld& w) { w.meshes[0]->boundaries.resize(256); }},
      {"boundary-links", [](eNaviWorld& w) { w.meshes[0]->boundaries[0].next = 77; }},
      {"portal-mesh",
       [](eNaviWorld& w) {
         eNaviPortal p;
         p.targetMesh = 9;
         w.meshes[0]->portals.push_back(p);
       }},
      {"portal-triangle",
       [](eNaviWorld& w) {
         eNaviPortal p;
         p.targetTri = 500;
         w.meshes[0]->portals.push_back(p);
       }},
      {"spring-target",
       [](eNaviWorld& w) {
         eNaviSpring s;
         s.targetTri = 700;
         w.meshes[0]->springs.push_back(s);
       }},
      {"tree-cycle", [](eNaviWorld& w) { w.meshes[0]->tree.nodes[0].child[1] = 0; }},
      {"tree-leaf", [](eNaviWorld& w) { w.meshes[0]->tree.nodes[0].child[0] = 0x8000 | 0x7000; }},
      {"mesh-twice", [](eNaviWorld& w) { w.meshes.push_back(w.meshes[0]); }},
  };
  for (const Spoil& s : spoils) out.regression(s.name, generated(ground(), 0, s.spoil));
  fuzz::Bytes version = generated(ground(), 0);
  version[12] = 13;
  out.regression("version-13", version);
  fuzz::Bytes tables = generated(ground(), 0);
  tables[13] = 9;
  out.regression("tables-9", tables);
}

}  // namespace

FUZZ_TARGET("navi_cache", seeds, one)
