#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/aiRegistration.h"
#include "ai/navigation/eAdjacencyGraph.h"
#include "ai/navigation/eNaviWriter.h"
#include "ai/navigation/tests/naviKit.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eIsectAction.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/eTrash.h"
#include "engine/scene/eTransform.h"
#include "foundation/eMiscINI.h"
#include "foundation/tests/deathTest.h"

namespace {

using levelGeometry::face;
using levelGeometry::flat;
using naviKit::Level;

// An upper floor x -600..0 at `height`, a wall x = 0 facing +x down to the
// lower floor x 0..600 at z = 0.
void step(Level& level, float height, u32 lowerSurface = 0) {
  level.ground("naviMeshUpper", flat(-600, -300, 0, 300, height));
  level.ground("naviMeshWall", face({{0, -300, height}, {0, 300, height}, {0, 300, 0}, {0, -300, 0}}, {-1, 0, 1}));
  level.ground("naviMeshLower", flat(0, -300, 600, 300, 0), lowerSurface);
}

// The horizontal extent of a mesh's corners.
struct Extent {
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
};
Extent extentOf(const eNaviMesh& m) {
  Extent e;
  for (int t = 0; t < m.getTriCount(); ++t)
    for (int k = 0; k < 3; ++k) {
      const ePoint3& p = m.corner(t, k);
      e.x0 = std::fmin(e.x0, p.x), e.x1 = std::fmax(e.x1, p.x);
      e.y0 = std::fmin(e.y0, p.y), e.y1 = std::fmax(e.y1, p.y);
    }
  return e;
}

eTransform* marker(eScene* scene, const char* name, const ePoint3& at) {
  auto* t = new eTransform(eString(name), scene);
  t->setPos(at);
  const eSRP root(eCtorIDENTITY);
  t->update(nullptr, 0, 0, &root, false);
  return t;
}

// Walks the first hops of table t from triangle s of mesh m to d; the steps
// taken, or -1 when a hop leads nowhere.
int walk(const eNaviMesh& m, int t, int s, int d) {
  for (int steps = 0; steps <= m.getTriCount(); ++steps) {
    if (s == d) return steps;
    const int hop = m.tables[t][s * m.tableStride + m.firstNode + d];
    if (hop > 2) return -1;
    s = m.tris[s].adj[hop];
  }
  return -1;
}

}  // namespace

// ---- Generation ----

TEST(NaviGen, SourceMeshesBecomeShrunkenMeshesAndLeaveTheScene) {
  Level level;
  level.ground("naviMeshA", flat(-300, -300, 0, 300, 0));
  level.ground("NAVIMESHB", flat(0, -300, 300, 300, 0));
  level.ground("floor", flat(-300, -300, 300, 300, -50));
  const std::string out = level.generate();
  EXPECT_NE(out.find("theNaviWorld_genData:   4 t, 0 wt, 0+0+0 s+j+t, 0 xst, 0 slt, 1x nt: "), std::string::npos)
      << out;
  EXPECT_NE(out.find(" ms, 2 in, 1 nmesh(es)\n"), std::string::npos) << out;
  ASSERT_EQ(theNaviWorld.meshes.size(), 1u);
  const eNaviMesh& m = *theNaviWorld.meshes[0];
  EXPECT_EQ(*m.getName(), std::string("naviMeshA + NAVIMESHB"));
  EXPECT_EQ(m.boundaries.size(), 6u);
  const Extent e = extentOf(m);
  EXPECT_NEAR(e.x0, -200, 0.01f);
  EXPECT_NEAR(e.x1, 200, 0.01f);
  EXPECT_NEAR(e.y0, -200, 0.01f);
  EXPECT_NEAR(e.y1, 200, 0.01f);
  EXPECT_EQ(level.scene->getChild(eString("naviMeshA")), nullptr);
  EXPECT_EQ(level.scene->getChild(eString("NAVIMESHB")), nullptr);
  EXPECT_NE(level.scene->getChild(eString("floor")), nullptr) << "not a navigation source";
  // Each boundary's neighbours close the loop.
  for (size_t b = 0; b < m.boundaries.size(); ++b) {
    EXPECT_EQ(m.boundaries[m.boundaries[b].next].prev, static_cast<int>(b));
    EXPECT_EQ(m.boundaries[b].wi, -1);
  }
}

