// The shell's frame: the quit countdown (alone and through the load test),
// the network watchdog, the boot phase before the first load, the boot
// screens of a start without a level word, and the keys for the chat line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/eMPGame.h"
#include "app/net/eNetDrv.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eOrtho2D.h"
#include "foundation/platform/eInputManager.h"
#include "sdk/host/host.h"
#include "shell/bootScreens.h"
#include "shell/eLoadingScreen.h"
#include "shell/eZub2Gamelet.h"
#include "shell/tests/shellKit.h"
#include "shell/tests/shellTestKit.h"
#include "sound/eMusicDriver.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/ePopupMgr.h"

namespace {

// A shell that records the commands and loads its frame hands on instead
// of carrying them out, and counts its draws (one per eApplication::tick).
struct RecordingShell : eZub2Gamelet {
  std::vector<int> commands, loads;
  int draws = 0;
  void processMenu(int command) override { commands.push_back(command); }
  void loadLevel(int level) override {
    loads.push_back(level);
    _loadedLevel = level;
  }
  void draw() override {
    ++draws;
    eZub2Gamelet::draw();
  }
  ~RecordingShell() override { _loadedLevel = kNoLevel; }  // nothing was loaded
};

// A network driver whose local network may be down.
struct DownableNetDrv : eNetDrv {
  bool lanDown = false;
  bool isLanDisconnected() override { return lanDown; }
  void send(int, int, const void*, int) override {}
  int recv(int&, int&, void*, int) override { return 0; }
};

struct FrameTest : shellKit::ShellTest {
  void TearDown() override {
    theMusicDriver.release();
    ShellTest::TearDown();
  }
  // The commands the postTicks 1 .. n handed on, each with its postTick's number.
  static std::vector<std::pair<int, int>> postTicks(RecordingShell& app, int n) {
    std::vector<std::pair<int, int>> out;
    printed([&] {
      for (int i = 1; i <= n; ++i) {
        app.commands.clear();
        app.postTick();
        for (int c : app.commands) out.push_back({i, c});
      }
    });
    return out;
  }
};

using Commands = std::vector<std::pair<int, int>>;

TEST_F(FrameTest, QuitCountdownReloadsEveryEleventhPostTickThenExits) {
  const struct Case {
    const char* option;
    Commands commands;
  } cases[] = {
      {"-quit=3", {{11, 2}, {22, 2}, {33, MC_EXIT_TO_OS}}},
      {"-quit", {{11, MC_EXIT_TO_OS}}},
      {"-quit=0", {}},
  };
  for (const Case& c : cases) {
    auto app = parsed<RecordingShell>({c.option});
    app->_loadedLevel = 2;
    EXPECT_EQ(postTicks(*app, 40), c.commands) << c.option;
  }
  auto app = parsed<RecordingShell>({"-quit=2"});
  app->_loadedLevel = 2;
  std::string said;
  said = printed([&] {
    for (int i = 0; i < 11; ++i) app->postTick();
  });
  const std::string dashes = " " + std::string(66, '-') + " \n";
  EXPECT_EQ(said, dashes + " \n \n _quitCounter: 2\n \n \n" + dashes);
}

// With the load test the countdown counts passes through the list: "-quit"
// runs it twice, then exits.
TEST_F(FrameTest, QuitWithTheLoadTestRunsTheListTwice) {
  levels("l0\nl1\n");
  {
    menusKit::Quiet quiet;
    theGame.initialize();
  }
  auto app = parsed<RecordingShell>({"-loadtest", "-quit"});
  app->_loadedLevel = 1;
  EXPECT_EQ(postTicks(*app, 44), (Commands{{11, 2}, {22, 1}, {33, 2}, {44, MC_EXIT_TO_OS}}));
}

TEST_F(FrameTest, TheWatchdogTakesABrokenNetworkGameBackToTheHub) {
  const struct Case {
    const char* name;
    int level;
    int viewport;  // theMPGame's: 0 and up in a network game
    bool server, driver, lanDown, connected;
    bool backToHub;
  } cases[] = {
      {"a local game without a driver", 2, eMPGame::kGrid, false, false, false, false, false},
      {"the hub is never left", 1, 0, true, false, false, false, false},
      {"a server without a driver", 2, 0, true, false, false, false, true},
      {"a server with its driver", 2, 0, true, true, false, false, false},
      {"a server whose network is down", 3, 0, true, true, true, false, true},
      {"a client without a connection", 2, 1, false, true, false, false, true},
      {"a connected client", 2, 1, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    theNetMgr = eNetMgr();
    theMPGame.setActiveViewport(c.viewport);
    theMPGame.isServer = c.server;
    if (c.driver) {
      auto drv = std::make_unique<DownableNetDrv>();
      drv->lanDown = c.lanDown;
      theNetMgr._drv = std::move(drv);
      theNetMgr._enabled = true;
      theNetMgr._isServer = c.server;
      theNetMgr._sv._netID = c.connected ? 5 : 0;
    }
    RecordingShell app;
    app._loadedLevel = c.level;
    printed([&] { app.postTick(); });
    EXPECT_EQ(app.loads, c.backToHub ? std::vector<int>{1} : std::vector<int>{}) << c.name;
    if (c.backToHub) {
      EXPECT_FALSE(theNetMgr._drv) << c.name << ": the network manager stopped";
      EXPECT_EQ(theMPGame.activeViewport, eMPGame::kGrid) << c.name;
    }
    theMPGame.setupSPGame();
    theMPGame.isServer = false;
  }
}

// While the boot phase's panel is up no level loads, yet every tick runs the
// application's frame; the tick that finds it closed loads the first level,
// once, and lets the boot menu and its music go.
TEST_F(FrameTest, TheBootPhaseHoldsTheFirstLoadUntilItsPanelCloses) {
  writeDiscFile("music/wii/empty.raw", std::vector<u8>(eMusicDriver::kBlockBytes, 0).data(), eMusicDriver::kBlockBytes);
  RecordingShell app;
  app._levelToLoad = 2;
  app._showBootScreens = false;
  app._bootMenuActive = app._bootMusicPending = true;
  app._menuOrtho = new eOrtho2D;
  app._menu = new eMenu(&app, false);
  app._menu->setItemGroup(1, &app._bootMenu, false, true);
  app._menu->setActive(true, true);
  ASSERT_TRUE(app._menu->isActive());
  printed([&] {
    for (int i = 0; i < 3; ++i) app.tick(1.0f / 60.0f);
  });
  EXPECT_EQ(app.draws, 3);
  EXPECT_TRUE(app.loads.empty());
  EXPECT_TRUE(app._bootMenuActive);
  EXPECT_FALSE(app._bootMusicPending);
  EXPECT_EQ(theMusicDriver.songs.length(), 1) << "the silent stream plays";

  app._menu->setActive(false, true);
  printed([&] {
    for (int i = 0; i < 3; ++i) app.tick(1.0f / 60.0f);
  });
  EXPECT_EQ(app.loads, std::vector<int>{2});
  EXPECT_EQ(app.draws, 6);
  EXPECT_FALSE(app._bootMenuActive);
  EXPECT_FALSE(app._menu);
  EXPECT_FALSE(app._menuOrtho);
  EXPECT_EQ(theMusicDriver.songs.length(), 0) << "the silent stream released";
}

// The boot screens show only when no level word was given: the strap pages
// and the licence from init (+ held skips each after its least time).
TEST_F(FrameTest, BootScreensShowOnlyWithoutALevelWord) {
  levels("l0\nl1\n");
  writeDiscFile("music/wii/empty.raw", std::vector<u8>(eMusicDriver::kBlockBytes, 0).data(), eMusicDriver::kBlockBytes);
  for (const char* name : {"menu/TRC/strapon/strapAen.bmp", "menu/TRC/strapon/strapBen.bmp", "menu/TRC/licneceByNintendo.bmp"}) {
    const std::vector<u8> bmp = shellTestKit::bmpFile(8, 8, [](int, int) { return 0xFFFFFFu; });
    writeDiscFile(name, bmp.data(), bmp.size());
  }
  for (const auto& [word, shown] : {std::pair{"l1", false}, std::pair{"", true}}) {
    host::settings().inputScript = shellTestKit::scriptFromNow("frame 0 press plus\n");
    eInputManager::update();
    int frames = 0;
    const int sink = host::addFrameSink([&](const host::Frame&) { ++frames; });
    auto app = *word ? parsed({word}) : parsed({});
    {
      menusKit::Quiet quiet;
      app->init();
    }
    host::removeFrameSink(sink);
    EXPECT_EQ(app->_showBootScreens, shown) << word;
    if (!shown) {
      EXPECT_EQ(frames, 0) << word;
      continue;
    }
    // Page A until 1.75 s, then the licence until 2.1 s, at 60 Hz.
    EXPECT_NEAR(frames, 106 + 127, 4);
  }
}

// A key goes to the chat line of a network game and nowhere else.
TEST_F(FrameTest, KeysOpenTheChatLineInANetworkGame) {
  auto app = parsed({});
  app->onKey('t');
  EXPECT_FALSE(app->_multiplayerMenu.vote.open) << "a local game keeps its keys";
  EXPECT_EQ(printed([&] { app->onKey('*'); }), "") << "no developer key of the game application";
  theMPGame.setActiveViewport(1);
  for (int key : {'t', 'h', 'i'}) app->onKey(key);
  EXPECT_TRUE(app->_multiplayerMenu.vote.open);
  EXPECT_STREQ(app->_multiplayerMenu.vote.line, "hi");
}

}  // namespace
