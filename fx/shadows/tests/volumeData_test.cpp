#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/geometry/tests/skinKit.h"
#include "foundation/tests/deathTest.h"
#include "fx/shadows/tests/shadowKit.h"

namespace {

using geoKit::geoSet;

struct Built {
  std::unique_ptr<eBVTri[]> tris;
  int n;
};

Built build(eGeoSet* gs, eModifier* mod = nullptr) {
  const int n = gs->computeNumTris();
  return {std::unique_ptr<eBVTri[]>(buildVolumeData(gs, mod, "test")), n};
}

TEST(VolumeData, NeighboursOfClosedAndOpenMeshes) {
  const std::vector<ePoint3> tet = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
  struct Case {
    const char* name;
    eRef<eGeoSet> gs;
    int open;
  } cases[] = {
      {"tetrahedron", geoSet(tet, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}), 0},
      {"cube", shadowKit::box(), 0},
      {"open quad", geoSet({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 1, 2, 0, 2, 3}), 4},
      {"strip of two", geoSet({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}}, {}, {4}), 4},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Built b = build(c.gs);
    EXPECT_EQ(shadowKit::openEdges(b.tris.get(), b.n), c.open);
    EXPECT_TRUE(shadowKit::consistent(b.tris.get(), b.n));
    for (int t = 0; t < b.n; ++t) EXPECT_EQ(b.tris[t].r, 0u);
  }
  // The quad's triangles share edge 2 of the first and edge 0 of the second.
  eRef<eGeoSet> quad = geoSet({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 1, 2, 0, 2, 3});
  const Built q = build(quad);
  EXPECT_EQ(q.tris[0].na[2], 1);
  EXPECT_EQ(q.tris[1].na[0], 0);
  EXPECT_EQ(q.tris[0].na[0], 0);
}

TEST(VolumeData, AStripGivesTheTableOfItsList) {
  const std::vector<ePoint3> p = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {0, 20, 0}};
  eRef<eGeoSet> strip = geoSet(p, {}, {5});
  eRef<eGeoSet> list = geoSet(p, {0, 1, 2, 2, 1, 3, 2, 3, 4});
  const Built a = build(strip), b = build(list);
  ASSERT_EQ(a.n, 3);
  EXPECT_EQ(strip->getStripArray(), nullptr);
  for (int t = 0; t < 3; ++t)
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(a.tris[t].ia[k], b.tris[t].ia[k]);
      EXPECT_EQ(a.tris[t].na[k], b.tris[t].na[k]);
    }
}

TEST(VolumeData, FlippedFaceIsNoNeighbour) {
  eRef<eGeoSet> gs = geoSet({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 1, 2, 2, 0, 3});
  const Built b = build(gs);  // both triangles run 0 -> ... -> 2 -> 0 the same way round
  EXPECT_EQ(shadowKit::openEdges(b.tris.get(), b.n), 6);
}

// A quad split along its diagonal: the second triangle's copies of corners 0
// and 2 sit d away from them, with their own normals and colours.
eRef<eGeoSet> splitQuad(float d) {
  eRef<eGeoSet> gs = geoSet({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {d, 0, 0}, {10, 10 + d, 0}, {0, 10, 0}},
                            {0, 1, 2, 3, 4, 5});
  for (int v = 0; v < 6; ++v) gs->getNormalArray()->data[v] = ePoint3(0, float(v), 1);
  std::vector<eRGBAColor> colours;
  for (int v = 0; v < 6; ++v) colours.push_back({u8(v), 0, 0, 255});
  gs->setColorArray(geoKit::array<eGeoArray<eRGBAColor>>(colours));
  return gs;
}