TEST(NaviGen, EdgesArePulledInBySurface) {
  struct Case {
    const char* name;
    u32 surface;
    bool forceDefault;
    float pulled;
  } cases[] = {
      {"ordinary", 0, false, 100},
      {"NMESH_SLIM", ePhysicProp::NMESH_SLIM, false, 45},
      {"NMESH_SLIM, forced", ePhysicProp::NMESH_SLIM, true, 45},
      {"NMESH_B", ePhysicProp::NMESH_B, false, 45},
      {"NMESH_B, forced", ePhysicProp::NMESH_B, true, 100},
      {"NMESH_C, forced", ePhysicProp::NMESH_C, true, 100},
  };
  for (const Case& c : cases) {
    naviKit::Disc disc;
    disc.write("levels/kit/misc.ini", c.forceDefault ? "forceDefaultShrinkingNaviMeshBC = 1\n" : "");
    theMiscINI.load("kit");
    Level level;
    level.ground("naviMesh", flat(-300, -300, 300, 300, 0), c.surface);
    level.generate();
    ASSERT_EQ(theNaviWorld.meshes.size(), 1u) << c.name;
    EXPECT_NEAR(extentOf(*theNaviWorld.meshes[0]).x1, 300 - c.pulled, 0.01f) << c.name;
  }
}

TEST(NaviGen, WallsSplitTheGround) {
  struct Case {
    const char* name;
    float degrees;
    size_t meshes;
  } cases[] = {{"59 degree slope: one piece", 59, 1}, {"61 degrees: a wall between two", 61, 2}};
  for (const Case& c : cases) {
    Level level;
    const float top = 100 * std::tan(c.degrees * 3.14159265f / 180);
    level.ground("naviMeshLow", flat(-600, -300, 0, 300, 0));
    level.ground("naviMeshRamp", face({{0, -300, 0}, {100, -300, top}, {100, 300, top}, {0, 300, 0}}, {0, 0, -1000}));
    level.ground("naviMeshHigh", flat(100, -300, 700, 300, top));
    level.generate();
    EXPECT_EQ(theNaviWorld.meshes.size(), c.meshes) << c.name;
    for (const eRef<eNaviMesh>& m : theNaviWorld.meshes)
      EXPECT_EQ(std::string(*m->getName()).find("naviMeshRamp") != std::string::npos, c.meshes == 1) << c.name;
  }
}

TEST(NaviGen, TooNarrowGroundInvertsAndGenerationGoesOn) {
  Level level;
  level.ground("naviMeshLedge", flat(-300, -60, 300, 60, 0));
  const std::string out = level.generate();
  EXPECT_EQ(theNaviWorld.meshes.size(), 1u);
  EXPECT_EQ(theNaviWorld.invertedCount, 2);
  EXPECT_NE(out.find("WARNING: navi mesh generation errors - 2 inverted tri(s)."), std::string::npos) << out;
}

TEST(NaviGen, AReflexCornerBetweenTwoSlopesGetsADummyTriangle) {
  // An L of flat ground and a 30 degree ramp in its third quarter: the inner
  // corner at the origin spans 270 degrees over two planes.
  const float top = 300 * std::tan(30 * 3.14159265f / 180);
  struct Case {
    const char* name;
    float rampTop;
    bool dummy;
  } cases[] = {{"flat all over", 0, false}, {"a ramp", top, true}};
  for (const Case& c : cases) {
    Level level;
    level.ground("naviMeshFlatA", flat(-300, -300, 0, 0, 0));
    level.ground("naviMeshFlatB", flat(-300, 0, 0, 300, 0));
    level.ground("naviMeshRamp",
                 face({{0, 0, 0}, {300, 0, c.rampTop}, {300, 300, c.rampTop}, {0, 300, 0}}, {150, 150, -1000}));
    const std::string out = level.generate();
    EXPECT_EQ(out.find(" 0 xst") == std::string::npos, c.dummy) << c.name << ": " << out;
    EXPECT_EQ(theNaviWorld.meshes.size(), 1u) << c.name;
  }
}

