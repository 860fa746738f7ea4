// The multiplayer menu: its command-line options and the parameters a hosted
// game gets, the panel built with and without a debug entry, the entries of
// the front end and of a running game, the voting entries, the objectives
// by level number, the host list from the level list, and the vote as the
// network manager's log.
#include <gtest/gtest.h>

#include <string>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "game/progress/eLevelList.h"
#include "ui/menus/eMultiplayerMenu.h"
#include "ui/menus/tests/menusKit.h"
#include "testsupport/fakeNetDrv.h"

namespace {

struct MultiplayerMenuTest : menusKit::MenusTest {
  void SetUp() override {
    MenusTest::SetUp();
    theNetMgr = eNetMgr();
  }
  void TearDown() override {
    theNetMgr = eNetMgr();
    eCharacterSel::_IsEnabled = true;
    MenusTest::TearDown();
  }
  static std::vector<eMenuItem*> items(const eMenuItemGroup& g) {
    std::vector<eMenuItem*> v;
    for (int i = 0; i < g.items.length(); ++i) v.push_back(g.items[i]);
    return v;
  }
};

TEST_F(MultiplayerMenuTest, OptionsSetTheHostedGamesParameters) {
  eMultiplayerMenu mp;
  struct Case {
    const char* option;
    bool taken;
    const char* line;
  };
  const Case cases[] = {
      {"-fl=30", true, "Frag limit: 30"},
      {"-tl=7", true, "Time limit: 7 minute(s)"},
      {"-gtd", true, ""},
      {"-gtd1", true, ""},
      {"-gt", false, ""},
      {"-fl", false, ""},
      {"-level=arena", false, ""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(mp.parseOption(eString(c.option)), c.taken) << c.option;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.line), std::string::npos) << c.option << ": " << out;
  }
  EXPECT_EQ(theNetMgr._game.gt, 0) << "the menu's construction clears both copies";
  EXPECT_EQ(mp.fragLimit, 30);
  EXPECT_EQ(mp.timeLimit, 7);
  mp.wtFlag = 1;
  mp.getGameParamsFromUI();
  mp.setupGameParams(eString("arena"));
  for (const eGameDesc* g : {&theNetMgr._hostInfo.game, &theNetMgr._game}) {
    EXPECT_EQ(g->fl, 20) << "the command line's frag limit only shows on the console";
    EXPECT_EQ(g->tl, 5);
    EXPECT_EQ(g->gt, 1);
    EXPECT_EQ(g->wt, 0);
  }
  // A change of level goes to the server as the client's text command.
  theNetMgr._enabled = true;
  mp.requestChangeLevel(eString("arena"));
  EXPECT_NE(std::string(theNetMgr._sv._pendingText).find("/l arena?tl=5&fl=20&gt=1&wt=0"), std::string::npos)
      << theNetMgr._sv._pendingText;
}

// A hosted game's record, as a search finds it, takes the level's name at
// once and the game's parameters with the server's next update.
TEST_F(MultiplayerMenuTest, SearchesSeeTheParametersWithTheNextUpdate) {
  FakeWire wire;
  wire.install();
  eMultiplayerMenu mp;
  theMPGame.numPlayers = 2;
  theNetMgr.setHostName("");
  ASSERT_EQ(theNetMgr.start(true), 1);
  mp.fragLimit = 30;
  mp.setupGameParams(eString("arena"));
  const std::vector<u8>& published = static_cast<FakeNetDrv*>(theNetMgr._drv.get())->serverInfo;
  eJoinPkt found;
  ASSERT_EQ(found.decode(published.data(), static_cast<int>(published.size())), nullptr);
  EXPECT_STREQ(found.game.levelName, "arena");
  EXPECT_EQ(found.game.fl, 0);
  theNetMgr.updateServerInfo();
  ASSERT_EQ(found.decode(published.data(), static_cast<int>(published.size())), nullptr);
  EXPECT_EQ(found.game.fl, 30);
  theNetMgr.stop();
  theMPGame.setupSPGame();
}

TEST_F(MultiplayerMenuTest, TheVoteIsTheNetworkLogWhileTheMenuLives) {
  {
    eMultiplayerMenu mp;
    EXPECT_EQ(theNetMgr._netLog, &mp.vote);
  }
  EXPECT_EQ(theNetMgr._netLog, nullptr);
}

