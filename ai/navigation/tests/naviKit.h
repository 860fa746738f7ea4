// naviKit: navigation fixtures made in code: a fresh current scene holding
// "naviMesh" ground built from level-geometry triangle lists (one material a
// surface type), theNaviWorld emptied around each test, and the cache
// written and read back in memory.
//
//   naviKit::Level level;
//   level.ground("naviMesh01", levelGeometry::flat(-300, -300, 300, 300, 0));
//   level.generate();                       // theNaviWorld.genData(false, ...)
//   bool on; theNaviWorld.testGround(on, {0, 0, 20}, true);
#pragma once
#include <string>
#include <vector>

#include "ai/navigation/eNaviWorld.h"
#include "foundation/tests/deathTest.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "game/levels/levelGeometry.h"

// A fatal error (exit code 1) whose message, console output included, matches.
#define EXPECT_NAVI_FATAL(statement, message) \
  EXPECT_EXIT(                                \
      {                                       \
        consoleToStderr();                    \
        statement;                            \
      },                                      \
      testing::ExitedWithCode(1), message)

namespace naviKit {

using levelGeometry::Tris;

class eMaterial* surface(u32 type);
// A triangle mesh named name under parent over the triangles as given.
eTriMesh* mesh(eGroup* parent, const char* name, const Tris& tris, u32 surfaceType = 0);
// Every corner of the triangle list turned counter-clockwise seen from above
// (ground faces up).
Tris facingUp(Tris tris);
// n x n quads over [x0, x1] x [y0, y1], two triangles each, facing up, at
// the height z(x, y).
template <class Z>
Tris grid(float x0, float y0, float x1, float y1, int n, Z&& z) {
  Tris out;
  auto at = [&](int i, int j) {
    const float x = x0 + (x1 - x0) * float(i) / float(n), y = y0 + (y1 - y0) * float(j) / float(n);
    return ePoint3(x, y, z(x, y));
  };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      out.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      out.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return out;
}
inline Tris flatGrid(float x0, float y0, float x1, float y1, int n, float z = 0) {
  return grid(x0, y0, x1, y1, n, [z](float, float) { return z; });
}

struct Level {
  Level();
  ~Level();
  eTriMesh* ground(const char* name, const Tris& tris, u32 surfaceType = 0) {
    return mesh(scene, name, tris, surfaceType);
  }
  // theNaviWorld generated from the scene; what it printed.
  std::string generate();
  eRef<eScene> scene;
  eScene* previous;
};

// A disc in a temporary folder, read as the game reads it (media path
// "media/"), for the level settings and the cache files.
struct Disc {
  Disc();
  ~Disc();
  void write(const std::string& rel, const std::string& text);
  void write(const std::string& rel, const std::vector<u8>& bytes);
  struct Impl;
  Impl* impl;
};

// The cache bytes of theNaviWorld, then theNaviWorld emptied and loaded from
// them (through a memory block) into the current scene.
std::vector<u8> writeAndReload();
void loadBytes(const std::vector<u8>& bytes);

}  // namespace naviKit