TEST(NaviGenDeathTest, BrokenSourcesStop) {
  naviKit::Tris layers;
  for (int i = 0; i < 4; ++i) levelGeometry::append(layers, naviKit::flatGrid(0, 0, 100, 100, 26, float(i)));
  struct Case {
    const char* name;
    naviKit::Tris tris;
    const char* message;
  } cases[] = {
      {"5408 triangles", layers, "Too many triangles in all source meshes: 5408 \\(MAX_SOURCE_TRIS = 4096\\)"},
      {"a ring pinched at one vertex", {},
       "multiple boundary edges conncected to single vertex\nev=[0-9]+, pt=\\(300.0,300.0,0.0\\)"},
  };
  for (auto [i, j] : {std::pair{0, 0}, {1, 1}, {2, 1}, {2, 0}, {2, -1}, {1, -1}, {0, -1}})
    levelGeometry::append(cases[1].tris, flat(300.0f * i, 300.0f * j, 300.0f * i + 300, 300.0f * j + 300, 0));
  for (const Case& c : cases) {
    Level level;
    level.ground("naviMesh", c.tris);
    EXPECT_NAVI_FATAL(theNaviWorld.genData(false, eString("kit")), c.message) << c.name;
  }
}

// ---- The check against the collision ground ("-n2c") ----

// A collider that notes the debug-shape collector's switches whenever a
// collision query reaches it.
struct WatchedCollider : eTransform {
  WatchedCollider(eScene* scene, const levelGeometry::Tris& tris) : eTransform(eString("collider"), scene) {
    setNoCollisionFlags(0);
    const eSRP root(eCtorIDENTITY);
    update(nullptr, 0, 0, &root, false);
    new eALBox(this, eBox3({-3000, -3000, -500}, {3000, 3000, 500}));
    eTriMesh* m = naviKit::mesh(this, "floor", tris);
    m->getGeoSet()->buildAB();
    m->setNoCollisionFlags(0);
  }
  int isect(eIsectAction& action) override {
    locks.push_back(theTrash.lockMask);
    drawing.push_back((theTrash.modeMask >> eTrash::kDrawMode & 1) != 0);
    return eTransform::isect(action);
  }
  std::vector<u32> locks;
  std::vector<bool> drawing;
};

struct NaviCheck : testing::Test {
  void TearDown() override {
    eNaviWorld::_CheckDistToCollision = false;
    theTrash.modeMask = 0;
    theTrash.active = false;
    esetKeyToggleCount('z', 0);
    esetKeyToggleCount('Z', 0);
  }
  Level level;
};

TEST_F(NaviCheck, RunsWithTheCollectorLockedForDrawingAndFreesItAfter) {
  level.ground("naviMesh", flat(-100, -100, 100, 100, 0));
  auto* collider = new WatchedCollider(level.scene, flat(-300, -300, 300, 300, -20));
  eNaviWorld::_CheckDistToCollision = true;
  testing::internal::CaptureStderr();
  const std::string out = level.generate();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE((out + err).find("maxDistToCollision = 20.00"), std::string::npos) << out << err;
  ASSERT_FALSE(collider->locks.empty()) << "the check's ground queries reach the collider";
  for (size_t i = 0; i < collider->locks.size(); ++i) {
    EXPECT_EQ(collider->locks[i], 0xFFFFFFFFu) << "query " << i;
    EXPECT_TRUE(collider->drawing[i]) << "query " << i;
  }
  EXPECT_EQ(theTrash.lockMask, 0u) << "unlocked after the check";
  EXPECT_TRUE(eisKeyToggled('z') && eisKeyToggled('Z')) << "the debug-shape display is on";
  EXPECT_EQ(level.scene->findNode(eString("ALBoxOwner")), nullptr);
}

// ---- Portals and springs ----

