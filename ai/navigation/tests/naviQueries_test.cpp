#include <gtest/gtest.h>

#include <random>

#include "ai/navigation/tests/naviKit.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/eMsg.h"

namespace {

using naviKit::Level;

// A 1000 x 1000 floor at z = 0 (a 800 x 800 navigation mesh after shrinking).
void floor(Level& level, u32 surface = 0) {
  level.ground("naviMeshFloor", naviKit::flatGrid(-500, -500, 500, 500, 4), surface);
  level.generate();
  ASSERT_EQ(theNaviWorld.meshes.size(), 1u);
}

// A mesh of n triangles along x, built by hand (no boundary: nothing reaches beyond).
eRef<eNaviMesh> strip(int n) {
  eRef<eNaviMesh> m = new eNaviMesh;
  m->vertices = new e3fXArray(3 * n);
  m->tris.resize(n);
  for (int i = 0; i < n; ++i) {
    m->vertices->data[3 * i] = ePoint3(10.0f * i, 0, 0);
    m->vertices->data[3 * i + 1] = ePoint3(10.0f * i + 8, 0, 0);
    m->vertices->data[3 * i + 2] = ePoint3(10.0f * i, 8, 0);
    for (int k = 0; k < 3; ++k) {
      m->tris[i].v[k] = static_cast<u16>(3 * i + k);
      m->tris[i].adj[k] = static_cast<u16>(i);
      m->tris[i].boundary[k] = eNaviMesh::kNoBoundary;
    }
  }
  return m;
}

}  // namespace

// ---- The box tree ----

TEST(NaviTree, QuantisedBoundsAndTheTriangleLimit) {
  eRef<eNaviMesh> m = strip(1024);
  m->tree.build(m);
  EXPECT_EQ(m->tree.min, ePoint3(-8, -8, 0));
  EXPECT_EQ(m->tree.max, ePoint3(10246, 16, 0));
  u16 q[2];
  EXPECT_TRUE(m->tree.localize(q, ePoint3(10246, 16, 0)));
  EXPECT_EQ(q[0], 65535);
  EXPECT_EQ(q[1], 65535);
  EXPECT_TRUE(m->tree.localize(q, ePoint3(-8.1f, -8, 0))) << "less than a step below still quantises to 0";
  EXPECT_EQ(q[0], 0);
  EXPECT_FALSE(m->tree.localize(q, ePoint3(10246.2f, 0, 0))) << "a step beyond the maximum";
  EXPECT_FALSE(m->tree.localize(q, ePoint3(0, -9, 0)));
  // Every triangle is reached by its own corner, through the tree.
  for (int i : {0, 1, 511, 1023}) {
    ePoint3 out;
    EXPECT_EQ(m->moveToBoundaryLog(out, ePoint3(10.0f * i + 1, 1, 40), 0, false), i);
    EXPECT_EQ(out, ePoint3(10.0f * i + 1, 1, 0));
  }
}

TEST(NaviTreeDeathTest, MoreThan1024TrianglesStop) {
  eRef<eNaviMesh> m = strip(1025);
  EXPECT_NAVI_FATAL(m->tree.build(m), "Too many tris \\(1025\\) in NaviAbbTree; \\(E_MAX_NAVI_ABB_TREE_TRIS = 1024\\)");
}

TEST(NaviTree, TheWalkFindsWhatTheLinearSearchFinds) {
  Level level;
  // Rolling ground with a hole: outer and inner boundaries, slopes of every side.
  naviKit::Tris ground = naviKit::grid(-600, -600, 600, 600, 6,
                                       [](float x, float y) { return 40 * std::sin(x / 150) * std::cos(y / 170); });
  ground.erase(std::remove_if(ground.begin(), ground.end(),
                              [](const levelGeometry::Tri& t) {
                                const ePoint3 c = (t.a + t.b + t.c) / 3;
                                return c.x > 0 && c.x < 200 && c.y > -200 && c.y < 0;
                              }),
               ground.end());
  level.ground("naviMeshRolling", ground);
  level.generate();
  ASSERT_EQ(theNaviWorld.meshes.size(), 1u);
  const eNaviMesh& m = *theNaviWorld.meshes[0];
  std::mt19937 random(7);
  std::uniform_real_distribution<float> xy(-750, 750), z(-100, 200);
  int beside = 0;
  for (int i = 0; i < 3000; ++i) {
    const ePoint3 p(xy(random), xy(random), z(random));
    ePoint3 a, b;
    const int log = m.moveToBoundaryLog(a, p, 7, false), lin = m.moveToBoundaryLin(b, p, 7, false);
    EXPECT_EQ(log, lin) << p;
    EXPECT_EQ(a, b) << p;
    beside += std::fabs(p.x) > 500 || std::fabs(p.y) > 500;
  }
  EXPECT_GT(beside, 500) << "points within the 300-unit reach beyond the edges too";
}

