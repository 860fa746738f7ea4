// Two-bone limb IK: the solver's angles, a limb in a scene reaching for its
// target, followers, copies, records and the post-load sort of targets.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/anim/eIKLimbSlaveCtrl.h"
#include "engine/anim/eSpline3D.h"
#include "engine/anim/tests/animKit.h"
#include "engine/anim/tests/ikKit.h"
#include "engine/scene/content/postLoadActions.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/eGeom.h"
#include "foundation/tests/deathTest.h"

using namespace animKit;
using sceneKit::ValueCtrl;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void expectNear(const ePoint3& got, const ePoint3& want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

TEST(IKLimbSolver, AnglesOfTheTargetInTheFrame) {
  struct Case {
    const char* name;
    float upper, lower, upperScale, lowerScale;
    u8 flags;
    ePoint3 target;
    float yaw, pitch, upperBend, lowerBend;
  } cases[] = {
      {"root 2 ahead", 1, 1, 1, 1, 0, {std::sqrt(2.0f), 0, 0}, 0, 0, kPi / 4, kPi / 2},
      {"beyond reach", 1, 1, 1, 1, 0, {0, 5, 0}, kPi / 2, 0, 0, 0},
      {"exactly at reach", 1, 1, 1, 1, 0, {0, 0, 2}, 0, kPi / 2, 0, 0},
      {"scales 2 and 1 reach 4", 1, 1, 2, 1, 0, {-4, 0, 0}, kPi, 0, 0, 0},
      {"scales 2 and 1 bend below 4", 1, 1, 2, 1, 0, {2 * std::sqrt(2.0f), 0, 0}, 0, 0, kPi / 4, kPi / 2},
      {"closer than the bones fold", 2, 1, 1, 1, 0, {0.5f, 0, 0}, 0, 0, 0, kPi},
      {"at the joint, lower bone longer", 1, 2, 1, 1, 0, {0, 0, 0}, 0, 0, kPi, kPi},
      {"single bone aims only", 1, 1, 1, 1, eIKLimbSolver::kSingleBone, {1, 1, 0}, kPi / 4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eIKLimbSolver s;
    s.upperLength = c.upper, s.lowerLength = c.lower, s.flags = c.flags, s.target = c.target;
    s.solve(c.upperScale, c.lowerScale);
    EXPECT_NEAR(s.yaw, c.yaw, 1e-5f);
    EXPECT_NEAR(s.pitch, c.pitch, 1e-5f);
    EXPECT_NEAR(s.upperBend, c.upperBend, 1e-3f);
    EXPECT_NEAR(s.lowerBend, c.lowerBend, 1e-3f);
  }
}

TEST(IKLimbSolver, TargetIsReadInTheFrame) {
  // A frame turned a quarter about Z: its X row is world -Y.
  eIKLimbSolver s;
  s.upperLength = s.lowerLength = 1;
  s.frameX = {0, -1, 0}, s.frameY = {1, 0, 0};
  s.target = {0, -5, 0};
  s.solve(1, 1);
  EXPECT_NEAR(s.yaw, 0, 1e-6f);
  s.target = {5, 0, 0};
  s.solve(1, 1);
  EXPECT_NEAR(s.yaw, kPi / 2, 1e-6f);
}

using ikKit::Limb;

TEST(IKLimb, EndReachesTheTargetOrPointsAtIt) {
  struct Case {
    ePoint3 target;
    ePoint3 end;
  } cases[] = {
      {{std::sqrt(2.0f), 0, 0}, {std::sqrt(2.0f), 0, 0}},
      {{1, 1, 0.5f}, {1, 1, 0.5f}},
      {{0.3f, -1.2f, 0.7f}, {0.3f, -1.2f, 0.7f}},
      {{-0.2f, 0.4f, -1.5f}, {-0.2f, 0.4f, -1.5f}},
      {{5, 0, 0}, {2, 0, 0}},            // out of reach: straight at it
      {{0, 30, 40}, {0, 1.2f, 1.6f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.target);
    Limb limb;
    limb.target->setPos(c.target);
    limb.update();
    expectNear(limb.end->getWorldSRP().position, c.end);
    expectNear(limb.lower->getLocalSRP().position, {1, 0, 0});
  }
}

TEST(IKLimb, PlacedParentTwistAndScaledBones) {
  Limb limb;
  // The limb's parent is turned, moved and scaled; the upper joint sits off
  // its origin; the twist turns the elbow about the line to the target.
  limb.root->setLocalSRP(eSRP(buildQuat(0, 0, 1, 0.7f), {10, -3, 2}, 2));
  auto* pose = new ValueCtrl<eSRP>(eSRP(eQuat::identityQuat, {0.5f, 0, 0}, 1));
  limb.ctrl[0]->srpCtrl = pose;
  limb.target->setPos({0.5f + 1.1f, 0.9f, -0.4f});
  limb.update();
  const ePoint3 goal = limb.target->getWorldSRP().position;
  expectNear(limb.end->getWorldSRP().position, goal, 2e-4f);
  const ePoint3 elbow = limb.lower->getWorldSRP().position;

  limb.twist->constValue = 1.0f;
  limb.update();
  expectNear(limb.end->getWorldSRP().position, goal, 2e-4f);
  EXPECT_GT((limb.lower->getWorldSRP().position - elbow).length(), 0.1f);

  // An upper bone animated at scale 2 reaches twice as far.
  pose->value.scale = 2;
  limb.target->setPos({0.5f + 3.9f, 0, 0});
  limb.update();
  expectNear(limb.end->getWorldSRP().position, limb.target->getWorldSRP().position, 5e-4f);
  EXPECT_EQ(limb.ctrl[0]->srp.scale, 2);  // the animated scale stays
}

TEST(IKLimb, FrameFollowsTheTargetsParentForThatSolveOnly) {
  Limb limb;
  // The target hangs under a turned transform; with the follow flag the
  // limb's frame turns by that rotation (relative to the limb's parent).
  eTransform* holder = new eTransform("holder", limb.root);
  holder->attachChild1(limb.target);
  const eQuat turn = buildQuat(0, 0, 1, kPi / 2);
  holder->setRot(turn);
  limb.target->setPos({0, 1.5f, 0});  // world (1.5, 0, 0)
  limb.chain->solver.flags = eIKLimbSolver::kFollowTargetParent;
  limb.update();
  // The turned frame's Y row is world X, where the target lies: yaw pi/2.
  EXPECT_NEAR(limb.chain->solver.yaw, kPi / 2, 1e-5f);
  expectNear(limb.end->getWorldSRP().position, {1.5f, 0, 0});
  expectNear(limb.chain->solver.frameX, {1, 0, 0}, 0);
  EXPECT_EQ(limb.chain->solver.frameRotation.w, 1);
}

TEST(IKLimb, FollowersReturnWhatTheSolveWroteWithoutEvaluating) {
  Limb limb;
  struct Counting : ValueCtrl<eSRP> {
    using ValueCtrl::ValueCtrl;
    eSRP getValue(float t) override { return ++calls, ValueCtrl::getValue(t); }
    int calls = 0;
  };
  auto* anim = new Counting(eSRP(eQuat::identityQuat, {0, 0, 0}, 1));
  limb.ctrl[1]->srpCtrl = anim;
  limb.target->setPos({1, 1, 0});
  limb.update();
  limb.ctrl[0]->getValue(3.0f);
  EXPECT_EQ(anim->calls, 1);
  const eSRP written = limb.ctrl[1]->srp;
  EXPECT_EQ(limb.ctrl[1]->getValue(3.0f), written);
  EXPECT_EQ(limb.ctrl[1]->getValue(&limb.player), written);
  EXPECT_EQ(anim->calls, 1);
  EXPECT_EQ(written.position, ePoint3(1, 0, 0));
  // A single-bone chain animates and writes two bones only.
  limb.chain->solver.flags = eIKLimbSolver::kSingleBone;
  limb.ctrl[2]->srp.position = {7, 7, 7};
  limb.ctrl[0]->getValue(0.0f);
  EXPECT_EQ(limb.ctrl[1]->srp.position, ePoint3(1, 0, 0));
  EXPECT_EQ(limb.ctrl[2]->srp.position, ePoint3(7, 7, 7));
}

TEST(IKLimb, IncompleteLimbOnlyAnimates) {
  Limb limb;
  limb.ctrl[0]->srpCtrl = new ValueCtrl<eSRP>(eSRP(eQuat::identityQuat, {0, 0, 3}, 1));
  limb.ctrl[0]->target = nullptr;
  EXPECT_EQ(limb.ctrl[0]->getValue(0.0f).position, ePoint3(0, 0, 3));
  limb.ctrl[0]->target = limb.target;
  limb.chain->twistCtrl = nullptr;
  EXPECT_EQ(limb.ctrl[0]->getValue(&limb.player).rotation.w, 1);
}

TEST(IKLimb, CopyKeepsItsReferencesInside) {
  Limb limb;
  limb.ctrl[0]->srpCtrl = new ValueCtrl<eSRP>(eSRP(eCtorIDENTITY));
  eCloner cloner;
  eRef<eTransform> copy = cloner.clone(limb.root.get());
  auto* upper = static_cast<eTransform*>(copy->getChild("upper"));
  auto* target = static_cast<eTransform*>(copy->getChild("target"));
  auto* lower = static_cast<eTransform*>(upper->getChild("lower"));
  auto* end = static_cast<eTransform*>(lower->getChild("end"));
  auto* c0 = static_cast<eIKLimbSlaveCtrl*>(upper->getSRPCtrl());
  ASSERT_NE(c0, limb.ctrl[0]);
  EXPECT_EQ(c0->bones[0], c0);
  EXPECT_EQ(c0->bones[1], lower->getSRPCtrl());
  EXPECT_EQ(c0->bones[2], end->getSRPCtrl());
  EXPECT_EQ(c0->target, target);
  EXPECT_EQ(c0->upperNode, upper);
  EXPECT_EQ(c0->chain, upper->getVisCtrl());
  EXPECT_NE(c0->chain, limb.chain);
  EXPECT_EQ(c0->chain->twistCtrl.get(), limb.twist);  // the twist is shared
  EXPECT_EQ(c0->srpCtrl.get(), limb.ctrl[0]->srpCtrl.get());  // the animation too
  EXPECT_EQ(static_cast<eIKLimbSlaveCtrl*>(lower->getSRPCtrl())->follower, 1);

  // The copy reaches for its own target.
  target->setPos({0, 1, 1});
  limb.target->setPos({2, 0, 0});
  const eSRP identity(eCtorIDENTITY);
  for (int i = 0; i < 2; ++i) copy->update(&limb.player, 1, 0, &identity, false);
  limb.update();
  expectNear(end->getWorldSRP().position, {0, 1, 1});
  expectNear(limb.end->getWorldSRP().position, {2, 0, 0});
}

TEST(IKLimbArchive, ChainRecordAndALoadedLimbSolves) {
  eRef<eIKLimbChainProxy> chain = new eIKLimbChainProxy;
  chain->solver.upperLength = 1, chain->solver.lowerLength = 2;
  chain->solver.frameZ = {0, 0, 1}, chain->solver.frameX = {0, 1, 0};
  chain->solver.flags = 3;
  ArBytes want;
  want.f32(1).f32(2).f32(0).f32(0).f32(1).f32(0).f32(1).f32(0);
  want.v.push_back(3);
  want.u32(1).u32(1);
  EXPECT_EQ(recordBytes(chain), want.v);
  eRef<eIKLimbChainProxy> back = roundTrip(chain.get());
  expectNear(back->solver.frameY, {-1, 0, 0}, 0);  // frameZ x frameX
  const eQuat& q = back->solver.frameRotation;
  expectNear(q * ePoint3(1, 0, 0), {0, 1, 0}, 1e-6f);
  expectNear(q * ePoint3(0, 1, 0), {-1, 0, 0}, 1e-6f);
  EXPECT_EQ(back->getValue(5.0f), 1.0f);
  EXPECT_TRUE(back->isAnimated());

  Limb limb;
  limb.target->setPos({1, 1, 0.5f});
  eRef<eTransform> root = roundTrip(limb.root.get());
  auto* upper = static_cast<eTransform*>(root->getChild("upper"));
  auto* lower = static_cast<eTransform*>(upper->getChild("lower"));
  auto* end = static_cast<eTransform*>(lower->getChild("end"));
  const eSRP identity(eCtorIDENTITY);
  for (int i = 0; i < 2; ++i) root->update(&limb.player, 1, 0, &identity, false);
  expectNear(end->getWorldSRP().position, {1, 1, 0.5f});
}

TEST(IKLimbArchiveDeathTest, ReferencesOfAnotherClassAreRefused) {
  // A spline (no knots) where the records expect a chain, a transform or a
  // float controller.
  const auto spline = [](ArBytes& b) -> ArBytes& { return b.object(eSpline3D_ClassID).u32(0).f32(0); };
  ArBytes chain, target, twist;
  spline(chain.header(149, 4).object(eIKLimbSlaveCtrl_ClassID));
  spline(target.header(149, 4).object(eIKLimbSlaveCtrl_ClassID).u32(1).u32(0));
  twist.header(149, 4).object(eIKLimbChainProxy_ClassID);
  for (int i = 0; i < 8; ++i) twist.f32(0);
  twist.v.push_back(0);
  spline(twist);
  struct Case {
    const char* name;
    const ArBytes& bytes;
    const char* message;
  } cases[] = {{"chain", chain, "where eIKLimbChainProxy was expected"},
               {"target", target, "where eTransform was expected"},
               {"twist", twist, "where eCtrl<float> was expected"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH((consoleToStderr(), loadFromMemory(c.bytes.v)), c.message);
  }
}

TEST(IKLimbArchiveDeathTest, AChainCountingItselfIsRefused) {
  ArBytes self;
  self.header(149, 1).object(eIKLimbChainProxy_ClassID);
  for (int i = 0; i < 8; ++i) self.f32(0);
  self.v.push_back(0);
  self.u32(1).u32(2);  // no twist, the spare reference names the chain (entry 0)
  EXPECT_DEATH((consoleToStderr(), loadFromMemory(self.v)),
               "a eIKLimbChainProxy counts a eIKLimbChainProxy that is still being read");
}

// Limbs and targets under one group, as branches named in `order`.
TEST(SortIKChains, TargetsMoveInFrontOfTheirLimbs) {
  struct Case {
    const char* name;
    std::vector<const char*> before;
    const char* limbBranch;    // the branch holding the limb's upper bone
    const char* targetBranch;  // the branch holding its target
    const char* after;
  } cases[] = {
      {"later sibling moves", {"a", "limb", "b", "target"}, "limb", "target", "a target limb b"},
      {"earlier sibling stays", {"target", "a", "limb"}, "limb", "target", "target a limb"},
      {"branches of both", {"arms", "x", "props"}, "arms", "props", "props arms x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Limb limb;
    eRef<eGroup> scene = new eGroup("scene", nullptr);
    for (const char* n : c.before) new eTransform(n, scene);
    // The limb and the target sit one level down in their branches.
    static_cast<eGroup*>(scene->getChild(c.limbBranch))->attachChild1(limb.upper);
    static_cast<eGroup*>(scene->getChild(c.targetBranch))->attachChild1(limb.target);
    postLoadActions(scene);
    EXPECT_EQ(sceneKit::childNames(scene), c.after);
  }
}

TEST(SortIKChains, WrappedControllersAreFollowed) {
  // The solving controller of the lower bone wraps a second IK controller
  // whose target lies in a later branch.
  Limb limb;
  eRef<eGroup> scene = new eGroup("scene", nullptr);
  scene->attachChild1(limb.root);
  eTransform* later = new eTransform("later", scene);
  eTransform* other = new eTransform("other", later);
  auto* inner = new eIKLimbSlaveCtrl;
  inner->target = other;
  limb.ctrl[2]->srpCtrl = inner;
  limb.ctrl[2]->target = nullptr;
  sortIKChains(scene);
  EXPECT_EQ(sceneKit::childNames(scene), "later root");
  EXPECT_EQ(sceneKit::childNames(limb.root), "target upper");  // and the limb's own target
}

}  // namespace