TEST(NaviPortals, ConnectedPortalsLeadOverWalls) {
  struct Case {
    const char* name;
    float height;
    u32 lower;
    size_t down, up;
  } cases[] = {
      {"200 high: both ways", 200, 0, 1, 1},
      {"500 high: only down", 500, 0, 1, 0},
      {"500 high over water: up too", 500, ePhysicProp::GIRAFFE_WATER, 1, 1},
  };
  for (const Case& c : cases) {
    Level level;
    step(level, c.height, c.lower);
    level.generate();
    ASSERT_EQ(theNaviWorld.meshes.size(), 2u) << c.name;
    const eNaviMesh &upper = *theNaviWorld.meshes[0], &lower = *theNaviWorld.meshes[1];
    EXPECT_EQ(*upper.getName(), std::string("naviMeshUpper"));
    EXPECT_EQ(upper.portals.size(), c.down) << c.name;
    EXPECT_EQ(lower.portals.size(), c.up) << c.name;
    if (upper.portals.empty()) continue;
    const eNaviPortal& p = upper.portals[0];
    EXPECT_EQ(p.targetMesh, 1);
    EXPECT_NEAR(p.targetPt.x, 100, 0.01f) << "the shrunken lower edge";
    EXPECT_NEAR(p.targetPt.z, 0, 0.01f);
    EXPECT_NEAR(p.sourceEdgeStart.x, -100, 0.01f);
    EXPECT_TRUE(upper.isOuter(p.sourceTri, p.sourceEdge));
    EXPECT_TRUE(lower.isOuter(p.targetTri, p.targetEdge));
  }
}

TEST(NaviPortals, TracedPortalsJoinFacingEdges) {
  // NMESH_SLIM floors shrink by 45: a source gap g leaves g + 90 between the meshes.
  struct Case {
    const char* name;
    float gap;
    bool cliffs;
    size_t each;
  } cases[] = {
      {"200 apart", 110, false, 1},
      {"300 apart", 210, false, 0},
      {"500 apart", 410, false, 0},
      {"500 apart over a chasm", 410, true, 1},
  };
  for (const Case& c : cases) {
    Level level;
    const float h = c.gap / 2;
    level.ground("naviMeshA", flat(-600, -300, -h, 300, 0), ePhysicProp::NMESH_SLIM);
    level.ground("naviMeshB", flat(h, -300, 600, 300, 0), ePhysicProp::NMESH_SLIM);
    if (c.cliffs) {
      level.ground("naviMeshCliffA", face({{-h, -300, 0}, {-h, 300, 0}, {-h, 300, -300}, {-h, -300, -300}}, {-h - 1, 0, -1}));
      level.ground("naviMeshCliffB", face({{h, -300, 0}, {h, 300, 0}, {h, 300, -300}, {h, -300, -300}}, {h + 1, 0, -1}));
    }
    level.generate();
    ASSERT_EQ(theNaviWorld.meshes.size(), 2u) << c.name;
    EXPECT_EQ(theNaviWorld.meshes[0]->portals.size(), c.each) << c.name;
    EXPECT_EQ(theNaviWorld.meshes[1]->portals.size(), c.each) << c.name;
    if (c.each) {
      EXPECT_NEAR(theNaviWorld.meshes[0]->portals[0].targetPt.x, h + 45, 0.01f) << c.name;
    }
  }
}

