#include <gtest/gtest.h>

#include "engine/scene/geometry/eMorpherMod.h"
#include "engine/scene/geometry/tests/skinKit.h"
#include "foundation/tests/math_expect.h"

using namespace skinKit;

namespace {

void expectNear(const ePoint3& a, const ePoint3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(SkinEval, TwoBonesMoveTheVerticesByTheirWeights) {
  struct Case {
    const char* what;
    ePhyVertex record;
    std::vector<eSRP> pose;
    ePoint3 position, normal;
  };
  const ePoint3 rest(1, 1, 1);
  const Case cases[] = {
      {"identity bone", vtx({0}, {1}), {}, rest, {1, 0, 0}},
      {"opposite moves cancel", vtx({0, 1}, {0.5f, 0.5f}), {move(2, 0, 0), move(-2, 0, 0)}, rest, {1, 0, 0}},
      {"one influence of half weight", vtx({1}, {0.5f}), {}, {0.5f, 0.5f, 0.5f}, {0.5f, 0, 0}},
      {"quarter and three quarters", vtx({0, 1}, {0.25f, 0.75f}), {move(4, 0, 0), move(0, 8, 0)}, {2, 7, 1}, {1, 0, 0}},
      {"turned bone turns the normal", vtx({1}, {1}), {move(0, 0, 0), turnZ90(0, 0, 5)}, {-1, 1, 6}, {0, 1, 0}},
      {"three bones", vtx({0, 1, 2}, {0.5f, 0.25f, 0.25f}), {move(2, 0, 0), move(0, 4, 0), move(0, 0, 4)},
       {2, 2, 2}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mesh's parent transform sits away from the origin: the bones' world
    // poses are taken relative to it.
    Rig rig({rest}, {c.record}, 3, move(10, -3, 0));
    rig.pose(c.pose);
    rig.eval();
    expectNear(rig.pos(0), c.position);
    expectNear(rig.nrm(0), c.normal);
  }
}

TEST(SkinEval, OffsetAppliesBeforeTheBonePose) {
  Rig rig({{3, 0, 0}}, {vtx({0}, {1})}, 1);
  rig.skin->getBones()[0].offset = move(-3, 0, 0).toMatrix4();  // bind pose at x = 3
  rig.pose({turnZ90(0, 0, 0)});
  rig.eval();
  expectNear(rig.pos(0), {0, 0, 0});
  rig.pose({move(0, 1, 0)});
  rig.eval();
  expectNear(rig.pos(0), {0, 1, 0});
}

TEST(SkinEval, RunsFollowTheInfluenceCounters) {
  // Sorted: one vertex of one influence, one of two, one of three.
  Rig rig({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
          {vtx({0}, {1}), vtx({0, 1}, {0.5f, 0.5f}), vtx({0, 1, 2}, {0.5f, 0.25f, 0.25f})}, 3);
  EXPECT_EQ(rig.gs->getBonesCount(1), 1);
  EXPECT_EQ(rig.gs->getBonesCount(2), 1);
  EXPECT_EQ(rig.gs->getBonesCount(3), 1);
  rig.pose({move(0, 0, 0), move(2, 0, 0), move(0, 0, 4)});
  rig.eval();
  expectNear(rig.pos(0), {1, 0, 0});
  expectNear(rig.pos(1), {1, 1, 0});
  expectNear(rig.pos(2), {0.5f, 0, 2});
}

// A morph run in front: the skinning reads what it wrote, not the rest pose.
class FixedCtrl : public eMultiBlockIndexCtrl {
 public:
  bool update(int& a, int& b, float& f) override {
    a = 0, b = 1, f = 1.0f;
    return true;
  }
};

TEST(SkinEval, ChainedMorphIsSkinned) {
  Rig rig({{1, 0, 0}}, {vtx({0}, {1})}, 1);
  eRef<eMorpherMod> morph = new eMorpherMod;
  for (float x : {1.0f, 5.0f})
    morph->targets.add(new eMorpherTarget(geoKit::array<e3fXArray>(std::vector<ePoint3>{{x, 0, 0}}),
                                          geoKit::array<e3fXArray>(std::vector<ePoint3>{{1, 0, 0}})));
  morph->controller = new FixedCtrl;
  rig.skin->setNext(morph);
  rig.pose({move(0, 2, 0)});
  rig.eval();
  expectNear(rig.pos(0), {5, 2, 0});
}

TEST(SkinEval, UnrefPhysiqueBonesEmptiesTheTables) {
  Rig rig({{1, 0, 0}}, {vtx({0, 1}, {0.5f, 0.5f})}, 2);
  eRef<eTransform> bone = rig.bones[0];
  const int held = bone->getRefCount();
  ePhyTriMesh::unrefPhysiqueBones(rig.root);
  EXPECT_EQ(rig.skin->getBones().length(), 0);
  EXPECT_EQ(bone->getRefCount(), held - 1);
}

TEST(SkinEval, CopiesShareSkinDataAndMapBones) {
  Rig rig({{1, 0, 0}}, {vtx({0}, {1})}, 1);
  eCloner c;
  eRef<eTransform> copy = c.clone(rig.root.get());
  auto* mesh = dynamic_cast<eTriMesh*>(copy->getChild("skinned"));
  ASSERT_TRUE(mesh);
  auto* skin = dynamic_cast<ePhyTriMesh*>(mesh->getModifier());
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->getMesh(), mesh);
  EXPECT_EQ(skin->getBones()[0].node.get(), copy->getChild("bone0"));
  EXPECT_NE(mesh->getGeoSet()->getPointArray(), rig.gs->getPointArray());  // own drawn buffers
  EXPECT_EQ(mesh->getGeoSet()->getPhyVertexArray(), rig.gs->getPhyVertexArray());
  ePhyTriMesh::unrefPhysiqueBones(copy);
}

}  // namespace
