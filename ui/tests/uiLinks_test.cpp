// What the user-interface layer installs below it: the default font of the
// application (start-up, "-f") and the disc error box of the drive poll.
#include <gtest/gtest.h>

#include <vector>

#include "app/tests/appKit.h"
#include "app/net/eLobby.h"
#include "foundation/eFSRaw.h"
#include "foundation/eFactory.h"
#include "sdk/gx/gx.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/tests/menuKit.h"
#include "game/multiplayer/eItemSelector.h"
#include "ui/text/eFont.h"
#include "ui/text/eTextField.h"
#include "ui/uiLinks.h"

namespace {

struct UiLinks : appKit::AppTest {
  void SetUp() override {
    AppTest::SetUp();
    releaseTheFonts();
    sink = host::addFrameSink([this](const host::Frame& f) {
      shown.assign(f.rgb, f.rgb + size_t(f.width) * f.height * 3);
      width = f.width;
    });
  }
  void TearDown() override {
    host::removeFrameSink(sink);
    releaseTheFonts();
    theFactory.purge();  // the menu cursor's picture goes with the heaps
    AppTest::TearDown();
  }
  // Lit pixels of the frame last shown in the rectangle.
  int lit(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += shown[3 * (size_t(y) * width + x)] > 150;
    return n;
  }
  int sink = 0;
  std::vector<u8> shown;
  int width = 0;
};

// Developer texts are accepted and draw nothing, even with a font.
TEST_F(UiLinks, DeveloperTextsDrawNothing) {
  appKit::RecordingApp app;
  const float k30 = 1.0f / 30.0f;
  installUiLinks();
  defaultFontLink().create(false);
  EXPECT_TRUE(theFont);
  glePrintf(10, 440, "DEBUG TEXT");
  gleText(10, 400, "DEBUG TEXT");
  app.frame(k30);
  ASSERT_EQ(width, 640);
  EXPECT_EQ(lit(0, 0, 640, 480), 0);
}

TEST_F(UiLinks, TheLinksHoldTheFontAndTheErrorBox) {
  installUiLinks();
  EXPECT_NE(eFSRaw::boxLink().errorBox, eFSRaw::BoxLink{}.errorBox);
  defaultFontLink().create(false);
  eFont* first = theFont;
  defaultFontLink().create(false);
  EXPECT_EQ(theFont.get(), first);
  EXPECT_FLOAT_EQ(defaultFontLink().width(eStringW("ab"), 0.5f), theFont->getTextScreenWidth(u"ab", 0.5f));
}

// The item selector's count lies where the selector asks, at its scale.
TEST_F(UiLinks, TheItemSelectorsTextFieldTakesItsPlaceAndScale) {
  installUiLinks();
  eRef<eNode> node = itemSelectorTextLink().makeTextField(10, 17, 64, 0.45f);
  auto* field = objectAs<eTextField>(node.get());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->getMaxLetters(), 10);
  EXPECT_EQ(field->posX, 17.0f);
  EXPECT_EQ(field->posY, 64.0f);
  EXPECT_EQ(field->scale, 0.45f);
}

TEST_F(UiLinks, TheLobbyReachesTheMenuThroughItsLink) {
  installUiLinks();
  createTheFont(false);
  EXPECT_FLOAT_EQ(lobbyDrawLink().menuClock(), 0.0f) << "no menu yet";
  lobbyDrawLink().playFailSound();
  lobbyDrawLink().holdMenuButton();
  {
    menuKit::writeMenuCursor(*this);
    eRef<eMenu> menu = new eMenu(nullptr, false);
    menu->time = 40.0f;
    EXPECT_FLOAT_EQ(lobbyDrawLink().menuClock(), 40.0f);
    lobbyDrawLink().holdMenuButton();
    EXPECT_TRUE(menu->menuBlocked);
    lobbyDrawLink().playFailSound();
    EXPECT_FLOAT_EQ(menu->lastFailTime, 40.0f);
  }
  renderKit::RenderTest::clear();
  dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  GXSetCullMode(GX_CULL_NONE);
  lobbyDrawLink().drawVoteLine(eStringW("Starting a new match"), 220.0f, 1.0f, &dc);
  dc.endOrtho2D();
  int n = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) n += renderKit::efb(x, y).r > 150;
  EXPECT_GT(n, 100) << "the line in the text font";
  setLobbyDrawLink({});
}

// The vote screen's draw node writes its state text only once the user
// interface filled the lobby's link: before, the lobby runs and draws nothing.
TEST_F(UiLinks, TheVoteScreenDrawsOnceTheLobbyLinkIsFilled) {
  createTheFont(false);
  eVote vote;
  vote.stateTexts[4] = eStringW("Starting a new match");
  theNetMgr._pendingRestart = true;
  eRef<eVoteDrawProxy> proxy = new eVoteDrawProxy(&vote);
  const auto drawn = [&] {
    renderKit::RenderTest::clear();
    dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
    GXSetCullMode(GX_CULL_NONE);
    proxy->innerDraw(&dc);
    dc.endOrtho2D();
    int n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) n += renderKit::efb(x, y).r > 150;
    return n;
  };
  setLobbyDrawLink({});
  EXPECT_EQ(drawn(), 0) << "no link: no text";
  installUiLinks();
  EXPECT_GT(drawn(), 100) << "the state text in the text font";
  setLobbyDrawLink({});
  theNetMgr._pendingRestart = false;
}

}  // namespace