TEST(NaviPortals, OptimisationKeepsTheShorterLinkAndDropsSlopes) {
  Level level;
  eRef<eNaviMesh> m = new eNaviMesh;
  m->vertices = new e3fXArray(4);
  m->vertices->data[0] = {0, 0, 0};
  m->vertices->data[1] = {100, 0, 0};
  m->vertices->data[2] = {0, 100, 0};
  m->vertices->data[3] = {100, 100, 0};
  m->tris = {{{0, 1, 2}, {0, 1, 0}, 0, {255, 255, 255}}, {{1, 3, 2}, {1, 1, 0}, naviSurface::kSwampFloor, {255, 255, 255}}};
  auto portal = [](int tri, int edge, float length) {
    eNaviPortal p;
    p.sourceTri = tri;
    p.sourceEdge = edge;
    p.targetPt = {length, 0, 0};
    return p;
  };
  m->portals = {portal(0, 0, 10), portal(0, 0, 5), portal(0, 1, 3), portal(0, 1, 3), portal(1, 0, 1)};
  m->portals[3].targetPt.y = 0.0001f;  // the later of two equal lengths, told apart
  m->portals[3].targetPt.x = 3;
  theNaviWorld.meshes = {m};
  theNaviWorld.optimizePortals();
  ASSERT_EQ(m->portals.size(), 2u);
  EXPECT_EQ(m->portals[0].targetPt.y, 0.0001f);
  EXPECT_EQ(m->portals[1].targetPt.x, 5);
  EXPECT_TRUE(eNaviWorld::edgeVisibility({0, 0, 0}, {10, 0, 0}, {9, 1, 0}, {20, 1, 0}));
  EXPECT_FALSE(eNaviWorld::edgeVisibility({0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {20, 1, 0})) << "touching ends";
}

TEST(NaviPortals, JumpRules) {
  struct Case {
    ePoint3 q;
    bool water, cp, tp;
  } cases[] = {
      {{100, 0, 200}, false, true, true},   {{100, 0, 500}, false, false, false}, {{100, 0, 500}, true, true, false},
      {{299, 0, -600}, false, true, true},  {{301, 0, -600}, false, false, false}, {{1050, 0, 0}, false, true, true},
      {{1051, 0, 0}, false, true, false},  {{800, 0, 200}, false, false, true},   {{830, 0, 200}, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eNaviWorld::canJumpFromPtToPtCP({0, 0, 0}, c.q, c.water), c.cp) << c.q;
    EXPECT_EQ(eNaviWorld::canJumpFromPtToPtTP({0, 0, 0}, c.q), c.tp) << c.q;
  }
}

TEST(NaviPortals, SpringsFromJumpPointsOnTheMesh) {
  Level level;
  level.ground("naviMesh", flat(-500, -500, 500, 500, 0));
  marker(level.scene, "JumpPoint01", {0, 0, 0});
  marker(level.scene, "jumppoint01.TARGET", {100, 100, 0});
  marker(level.scene, "JumpPoint01.Target", {-100, 100, 0});
  marker(level.scene, "JumpPoint02", {400.01f, 0, 0});
  marker(level.scene, "JumpPoint02.Target", {0, 50, 0});
  marker(level.scene, "JumpPoint03", {0, 0, 250});
  marker(level.scene, "JumpPoint03.Target", {10, 10, 0});
  marker(level.scene, "jumpPoint04", {0, 0, 0});
  marker(level.scene, "jumpPoint04.Target", {10, 10, 0});
  const std::string out = level.generate();
  EXPECT_NE(out.find("0+3+0 s+j+t"), std::string::npos) << out;
  EXPECT_NE(out.find("JumpPoint 'JumpPoint02' outside naviMesh (dxy=0.5"), std::string::npos) << out;
  EXPECT_NE(out.find("JumpPoint 'JumpPoint03' outside naviMesh (dz=-250.0, max=200.0)."), std::string::npos) << out;
  ASSERT_EQ(theNaviWorld.meshes.size(), 1u);
  const std::vector<eNaviSpring>& springs = theNaviWorld.meshes[0]->springs;
  ASSERT_EQ(springs.size(), 1u);
  EXPECT_EQ(*springs[0].name, std::string("JumpPoint01"));
  EXPECT_EQ(springs[0].kind, kJumpPoint);
  EXPECT_EQ(springs[0].targetPt, ePoint3(-100, 100, 0)) << "the target named exactly";
  EXPECT_EQ(springs[0].targetMesh, 0);
}

// ---- Routing tables ----

TEST(NaviTables, FirstHopsWalkToEveryTriangleOfTheMesh) {
  Level level;
  level.ground("naviMeshRow", flat(-900, -300, -300, 300, 0));
  level.ground("naviMeshRow", flat(-300, -300, 300, 300, 0), ePhysicProp::NMESH_C);
  level.ground("naviMeshRow", flat(300, -300, 900, 300, 0), ePhysicProp::NMESH_FAT);
  level.ground("naviMeshApart", flat(2000, -300, 2600, 300, 0));
  level.generate();
  ASSERT_EQ(theNaviWorld.meshes.size(), 2u);
  ASSERT_EQ(theNaviWorld.numNaviTables, 8) << "NMESH_C alone";
  const eNaviMesh &row = *theNaviWorld.meshes[0], &apart = *theNaviWorld.meshes[1];
  EXPECT_EQ(row.tableStride, 8);
  EXPECT_EQ(apart.firstNode, 6);
  auto isDoor = [&](int t) { return row.tris[t].surface == ePhysicProp::NMESH_C; };
  for (int t : {0, 4, 7}) {
    for (int s = 0; s < 6; ++s)
      for (int d = 0; d < 6; ++d) {
        const bool open = s == d || (t & 4) || (!isDoor(s) && !isDoor(d) && (s < 2) == (d < 2));
        EXPECT_EQ(walk(row, t, s, d) >= 0, open) << "table " << t << " from " << s << " to " << d;
      }
    for (int s = 0; s < 6; ++s) {
      EXPECT_EQ(row.tables[t][s * 8 + s], 0xFF);
      EXPECT_EQ(row.tables[t][s * 8 + 6], 0xFF) << "another mesh: unreachable";
    }
  }
}

TEST(NaviTables, CostsCountFromTheSecondStep) {
  // 0 - 1 - 3 and 0 - 2 - 3; node 1 costs 10.
  struct Graph : eAdjacencyGraph {
    int adj[4][3] = {{1, 2, 0}, {0, 3, 1}, {0, 3, 2}, {1, 2, 3}};
    int getNumNodes() override { return 4; }
    int getNumAdjs(int) override { return 3; }
    int getAdj(int n, int i) override { return adj[n][i]; }
    int getTriCost(int n) override { return n == 1 ? 10 : 1; }
    int getEdgeCost(int, int) override { return 0; }
  } g;
  g.genNaviTable();
  EXPECT_EQ(g.getNaviTable(0, 1), 0) << "a neighbour is one step whatever it costs";
  EXPECT_EQ(g.getNaviTable(0, 3), 1) << "round the costly node";
  EXPECT_EQ(g.getNaviTable(1, 2), 0) << "through node 0 (slot 0) and node 3 (slot 1) alike: the lower node settles first";
  EXPECT_EQ(g.getNaviTable(2, 2), 0xFF);
}

TEST(NaviTables, SteepGroundIsOneWay) {
  Level level;
  level.ground("naviMeshFlat", flat(-600, -300, 0, 300, 0));
  level.ground("naviMeshSlope", face({{0, -300, 0}, {300, -300, 300}, {300, 300, 300}, {0, 300, 0}}, {0, 0, -1000}));
  level.generate();
  ASSERT_EQ(theNaviWorld.meshes.size(), 1u);
  const eNaviMesh& m = *theNaviWorld.meshes[0];
  int checked = 0;
  for (int t = 0; t < m.getTriCount(); ++t)
    for (int e = 0; e < 3; ++e) {
      const int n = m.tris[t].adj[e];
      if (n == t || m.isSloping(t) == m.isSloping(n)) continue;
      EXPECT_EQ(m.testEdge(t, e, 0), m.isSloping(t)) << "down the slope only, from " << t;
      ++checked;
    }
  EXPECT_EQ(checked, 2);
}

// ---- The level's compile phase ----

TEST(NaviGen, TheCompilePhaseLoadsTheCacheButGeneratesLevel51) {
  naviKit::Disc disc;
  std::vector<u8> cache;
  {
    Level level;
    level.ground("naviMeshCached", flat(-300, -300, 300, 300, 0));
    level.generate();
    cache = naviCacheBytes(theNaviWorld);
  }
  disc.write("build/naviMeshes/kit.enw", cache);
  struct Case {
    int number;
    const char* name;
  } cases[] = {{3, "naviMeshCached"}, {51, "naviMeshOwn"}};
  for (const Case& c : cases) {
    Level level;
    level.ground("naviMeshOwn", flat(-300, -300, 300, 300, 0));
    testing::internal::CaptureStdout();
    aiCompileLevel("kit", c.number);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(theNaviWorld.meshes.size(), 1u) << out;
    EXPECT_EQ(*theNaviWorld.meshes[0]->getName(), std::string(c.name)) << c.number;
    EXPECT_EQ(level.scene->getChild(eString("naviMeshOwn")), nullptr) << "the source leaves either way";
  }
  {
    // Too many triangles to generate from: only generating counts them.
    Level level;
    naviKit::Tris layers;
    for (int i = 0; i < 4; ++i) levelGeometry::append(layers, naviKit::flatGrid(0, 0, 100, 100, 26, float(i)));
    level.ground("naviMeshOwn", layers);
    testing::internal::CaptureStdout();
    theNaviWorld.genData(true, eString("kit"));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(theNaviWorld.meshes.size(), 1u);
    EXPECT_EQ(*theNaviWorld.meshes[0]->getName(), std::string("naviMeshCached"));
  }
  // A list level without its cache stops as any missing file of the load.
  Level level;
  EXPECT_EXIT((consoleToStderr(), aiCompileLevel("other", 3)), testing::ExitedWithCode(1),
              "build/navimeshes/other\\.enw': File not found");
}
