#include <gtest/gtest.h>

#include "engine/scene/collision/eIsectAction.h"
#include "engine/scene/eScene.h"
#include "foundation/eCloner.h"
#include "foundation/tests/deathTest.h"
#include "game/hero/tests/heroKit.h"

namespace {

void expectBox(const eBox3& b, const ePoint3& min, const ePoint3& max, const char* what) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(b.min[k], min[k]) << what << " min " << k;
    EXPECT_FLOAT_EQ(b.max[k], max[k]) << what << " max " << k;
  }
}

TEST(HShape, DefaultSizes) {
  eRef<eHShape> s = new eHShape;
  EXPECT_EQ(s->getSliceCount(), -1);
  EXPECT_FLOAT_EQ(s->maxR(), -1.0f);
  EXPECT_TRUE(s->hasFlags(eNode::kDrawPass1));
  heroKit::editShape(s);
  EXPECT_EQ(s->getSliceCount(), 3);
  EXPECT_FALSE(s->isEditing());
  EXPECT_FLOAT_EQ(s->totalH(), 115.0f);
  EXPECT_FLOAT_EQ(s->maxR(), 30.0f);
  const float bases[] = {15, 40, 95};
  const float r1[] = {0, 30, 30}, r2[] = {30, 30, 0}, h[] = {25, 55, 20};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(s->getIthSliceBase(i), bases[i]) << i;
    EXPECT_FLOAT_EQ(s->getIthSliceR1(i), r1[i]) << i;
    EXPECT_FLOAT_EQ(s->getIthSliceR2(i), r2[i]) << i;
    EXPECT_FLOAT_EQ(s->getIthSliceH(i), h[i]) << i;
  }
  EXPECT_EQ(s->getIthSliceWorldCenter(2, {1, 2, 3}), ePoint3(1, 2, 98));
  expectBox(s->getBoxBound(), {-32, -32, 13}, {32, 32, 117}, "box");
  s->recomputeSphBound();
  EXPECT_FLOAT_EQ(s->getSphBound().radius, 115.0f);
  EXPECT_EQ(s->getSphBound().centre, ePoint3(0, 0, 0));
}

TEST(HShape, RebuildsStretchAndNeverShrink) {
  eRef<eHShape> s = new eHShape;
  heroKit::editShape(s);
  // The neck setting stretches the cylinder up to a water surface.
  heroKit::ShapeSizes neck;
  neck.h1 = 80;
  heroKit::editShape(s, neck);
  EXPECT_FLOAT_EQ(s->getIthSliceBase(2), 120.0f);
  expectBox(s->getBoxBound(), {-32, -32, 13}, {32, 32, 142}, "stretched");
  // Smaller radii keep the larger box.
  heroKit::ShapeSizes thin;
  thin.r0 = thin.r1 = 10;
  heroKit::editShape(s, thin);
  EXPECT_FLOAT_EQ(s->maxR(), 30.0f);
  expectBox(s->getBoxBound(), {-32, -32, 13}, {32, 32, 117}, "thin");
}

TEST(HShape, CloneCopiesTheTableOntoAFreshNode) {
  eRef<eScene> scene = new eScene;
  eRef<eHShape> s = new eHShape;
  heroKit::editShape(s);
  s->setName("shape");
  s->setFlags(eNode::kEnabled, false);
  eCloner cloner;
  eRef<eHShape> c = cloner.clone(s.get());
  ASSERT_NE(c.get(), s.get());
  EXPECT_FLOAT_EQ(c->totalH(), 115.0f);
  EXPECT_FLOAT_EQ(c->getIthSliceBase(1), 40.0f);
  EXPECT_FLOAT_EQ(c->maxR(), 30.0f);
  EXPECT_EQ(c->getSliceCount(), 3);
  EXPECT_TRUE(c->getName().isEmpty());          // node fields are a new node's
  EXPECT_TRUE(c->hasFlags(eNode::kEnabled));
}

// A navigation marker is a debug-pass transform that clones as itself.
TEST(NaviPoint, DebugPassTransformThatClonesAsItself) {
  eRef<eNaviPoint> p = new eNaviPoint("NaviPoint01", nullptr);
  EXPECT_TRUE(p->hasFlags(eNode::kDrawPass3));
  EXPECT_TRUE(p->instanceOf(&eTransform::_TypeInfo));
  EXPECT_EQ(eTypeInfo::getTypeInfoByName("eNaviPoint"), &eNaviPoint::_TypeInfo);
  eCloner cloner;
  eRef<eObject> c = cloner.clone(p.get());
  EXPECT_EQ(c->getType(), &eNaviPoint::_TypeInfo);
}

// Neither node is ever hit, whatever the query.
TEST(HShape, QueriesFindNothingInShapeNodes) {
  struct Counting : eIsectAction {
    eBox3 getBox() override { return {{-1000, -1000, -1000}, {1000, 1000, 1000}}; }
    int processTri(eTriMesh*, int, int, int) override { return kGoOn; }
    int isectGeo(eGeometry*) override { return ++visits, kHit; }
    int visits = 0;
  } q;
  eRef<eHShape> s = new eHShape;
  eRef<eSCylinder> c = new eSCylinder;
  EXPECT_EQ(s->isect(q), 0);
  EXPECT_EQ(c->isect(q), 0);
  EXPECT_EQ(q.visits, 0);
  c->radius = 5;
  c->height = 7;
  c->recomputeBoxBound();
  expectBox(c->getBoxBound(), {-5, -5, 0}, {5, 5, 7}, "cylinder");
  EXPECT_TRUE(c->hasFlags(eNode::kDrawPass1));
}

TEST(HShapeDeathTest, SliceOutsideTheStack) {
  eRef<eHShape> s = new eHShape;
  s->beginEdit();
  EXPECT_EXIT((consoleToStderr(), s->setRH(3, 1, 1)), testing::ExitedWithCode(1), "slice 3 is not 0, 1 or 2");
}

}  // namespace