TEST(VolumeData, WeldsWithinOneUnitKeepingTheLowerVertex) {
  struct Case {
    float d;
    int verts, open;
  } cases[] = {{0.9f, 4, 4}, {1.0f, 4, 4}, {1.1f, 6, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    eRef<eGeoSet> gs = splitQuad(c.d);
    eGeoArray<u16>* shared = gs->getIndexArray();
    eRef<eGeoSet> other = geoSet(geoKit::line(6));
    other->setIndexArray(shared);
    const Built b = build(gs);
    EXPECT_EQ(gs->getNumVerts(), c.verts);
    EXPECT_EQ(gs->getPointArray()->count, c.verts);
    EXPECT_EQ(gs->getColorArray()->count, c.verts);
    EXPECT_EQ(shadowKit::openEdges(b.tris.get(), b.n), c.open);
    EXPECT_EQ(geoKit::values(other->getIndexArray()), (std::vector<u16>{0, 1, 2, 3, 4, 5})) << "a shared list stays";
    if (c.verts == 4) {
      EXPECT_EQ(geoKit::values(gs->getIndexArray()), (std::vector<u16>{0, 1, 2, 0, 2, 3}));
      EXPECT_EQ(gs->getNormalArray()->data[3], ePoint3(0, 5, 1)) << "vertex 5 moved down to 3";
      EXPECT_EQ(gs->getColorArray()->data[2].r, 2) << "the kept vertex keeps its colour";
    }
  }
}

TEST(VolumeData, SkinnedVerticesWeldOnlyWithTheSameBones) {
  using skinKit::vtx;
  struct Case {
    const char* name;
    ePhyVertex other;
    bool welds;
  } cases[] = {
      {"same", vtx({1, 2}, {0.5f, 0.5f}), true},
      {"weights within 0.001", vtx({1, 2}, {0.5005f, 0.4995f}), true},
      {"weights 0.002 apart", vtx({1, 2}, {0.502f, 0.498f}), false},
      {"other bone", vtx({1, 3}, {0.5f, 0.5f}), false},
      {"other count", vtx({1, 2, 0}, {0.5f, 0.5f, 0.0f}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eRef<eGeoSet> gs = geoSet({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0.5f, 0, 0}}, {0, 1, 2, 3, 2, 1});
    std::vector<ePhyVertex> skin = {vtx({1, 2}, {0.5f, 0.5f}), vtx({1}, {1}), vtx({2}, {1}), c.other};
    gs->setPhyVertexArray(geoKit::array<eGeoArray<ePhyVertex>>(skin));
    gs->setSkinSrcPointArray(geoKit::array<e3fXArray>(std::vector<ePoint3>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0.5f, 0, 0}}));
    gs->setSkinSrcNormalArray(geoKit::array<e3fXArray>(std::vector<ePoint3>(4, ePoint3(0, 0, 1))));
    EXPECT_EQ(canWeldVerts(gs->getSkinSrcPointArray(), gs, 0, 3, 1.0f, false), c.welds);
    eRef<ePhyTriMesh> mod = new ePhyTriMesh;
    build(gs, mod);
    EXPECT_EQ(gs->getNumVerts(), c.welds ? 3 : 4);
    EXPECT_EQ(gs->getPhyVertexArray()->count, c.welds ? 3 : 4);
    EXPECT_EQ(gs->getSkinSrcPointArray()->count, c.welds ? 3 : 4);
  }
}

TEST(VolumeData, AttributesMatterOnlyWhenAsked) {
  eRef<eGeoSet> gs = splitQuad(0.5f);
  eGeoArray<ePoint2>* uv = new eGeoArray<ePoint2>(6);
  for (int v = 0; v < 6; ++v) uv->data[v] = ePoint2(0, 0);
  gs->setTexCoordArray(0, uv);
  EXPECT_TRUE(canWeldVerts(gs->getPointArray(), gs, 0, 3, 1.0f, false));
  EXPECT_FALSE(canWeldVerts(gs->getPointArray(), gs, 0, 3, 1.0f, true)) << "normals differ";
  gs->getNormalArray()->data[3] = gs->getNormalArray()->data[0];
  EXPECT_FALSE(canWeldVerts(gs->getPointArray(), gs, 0, 3, 1.0f, true)) << "colours differ";
  gs->getColorArray()->data[3] = gs->getColorArray()->data[0];
  EXPECT_TRUE(canWeldVerts(gs->getPointArray(), gs, 0, 3, 1.0f, true));
  uv->data[3] = ePoint2(0.0002f, 0);
  EXPECT_FALSE(canWeldVerts(gs->getPointArray(), gs, 0, 3, 1.0f, true)) << "texture coordinates differ";
}

TEST(VolumeData, AChainedMorphKeepsTheVertices) {
  eRef<eGeoSet> gs = splitQuad(0.5f);
  eRef<ePhyTriMesh> skin = new ePhyTriMesh;
  skin->setNext(new ePhyTriMesh);
  gs->setSkinSrcPointArray(gs->getPointArray());
  const Built b = build(gs, skin);
  EXPECT_EQ(gs->getNumVerts(), 6);
  EXPECT_EQ(shadowKit::openEdges(b.tris.get(), b.n), 6);
}

TEST(VolumeDataDeathTest, BrokenMeshesStop) {
  struct Case {
    const char* name;
    eRef<eGeoSet> gs;
    const char* message;
  } cases[] = {
      {"three faces on one edge",
       geoSet({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, -10, 0}, {0, 0, 10}}, {0, 1, 2, 1, 0, 3, 1, 0, 4}),
       "buildVolumeData: Too many faces connected to single edge.*\nmesh: 'test', ev1=0, pt1=\\(0.0,0.0,0.0\\), "
       "ev2=1, pt2=\\(10.0,0.0,0.0\\)\n.*weld all vertices"},
      {"unindexed", geoSet({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}), "Only indexed meshes are supported."},
      {"more triangles than 16 bits hold", geoSet(geoKit::line(3), std::vector<u16>(3 * 32768, 0)),
       "buildVolumeData: mesh 'test' has 32768 triangles"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          consoleToStderr();
          build(c.gs);
        },
        testing::ExitedWithCode(1), c.message);
  }
}

}  // namespace