TEST(NaviTree, PointsBeyondTheReachFallBackToTheLinearSearch) {
  Level level;
  floor(level);
  const eNaviMesh& m = *theNaviWorld.meshes[0];
  ePoint3 q;
  // 250 beyond the edge x = 400 (the floor's edge after shrinking): through the tree.
  EXPECT_GE(m.moveToBoundaryLog(q, ePoint3(650, 0, 0), 7, false), 0);
  EXPECT_NEAR(q.x, 399.6f, 0.4f) << "on the edge, pulled 0.5 towards the triangle's centre";
  // 350 beyond: outside the tree of the only mesh; the world falls back.
  EXPECT_EQ(m.moveToBoundaryLog(q, ePoint3(750, 0, 0), 7, false), -1);
  EXPECT_NE(theNaviWorld.moveToBoundary(q, ePoint3(750, 0, 0), true, false).mesh, nullptr);
  EXPECT_NEAR(q.x, 399.6f, 0.4f) << "on the edge, pulled 0.5 towards the triangle's centre";
}

// ---- Queries ----

TEST(NaviQueries, TestGroundOverFloorAndWater) {
  struct Case {
    const char* name;
    u32 surface;
    ePoint3 p;
    bool tall, onGround;
  } cases[] = {
      {"20 above, not tall", 0, {0, 0, 20}, false, false},
      {"20 above, tall", 0, {0, 0, 20}, true, true},
      {"10 above", 0, {0, 0, 10}, false, true},
      {"100 above, tall", 0, {0, 0, 100}, true, false},
      {"500 beside the mesh", 0, {900, 0, 0}, true, false},
      {"390 beside", 0, {790, 0, 0}, true, true},
      {"water, 300 above", ePhysicProp::GIRAFFE_WATER, {0, 0, 300}, false, true},
      {"water, 300 below", ePhysicProp::GIRAFFE_WATER, {0, 0, -300}, false, true},
  };
  for (const Case& c : cases) {
    Level level;
    floor(level, c.surface);
    bool on = !c.onGround;
    const eNaviInfo info = theNaviWorld.testGround(on, c.p, c.tall);
    EXPECT_EQ(on, c.onGround) << c.name;
    EXPECT_NE(info.mesh, nullptr) << c.name;
    EXPECT_EQ(info.getSurfaceType8(), static_cast<int>(c.surface & 0xFF)) << c.name;
  }
  Level empty;
  bool on = true;
  ePoint3 q;
  const eNaviInfo none = theNaviWorld.testGround(on, {1, 2, 3}, true);
  EXPECT_FALSE(on);
  EXPECT_EQ(none.mesh, nullptr);
  EXPECT_EQ(none.tri, -1);
  EXPECT_EQ(none.getSurfaceType8(), -1);
  theNaviWorld.moveToBoundary(q, {1, 2, 3}, true, false);
  EXPECT_EQ(q, ePoint3(1, 2, 3));
}

TEST(NaviQueries, AMeshWithBitMaskZeroIsSkippedUntilRestart) {
  Level level;
  floor(level);
  eNaviMesh& m = *theNaviWorld.meshes[0];
  testing::internal::CaptureStdout();
  m.setBitMaskT(0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("naviMeshFloor.setBitMask(): 0"), std::string::npos);
  bool on = true;
  EXPECT_EQ(theNaviWorld.testGround(on, {0, 0, 0}, false).mesh, nullptr);
  EXPECT_FALSE(on);
  m.restart(nullptr);
  EXPECT_EQ(theNaviWorld.testGround(on, {0, 0, 0}, false).mesh, &m);
  EXPECT_TRUE(on);
}

