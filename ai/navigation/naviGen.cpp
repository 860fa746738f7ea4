// Navigation mesh generation: the level's "naviMesh" meshes combined, walls
// marked, reflex slope corners split, the ground split into connected meshes
// whose boundaries shrink inward, then portals, trees, springs and tables.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <algorithm>
#include <map>

#include "ai/navigation/eAdjacencyGraph.h"
#include "ai/navigation/eNaviWorld.h"
#include "ai/navigation/naviInternal.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/errors.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"

namespace {

bool startsWithNoCase(const char* s, const char* prefix) { return strncasecmp(s, prefix, std::strlen(prefix)) == 0; }

bool endsWithNoCase(const char* s, const char* suffix) {
  const size_t n = std::strlen(s), m = std::strlen(suffix);
  return n >= m && strcasecmp(s + n - m, suffix) == 0;
}

ePlane buildPlane(const e3fXArray* v, const eBVTri& t) {
  return navi::planeOf(v->data[t.ia[0]], v->data[t.ia[1]], v->data[t.ia[2]]);
}

void setWall(eBVTri& t, bool wall) { t.r = wall ? t.r | 0x10000u : t.r & ~0x10000u; }

}  // namespace

// ---- The whole job ----

void eNaviWorld::genData(bool useCache, eString level) {
  const auto started = std::chrono::steady_clock::now();
  std::cout << "theNaviWorld_genData:   ";
  eNaviMesh::configureShrinkingNaviMeshBC();
  setDefaultNaviTableSettings();
  group = nullptr;
  invertedCount = 0;
  const int sources = collectSourceMeshes();
  const eString path = cachePath(level);
  if (useCache) {
    loadCache(path);
  } else if (build.combined) {
    const int triCount = static_cast<int>(build.surface.size());
    if (triCount > kMaxSourceTris)
      error("Too many triangles in all source meshes: %i (MAX_SOURCE_TRIS = %i).", triCount, kMaxSourceTris);
    eBVTri* tris = buildVolumeData(build.combined, nullptr, "naviMesh - combinedMesh");
    build.tris.assign(tris, tris + triCount);
    delete[] tris;
    for (int t = 0; t < triCount; ++t) build.tris[t].r = build.surface[t];
    build.vertices = build.combined->getPointArray();
    const int verts = build.vertices ? build.vertices->count : 0;
    if (verts > kMaxSourceVerts)
      error("Too many verts in all source meshes: %i (MAX_SOURCE_VERTS = %i).", verts, kMaxSourceVerts);
    gen();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  char line[96];
  std::snprintf(line, sizeof line, "%.0f ms, %i in, %i nmesh(es)\n", ms, sources, static_cast<int>(meshes.size()));
  std::cout << line;
  dumpStats();
  build = Build{};
  if (_CheckDistToCollision) warningf("maxDistToCollision = %.2f\n", static_cast<double>(checkDistToCollision()));
  if (invertedCount > 0) {
    std::cout << ered << "WARNING: navi mesh generation errors - " << invertedCount << " inverted tri(s)." << enormal
              << eendl;
    warningf("WARNING: navi mesh generation errors - %i inverted tri(s).\n\n\n\n"
             "Shrinking the boundary edges of the navigation meshes made %i inverted triangle(s). They are unfit "
             "for navigation and must be fixed; they usually come from narrow triangles near the boundary.\n"
             "In the game key '5' shows the navigation meshes, 'R' and twice '|' hide the level, '*' detaches the "
             "camera from the character; look at the red spheres and red lines.\nPress OK and continue.",
             invertedCount, invertedCount);
  }
}

// ---- Collection ----

int eNaviWorld::collectSourceMeshes() {
  eScene* s = eScene::current();
  if (!s) return 0;
  struct Collect : eTraverseAction {
    std::vector<eTransform*> starts, targets;
    std::vector<eTriMesh*> meshes;
    int action(eNode* n) override {
      const char* name = *n->getName();
      if (n->instanceOf(&Actor::_TypeInfo)) {
        if (static_cast<Actor*>(n)->isKindOf(kSpringStartClass)) starts.push_back(static_cast<Actor*>(n));
        return kSkip;
      }
      if (n->instanceOf(&eTransform::_TypeInfo)) {
        if (endsWithNoCase(name, kSpringTargetSuffix))
          targets.push_back(static_cast<eTransform*>(n));
        else if (std::strncmp(name, kJumpPointPrefix, std::strlen(kJumpPointPrefix)) == 0)
          starts.push_back(static_cast<eTransform*>(n));
      } else if (n->instanceOf(&eTriMesh::_TypeInfo) && startsWithNoCase(name, kMeshPrefix)) {
        meshes.push_back(static_cast<eTriMesh*>(n));
      }
      return kContinue;
    }
  } collect;
  s->traverse(collect);

  bool printed = false;
  for (eTransform* start : collect.starts) {
    const eString wanted = start->getName() + kSpringTargetSuffix;
    eTransform* target = nullptr;
    for (eTransform* t : collect.targets)
      if (t->getName() == wanted) {
        target = t;
        break;
      }
    if (!target) {
      if (theGame.isMPMode()) {
        if (!std::exchange(printed, true)) std::cout << eendl;
        char text[256];
        std::snprintf(text, sizeof text, "WARNING: JumpPointTarget/SpringTarget '%s' not found.\n", *wanted);
        std::cout << ered << text << enormal;
      }
      continue;
    }
    eNaviSpring spring;
    spring.name = start->getName();
    spring.targetPt = target->getWorldSRP().position;
    spring.startPt = start->getWorldSRP().position;
    spring.kind = start->instanceOf(&Actor::_TypeInfo) ? kSpring : kJumpPoint;
    build.springs.push_back(spring);
  }

  // The meshes' triangles, their transforms baked in, as one indexed list.
  std::vector<ePoint3> corners;
  for (size_t i = 0; i < collect.meshes.size(); ++i) {
    eTriMesh* m = collect.meshes[i];
    eMaterial* material = m->getMaterial();
    const u8 surface = material ? static_cast<u8>(material->physicProp().surfaceType & 0xFF) : 0;
    build.sourceNames.push_back(m->getName());
    if (eGeoSet* gs = m->getGeoSet()) {
      m->resetXform();
      gs = m->getGeoSet();
      const e3fXArray* points = gs->getPointArray();
      gs->forEachTri([&](int a, int b, int c) {
        build.surface.push_back(surface);
        build.sourceMesh.push_back(static_cast<u8>(i));
        if (build.surface.size() > static_cast<size_t>(kMaxSourceTris)) return;
        for (int k : {a, b, c}) corners.push_back(points->data[k]);
      });
    }
    m->detach();
  }
  if (!build.surface.empty()) {
    eRef<eGeoSet> gs = new eGeoSet;
    gs->beginEdit(eGeoSet::kPoints);
    gs->setVertexCount(static_cast<int>(corners.size()));
    auto* indices = new eGeoArray<u16>(static_cast<int>(corners.size()));
    for (size_t k = 0; k < corners.size(); ++k) {
      gs->getPointArray()->data[k] = corners[k];
      indices->data[k] = static_cast<u16>(k);
    }
    gs->setIndexArray(indices);
    gs->endEdit();
    build.combined = gs;
  }
  return static_cast<int>(collect.meshes.size());
}

// ---- The steps after collection ----

void eNaviWorld::gen() {
  auto last = std::chrono::steady_clock::now();
  const auto mark = [&](const char* step) {
    const auto now = std::chrono::steady_clock::now();
    build.stepTimes.emplace_back(step, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  };
  markWalls();
  mark("walls");
  int water = 0, kinds[4] = {};
  for (u8 s : build.surface) water += s == naviSurface::kWater;
  for (const eNaviSpring& s : build.springs) ++kinds[s.kind & 3];
  char text[96];
  std::snprintf(text, sizeof text, "%i t, %i wt, %i+%i+%i s+j+t, ", static_cast<int>(build.tris.size()), water,
                kinds[kSpring], kinds[kJumpPoint], kinds[kTeleporter]);
  std::cout << text;
  const int dummies = fixSlopeForNaviMeshShrinking();
  std::cout << dummies << " xst";
  mark("slope fix");
  markWalls();
  splitElements();
  mark("elements");
  genConnectedPortals();
  mark("connected portals");
  build.tris.clear();
  build.vertices = nullptr;
  genTracedPortals();
  mark("traced portals");
  optimizePortals();
  mark("portal optimisation");
  checkNegativeNormals();
  mark("normals");
  for (eRef<eNaviMesh>& m : meshes) m->tree.build(m.get());
  mark("box trees");
  configureSprings();
  mark("springs");
  buildMetaGraph();
  mark("routing");
  std::cout << ": ";
}

void eNaviWorld::dumpStats() const {
  if (!eAdjacencyGraph::_VerboseMode) return;
  for (const auto& [step, ms] : build.stepTimes) {
    char line[96];
    std::snprintf(line, sizeof line, "%-20s %8.2f ms\n", step, ms);
    std::cout << line;
  }
}

void eNaviWorld::markWalls() {
  for (eBVTri& t : build.tris) setWall(t, buildPlane(build.vertices, t).n.z < 0.5f);
}

// ---- Slope corners ----

int eNaviWorld::fixSlopeForNaviMeshShrinking() {
  const int original = static_cast<int>(build.tris.size());
  int inserted = 0;
  auto groundAcross = [&](int t, int e) {
    const int n = build.tris[t].na[e];
    return n != t && !isWall(build.tris[n]);
  };
  auto indexOf = [&](int t, int v) {
    for (int k = 0; k < 3; ++k)
      if (build.tris[t].ia[k] == v) return k;
    return -1;
  };
  for (int t = 0; t < original; ++t) {
    if (isWall(build.tris[t])) continue;
    for (int e = 0; e < 3; ++e) {
      if (groundAcross(t, e) || !groundAcross(t, (e + 2) % 3)) continue;
      const int v = build.tris[t].ia[e];
      // The fan of ground triangles around v, from t across the shared edges.
      struct Fan {
        int tri, k;  // the triangle and v's corner in it
      };
      std::vector<Fan> fan{{t, e}};
      float angle = 0;
      for (;;) {
        const Fan& f = fan.back();
        const eBVTri& ft = build.tris[f.tri];
        const ePoint3 pv = build.vertices->data[v];
        angle += computeAngle2D(build.vertices->data[ft.ia[(f.k + 1) % 3]] - pv,
                                build.vertices->data[ft.ia[(f.k + 2) % 3]] - pv);
        const int across = (f.k + 2) % 3;
        if (!groundAcross(f.tri, across)) break;
        const int n = ft.na[across];
        if (static_cast<int>(fan.size()) >= kMaxBVTris || n == t)
          errorf("Too many tris connected to boundary manifold vertex (MAX_BV_TRIS = %i).", kMaxBVTris);
        const int k = indexOf(n, v);
        if (k < 0) break;
        fan.push_back({n, k});
      }
      if (angle <= 190.0f * ePI / 180.0f) continue;
      const ePoint3 n0 = buildPlane(build.vertices, build.tris[fan[0].tri]).n;
      size_t split = 0;
      for (size_t i = 0; i + 1 < fan.size() && !split; ++i) {
        const ePoint3 a = buildPlane(build.vertices, build.tris[fan[i].tri]).n;
        const ePoint3 b = buildPlane(build.vertices, build.tris[fan[i + 1].tri]).n;
        if ((a % b) < 0.99f) split = i + 1;
      }
      bool flat = true;
      for (const Fan& f : fan) flat = flat && (buildPlane(build.vertices, build.tris[f.tri]).n % n0) >= 0.99f;
      if (flat || !split) continue;
      // Split v between fan[split - 1] (keeps v) and fan[split] (takes v').
      const int before = fan[split - 1].tri, after = fan[split].tri;
      const int w = build.tris[before].ia[(fan[split - 1].k + 2) % 3];
      const ePoint3 pv = build.vertices->data[v], pw = build.vertices->data[w];
      const ePoint3 up = buildPlane(build.vertices, build.tris[after]).n;
      ePoint3 d = (up ^ (pw - pv)).normalize();
      if (d.norm() == 0) d = navi::unit2D(ePoint3(-(pw - pv).y, (pw - pv).x, 0));
      const int vNew = build.vertices->count;
      eRef<e3fXArray> grown = new e3fXArray(vNew + 1);
      for (int i = 0; i < vNew; ++i) grown->data[i] = build.vertices->data[i];
      grown->data[vNew] = pv + d * 0.01f;
      build.vertices = grown;
      for (size_t i = split; i < fan.size(); ++i) build.tris[fan[i].tri].ia[fan[i].k] = static_cast<s16>(vNew);
      // The sliver (v, w, v'): across v->w the triangle before, across w->v'
      // the one after, v'->v an outer edge.
      const int dummy = static_cast<int>(build.tris.size());
      eBVTri sliver{};
      sliver.ia[0] = static_cast<s16>(v);
      sliver.ia[1] = static_cast<s16>(w);
      sliver.ia[2] = static_cast<s16>(vNew);
      sliver.na[0] = static_cast<s16>(before);
      sliver.na[1] = static_cast<s16>(after);
      sliver.na[2] = static_cast<s16>(dummy);
      sliver.r = build.surface[before];
      build.tris[before].na[(fan[split - 1].k + 2) % 3] = static_cast<s16>(dummy);
      build.tris[after].na[fan[split].k] = static_cast<s16>(dummy);
      build.tris.push_back(sliver);
      build.surface.push_back(build.surface[before]);
      build.sourceMesh.push_back(build.sourceMesh[before]);
      ++inserted;
    }
  }
  return inserted;
}

// ---- Elements ----

void eNaviWorld::splitElements() {
  const int n = static_cast<int>(build.tris.size());
  for (eBVTri& t : build.tris) t.r = (t.r & 0x100FFu) | 0xFF00u | 0xFFFE0000u;
  std::vector<std::vector<int>> elements;
  std::vector<int> stack;
  std::vector<u8> visited(n, 0);
  build.meshOf.assign(n, -1);
  for (int t = 0; t < n; ++t) {
    if (visited[t] || isWall(build.tris[t])) continue;
    std::vector<int> members;
    stack.push_back(t);
    visited[t] = 1;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      members.push_back(at);
      for (int k = 0; k < 3; ++k) {
        const int b = build.tris[at].na[k];
        if (b != at && !visited[b] && !isWall(build.tris[b])) {
          visited[b] = 1;
          stack.push_back(b);
        }
      }
    }
    std::sort(members.begin(), members.end());
    elements.push_back(std::move(members));
  }
  for (const std::vector<int>& members : elements) {
    const int element = static_cast<int>(meshes.size());
    for (size_t i = 0; i < members.size(); ++i) {
      eBVTri& t = build.tris[members[i]];
      build.meshOf[members[i]] = element;
      t.r = (t.r & 0x100FFu) | static_cast<u32>(element & 0xFF) << 8 | static_cast<u32>(i) << 17;
    }
    // Named after its source meshes, each once, in order of first appearance.
    eString name;
    std::vector<u8> named;
    for (int m : members) {
      const u8 src = build.sourceMesh[m];
      if (std::find(named.begin(), named.end(), src) != named.end()) continue;
      if (!named.empty()) name += " + ";
      name += build.sourceNames[src];
      named.push_back(src);
    }
    eRef<eNaviMesh> mesh = new eNaviMesh;
    mesh->setName(name);
    mesh->meshIndex = element;
    mesh->vertices = build.vertices;
    meshes.push_back(mesh);
    mesh->attachTo(createNaviWorldGroup(), -1);

    mesh->tris.resize(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
      const eBVTri& b = build.tris[members[i]];
      eNaviTri& t = mesh->tris[i];
      t.surface = static_cast<u8>(b.r);
      for (int k = 0; k < 3; ++k) {
        t.v[k] = static_cast<u16>(b.ia[k]);
        const int nb = b.na[k];
        t.adj[k] = static_cast<u16>(nb != members[i] && !isWall(build.tris[nb]) ? localOf(build.tris[nb]) : i);
        t.boundary[k] = eNaviMesh::kNoBoundary;
      }
    }
    for (size_t i = 0; i < members.size(); ++i) {
      const eBVTri& b = build.tris[members[i]];
      for (int k = 0; k < 3; ++k) {
        if (!mesh->isOuter(static_cast<int>(i), k)) continue;
        eNaviBoundary bd;
        bd.start = b.ia[k];
        bd.end = b.ia[(k + 1) % 3];
        bd.tri = static_cast<int>(i);
        bd.edge = k;
        const int nb = b.na[k];
        if (nb != members[i] && isWall(build.tris[nb])) {
          for (int j = 0; j < 3; ++j) {
            const int wv = build.tris[nb].ia[j];
            if (wv != bd.start && wv != bd.end) bd.wi = wv;
          }
          if (bd.wi == b.ia[(k + 2) % 3]) {
            const ePoint3& p = build.vertices->data[bd.wi];
            std::printf("\n\n$.pos = [%.1f, %.1f, %.1f]\n\n\n", p.x, p.y, p.z);
            errorf("naviMesh generation: Wall triangle (b._wi=%i) degenerated. Please use WELD op.\n\n\n"
                   "The vertex at (%.1f,%.1f,%.1f) in world space is part of a degenerate triangle. The weld "
                   "operation should help; otherwise use the coordinates to find the spot.",
                   bd.wi, p.x, p.y, p.z);
          }
        }
        const int index = static_cast<int>(mesh->boundaries.size());
        if (index > 254) errorf("Too many boundaries in single naviMesh. (max %i / ubyte limit).", 255);
        mesh->tris[i].boundary[k] = static_cast<u8>(index);
        mesh->boundaries.push_back(bd);
      }
    }
    // Each boundary vertex joins exactly two boundaries: one ends there, the next starts.
    std::map<int, std::vector<int>> bindings;
    for (int b = 0; b < static_cast<int>(mesh->boundaries.size()); ++b)
      for (int v : {mesh->boundaries[b].start, mesh->boundaries[b].end}) {
        std::vector<int>& list = bindings[v];
        if (list.size() == 2) {
          const ePoint3& p = build.vertices->data[v];
          errorf("naviMesh generation: multiple boundary edges conncected to single vertex\nev=%i, "
                 "pt=(%.1f,%.1f,%.1f)\n\nAt least four boundary edges meet at one vertex, usually two triangles "
                 "joined by a single vertex. To remove the error, turn the two triangles into two quads that share "
                 "an edge.",
                 v, p.x, p.y, p.z);
        }
        list.push_back(b);
      }
    for (const auto& [v, list] : bindings) {
      if (list.size() != 2)
        errorf("naviMesh generation: vtb._count != 2\n vtb._count = %i, vertId = %i\n", static_cast<int>(list.size()),
               v);
      const int first = mesh->boundaries[list[0]].start == v ? list[0] : list[1];
      const int other = first == list[0] ? list[1] : list[0];
      mesh->boundaries[first].prev = other;
      mesh->boundaries[other].next = first;
    }
    mesh->genBoundaries();
  }
  build.elementCount = static_cast<int>(elements.size());
}

void eNaviWorld::checkNegativeNormals() {
  int sloping = 0;
  for (eRef<eNaviMesh>& m : meshes)
    for (int t = 0; t < m->getTriCount(); ++t) {
      const float z = m->getPlane(t).n.z;
      if (z < 0) {
        ++invertedCount;
        invertedPos = m->getCenterPt(t);
      } else if (z < naviSlopeNormalZ()) {
        ++sloping;
      }
    }
  std::cout << ", " << sloping << " slt";
}
