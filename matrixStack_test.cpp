// The modelview stack: entries with their kept scale, look-at, the view entry
// and the bounds of the 63 pushes.
#include "engine/render/eMatrixStack.h"

#include <gtest/gtest.h>

#include "foundation/tests/deathTest.h"

namespace {

void expectNear(const ePoint3& a, const ePoint3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(eMatrixStack, PushScaleTranslatePop) {
  eMatrixStack s;
  s.push();
  s.scale(2);
  s.translate({1, 0, 0});
  expectNear(s.getTop().xform43(ePoint3(0, 0, 0)), {2, 0, 0});
  EXPECT_EQ(s.getTopScale(), 2.0f);
  EXPECT_EQ(s.depth(), 2);
  s.pop();
  expectNear(s.getTop().xform43(ePoint3(1, 2, 3)), {1, 2, 3});
  EXPECT_EQ(s.getTopScale(), 1.0f);
  s.end();
}

TEST(eMatrixStack, SRPScaleMultipliesAndLoadReplaces) {
  eMatrixStack s;
  s.mult(eSRP(eQuat(0, 0, 0, 1), {0, 0, 5}, 0.5f));
  EXPECT_EQ(s.getTopScale(), 0.5f);
  expectNear(s.getTop().xform43(ePoint3(2, 0, 0)), {1, 0, 5});
  s.load(eMatrix4(eCtorIDENTITY), 3.0f);
  EXPECT_EQ(s.getTopScale(), 3.0f);
}

TEST(eMatrixStack, LookAtMapsTheTargetDownMinusZ) {
  eMatrixStack s;
  s.lookAt({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
  expectNear(s.getTop().xform43(ePoint3(0, 0, 0)), {0, 0, -10});
  expectNear(s.getTop().xform43(ePoint3(0, -10, 1)), {0, 1, 0});  // up stays up
  EXPECT_EQ(s.getTopScale(), 1.0f);
  // Eye on the target: the vectors stay zero instead of dividing by zero.
  eMatrixStack degenerate;
  degenerate.lookAt({1, 1, 1}, {1, 1, 1}, {0, 0, 1});
  for (float e : degenerate.getTop().e) EXPECT_TRUE(std::isfinite(e));
}

TEST(eMatrixStack, LoadViewResetsOnlyTheTop) {
  eMatrixStack s;
  eMatrix4 view(eCtorIDENTITY);
  view[12] = 7;
  s.setView(view);
  s.push();
  s.translate({1, 0, 0});
  s.push();
  s.scale(4);
  s.loadView();
  expectNear(s.getTop().xform43(ePoint3(0, 0, 0)), {7, 0, 0});
  EXPECT_EQ(s.getTopScale(), 1.0f);
  s.pop();
  expectNear(s.getTop().xform43(ePoint3(0, 0, 0)), {8, 0, 0});
}

TEST(eMatrixStack, Ortho2DMapsTheFrameToTheUnitSquare) {
  eMatrixStack s;
  s.ortho2D(0, 640, 480, 0);
  expectNear(s.getTop().xform43(ePoint3(0, 0, 0)), {-1, 1, 0});
  expectNear(s.getTop().xform43(ePoint3(640, 480, 0)), {1, -1, 0});
}

TEST(eMatrixStack, SixtyThreePushesFitAndTheNextIsFatal) {
  eMatrixStack s;
  for (int i = 0; i < 63; ++i) s.push();
  EXPECT_EQ(s.depth(), eMatrixStack::kEntries);
  EXPECT_DEATH(s.push(), "eMatrixStack::push\\(\\): stack overflow");
  for (int i = 0; i < 63; ++i) s.pop();
  EXPECT_DEATH(s.pop(), "eMatrixStack::pop\\(\\): stack underflow");
}

TEST(eMatrixStack, EndWithAnUnmatchedPushIsFatal) {
  eMatrixStack s;
  s.push();
  EXPECT_DEATH(s.end(), "eMatrixStack::end\\(\\): stack is not empty.");
}

}  // namespace
