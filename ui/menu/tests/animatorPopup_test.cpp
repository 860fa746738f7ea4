// The eased animator and the popup manager's fades, freeze bits and dimming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/menu/eAnimator.h"
#include "ui/menu/eMenuItemGroup.h"
#include "ui/menu/ePopupMgr.h"

namespace {

TEST(Animator, FourStepsThenDone) {
  eAnimator a;
  a.curve = 0;
  a.duration = 4;
  a.start(1);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(a.update(1)) << i;
  EXPECT_FLOAT_EQ(a.output, 1);
  EXPECT_TRUE(a.update(1));
  EXPECT_TRUE(a.update(1));  // at the target: true every time
  EXPECT_FALSE(a.update(0));  // but not with dt 0
  a.start(0.5f);
  EXPECT_TRUE(a.update(3));  // a step past the target lands on it
  EXPECT_FLOAT_EQ(a.value, 0.5f);
}

TEST(Animator, CurvesAndDuration) {
  eAnimator a;
  EXPECT_FLOAT_EQ(a.computeNonlinearValue(0), 0);
  EXPECT_FLOAT_EQ(a.computeNonlinearValue(1), 1);
  a.curve = 2;
  EXPECT_NEAR(a.computeNonlinearValue(0.5f), 0.70710678f, 1e-6);
  a.curve = 7;
  EXPECT_FLOAT_EQ(a.computeNonlinearValue(0.3f), 0.3f);
  a.set(0.25f);
  a.start(1);
  a.setDuration(0);  // straight to the target, output untouched
  EXPECT_FLOAT_EQ(a.value, 1);
  EXPECT_FLOAT_EQ(a.output, 0);
  EXPECT_TRUE(a.update(1));
}

struct Listener : eMenuListener {
  std::vector<std::string> calls;
  void menuActivated(unsigned int bit) override { calls.push_back("on " + std::to_string(bit)); }
  void menuPassivated(unsigned int bit) override { calls.push_back("off " + std::to_string(bit)); }
  void menuCallback(int c) override { calls.push_back("cmd " + std::to_string(c)); }
};

struct Panel : eMenuItemGroup {
  bool active = false;
  bool isActive() override { return active; }
};

struct PopupTest : ::testing::Test {
  ePopupMgr mgr;
  Listener listener;
  Panel a, b;
  void SetUp() override { mgr.setListener(&listener); }
  int runUntilQuiet(int limit) {
    int n = 0;
    while (mgr.update(1) && n < limit) ++n;
    return n;
  }
};

TEST_F(PopupTest, ActiveForOneUpdateStillFadesInAndOut) {
  mgr.setPopup(0, &a);
  a.active = true;
  EXPECT_TRUE(mgr.update(1));
  EXPECT_EQ(listener.calls, std::vector<std::string>{"on 8"});
  a.active = false;
  const int frames = runUntilQuiet(100);
  EXPECT_GE(frames, 18);
  EXPECT_LE(frames, 22);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"on 8", "off 8"}));
  EXPECT_FALSE(mgr.hasAnyActivePopup());
}

TEST_F(PopupTest, TwoPopupsKeepTheDimmingUntilBothGo) {
  mgr.setPopup(1, &a);
  mgr.setPopup(4, &b);
  a.active = b.active = true;
  for (int i = 0; i < 30; ++i) mgr.update(1);
  EXPECT_FLOAT_EQ(mgr.overlay.output, 1);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"on 16", "on 128"}));
  a.active = false;
  for (int i = 0; i < 30; ++i) mgr.update(1);
  EXPECT_FLOAT_EQ(mgr.overlay.output, 1);
  EXPECT_TRUE(mgr.hasAnyActivePopup());
  b.active = false;
  for (int i = 0; i < 30; ++i) mgr.update(1);
  EXPECT_FLOAT_EQ(mgr.overlay.output, 0);
  EXPECT_EQ(listener.calls.back(), "off 128");
}

TEST_F(PopupTest, ActiveGroupIsEvaluatedWhenInstalledAndResetHidesAll) {
  a.active = true;
  mgr.setPopup(2, &a);
  EXPECT_EQ(listener.calls, std::vector<std::string>{"on 32"});
  EXPECT_TRUE(mgr.hasAnyActivePopup());
  mgr.reset();
  EXPECT_FALSE(mgr.hasAnyActivePopup());
  EXPECT_EQ(mgr.popups[2].group, &a);
}

TEST(Popup, WithoutListenerNothingIsToldAndNothingRuns) {
  ePopupMgr mgr;
  Panel a;
  a.active = true;
  mgr.setPopup(0, &a);  // no listener to tell: looked at later
  EXPECT_FALSE(mgr.update(1));
  Listener l;
  mgr.setListener(&l);
  EXPECT_TRUE(mgr.update(1));
  EXPECT_EQ(l.calls, std::vector<std::string>{"on 8"});
}

}  // namespace
