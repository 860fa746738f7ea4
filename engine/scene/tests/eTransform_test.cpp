#include "engine/scene/eTransform.h"

#include <gtest/gtest.h>

#include "engine/scene/tests/sceneKit.h"

using namespace sceneKit;

namespace {

const eSRP kIdentity(eCtorIDENTITY);

eSRP at(float x, float y, float z, float scale = 1.0f) { return eSRP(eQuat(0, 0, 0, 1), ePoint3(x, y, z), scale); }

void update(eTransform* t) { t->update(nullptr, 1, 0, &kIdentity, false); }

TEST(eTransform, WorldFollowsLocalOneUpdateLater) {
  eRef<eTransform> t(new eTransform("t", nullptr));
  update(t);
  EXPECT_FALSE(t->hasFlags(eNode::kMoved));

  t->setPos({1, 2, 3});
  EXPECT_EQ(t->getLocalSRP().position, ePoint3(1, 2, 3));
  EXPECT_EQ(t->getWorldSRP(), kIdentity);  // the world SRP lags until the next update
  update(t);
  EXPECT_TRUE(t->hasFlags(eNode::kMoved));
  EXPECT_EQ(t->getWorldSRP(), at(1, 2, 3));
  EXPECT_EQ(t->getPrevWorldSRP(), kIdentity);
  update(t);
  EXPECT_FALSE(t->hasFlags(eNode::kMoved));  // the flag describes the last update only
  EXPECT_EQ(t->getPrevWorldSRP(), at(1, 2, 3));
}

TEST(eTransform, StaticChildOfAMovingParentMovesAndItsBoxFollows) {
  eRef<eTransform> parent(new eTransform("parent", nullptr));
  eTransform* child = new eTransform("child", parent);
  child->setPos({1, 0, 0});
  new eALBox(child, eBox3({-1, -1, -1}, {1, 1, 1}));
  update(parent);
  parent->setLocalSRP(at(10, 0, 0, 2));
  update(parent);
  EXPECT_TRUE(child->hasFlags(eNode::kMoved));
  EXPECT_EQ(child->getWorldSRP().position, ePoint3(12, 0, 0));
  EXPECT_EQ(child->getWorldSRP().scale, 2.0f);
  EXPECT_EQ(child->getALBox()->getBounds().min, ePoint3(11, -1, -1));
}

TEST(eTransform, ControllerDrivesLocalAndDirtiesOnlyOnChange) {
  eRef<eGroup> root(new eGroup("root", nullptr));
  eTransform* t = new eTransform("t", root);
  ValueCtrl<eSRP>* ctrl = new ValueCtrl<eSRP>(at(0, 0, 5));
  t->setSRPCtrl(ctrl);
  update(t);
  EXPECT_EQ(t->getLocalSRP(), at(0, 0, 5));
  EXPECT_TRUE(root->isSphBoundDirty());

  root->getSphBound();  // cleans both
  update(t);            // same value again
  EXPECT_FALSE(root->isSphBoundDirty());
  EXPECT_FALSE(t->hasFlags(eNode::kMoved));
}

TEST(eTransform, RestartRecomputesWorldFromTheTransformAncestor) {
  eRef<eTransform> parent(new eTransform("parent", nullptr));
  eGroup* mid = new eGroup("mid", parent);
  eTransform* t = new eTransform("t", mid);
  parent->setLocalSRP(at(5, 0, 0));
  update(parent);
  t->setSRPCtrl(new ValueCtrl<eSRP>(at(0, 1, 0)));

  t->restart(nullptr);  // without a player: SRPs untouched
  EXPECT_EQ(t->getLocalSRP(), kIdentity);
  EXPECT_EQ(t->getWorldSRP(), at(5, 0, 0));

  eAnimate* player = reinterpret_cast<eAnimate*>(t);  // only passed through to the controller
  t->restart(player);
  EXPECT_EQ(t->getLocalSRP(), at(0, 1, 0));
  EXPECT_EQ(t->getWorldSRP(), at(5, 1, 0));
  EXPECT_EQ(t->getPrevWorldSRP(), at(5, 1, 0));
}

TEST(eTransform, SphereIsTheChildrenMappedIntoTheParentSpace) {
  eRef<eTransform> t(new eTransform("t", nullptr));
  t->setLocalSRP(at(10, 0, 0, -2));
  (new eNode("n", t))->setSphBound(eSphere({1, 0, 0}, 1.5f));
  EXPECT_EQ(t->getSphBound().centre, ePoint3(8, 0, 0));
  EXPECT_EQ(t->getSphBound().radius, 3.0f);
}

TEST(eTransform, ScaleZeroHidesTheSubtreeFromDrawingOnly) {
  eRef<eTransform> t(new eTransform("t", nullptr));
  Probe* p = new Probe("p", t);
  p->setFlags(eNode::kNoVFC | eNode::kDrawPass1, true);
  eDrawContext dc;
  t->outerDraw(&dc);
  EXPECT_EQ(p->drawn.size(), 1u);
  EXPECT_EQ(dc.curTransform, nullptr);
  EXPECT_EQ(dc.modelview.depth(), 1);

  t->setScl(0);
  t->outerDraw(&dc);
  EXPECT_EQ(p->drawn.size(), 1u);
  p->setVisCtrl(new ValueCtrl<float>(0.5f));
  update(t);
  EXPECT_EQ(p->getAlpha(), 0.5f);  // still updated
}

TEST(eTransform, CloneCopiesTheSRPs) {
  eRef<eTransform> t(new eTransform("t", nullptr));
  t->setLocalSRP(at(1, 2, 3));
  update(t);
  t->setSRPCtrl(new ValueCtrl<eSRP>(kIdentity));
  eCloner share;
  eRef<eTransform> copy(share.clone(t.get()));
  EXPECT_EQ(copy->getLocalSRP(), at(1, 2, 3));
  EXPECT_EQ(copy->getWorldSRP(), at(1, 2, 3));
  EXPECT_EQ(copy->getSRPCtrl(), t->getSRPCtrl());
  eCloner all(eCloner::kCopyAll);
  eRef<eTransform> deep(all.clone(t.get()));
  EXPECT_NE(deep->getSRPCtrl(), t->getSRPCtrl());
}

}  // namespace
