#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/eAnimate.h"
#include "engine/anim/eExtraPosMultiCtrl.h"
#include "engine/anim/eExtraRotMultiCtrl.h"
#include "engine/scene/eTransform.h"
#include "engine/anim/tests/animKit.h"
#include "foundation/tests/math_expect.h"

namespace {

eQuat turnZ(int units) { return eQuat(eAxisAngle(ePoint3(0, 0, 1), units, true)); }
eQuat turnX(int units) { return eQuat(eAxisAngle(ePoint3(1, 0, 0), units, true)); }

using animKit::FixedSRPCtrl;

const eSRP kAnimated(turnX(4096), ePoint3(1, 2, 3), 2.0f);

TEST(ExtraRotMultiCtrl, FactorDecidesTheApproach) {
  const struct {
    float factor;
    int evaluations;
    eQuat expected;
  } cases[] = {
      {1.0f, 1, turnZ(16384)},           // at once
      {0.0f, 5, eQuat::identityQuat},    // never
  };
  for (const auto& k : cases) {
    eRef<eExtraRotMultiCtrl> c = new eExtraRotMultiCtrl(eSRP(eCtorIDENTITY));
    c->_interpolationFactor = k.factor;
    c->setRot(turnZ(16384));
    for (int i = 0; i < k.evaluations; ++i) c->getValue(static_cast<eAnimate*>(nullptr));
    EXPECT_TRUE(quatNear(c->_curRot, k.expected)) << k.factor;
  }
  // 0.2 goes part of the way, along the shorter arc and renormalised.
  eRef<eExtraRotMultiCtrl> c = new eExtraRotMultiCtrl(eSRP(eCtorIDENTITY));
  c->setRot(turnZ(16384) * -1.0f);
  c->getValue(static_cast<eAnimate*>(nullptr));
  EXPECT_NEAR(c->_curRot.dot(c->_curRot), 1.0f, 1e-6f);
  EXPECT_GT(c->_curRot.z, 0.0f);
  EXPECT_LT(c->_curRot.z, turnZ(16384).z);
}

TEST(ExtraRotMultiCtrl, FixedStepsConsumeTheBacklogInTenthsOfAFrame) {
  eAnimate player;
  eRef<eExtraRotMultiCtrl> c = new eExtraRotMultiCtrl(eSRP(eCtorIDENTITY));
  c->_fixedStep = true;
  c->setRot(turnZ(16384));
  // Exactly 0.1 frame: 0.1 - 0.1 is not above 0, no step yet.
  player.setDelta(0.1f);
  c->getValue(&player);
  EXPECT_TRUE(quatNear(c->_curRot, eQuat::identityQuat));
  EXPECT_FLOAT_EQ(c->_accTime, 0.1f);
  // A long update is clamped to 4 frames: whatever is left stays within 0.1.
  player.setDelta(-100.0f);  // its size counts
  c->getValue(&player);
  EXPECT_GT(c->_accTime, 0.0f);
  EXPECT_LE(c->_accTime, 0.1f + 1e-6f);
  // About 39 steps of 0.034 weight: some 66 of the 90 degrees.
  EXPECT_GT(c->_curRot.z, std::sin(0.5f * 60.0f * 0.0174533f));
  EXPECT_LT(c->_curRot.z, std::sin(0.5f * 70.0f * 0.0174533f));
  EXPECT_LT(c->_curRot.z, turnZ(16384).z);
}

TEST(ExtraRotMultiCtrl, CompositionModes) {
  eRef<eTransform> parent = new eTransform("parent", nullptr);
  parent->setWorldSRP(eSRP(turnZ(8192), ePoint3(5, 0, 0), 1.0f));
  const eQuat extra = turnZ(16384);
  eRef<FixedSRPCtrl> anim = new FixedSRPCtrl(kAnimated);
  const struct {
    const char* name;
    bool post, world, zub3;
    eQuat rotation;  // of the result
  } cases[] = {
      {"extra first", false, false, false, extra * kAnimated.rotation},
      {"extra last", true, false, false, kAnimated.rotation * extra},
      {"world", false, true, false, extra * parent->getWorldSRP().rotation.inverse()},
      {"world zub3", false, true, true, extra * kAnimated.rotation},
  };
  for (const auto& k : cases) {
    eRef<eExtraRotMultiCtrl> c = new eExtraRotMultiCtrl(anim.get());
    c->_interpolationFactor = 1.0f;
    c->_postRotated = k.post;
    c->_inWorld = k.world;
    c->_zub3 = k.zub3;
    c->_parent = parent;
    c->setRot(extra);
    const eSRP r = c->getValue(static_cast<eAnimate*>(nullptr));
    EXPECT_TRUE(sameRotation(r.rotation, k.rotation, 1e-5f)) << k.name;
    EXPECT_TRUE(pointNear(r.position, kAnimated.position, 1e-4f)) << k.name;
    EXPECT_NEAR(r.scale, kAnimated.scale, 1e-5f) << k.name;
    if (k.world && !k.zub3) {
      // The bone's world rotation is the extra rotation, whatever plays.
      EXPECT_TRUE(sameRotation(r.rotation * parent->getWorldSRP().rotation, extra)) << k.name;
    }
  }
}

TEST(ExtraRotMultiCtrl, TargetProductsAndForwarding) {
  eRef<FixedSRPCtrl> anim = new FixedSRPCtrl(kAnimated);
  eRef<eExtraRotMultiCtrl> c = new eExtraRotMultiCtrl(anim.get());
  c->setRot(turnZ(100));
  c->mulPreRot(turnX(200));
  EXPECT_TRUE(quatNear(c->_rot, turnZ(100) * turnX(200)));
  c->mulPostRot(turnX(300));
  EXPECT_TRUE(quatNear(c->_rot, turnX(300) * turnZ(100) * turnX(200)));
  EXPECT_EQ(c->getValue(3.0f), kAnimated);
  EXPECT_TRUE(c->isAnimated());
  // Over a fixed SRP: that SRP and no motion.
  eRef<eExtraRotMultiCtrl> fixed = new eExtraRotMultiCtrl(kAnimated);
  EXPECT_EQ(fixed->getValue(3.0f), kAnimated);
  EXPECT_EQ(fixed->getDelta(static_cast<eAnimate*>(nullptr)), eSRP(eCtorIDENTITY));
}

TEST(ExtraRotCtrl, WrappedValueThenTheFixedRotation) {
  class Turning : public eCtrl<eQuat> {
   public:
    eQuat getValue(float t) override { return turnZ(static_cast<int>(t * 100)); }
  };
  eRef<eExtraRotCtrl> c = new eExtraRotCtrl;
  EXPECT_TRUE(quatNear(c->getValue(2.0f), eQuat::identityQuat));  // as the factory makes it
  c->_ctrl = new Turning;
  c->_rot = turnX(4096);
  EXPECT_TRUE(quatNear(c->getValue(2.0f), turnZ(200) * turnX(4096)));
}

TEST(ExtraPosMultiCtrl, ScaleModeAndWorldOffset) {
  eRef<FixedSRPCtrl> anim = new FixedSRPCtrl(kAnimated);
  eRef<eExtraPosMultiCtrl> c = new eExtraPosMultiCtrl(anim.get());
  EXPECT_EQ(c->getValue(static_cast<eAnimate*>(nullptr)), kAnimated);  // the defaults change nothing
  c->factors = ePoint3(2, 0, 1);
  c->scaleFactor = 3;
  eSRP v = c->getValue(static_cast<eAnimate*>(nullptr));
  EXPECT_TRUE(pointNear(v.position, ePoint3(2, 0, 3)));
  EXPECT_FLOAT_EQ(v.scale, 6.0f);
  // Offset mode under a parent turned a quarter about Z and scaled 2: a world
  // offset of (1, 0, 0) still moves the node one unit along world X.
  eRef<eTransform> parent = new eTransform("parent", nullptr);
  parent->setWorldSRP(eSRP(turnZ(16384), ePoint3(7, 7, 7), 2.0f));
  c->scaleMode = false;
  c->scaleFactor = 1;
  c->parent = parent;
  c->offset = ePoint3(1, 0, 0);
  v = c->getValue(static_cast<eAnimate*>(nullptr));
  const eSRP before = kAnimated + parent->getWorldSRP();
  const eSRP after = v + parent->getWorldSRP();
  EXPECT_TRUE(pointNear(after.position - before.position, ePoint3(1, 0, 0), 1e-4f));
}

TEST(AttachHelpers, FindOrWrapTheNodesController) {
  eRef<eTransform> parent = new eTransform("parent", nullptr);
  parent->setWorldSRP(eSRP(turnZ(16384), ePoint3(7, 7, 7), 1.0f));
  eTransform* animated = new eTransform("animated", parent);
  eRef<FixedSRPCtrl> anim = new FixedSRPCtrl(kAnimated);
  animated->setSRPCtrl(anim);
  const eSRP own(turnZ(1000), ePoint3(4, 5, 6), 1.5f);
  eTransform* still = new eTransform("still", parent);
  still->setLocalSRP(own);
  eTransform* none = nullptr;

  eExtraPosMultiCtrl* pos = nullptr;
  attachMultiPosController(&none, &pos);
  EXPECT_EQ(pos, nullptr);
  attachMultiPosController(&animated, &pos);
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(animated->getSRPCtrl(), pos);
  EXPECT_EQ(pos->inner.get(), anim.get());
  EXPECT_EQ(pos->parent, parent.get());
  eExtraPosMultiCtrl* again = nullptr;
  attachMultiPosController(&animated, &again);
  EXPECT_EQ(again, pos);  // found, not wrapped twice
  EXPECT_EQ(pos->inner.get(), anim.get());
  // A node without a controller keeps its own place, in both modes.
  attachMultiPosController(&still, &pos);
  EXPECT_EQ(pos->inner.get(), nullptr);
  EXPECT_EQ(pos->getValue(static_cast<eAnimate*>(nullptr)), own);
  pos->scaleMode = false;
  EXPECT_EQ(pos->getValue(static_cast<eAnimate*>(nullptr)), own);

  eExtraRotMultiCtrl* rot = nullptr;
  attachMultiRotController(&none, &rot);
  EXPECT_EQ(rot, nullptr);
  eTransform* bare = new eTransform("bare", parent);
  bare->setLocalSRP(own);
  attachMultiRotController(&bare, &rot);
  ASSERT_NE(rot, nullptr);
  EXPECT_EQ(rot->_ctrl.get(), nullptr);
  EXPECT_EQ(rot->_srp, own);
  EXPECT_TRUE(rot->_postRotated && rot->_fixedStep);
  EXPECT_FLOAT_EQ(rot->_interpolationFactor, 0.2f);
  eExtraRotMultiCtrl* same = nullptr;
  attachMultiRotController(&bare, &same);
  EXPECT_EQ(same, rot);
  // Around another controller: the animation wrapped over the identity.
  eTransform* bone = new eTransform("bone", parent);
  bone->setSRPCtrl(anim);
  attachMultiRotController(&bone, &rot);
  EXPECT_EQ(rot->_ctrl.get(), anim.get());
  EXPECT_EQ(bone->getSRPCtrl(), rot);
}

}  // namespace
