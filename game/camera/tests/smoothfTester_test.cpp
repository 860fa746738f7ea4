#include <gtest/gtest.h>

#include "app/tests/appKit.h"
#include "engine/scene/eKeyToggles.h"
#include "game/camera/eFlyCameraCtrl.h"

namespace {

struct SmoothfTester : appKit::AppTest {};

TEST_F(SmoothfTester, PlotsTheResponseAfterEveryDrawWhileBegun) {
  appKit::RecordingApp app;
  eRef<eSmoothfTester> t = new eSmoothfTester;
  esetKeyToggleCount('F', 3);
  t->begin(nullptr, nullptr);
  EXPECT_EQ(egetKeyToggleCount('F'), 0);
  EXPECT_EQ(egetKeyToggleCount('r'), 1);
  EXPECT_GE(app.postDrawCallbacks.find(t.get()), 0);
  t->restart();
  clear();
  t->postDraw(&dc);
  EXPECT_FALSE(t->traceOnce);  // the first draw traced
  int lit = 0;
  for (const auto& p : picture()) lit += p.r + p.g + p.b > 0;
  EXPECT_GT(lit, 100);
  t->end(nullptr, nullptr);
  EXPECT_LT(app.postDrawCallbacks.find(t.get()), 0);
}

}  // namespace
