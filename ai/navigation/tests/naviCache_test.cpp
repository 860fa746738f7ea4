#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>

#include "ai/navigation/eNaviWriter.h"
#include "ai/navigation/tests/naviKit.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "foundation/eArchive.h"

namespace {

using naviKit::Level;

// Two floors 1000 apart: two meshes over one vertex array.
void twoFloors(Level& level, u32 surface = 0) {
  level.ground("naviMeshA", naviKit::flatGrid(-300, -300, 300, 300, 3), surface);
  level.ground("naviMeshB", naviKit::flatGrid(700, -300, 1300, 300, 2));
}

using Answer = std::tuple<int, int, float, float, float>;
// moveToBoundary over a grid of points around the floors.
std::vector<Answer> answers() {
  std::vector<Answer> out;
  for (float x = -700; x <= 1700; x += 97)
    for (float y = -500; y <= 500; y += 89) {
      ePoint3 q;
      const eNaviInfo info = theNaviWorld.moveToBoundary(q, ePoint3(x, y, 30), true, false);
      out.emplace_back(info.mesh ? info.mesh->meshIndex : -1, info.tri, q.x, q.y, q.z);
    }
  return out;
}

eNode* child(eGroup* g, const char* name) { return g->getChild(eString(name)); }

}  // namespace

TEST(NaviCache, TheWrittenCacheLoadsBackAnsweringAsTheGeneratedWorld) {
  Level level;
  twoFloors(level);
  level.generate();
  ASSERT_EQ(theNaviWorld.meshes.size(), 2u);
  const std::vector<Answer> generated = answers();
  const std::vector<u8> tableRow(theNaviWorld.meshes[0]->tables[0].get(),
                                 theNaviWorld.meshes[0]->tables[0].get() + theNaviWorld.meshes[0]->tableStride);

  naviKit::writeAndReload();
  ASSERT_EQ(theNaviWorld.meshes.size(), 2u);
  EXPECT_EQ(theNaviWorld.meshes[0]->vertices.get(), theNaviWorld.meshes[1]->vertices.get())
      << "the shared vertex array is read once and referenced twice";
  EXPECT_EQ(*theNaviWorld.meshes[1]->getName(), std::string("naviMeshB"));
  EXPECT_EQ(answers(), generated);
  EXPECT_EQ(std::vector<u8>(theNaviWorld.meshes[0]->tables[0].get(),
                            theNaviWorld.meshes[0]->tables[0].get() + theNaviWorld.meshes[0]->tableStride),
            tableRow);
  EXPECT_EQ(theNaviWorld.meshes[0]->tables[1].get(), nullptr);
  // Both hang under the hidden group at the scene's end.
  auto* group = static_cast<eGroup*>(child(level.scene, "#theNaviWorld"));
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->hasFlags(eNode::kVisible));
  EXPECT_FALSE(group->hasFlags(eNode::kUpdated));
  EXPECT_EQ(theNaviWorld.meshes[0]->getParent(), group);
}

TEST(NaviCache, EmptyWorldAndOneTriangleMesh) {
  {
    Level level;
    const std::string out = level.generate();
    EXPECT_NE(out.find("0 in, 0 nmesh(es)\n"), std::string::npos) << out;
    naviKit::writeAndReload();
    EXPECT_TRUE(theNaviWorld.meshes.empty());
    ASSERT_NE(child(level.scene, "#theNaviWorld"), nullptr);
  }
  Level level;
  level.ground("naviMeshOne", {{{-2000, -2000, 0}, {2000, -2000, 0}, {0, 2000, 0}}});
  level.generate();
  ASSERT_EQ(theNaviWorld.meshes.size(), 1u);
  ASSERT_EQ(theNaviWorld.meshes[0]->getTriCount(), 1);
  naviKit::writeAndReload();
  const eNaviMesh& m = *theNaviWorld.meshes[0];
  EXPECT_EQ(m.tree.nodes, nullptr) << "one triangle: no inner node";
  ePoint3 q;
  EXPECT_EQ(m.moveToBoundaryLog(q, ePoint3(0, 0, 50), 7, false), 0);
  EXPECT_EQ(q, ePoint3(0, 0, 0));
}

TEST(NaviCache, NoTableAndEightTablesLoad) {
  {
    Level level;
    twoFloors(level);
    level.generate();
    theNaviWorld.numNaviTables = 0;
    for (eRef<eNaviMesh>& m : theNaviWorld.meshes)
      for (auto& t : m->tables) t.reset();
    naviKit::writeAndReload();
    EXPECT_EQ(theNaviWorld.numNaviTables, 0);
    EXPECT_EQ(theNaviWorld.meshes.size(), 2u);
  }
  Level level;
  twoFloors(level, ePhysicProp::NMESH_C);
  level.generate();
  ASSERT_EQ(theNaviWorld.numNaviTables, 8) << "NMESH_C alone asks for every passage set";
  naviKit::writeAndReload();
  EXPECT_EQ(theNaviWorld.numNaviTables, 8);
  for (int t = 0; t < 8; ++t) EXPECT_NE(theNaviWorld.meshes[0]->tables[t].get(), nullptr) << t;
}

// ---- Refusals: each names the file (here the memory block) and the offset ----

