#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/eGeom.h"
#include "game/gameRegistration.h"
#include "game/motion/eMathHelpers.h"
#include "script/runtime/StaticPool.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/eRnd.h"

namespace {

// Runs a stack procedure over the argument cells; the result cells.
template <class R>
R call(Cell* (eMathHelpers::*proc)(Cell*), std::initializer_list<float> args) {
  Cell stack[16] = {};
  Cell* top = stack;
  for (float a : args) *top++ = Cell::ofFloat(a);
  Cell* end = (theMath.*proc)(top);
  EXPECT_EQ(end - stack, _TypeWidths[ScriptValueOf<R>::type]) << "the result replaces the arguments";
  return ScriptValueOf<R>::get(stack);
}

void expectQuat(const eQuat& q, const eQuat& want, const char* what) {
  EXPECT_NEAR(q.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(q.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(q.z, want.z, 1e-5f) << what;
  EXPECT_NEAR(q.w, want.w, 1e-5f) << what;
}

TEST(MathHelpers, ProceduresInOrderWithTheirSignatures) {
  gameRegistration();
  EXPECT_GE(theStaticPool.findGadget(eString("math")), 0);
  std::unique_ptr<FeatureList> features(extractFeatures(&eMathHelpers::_TypeInfo));
  const struct {
    const char* name;
    u32 signature;
  } procs[] = {{"computeYaw", 556},   {"slerp", 108072},      {"rand", 6},           {"getX", 481},
               {"getZ", 481},         {"setY", 4244},         {"invertQuat", 572},   {"mulQuat", 14322},
               {"buildYawQuatFromHeadingVec", 422},           {"buildQuat", 2441422},
               {"convert3DPointInto2DScreenSpace", 480}};
  for (const auto& p : procs) {
    const Feature* f = features->findFeature(p.name, FK_NATIVE_FNCT);
    ASSERT_NE(f, nullptr) << p.name;
    EXPECT_EQ(_NativeMemberFncts[static_cast<int>(f->data)].signature & ~kStackMember, p.signature) << p.name;
  }
}

TEST(MathHelpers, PointsAndQuaternions) {
  EXPECT_EQ(call<float>(&eMathHelpers::getYT, {1, 2, 3}), 2.0f);
  EXPECT_EQ(call<ePoint3>(&eMathHelpers::setZT, {1, 2, 3, 9}), ePoint3(1, 2, 9));
  expectQuat(call<eQuat>(&eMathHelpers::invertQuatT, {0, 0, 0, 2}), {0, 0, 0, 0.5f}, "scaled identity");
  expectQuat(call<eQuat>(&eMathHelpers::invertQuatT, {0, 0, 0, 0}), {0, 0, 0, 0}, "zero gives zero");
  const eQuat a = buildQuat(0.6f, 0, 0.8f, 1.1f);
  expectQuat(call<eQuat>(&eMathHelpers::invertQuatT, {a.x, a.y, a.z, a.w}), {-a.x, -a.y, -a.z, a.w}, "conjugate");
  const eQuat b(1, 2, -3, 0.5f), inv = eMathHelpers::invertQuat(b);
  expectQuat(call<eQuat>(&eMathHelpers::mulQuatT, {b.x, b.y, b.z, b.w, inv.x, inv.y, inv.z, inv.w}), {0, 0, 0, 1},
             "a times its inverse");
  expectQuat(call<eQuat>(&eMathHelpers::buildQuatT, {0, 0, 2, ePI}), {0, 0, 2, std::cos(ePI / 2)}, "axis kept");
  const eQuat yaw = call<eQuat>(&eMathHelpers::buildYawQuatFromHeadingVecT, {1, 0, 7});
  EXPECT_NEAR(call<float>(&eMathHelpers::computeYawT, {yaw.x, yaw.y, yaw.z, yaw.w}), -ePI / 2, 1e-5f);
  expectQuat(call<eQuat>(&eMathHelpers::buildYawQuatFromHeadingVecT, {0, -1, 0}), {0, 0, 0, 1}, "forward");
  const eQuat c = buildQuat(0, 0, 1, 0.5f);
  expectQuat(call<eQuat>(&eMathHelpers::slerpT, {a.x, a.y, a.z, a.w, c.x, c.y, c.z, c.w, 0}), a, "t = 0");
  expectQuat(call<eQuat>(&eMathHelpers::slerpT, {a.x, a.y, a.z, a.w, c.x, c.y, c.z, c.w, 1}), c, "t = 1");
}

TEST(MathHelpers, RandSharesTheSeed) {
  const u32 kept = eRnd::randomSeed;
  eRnd::randomSeed = 0;
  EXPECT_EQ(call<float>(&eMathHelpers::randT, {}), static_cast<float>(2531011.0 / 4294967296.0));
  eRnd::randomSeed = 0;
  eRnd::ranf();
  EXPECT_NE(call<float>(&eMathHelpers::randT, {}), static_cast<float>(2531011.0 / 4294967296.0))
      << "another draw between moves the sequence";
  eRnd::randomSeed = kept;
}

TEST(MathHelpers, OnScreenThroughTheProjectionHook) {
  EXPECT_EQ(call<int>(&eMathHelpers::convert3DPointInto2DScreenSpaceT, {0, 0, 0}), 0) << "no projection";
  const eMathLink kept = mathLink();
  setMathLink({.isOnScreen = [](const ePoint3& p, float limit) { return limit == 1.0f && p.x > 0; }});
  EXPECT_EQ(call<int>(&eMathHelpers::convert3DPointInto2DScreenSpaceT, {1, 0, 0}), 1);
  EXPECT_EQ(call<int>(&eMathHelpers::convert3DPointInto2DScreenSpaceT, {-1, 0, 0}), 0);
  setMathLink(kept);
}

}  // namespace
