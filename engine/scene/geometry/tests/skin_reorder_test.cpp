#include <gtest/gtest.h>

#include "engine/scene/geometry/eBoneReorder.h"
#include "engine/scene/geometry/tests/skinKit.h"

using namespace skinKit;
using geoKit::array;
using geoKit::values;

namespace {

// The positions of every triangle's corners, in drawing order.
std::vector<ePoint3> cornerPositions(const eGeoSet* gs) {
  std::vector<ePoint3> p;
  gs->forEachTri([&](int a, int b, int c) {
    for (int v : {a, b, c}) p.push_back(gs->getPointArray()->data[v]);
  });
  return p;
}

std::vector<int> influences(const eGeoSet* gs) {
  std::vector<int> n;
  for (const ePhyVertex& v : values(gs->getPhyVertexArray())) n.push_back(v.influences);
  return n;
}

TEST(SkinReorder, SortsByInfluencesThenBonesAndKeepsTheTriangles) {
  struct Case {
    const char* what;
    std::vector<ePhyVertex> records;
    std::vector<int> influences;
    std::vector<int> firstBones;
  };
  const Case cases[] = {
      {"3, 1, 2 influences", {vtx({0, 1, 2}, {.2f, .3f, .5f}), vtx({1}, {1}), vtx({0, 1}, {.5f, .5f})}, {1, 2, 3}, {1, 0, 0}},
      {"bone 5 after bone 2", {vtx({5}, {1}), vtx({2}, {1}), vtx({0, 1}, {.5f, .5f})}, {1, 1, 2}, {2, 5, 0}},
      {"higher bones decide first", {vtx({1, 0}, {.5f, .5f}), vtx({0, 1}, {.5f, .5f}), vtx({4}, {1})}, {1, 2, 2}, {4, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, c.records, 6);
    const std::vector<ePoint3> before = cornerPositions(rig.gs);
    reorderBones(rig.gs);
    EXPECT_EQ(influences(rig.gs), c.influences);
    std::vector<int> first;
    for (const ePhyVertex& v : values(rig.gs->getPhyVertexArray())) first.push_back(v.bone[0]);
    EXPECT_EQ(first, c.firstBones);
    for (int n = 1; n <= 3; ++n)
      EXPECT_EQ(rig.gs->getBonesCount(n), std::count(c.influences.begin(), c.influences.end(), n));
    EXPECT_EQ(cornerPositions(rig.gs), before);
  }
}

TEST(SkinReorder, EveryPerVertexArrayFollowsAndSharersKeepTheirs) {
  Rig rig({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {vtx({0, 1}, {.5f, .5f}), vtx({0, 1, 2}, {.2f, .3f, .5f}), vtx({0}, {1})}, 3);
  eGeoSet* gs = rig.gs;
  gs->setNumTexCoordArrays(2);
  gs->setTexCoordArray(0, array<eGeoArray<ePoint2>>(std::vector<ePoint2>{{0, 0}, {1, 1}, {2, 2}}));
  gs->setTexCoordArray(1, array<eGeoArray<ePoint2>>(std::vector<ePoint2>{{0, 9}, {1, 9}, {2, 9}}));
  gs->setColorArray(array<eGeoArray<eRGBAColor>>(std::vector<eRGBAColor>{{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}}));
  for (int i = 0; i < 3; ++i) gs->getSkinSrcNormalArray()->data[i] = ePoint3(0, 0, float(i));
  eRef<e3fXArray> shared = gs->getPointArray();
  eRef<eGeoSet> other = new eGeoSet;
  other->setPointArray(shared);

  reorderBones(gs);
  // Old vertices 2, 0, 1 in that order.
  const std::vector<float> xs = {2, 0, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(gs->getPointArray()->data[k].x, xs[k]);
    EXPECT_EQ(gs->getSkinSrcPointArray()->data[k].x, xs[k]);
    EXPECT_EQ(gs->getSkinSrcNormalArray()->data[k].z, xs[k]);
    EXPECT_EQ(gs->getTexCoordArray(0)->data[k].x, xs[k]);
    EXPECT_EQ(gs->getTexCoordArray(1)->data[k].x, xs[k]);
    EXPECT_EQ(gs->getColorArray()->data[k].r, xs[k]);
  }
  EXPECT_EQ(values<u16>(gs->getIndexArray()), (std::vector<u16>{1, 2, 0}));
  EXPECT_EQ(values<ePoint3>(shared), (std::vector<ePoint3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(other->getPointArray(), shared.get());
}

TEST(SkinReorder, SkinnedResultStaysTheSame) {
  // The same four vertices and two triangles, stored sorted and shuffled.
  const std::vector<ePoint3> pos = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  const std::vector<ePhyVertex> rec = {vtx({0}, {0.5f}), vtx({2}, {1}), vtx({1, 0}, {.5f, .5f}),
                                       vtx({0, 1, 2}, {.2f, .3f, .5f})};
  Rig sorted(pos, rec, 3);
  sorted.gs->setIndexArray(array<eGeoArray<u16>>(std::vector<u16>{0, 1, 2, 3, 2, 1}));
  Rig shuffled({pos[3], pos[2], pos[0], pos[1]}, {rec[3], rec[2], rec[0], rec[1]}, 3);
  shuffled.gs->setIndexArray(array<eGeoArray<u16>>(std::vector<u16>{2, 3, 1, 0, 1, 3}));
  reorderBones(shuffled.gs);
  for (Rig* r : {&sorted, &shuffled}) {
    r->pose({move(1, 0, 0), turnZ90(0, 2, 0), move(0, 0, 3)});
    r->eval();
  }
  EXPECT_EQ(cornerPositions(shuffled.gs), cornerPositions(sorted.gs));
  EXPECT_EQ(sorted.pos(0), ePoint3(1, 0.5f, 0.5f));  // bone 0 at half weight
}

TEST(SkinReorder, LeavesOtherMeshesAndUnindexedGeoSetsAlone) {
  Rig rig({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {vtx({0, 1}, {.5f, .5f}), vtx({0}, {1}), vtx({0}, {1})}, 2);
  // An unindexed geo set keeps its order: permuting it would change its triangles.
  rig.gs->setIndexArray(nullptr);
  e3fXArray* before = rig.gs->getPointArray();
  runBoneReorder(rig.root);
  EXPECT_EQ(rig.gs->getPointArray(), before);
  EXPECT_EQ(influences(rig.gs), (std::vector<int>{2, 1, 1}));
  // Without a skinning modifier nothing is sorted either.
  rig.gs->setIndexArray(array<eGeoArray<u16>>(std::vector<u16>{0, 1, 2}));
  rig.mesh->setModifier(nullptr);
  runBoneReorder(rig.root);
  EXPECT_EQ(influences(rig.gs), (std::vector<int>{2, 1, 1}));
  rig.mesh->setModifier(rig.skin);
  runBoneReorder(rig.root);
  EXPECT_EQ(influences(rig.gs), (std::vector<int>{1, 1, 2}));
}

}  // namespace