namespace {

struct Refusal {
  const char* name;
  std::function<void(eNaviWorld&)> spoil;
  const char* message;
};

std::vector<u8> spoiledCache(const Refusal& r) {
  Level level;
  level.ground("naviMeshA", naviKit::flatGrid(-300, -300, 300, 300, 3));
  level.ground("naviMeshB", naviKit::flatGrid(700, -300, 1300, 300, 1));
  level.generate();
  r.spoil(theNaviWorld);
  return naviCacheBytes(theNaviWorld);
}

eNaviMesh& first(eNaviWorld& w) { return *w.meshes[0]; }

}  // namespace

using NaviCacheDeathTest = testing::Test;

TEST(NaviCacheDeathTest, BrokenRecordsAreRefusedBeforeUse) {
  const Refusal cases[] = {
      {"no triangle", [](eNaviWorld& w) { first(w).tris.clear(); }, "0 triangles \\(1 to 1024\\)"},
      {"1025 triangles",
       [](eNaviWorld& w) {
         first(w).tris.resize(1025, first(w).tris[0]);
         first(w).tables[0].reset(new u8[1025 * first(w).tableStride]());
         first(w).tree.nodes.reset(new eNaviAbbNode[1024]());
       },
       "1025 triangles"},
      {"vertex", [](eNaviWorld& w) { first(w).tris[0].v[1] = 60000; }, "vertex 60000 out of range"},
      {"neighbour", [](eNaviWorld& w) { first(w).tris[2].adj[0] = 99; }, "neighbour 99 out of range"},
      {"triangle's boundary", [](eNaviWorld& w) { first(w).tris[0].boundary[2] = 200; }, "triangle boundary 200"},
      {"256 boundaries", [](eNaviWorld& w) { first(w).boundaries.resize(256); }, "256 boundaries"},
      {"boundary's triangle", [](eNaviWorld& w) { first(w).boundaries[0].tri = 18; }, "boundary triangle 18"},
      {"boundary's wall vertex", [](eNaviWorld& w) { first(w).boundaries[0].wi = -2; }, "boundary wall vertex -2"},
      {"stride",
       [](eNaviWorld& w) {
         first(w).tableStride = 5000;
         first(w).tables[0].reset(new u8[first(w).getTriCount() * 5000]());
       },
       "table stride 5000"},
      {"portal's mesh",
       [](eNaviWorld& w) {
         eNaviPortal p;
         p.targetMesh = 2;
         first(w).portals.push_back(p);
       },
       "portal target mesh 2"},
      {"portal's triangle",
       [](eNaviWorld& w) {
         eNaviPortal p;
         p.targetMesh = 1;
         p.targetTri = 2;
         first(w).portals.push_back(p);
       },
       "portal target triangle 2 of mesh 1"},
      {"spring's start",
       [](eNaviWorld& w) {
         eNaviSpring s;
         s.startTri = -1;
         first(w).springs.push_back(s);
       },
       "spring start triangle -1"},
      {"tree cycle", [](eNaviWorld& w) { first(w).tree.nodes[1].child[1] = 0; }, "node 0 reached twice"},
      {"tree unreachable",
       [](eNaviWorld& w) { first(w).tree.nodes[0].child[0] = eNaviAbbTree::kLeaf | 1; },
       "nodes unreachable"},
      {"tree leaf", [](eNaviWorld& w) { first(w).tree.nodes[0].child[1] = eNaviAbbTree::kLeaf | 400; },
       "leaf triangle 400 of 18"},
      {"tree child", [](eNaviWorld& w) { first(w).tree.nodes[0].child[1] = 17; }, "child node 17 of 17"},
      {"mesh listed twice", [](eNaviWorld& w) { w.meshes.push_back(w.meshes[0]); }, "listed twice"},
  };
  for (const Refusal& r : cases) {
    const std::vector<u8> bytes = spoiledCache(r);
    Level level;
    EXPECT_NAVI_FATAL(naviKit::loadBytes(bytes), std::string("is broken at offset [0-9]+: .*") + r.message) << r.name;
  }
}

TEST(NaviCacheDeathTest, VersionTableCountAndNullMeshStopTheLoad) {
  std::vector<u8> bytes;
  {
    Level level;
    twoFloors(level);
    level.generate();
    bytes = naviCacheBytes(theNaviWorld);
  }
  // The world's record starts right after the 12-byte archive header.
  struct Patch {
    size_t at;
    u8 value;
    const char* message;
  } patches[] = {
      {12, 11, "wrong version 11 \\(current version is 12\\)"},
      {12, 13, "wrong version 13 \\(current version is 12\\)"},
      {13, 9, "too many naviTables \\(9, MAX_NAVI_TABLES=8\\)"},
  };
  for (const Patch& p : patches) {
    std::vector<u8> patched = bytes;
    patched[p.at] = p.value;
    Level level;
    EXPECT_NAVI_FATAL(naviKit::loadBytes(patched), p.message) << p.message;
  }
  eArchive ar;
  ar.saveBegin(149, false);
  u8 version = 12;
  u32 tables = 1, meshes = 1, null = 1;
  ar << version << tables << meshes << null;
  ar.saveClose();
  const std::vector<u8> nullMesh(ar.data(), ar.data() + ar.size());
  Level level;
  EXPECT_NAVI_FATAL(naviKit::loadBytes(nullMesh), "navigation mesh 0 is null");
}