TEST(NaviQueries, PassageSetsOfTheQueries) {
  Level level;
  EXPECT_EQ(theNaviWorld.queryPassages(true), 0) << "one table: no passage bit survives";
  theNaviWorld.numNaviTables = 8;
  EXPECT_EQ(theNaviWorld.queryPassages(true), 7) << "bit 0 from the argument, 1 and 2 from the boundary bits 6";
  EXPECT_EQ(theNaviWorld.queryPassages(false), 6);
  theNaviWorld.numNaviTables = 4;
  EXPECT_EQ(theNaviWorld.queryPassages(true), 3);
  testing::internal::CaptureStdout();
  theNaviWorld.setPassage(1, true);
  EXPECT_EQ(theNaviWorld._currentNaviTable, 2);
  EXPECT_EQ(theNaviWorld.queryPassages(true), 2) << "only NMESH_B passages open";
  theNaviWorld.setPassage(1, false);
  EXPECT_EQ(theNaviWorld._currentNaviTable, 0);
  theNaviWorld.setPassage(2, true);
  theNaviWorld.setPassage(40, true);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("theNaviWorld.setPassage(1, 1), _currentNaviTable=2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("setPassage: idx out of range (idx = 2, _numNaviTables = 4).\n"), std::string::npos) << out;
  EXPECT_NE(out.find("setPassage: idx out of range (idx = 40, _numNaviTables = 4).\n"), std::string::npos) << out;
  EXPECT_EQ(theNaviWorld._currentNaviTable, 4) << "an index out of range stays set";
  theNaviWorld.restart();
  EXPECT_EQ(theNaviWorld._currentNaviTable, -1);
  EXPECT_EQ(theNaviWorld.moveToBoundaryBits, 6);
  // The next level's generation places its springs under the count the
  // world has until its own tables are built.
  theNaviWorld.freeMeshes();
  EXPECT_EQ(theNaviWorld.queryPassages(true), 3) << "freeing the meshes keeps the table count";
}

TEST(NaviQueries, ClosedPassagesPushThePointOutOfTheirTriangles) {
  Level level;
  level.ground("naviMeshRoom", naviKit::flatGrid(-500, -500, -100, 500, 2));
  level.ground("naviMeshDoor", naviKit::flatGrid(-100, -500, 100, 500, 2), ePhysicProp::NMESH_B);
  level.ground("naviMeshHall", naviKit::flatGrid(100, -500, 500, 500, 2));
  level.generate();
  ASSERT_EQ(theNaviWorld.meshes.size(), 1u);
  ASSERT_EQ(theNaviWorld.numNaviTables, 4);
  ePoint3 q;
  const ePoint3 inDoor(0, 0, 10);
  EXPECT_EQ(theNaviWorld.moveToBoundaryS(q, inDoor, 2, false).getSurfaceType8(), ePhysicProp::NMESH_B);
  EXPECT_EQ(q, ePoint3(0, 0, 0));
  const eNaviInfo closed = theNaviWorld.moveToBoundaryS(q, inDoor, 1, false);
  EXPECT_EQ(closed.getSurfaceType8(), 0);
  EXPECT_NEAR(std::fabs(q.x), 100.0f, 0.2f) << "the door's edge, 0.1 into the open triangle";
}

TEST(NaviQueries, RankingOfCandidates) {
  using S = eMoveToBoundaryScore;
  const ePoint3 p(0, 0, 0);
  struct Case {
    const char* name;
    S candidate, best;
    bool wins;
  } cases[] = {
      {"nearer wins", S::of(p, {1, 0, 0}, false), S::of(p, {2, 0, 0}, false), true},
      {"a tie keeps the earlier", S::of(p, {1, 0, 0}, false), S::of(p, {0, 1, 0}, false), false},
      {"water counts a hundredth of its height", S::of(p, {0, 0, 50}, true), S::of(p, {10, 0, 0}, false), true},
      {"water vs ground at one horizontal distance: vertically nearer", S::of(p, {3, 0, 20}, true),
       S::of(p, {3, 0, 10}, false), false},
      {"... and the other way", S::of(p, {3, 0, 5}, true), S::of(p, {3, 0, 10}, false), true},
      {"anything beats the start", S::of(p, {1e6f, 0, 0}, false), S{}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.candidate.beats(c.best), c.wins) << c.name;
}

TEST(NaviQueries, ScriptSurfaceAndOption) {
  eRefMsg n2c("parseOption", new eString2("-n2c"));
  eRefMsg other("parseOption", new eString2("-n2x"));
  EXPECT_EQ(eNaviWorld::handler(&theNaviWorld, &n2c), 1);
  EXPECT_TRUE(eNaviWorld::_CheckDistToCollision);
  EXPECT_NE(eNaviWorld::handler(&theNaviWorld, &other), 1);
  eNaviWorld::_CheckDistToCollision = false;
  testing::internal::CaptureStdout();
  theNaviWorld.setMoveToBoundaryBitsBC(2);
  theNaviWorld.setGenWaypointBitsBC(5);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("setMoveToBoundaryBitsBC( 2 )"), std::string::npos);
  EXPECT_NE(out.find("setGenWaypointBitsBC( 5 )"), std::string::npos);
  EXPECT_EQ(theNaviWorld.genWaypointBits, 5);
  theNaviWorld.setDefaultNaviTableSettings();
  EXPECT_EQ(theNaviWorld.genWaypointBits, 0);
}