TEST_F(MultiplayerMenuTest, PanelsEntriesAndVoting) {
  eMenuItem options, debug;
  eMultiplayerMenu withDebug, mp;
  withDebug.setupMPMenu(&options, &debug, nullptr);
  mp.setupMPMenu(&options, nullptr, nullptr);
  EXPECT_EQ(items(mp.panel), (std::vector<eMenuItem*>{&mp.titleItem, &mp.hostItem, &mp.joinItem, &mp.newMatchItem,
                                                      &mp.changeMapItem, &mp.objectivesItem, &options,
                                                      &mp.disconnectEntry.entry, &mp.backEntry.entry}));
  EXPECT_EQ(withDebug.panel.items[1], &debug);
  EXPECT_FLOAT_EQ(mp.hostItem.spacing, 64.0f) << "the debug line's room";
  EXPECT_FLOAT_EQ(withDebug.hostItem.spacing, 0.0f);
  EXPECT_EQ(mp.hostItem.target, &mp.hostPanel);
  EXPECT_EQ(mp.changeMapItem.target, &mp.hostPanel);
  EXPECT_EQ(mp.hostPanel.getExtraMIG(), &mp.objectivesPanel);
  EXPECT_EQ(mp.hostPanel.objectives, &mp.objectivesPanel);
  EXPECT_EQ(mp.hostPanel.getBackToCommandID(), MC_MP_HOST_BACK);
  EXPECT_EQ(mp.multiplayerEntry.yes.command, MC_MP_GAME);
  EXPECT_EQ(mp.backEntry.yes.command, MC_SP_GAME);
  EXPECT_EQ(mp.disconnectEntry.yes.command, MC_MP_DISCONNECT);
  mp.joinPanel.loadMedia();
  EXPECT_EQ(mp.joinPanel.servers[0].command, MC_JOIN_SERVER);

  mp.configureMenu(true);
  EXPECT_TRUE(mp.backEntry.entry.visible && mp.hostItem.visible && mp.joinItem.visible);
  EXPECT_FALSE(mp.disconnectEntry.entry.visible || mp.objectivesItem.visible);
  EXPECT_FALSE(mp.panel.exitEnabled());
  EXPECT_EQ(mp.panel.getSelectedItem(), &mp.hostItem);
  mp.configureMenu(false);
  EXPECT_FALSE(mp.backEntry.entry.visible || mp.hostItem.visible || mp.joinItem.visible);
  EXPECT_TRUE(mp.disconnectEntry.entry.visible && mp.objectivesItem.visible);
  EXPECT_TRUE(mp.panel.exitEnabled());

  mp.configureVoting(false);
  EXPECT_FALSE(mp.newMatchItem.visible || mp.changeMapItem.visible);
  EXPECT_FLOAT_EQ(mp.objectivesItem.spacing, 32.0f);
  mp.configureVoting(true);
  EXPECT_TRUE(mp.newMatchItem.visible && mp.changeMapItem.visible);
  EXPECT_FLOAT_EQ(mp.objectivesItem.spacing, 0.0f);
  mp.disableVoteItems();
  EXPECT_FALSE(mp.newMatchItem.enabled || mp.changeMapItem.enabled);
  EXPECT_FLOAT_EQ(mp.changeMapItem.colour[1], 0.5f);
  mp.enableVoteItems();
  EXPECT_TRUE(mp.newMatchItem.enabled && mp.changeMapItem.enabled);
  EXPECT_FLOAT_EQ(mp.changeMapItem.colour[1], 1.0f);
}

TEST_F(MultiplayerMenuTest, ObjectivesByLevelNumber) {
  // A level number past the disc's own multiplayer list.
  const std::string extra = "mp_level_9,0,\"Crystal Caves\"\r\n";
  std::u16string wide(extra.begin(), extra.end());
  wide.insert(wide.begin(), char16_t{0xFEFF});
  theLang.parseBuffer("extra.ini", reinterpret_cast<const u8*>(wide.data()), u32(wide.size() * 2));
  theLang.sortAndCheck();
  eMultiplayerMenu mp;
  for (int level : {51, 1, 0}) {
    mp.objectivesPanel.setParams(7, eStringW("x"));
    mp.setMissionObjectiveLevelId(level);
    EXPECT_EQ(mp.objectivesPanel.objectiveIndex, 0) << level;
    EXPECT_TRUE(mp.objectivesPanel.title.isEmpty()) << level;
  }
  mp.setMissionObjectiveLevelId(9);
  EXPECT_EQ(mp.objectivesPanel.objectiveIndex, 7);
  EXPECT_EQ(mp.objectivesPanel.title, eStringW("Crystal Caves"));
}

TEST_F(MultiplayerMenuTest, TheHostListHoldsTheActiveListBarItsFirstLevel) {
  eCharacterSel::_IsEnabled = false;  // the lobby's pictures are not on this disc
  writeMenusPictures();
  {
    eMultiplayerMenu mp;
    mp.loadMedia();
    ASSERT_EQ(mp.hostPanel.levelCount(), 4);
    EXPECT_EQ(mp.hostPanel.names[0], eStringW("l1"));
    EXPECT_EQ(mp.objectivesPanel.pictures.length(), 3) << "the team pictures";
    mp.freeMedia();
    EXPECT_EQ(mp.hostPanel.levelCount(), 0);
    EXPECT_EQ(mp.objectivesPanel.pictures.length(), 0);
  }
  menusKit::Quiet quiet;
  writeDiscFile("levels.ini", "l0\n", 3);
  menusKit::rebuild(theGame);
  theGame.initialize();
  eMultiplayerMenu mp;
  mp.loadMedia();
  EXPECT_EQ(mp.hostPanel.levelCount(), 0) << "a list of one level adds nothing";
  mp.freeMedia();
}

}  // namespace
