// The shell's front end: what each menu command loads, the main menu's
// entries for the hub and for a level, the network menu left out, and the
// music around menus and popups.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "foundation/eLang.h"
#include "game/progress/eLevelList.h"
#include "game/progress/eMemoryCard.h"
#include "shell/eZub2Gamelet.h"
#include "shell/shellCommands.h"
#include "shell/tests/shellKit.h"
#include "sound/eMusicManager.h"
#include "testsupport/fakeNetDrv.h"

namespace {

// A shell whose level loads are only recorded.
struct LoadRecordingShell : eZub2Gamelet {
  std::vector<int> loads;
  void loadLevel(int level) override {
    loads.push_back(level);
    _loadedLevel = level;
  }
};

struct MenuWiringTest : shellKit::ShellTest {
  void SetUp() override {
    ShellTest::SetUp();
    levels("l0\nl1\nl2\nl3\nl4\nmp:arena\nmp:dunes\n");
    menusKit::Quiet quiet;
    theGame.initialize();
    theGame.newGame();
  }
  void TearDown() override {
    theNetMgr.stop();
    theMPGame.setupSPGame();
    theGame.setMPMode(false);
    ShellTest::TearDown();
  }
  static bool checkpointCleared() { return theGame.getCheckPointName().isEmpty(); }
  static void setCheckpoint() { std::memcpy(theGame._checkPointName, "cp", 2); }
};

// What each command loads with five levels in the list. A command whose
// level lies past the list loads nothing and says so.
TEST_F(MenuWiringTest, CommandsThatLoadLevels) {
  struct Case {
    const char* what;
    int loaded;       // _loadedLevel before
    int lastVisited;  // the level list's last visited level
    int command;
    std::vector<int> loads;
    bool clearsCheckpoint;
    bool refused;
  };
  const Case cases[] = {
      {"play, nothing visited", 1, 0, MC_PLAY, {2}, true, false},
      {"play after level 4", 1, 4, MC_PLAY, {5}, false, false},
      {"next level", 3, 0, MC_NEXT_LEVEL, {4}, true, false},
      {"next level on the last one falls through", 5, 0, MC_NEXT_LEVEL, {}, true, true},
      {"next level outside the list", kUserLevelNumber, 0, MC_NEXT_LEVEL, {}, false, false},
      {"next level with none loaded", -1, 0, MC_NEXT_LEVEL, {}, false, false},
      {"load slot", 1, 0, MC_LOAD_SLOT + 3, {1}, false, false},
      {"load slot past the list", 1, 0, MC_LOAD_SLOT + 5, {}, false, false},
      {"exit level", 3, 0, MC_EXIT_LEVEL, {1}, false, false},
      {"level number", 1, 0, 4, {4}, false, false},
      {"select level", 1, 0, MC_SELECT_LEVEL + 2, {3}, true, false},
      {"select level past the list goes to the menus", 1, 0, MC_SELECT_LEVEL + 5, {}, false, false},
      {"select level 52", 1, 0, 0x5033, {}, false, true},
      {"user level not named", 1, 0, kUserLevelNumber, {}, false, true},
  };
  for (const Case& c : cases) {
    LoadRecordingShell app;
    app._loadedLevel = c.loaded;
    theGame._lastVisitedLevel = c.lastVisited;
    setCheckpoint();
    const std::string said = printed([&] { app.processMenu(c.command); });
    EXPECT_EQ(app.loads, c.loads) << c.what;
    EXPECT_EQ(checkpointCleared(), c.clearsCheckpoint) << c.what;
    EXPECT_EQ(said.find("lies outside the level list") != std::string::npos, c.refused) << c.what << ": " << said;
  }
  // Selection covers the list's positions only: 0x5032 is no way to the
  // user level.
  LoadRecordingShell app;
  app._userLevelName = eString("mine");
  printed([&] { app.processMenu(MC_SELECT_LEVEL + kUserLevelNumber - 1); });
  EXPECT_TRUE(app.loads.empty());
}

// 0x2001, the host panel's first entry, hosts on level 2; a failed network
// start falls back to the single-player game; in change-map mode the pick
// is a vote and loads nothing.
TEST_F(MenuWiringTest, MultiplayerLevelPicks) {
  FakeWire wire;
  wire.install();
  {
    LoadRecordingShell app;
    app._setupGameParamsPending = false;
    printed([&] { app.processMenu(MC_HOST_LEVEL); });
    EXPECT_EQ(app.loads, std::vector<int>{2});
    EXPECT_TRUE(app._setupGameParamsPending);
    EXPECT_EQ(theMPGame.numPlayers, 2);
    EXPECT_TRUE(theMPGame.isMPServer());
    EXPECT_EQ(theNetMgr._hostInfo.game.fl, eMultiplayerMenu::kDefaultFragLimit);
    theNetMgr.stop();
  }
  {
    wire.refuseServer = true;
    LoadRecordingShell app;
    printed([&] { app.processMenu(MC_HOST_LEVEL + 1); });
    EXPECT_TRUE(app.loads.empty());
    EXPECT_EQ(theMPGame.numPlayers, 1) << "back to the single-player game";
    EXPECT_FALSE(theNetMgr._enabled);
  }
  {
    LoadRecordingShell app;
    app.processMenu(MC_MP_CHANGE_MAP_ON);
    EXPECT_TRUE(app._changeMapMode);
    printed([&] { app.processMenu(MC_HOST_LEVEL + 2); });
    EXPECT_TRUE(app.loads.empty());
    EXPECT_FALSE(app._changeMapMode);
    EXPECT_FALSE(app._multiplayerMenu.newMatchItem.enabled) << "the vote items wait for the vote";
  }
  {
    LoadRecordingShell app;
    const std::string said = printed([&] { app.processMenu(MC_MP_LEVEL + 5); });
    EXPECT_TRUE(app.loads.empty()) << "level 6 is past the list";
    EXPECT_NE(said.find("lies outside the level list"), std::string::npos);
  }
}

// Joining a server from the front end loads the server's level once: the
// join itself loads it, and the end of the frame does not load it again.
TEST_F(MenuWiringTest, AJoinLoadsTheServersLevelOnce) {
  FakeWire wire;
  wire.install();
  eNetMgr server;
  theMPGame.numPlayers = 2;
  server.setHostName("");
  ASSERT_EQ(server.start(true), 1);
  server.setLevelName("dunes");
  theMPGame.setupSPGame();
  wire.onIdle = [&server] { server.handleConnections(); };
  LoadRecordingShell app;
  app._loadedLevel = 1;
  eJoinGameMenuGroup& panel = app._multiplayerMenu.joinPanel;
  std::strcpy(panel.servers[0].hostName, "server");
  panel.chosen = &panel.servers[0];
  theNetMgr._joinWaitMS = 200;
  printed([&] {
    app.processMenu(MC_MP_HOST_TO_JOIN);
    app.postTick();
    app.postTick();
  });
  wire.onIdle = nullptr;
  EXPECT_EQ(app.loads, std::vector<int>{2}) << "dunes, the multiplayer list's second level";
  EXPECT_EQ(app._pendingMenuCommand, 0);
  server.stop();
}

// Entering the multiplayer front end ends the single-player session first;
// already in multiplayer mode it only abandons the game and reloads level 1.
TEST_F(MenuWiringTest, MultiplayerGame) {
  for (const bool alreadyMP : {false, true}) {
    theGame.setMPMode(alreadyMP);
    LoadRecordingShell app;
    app._loadedLevel = 3;
    app._userLevelName = eString("mine");
    const std::string said = printed([&] { app.processMenu(MC_MP_GAME); });
    EXPECT_EQ(said.find("theGame.endSession()") != std::string::npos, !alreadyMP) << alreadyMP;
    EXPECT_EQ(app.loads, std::vector<int>{1}) << alreadyMP;
    EXPECT_TRUE(theGame.isMPMode());
    EXPECT_TRUE(app._mpLevelList);
    EXPECT_EQ(theMPGame.numPlayers, 2);
    EXPECT_TRUE(app._userLevelName.isEmpty());
  }
  LoadRecordingShell app;
  app._mpLevelList = true;
  app.processMenu(MC_SP_GAME);
  EXPECT_FALSE(theGame.isMPMode());
  EXPECT_FALSE(app._mpLevelList);
  EXPECT_EQ(app.loads, std::vector<int>{1});
}

// A slot pick starts a new game in that slot; the nick keyboard's accept
// names the profile.
TEST_F(MenuWiringTest, NewGameCommands) {
  LoadRecordingShell app;
  theGame._lastVisitedLevel = 3;
  printed([&] { app.processMenu(MC_SAVEGAMEx + 4); });
  EXPECT_EQ(theMC._selectedSlot, 4);
  EXPECT_EQ(theGame._lastVisitedLevel, 0) << "a fresh game";
  app._nickMenu.nick = eStringW("ANN");
  printed([&] { app.processMenu(MC_NEW_GAME); });
  EXPECT_EQ(eStringW(theGame._profileName), eStringW("ANN"));
  EXPECT_TRUE(app.loads.empty());
}

struct Entry {
  const char* name;
  eMenuItem* item;
};

// The main menu in the hub (level 1) and in level 3; with the list's two
// levels or fewer there is no new game and no load entry.
TEST_F(MenuWiringTest, MainMenuEntriesFollowTheLevel) {
  LoadRecordingShell app;
  printed([&] { app.setupMenu(); });
  const Entry order[] = {{"title", &app._menuTitleItem},
                         {"new game", &app._newGameItem},
                         {"load", &app._saveGameMenu.loadEntry},
                         {"continue", &app._continueItem},
                         {"multiplayer", &app._multiplayerMenu.multiplayerEntry.entry},
                         {"options", &app._optionsMenu.optionsItem},
                         {"restart", &app._restartConfirm.entry},
                         {"exit level", &app._exitLevelConfirm.entry},
                         {"credits", &app._creditsItem}};
  ASSERT_EQ(app._mainMenu.itemCount(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(app._mainMenu.items[i], order[i].item) << order[i].name;

  struct Case {
    int level;
    bool newGame, load, cont, exitLevel, credits, multiplayer;
    const char* title;
  };
  for (const Case& c : {Case{1, true, true, false, false, true, true, "main_menu"},
                        Case{3, false, false, true, true, false, false, "pause_menu"}}) {
    app._loadedLevel = c.level;
    printed([&] { app.configureMenu(false); });
    EXPECT_EQ(app._newGameItem.visible, c.newGame) << c.level;
    EXPECT_EQ(app._saveGameMenu.loadEntry.visible, c.load) << c.level;
    EXPECT_EQ(app._continueItem.visible, c.cont) << c.level;
    EXPECT_EQ(app._exitLevelConfirm.entry.visible, c.exitLevel) << c.level;
    EXPECT_EQ(app._creditsItem.visible, c.credits) << c.level;
    EXPECT_EQ(app._multiplayerMenu.multiplayerEntry.entry.visible, c.multiplayer) << c.level;
    EXPECT_FALSE(app._restartConfirm.entry.visible) << c.level;
    EXPECT_EQ(app._menuTitleItem.text, theLang.convert(c.title)) << c.level;
    EXPECT_EQ(app._mainMenu.exitEnabled(), c.level != 1);
  }
  // The pause menu: title, continue, options, quit. Play is set up for the
  // game to place; no panel of the shell holds it.
  const eMenuItem* pause[] = {&app._pauseTitleItem, &app._pauseContinueItem, &app._optionsMenu.optionsItem,
                              &app._quitConfirm.entry};
  ASSERT_EQ(app._pauseMenu.itemCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(app._pauseMenu.items[i], pause[i]) << i;
  EXPECT_EQ(app._playItem.command, MC_PLAY);

  levels("l0\nl1\n");
  printed([] { theGame.initialize(); });
  LoadRecordingShell few;
  few._fewLevels = true;
  printed([&] { few.setupMenu(); });
  EXPECT_EQ(few._mainMenu.items[1], &few._continueItem) << "no new game, no load";
}

// "-nonetmultiplayermenu": no multiplayer entry, no exit-level entry, and
// the main menu stays the main panel even with the multiplayer list on.
TEST_F(MenuWiringTest, NoNetMultiplayerMenu) {
  for (const bool leftOut : {false, true}) {
    LoadRecordingShell app;
    if (leftOut) {
      EXPECT_TRUE(app.parseOption(eString("-nonetmultiplayermenu")));
    }
    printed([&] { app.setupMenu(); });
    auto has = [&](eMenuItem* item) {
      for (eMenuItem* i : app._mainMenu.items)
        if (i == item) return true;
      return false;
    };
    EXPECT_EQ(has(&app._multiplayerMenu.multiplayerEntry.entry), !leftOut);
    EXPECT_EQ(has(&app._exitLevelConfirm.entry), !leftOut);
    app._mpLevelList = true;
    EXPECT_EQ(app.getMainMenuGroup(), leftOut ? &app._mainMenu : &app._multiplayerMenu.panel);
    app._mpLevelList = false;
    EXPECT_EQ(app.getMainMenuGroup(), &app._mainMenu);
  }
}

// The multiplayer menu's options go through the shell's option parsing.
TEST_F(MenuWiringTest, MultiplayerOptions) {
  LoadRecordingShell app;
  printed([&] {
    for (const char* o : {"-fl=30", "-tl=9", "-gtd"}) EXPECT_TRUE(app.parseOption(eString(o))) << o;
  });
  EXPECT_EQ(app._multiplayerMenu.fragLimit, 30);
  EXPECT_EQ(app._multiplayerMenu.timeLimit, 9);
  EXPECT_EQ(app._multiplayerMenu.gtFlag, 1);
}

// A popup over an open menu neither freezes anew nor mutes the music a
// second time: closing both gives the music back.
TEST_F(MenuWiringTest, PopupOverAMenuMutesOnce) {
  LoadRecordingShell app;
  theMusicManager.turnOn(0);
  ASSERT_FALSE(theMusicManager.musicMuted);
  const unsigned popupBit = 8;
  app.menuActivated(eMenu::kFreezeBit);
  EXPECT_TRUE(theMusicManager.musicMuted);
  app.menuActivated(popupBit);
  EXPECT_EQ(app.freezeMask, eMenu::kFreezeBit | popupBit);
  app.menuPassivated(popupBit);
  EXPECT_TRUE(theMusicManager.musicMuted) << "the menu is still open";
  app.menuPassivated(eMenu::kFreezeBit);
  EXPECT_FALSE(theMusicManager.musicMuted);
  EXPECT_EQ(app.freezeMask, 0u);
}

}  // namespace
