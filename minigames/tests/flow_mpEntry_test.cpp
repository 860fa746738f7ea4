// The multiplayer entry end to end in one process: the game's application
// on the test disc, its main menu up without the boot screens, driven by a
// scripted remote through the menu node as a player drives it (the stick
// moves the selection and the counter, A enters, the pointer types on the
// keyboard); the commands the items send reach the application as its frame
// hands them on. Three players, one typed nick, start: a multiplayer
// meta-game, and the next load shows the game's loading screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/eScene.h"
#include "foundation/platform/eInputManager.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "minigames/eDorvoGamelet.h"
#include "minigames/flow/eDorvoLoadingScreen.h"
#include "minigames/flow/eMetaGame.h"
#include "minigames/flow/flowPictures.h"
#include "sdk/host/host.h"
#include "shell/tests/shellKit.h"
#include "shell/tests/shellTestKit.h"
#include "sound/eSoundDevice.h"
#include "ui/menu/eMenu.h"
#include "ui/menus/eInteractiveMIG.h"

namespace {

struct MpEntryTest : shellKit::ShellTest {
  void SetUp() override {
    ShellTest::SetUp();
    menusKit::rebuild(theMetaGame);
  }
  void TearDown() override {
    menu = nullptr;
    menusKit::rebuild(theMetaGame);
    theGame.setMPMode(false);
    eInteractiveMIG::_SecondColumnY = 200.0f;  // the options menu's init widens it for some languages
    for (ePoint2& p : eInputManager::lastValidCursorPos) p = {};  // the pointer's last place on screen
    ShellTest::TearDown();
  }
  // n frames of the menu node; a command an item sent is handed on to the
  // application as its frame's end does.
  void frames(eDorvoGamelet& app, int n) {
    for (int i = 0; i < n; ++i) {
      run(1);
      if (const int c = std::exchange(app._pendingMenuCommand, 0)) app.processMenu(c);
    }
  }
  // The script's lines from the next frame on, played to their end and the
  // menu's rolls after them.
  void play(eDorvoGamelet& app, const std::string& lines, int last) {
    input("frame 0 connect nunchuk\n" + lines);  // the stick is the nunchuk's
    frames(app, last + 2);
    for (int i = 0; i < 200 && (settle(1) > 0 || app._pendingMenuCommand); ++i) frames(app, 1);
    frames(app, 2);
  }
  // The stick pulled down once per selectable entry between the panel's
  // selection and item, then A pressed and let go.
  void enter(eDorvoGamelet& app, eMenuItemGroup& panel, const eMenuItem& item) {
    std::string lines;
    int f = 1;
    for (int i = panel.selected; i < panel.items.length() && panel.items[i] != &item;) {
      ++i;
      if (i < panel.items.length() && !panel.items[i]->selectable()) continue;
      lines += "frame " + std::to_string(f) + " stick 0 -1\nframe " + std::to_string(f + 2) + " stick 0 0\n";
      f += 4;
    }
    lines += "frame " + std::to_string(f) + " press a\nframe " + std::to_string(f + 2) + " release a\n";
    play(app, lines, f + 2);
  }
  // The pointer on key k of the keyboard (at its place), A pressed and let go.
  void key(eDorvoGamelet& app, eNickMenuGroup& keyboard, int k) {
    const eNickMenuGroup::eLetterButton& b = keyboard.keys[k];
    const float x = keyboard.keyboardX + b.target.x + 0.5f * b.size.x;
    const float y = keyboard.keyboardY + b.target.y + 0.5f * b.size.y;
    char line[160];
    std::snprintf(line, sizeof line, "frame 1 pointer %.5f %.5f\nframe 3 press a\nframe 5 release a\n",
                  2.0f * x / ORTHO_W - 1.0f, 2.0f * y / ORTHO_H - 1.0f);
    play(app, line, 5);
  }
  static int keyOf(char16_t c) { return int(std::u16string_view(eNickMenuGroup::charTab).find(c)); }
};

TEST_F(MpEntryTest, ThreePlayersAndATypedNickStartAMultiplayerGameAndTheNextLoadShowsTheGamesScreen) {
  levels("l0\nl1\nmp:arena\n");
  auto app = parsed<eDorvoGamelet>({"-nohero", "l1"});
  {
    menusKit::Quiet quiet;
    ASSERT_TRUE(app->init());
    if (!app->_menu) app->createMenu(false);  // the boot phase's menu node
    app->configureMenu(true);                 // as a level load leaves it
  }
  ASSERT_TRUE(theMenu);
  menu = theMenu;
  menusKit::Quiet quiet;
  theMenu->setActive(true, true);  // the pause button's opening
  frames(*app, 2);
  settle();
  eMenuContext* ctx = theMenu->getMenuContext();
  ASSERT_TRUE(ctx);
  ASSERT_EQ(ctx->current, &app->_mainMenu);

  eDorvoMultiplayerMenu& mp = app->multiplayerMenu;
  ePlayersSelectGroup& panel = mp.playersGroup;
  enter(*app, app->_mainMenu, mp.multiplayerItem);
  ASSERT_EQ(ctx->current, &panel);
  // Three players: the stick to the right on the count.
  ASSERT_EQ(panel.getSelectedItem(), &panel.countItem);
  play(*app, "frame 1 stick 1 0\nframe 3 stick 0 0\n", 3);
  EXPECT_EQ(panel.playerCount(), 3);

  // Player 2's nick on the keyboard: the entry's name cleared, "ANNA" typed.
  enter(*app, panel, panel.playerItems[1]);
  eNickMenuGroup& keyboard = panel.nickGroup;
  ASSERT_EQ(ctx->current, &keyboard);
  frames(*app, 60);  // the keys fly in
  for (int i = 0; i < 2 * eNickMenuGroup::kMaxNick && !keyboard.nick.isEmpty(); ++i) key(*app, keyboard, keyOf(eNickMenuGroup::kDeleteKey));
  for (char16_t c : std::u16string_view(u"ANNA")) key(*app, keyboard, keyOf(c));
  EXPECT_EQ(std::string(*keyboard.nick.toString()), "ANNA");
  key(*app, keyboard, keyboard.acceptButton);
  ASSERT_EQ(ctx->current, &panel);
  EXPECT_EQ(std::string(*panel.playerItems[1].text.toString()), "ANNA");

  // Accept: the multiplayer meta-game of the three.
  enter(*app, panel, panel.acceptItem);
  EXPECT_TRUE(theMetaGame.isMultiplayer());
  ASSERT_EQ(theMetaGame.getNumPlayers(), 3);
  EXPECT_EQ(std::string(*theMetaGame.getPlayerNick(1).toString()), "ANNA");
  EXPECT_EQ(theMetaGame.getPlayerNick(0), panel.playerItems[0].text);
  EXPECT_EQ(theMetaGame.getPlayerNick(2), panel.playerItems[2].text);
  menu = nullptr;

  // The next load, of the multiplayer level, shows the game's loading screen
  // (its pictures as tools/flowdisc writes them).
  for (const flowPictures::File& f : flowPictures::all()) writeDiscFile(f.path, f.bytes.data(), f.bytes.size());
  eRef<eScene> arena = new eScene;
  writeLevel("arena", arena.get());
  const std::vector<u8> picture = shellTestKit::bmpFile(8, 8, [](int, int) { return 0x808080u; });
  writeDiscFile("levels/arena/loading.bmp", picture.data(), picture.size());
  auto* screen = dynamic_cast<eDorvoLoadingScreen*>(app->_loadingScreen.get());
  ASSERT_NE(screen, nullptr);
  int shown = 0;
  const int sink = host::addFrameSink([&](const host::Frame&) { shown += screen->_active; });
  eSoundDevice::isNoSound = true;
  theGame.setMPMode(true);
  // The shell's network panel (its lobby pictures are on no test disc) stays out.
  app->_noNetMultiplayerMenu = true;
  app->loadLevel(1);
  host::removeFrameSink(sink);
  EXPECT_GT(shown, 0) << "the load presented frames of the game's loading screen";
  EXPECT_EQ(theMetaGame.getNumPlayers(), 3) << "the load keeps the players";
}

}  // namespace
