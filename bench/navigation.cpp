// Navigation: the AI's point queries (testGround, moveToBoundary through the
// box tree and over every triangle) on a rolling mesh of 968 triangles,
// generation of a level of about 4,000 source triangles (its ground and a
// fence of walls), and loading the navigation cache (bytes per second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "ai/navigation/eNaviWorld.h"
#include "ai/navigation/eNaviWriter.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/eArchive.h"
#include "game/levels/levelGeometry.h"

namespace {

using levelGeometry::Tris;

// n x n quads of `cell` units around the origin, rolling gently.
Tris rolling(int n, float cell) {
  Tris out;
  const float half = n * cell / 2;
  auto at = [&](int i, int j) {
    const float x = i * cell - half, y = j * cell - half;
    return ePoint3(x, y, 30 * std::sin(x / 400) * std::cos(y / 500));
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      out.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      out.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return out;
}

// A vertical fence of n x n quads standing apart from the ground: walls only.
Tris fence(int n) {
  Tris out;
  auto at = [&](int i, int j) { return ePoint3(20000, i * 50.0f, j * 50.0f); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      out.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      out.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return out;
}

void addMesh(eScene* scene, const char* name, const Tris& tris) {
  storedMesh(name, levelGeometry::corners(tris), {255, 255, 255, 255}, nullptr)->attachTo(scene, -1);
}

// theNaviWorld generated from the meshes in a fresh current scene.
struct World {
  eRef<eScene> scene = new eScene;
  World(const Tris& ground, const Tris& walls = {}) {
    scene->setAsCurrent();
    theNaviWorld.freeMeshes();
    addMesh(scene, "naviMeshGround", ground);
    if (!walls.empty()) addMesh(scene, "naviMeshFence", walls);
    theNaviWorld.genData(false, eString("bench"));
  }
  ~World() { theNaviWorld.freeMeshes(); }
};

std::vector<ePoint3> points(int n) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> xy(-3000, 3000), z(-50, 150);
  std::vector<ePoint3> out;
  for (int i = 0; i < n; ++i) out.emplace_back(xy(random), xy(random), z(random));
  return out;
}

void BM_TestGround(benchmark::State& state) {
  World world(rolling(22, 250));
  const std::vector<ePoint3> ps = points(1024);
  size_t i = 0;
  for (auto _ : state) {
    bool on;
    benchmark::DoNotOptimize(theNaviWorld.testGround(on, ps[i++ & 1023], false));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TestGround);

// moveToBoundary over one mesh: 0 through the box tree, 1 over every triangle.
void BM_MoveToBoundary(benchmark::State& state) {
  World world(rolling(22, 250));
  const eNaviMesh& m = *theNaviWorld.meshes[0];
  const std::vector<ePoint3> ps = points(1024);
  size_t i = 0;
  for (auto _ : state) {
    ePoint3 q;
    const ePoint3& p = ps[i++ & 1023];
    benchmark::DoNotOptimize(state.range(0) == 0 ? m.moveToBoundaryLog(q, p, 7, false)
                                                 : m.moveToBoundaryLin(q, p, 7, false));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(state.range(0) == 0 ? "tree" : "linear");
}
BENCHMARK(BM_MoveToBoundary)->Arg(0)->Arg(1);

void BM_GenerateLevel(benchmark::State& state) {
  const Tris ground = rolling(22, 250), walls = fence(39);
  for (auto _ : state) {
    World world(ground, walls);
    benchmark::DoNotOptimize(theNaviWorld.meshes.size());
  }
  state.SetLabel(std::to_string(ground.size() + walls.size()) + " source triangles");
}
BENCHMARK(BM_GenerateLevel)->Unit(benchmark::kMillisecond);

void BM_LoadCache(benchmark::State& state) {
  std::vector<u8> bytes;
  {
    World world(rolling(22, 250));
    bytes = naviCacheBytes(theNaviWorld);
  }
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  for (auto _ : state) {
    if (eNode* group = scene->getChild(eString(eNaviWorld::kGroupName))) group->detach();
    theNaviWorld.freeMeshes();
    eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
    theNaviWorld.loadCache(block.name());
  }
  theNaviWorld.freeMeshes();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadCache);

}  // namespace
