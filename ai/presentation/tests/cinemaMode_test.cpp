// The cinema bars: counted once per gadget, the user interface told to hide
// and come back, the bottom bar alone for a hint, the sine ease after every
// scene update, the status while the bars slide out, and the count that
// must never go below 0.
#include "ai/presentation/eCinemaMode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ai/presentation/tests/presentationKit.h"
#include "foundation/tests/deathTest.h"
#include "foundation/platform/gle.h"

namespace {

using hudKit::Listener;

struct CinemaTest : presentationKit::PresentationTest {
  void SetUp() override {
    PresentationTest::SetUp();
    eCinemaMode::_ActiveCount = 0;
    ui = actor();
    ui->setName(eString("UserInterfaceGadget"));
  }
  void TearDown() override {
    PresentationTest::TearDown();
    eCinemaMode::_ActiveCount = 0;
  }
  eCinemaMode* bars() { return gadget<eCinemaMode>(actor()); }
  static float y(eTransform* t) { return t->getLocalSRP().position.y; }
  static bool on(eTransform* t) { return t->hasFlags(eNode::kEnabled); }
  Listener* ui = nullptr;
};

TEST_F(CinemaTest, EachGadgetCountsOnceAndTellsTheUserInterface) {
  eCinemaMode* a = bars();
  EXPECT_EQ(message(a, "enableCinemaMode"), 1);
  message(a, "enableCinemaMode");
  EXPECT_EQ(eCinemaMode::_ActiveCount, 1);
  EXPECT_EQ(ui->take(), "uihideUI disableUI uihideUI disableUI");
  eCinemaMode* b = bars();
  message(b, "enableHint");
  EXPECT_EQ(eCinemaMode::_ActiveCount, 2);
  EXPECT_EQ(ui->take(), "") << "a hint leaves the user interface alone";
  message(a, "disableCinemaMode");
  EXPECT_EQ(eCinemaMode::_ActiveCount, 1);
  EXPECT_EQ(ui->take(), "enableUI");
  // A disable without an enable: the bars go out, the count stays.
  eCinemaMode* c = bars();
  message(c, "disableCinemaMode");
  EXPECT_EQ(eCinemaMode::_ActiveCount, 1);
  EXPECT_EQ(ui->take(), "enableUI");
  EXPECT_TRUE(on(c->topCurtain) && on(c->bottomCurtain));
  step();
  EXPECT_FALSE(on(c->topCurtain) || on(c->bottomCurtain)) << "hidden bars going out are done at once";
  b->restart();
  EXPECT_EQ(eCinemaMode::_ActiveCount, 0);
}

TEST_F(CinemaTest, BarsEaseInAndOutAfterEachSceneUpdate) {
  eCinemaMode* g = bars();
  EXPECT_FALSE(on(g->topCurtain) || on(g->bottomCurtain));
  message(g, "enableCinemaMode");
  step(15);
  EXPECT_FLOAT_EQ(g->topAngle, 45.0f);
  EXPECT_NEAR(y(g->topCurtain), -64.0f + 60.0f * std::sin(3.14159265f / 4.0f), 1e-3f);
  step(15);
  EXPECT_FLOAT_EQ(g->topAngle, 90.0f);
  EXPECT_FLOAT_EQ(y(g->topCurtain), -4.0f) << "its lower edge 60 into the frame";
  EXPECT_FLOAT_EQ(y(g->bottomCurtain), 64.0f + ORTHO_H - 60.0f);
  step(5);
  EXPECT_FLOAT_EQ(g->bottomAngle, 90.0f) << "a bar fully in stays";
  // A hint after the bars are in: the top goes out, the bottom stays, the count too.
  message(g, "enableHint");
  EXPECT_EQ(eCinemaMode::_ActiveCount, 1);
  step(29);
  EXPECT_TRUE(on(g->topCurtain));
  step();
  EXPECT_FALSE(on(g->topCurtain)) << "disabled in the update that brings it to 0";
  EXPECT_FLOAT_EQ(g->topAngle, 0.0f);
  EXPECT_FLOAT_EQ(g->bottomAngle, 90.0f);
  // Reversed halfway, a bar goes back from where it is.
  message(g, "enableCinemaMode");
  step(10);
  message(g, "disableCinemaMode");
  step(4);
  EXPECT_FLOAT_EQ(g->topAngle, 18.0f);
}

TEST_F(CinemaTest, AnyActiveWhileTheBarsSlideOut) {
  eCinemaMode* g = bars();
  eCinemaMode* other = bars();
  EXPECT_FALSE(g->getStatus(eString("isAnyActive"), nullptr));
  message(g, "enableCinemaMode");
  step(30);
  message(g, "disableCinemaMode");
  EXPECT_EQ(eCinemaMode::_ActiveCount, 0);
  step(29);
  EXPECT_TRUE(g->getStatus(eString("isAnyActive"), nullptr)) << "still sliding out";
  step();
  EXPECT_FALSE(g->getStatus(eString("isAnyActive"), nullptr));
  message(other, "enableHint");
  EXPECT_TRUE(g->getStatus(eString("isAnyActive"), nullptr)) << "another gadget is on";
}

// The count is forced to 0 under an active gadget: each way down stops.
using CinemaDeathTest = CinemaTest;
TEST_F(CinemaDeathTest, TheCountNeverGoesBelowZero) {
  const struct {
    const char* path;
    void (*act)(eCinemaMode*);
  } cases[] = {
      {"disableCinemaMode", [](eCinemaMode* g) { g->disableCinemaMode(); }},
      {"restart", [](eCinemaMode* g) { g->restart(); }},
      {"end", [](eCinemaMode* g) { g->end(g->actor, nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    eCinemaMode* g = bars();
    g->enableCinemaMode();
    eCinemaMode::_ActiveCount = 0;
    EXPECT_EXIT((consoleToStderr(), c.act(g)), testing::ExitedWithCode(1), "Cinema mode _ActiveCount  < 0");
    eCinemaMode::_ActiveCount = 1;
    g->restart();
  }
}

}  // namespace
