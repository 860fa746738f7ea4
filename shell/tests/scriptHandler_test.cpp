// The shell's script messages: the level questions and requests ("loadLevel"
// at the end of the frame, "getCurrentLevel"), the user level a network
// client is told by its server, the level unlocking, and the messages that
// go on to the parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/net/eNetMgr.h"
#include "foundation/eMsg.h"
#include "foundation/tests/deathTest.h"
#include "game/progress/eLevelList.h"
#include "shell/eZub2Gamelet.h"
#include "shell/tests/shellKit.h"
#include "ui/menu/ePopupMgr.h"

namespace {

// A shell that records the commands its postTick hands on.
struct RecordingShell : eZub2Gamelet {
  std::vector<int> commands;
  void processMenu(int command) override { commands.push_back(command); }
  ~RecordingShell() override { _loadedLevel = kNoLevel; }  // nothing was loaded
};

struct ScriptHandlerTest : shellKit::ShellTest {
  void SetUp() override {
    ShellTest::SetUp();
    levels("l0\nl1\nl2\nmp:arena\n");
    menusKit::Quiet quiet;
    theGame.initialize();
  }
  static int send(eZub2Gamelet& app, eMsg& msg) {
    int answer = 0;
    printed([&] { answer = app.send(&app, &msg); });
    return answer;
  }
};

// -1 before the first load, 51 on the user level; as an int message or an
// eInt box; any other kind goes on to the parent, which does not know it.
TEST_F(ScriptHandlerTest, GetCurrentLevel) {
  RecordingShell app;
  eIntMsg asked(eString("getCurrentLevel"), 7);
  EXPECT_EQ(send(app, asked), 1);
  EXPECT_EQ(asked.value, -1);
  app._loadedLevel = 51;
  eRefMsg boxed(eString("getCurrentLevel"), new eInt(0));
  EXPECT_EQ(send(app, boxed), 1);
  EXPECT_EQ(static_cast<eInt*>(boxed.getParam())->value, 51);
  eMsg plain(eString("getCurrentLevel"));
  EXPECT_EQ(send(app, plain), -1);
}

// The popups go at once; the level loads at the end of the frame: a float
// is truncated toward zero, any other kind asks for -1, which no rule takes.
TEST_F(ScriptHandlerTest, LoadLevelWaitsForTheEndOfTheFrame) {
  const struct Case {
    const char* name;
    eRef<eMsg> msg;
    int command;
  } cases[] = {
      {"an int", new eIntMsg(eString("loadLevel"), 3), 3},
      {"a float of 2.9", new eRefMsg(eString("loadLevel"), new eFloat(2.9f)), 2},
      {"a float of -0.5", new eRefMsg(eString("loadLevel"), new eFloat(-0.5f)), 0},
      {"no parameter", new eMsg(eString("loadLevel")), -1},
      {"a string", new eRefMsg(eString("loadLevel"), new eString2(eString("l1"))), -1},
  };
  for (const Case& c : cases) {
    RecordingShell app;
    app._loadedLevel = 1;
    thePopupMgr.popups[0].state = 2;
    EXPECT_EQ(send(app, *c.msg), 1) << c.name;
    EXPECT_EQ(thePopupMgr.popups[0].state, 0) << c.name << ": the popups are reset at once";
    EXPECT_TRUE(app.commands.empty()) << c.name << ": not before the frame ends";
    printed([&] { app.postTick(); });
    const std::vector<int> none, expected{c.command};
    EXPECT_EQ(app.commands, c.command == 0 ? none : expected) << c.name << " (command 0 is no command)";
  }
}

TEST_F(ScriptHandlerTest, SetUserLevelNameChoosesTheLevelToLoad) {
  const struct Case {
    const char* name;
    int loaded;
    int levelToLoad;
    int pending;
  } cases[] = {
      {"l2", -1, 3, 0},        // before the first load: only chosen
      {"l1", 3, 2, 2},         // in a game: loaded at the end of the frame
      {"nowhere", 2, 51, 51},  // not in the list: the user level
  };
  for (const Case& c : cases) {
    RecordingShell app;
    app._loadedLevel = c.loaded;
    eRefMsg msg(eString("setUserLevelName"), new eString2(eString(c.name)));
    const std::string said = printed([&] { app.send(&app, &msg); });
    EXPECT_EQ(said, std::string("setUserLevelName: ") + c.name + "\n");
    EXPECT_STREQ(*app._userLevelName, c.name);
    EXPECT_EQ(app._levelToLoad, c.levelToLoad) << c.name;
    EXPECT_EQ(app._pendingMenuCommand, c.pending) << c.name;
    if (c.levelToLoad != 51) {
      EXPECT_EQ(app._loadTestIndex, c.levelToLoad - 1) << c.name;
    }
    EXPECT_FALSE(theGame.isMPMode()) << c.name;
  }
}

// The network manager tells a joining client the level the server's game
// names: a client on the hub loads the arena of the multiplayer list at the
// end of the frame.
TEST_F(ScriptHandlerTest, AClientJoiningTheArenaLoadsTheServersLevel) {
  RecordingShell app;
  app._loadedLevel = 1;
  theNetMgr._enabled = true;
  eRefMsg told(eString("setUserLevelName"), new eString2(eString("arena")));
  EXPECT_EQ(send(app, told), 1);
  EXPECT_TRUE(theGame.isMPMode());
  EXPECT_STREQ(*app._userLevelName, "arena");
  EXPECT_EQ(app._levelToLoad, 1) << "the first of the multiplayer list";
  printed([&] { app.postTick(); });
  EXPECT_EQ(app.commands, std::vector<int>{1});
  theGame.setMPMode(false);
}

// idx names the entry after it; an index outside the list changes nothing.
TEST_F(ScriptHandlerTest, ActivateLevelByIdx) {
  RecordingShell app;
  eArray<eLevelDesc*>& list = theGame.getActiveList();
  ASSERT_EQ(list.length(), 3);
  eIntMsg first(eString("activateLevelByIdx"), 0);
  EXPECT_EQ(printed([&] { app.send(&app, &first); }),
            "activateLevelByIdx(): idx = 0 [1_based]\nlevel 'l1' is now accessible\n");
  EXPECT_TRUE(list[1]->_accessible);
  EXPECT_EQ(printed([&] { app.send(&app, &first); }),
            "activateLevelByIdx(): idx = 0 [1_based]\nlevel 'l1' already accessible\n");
  for (int idx : {2, 3, -2, -100}) {
    eIntMsg outside(eString("activateLevelByIdx"), idx);
    EXPECT_EQ(send(app, outside), 1);
  }
  EXPECT_FALSE(list[0]->_accessible);
  EXPECT_FALSE(list[2]->_accessible);
  eMsg plain(eString("activateLevelByIdx"));
  EXPECT_DEATH((consoleToStderr(), app.send(&app, &plain)), "activateLevelByIdx requires int msg !");
}

// Handled without effect, or passed on when of the wrong kind.
TEST_F(ScriptHandlerTest, TheOtherMessages) {
  RecordingShell app;
  const struct Case {
    eRef<eMsg> msg;
    int answer;
  } cases[] = {
      {new eMsg(eString("enableBackToHubInMenu")), 1},
      {new eIntMsg(eString("setBackToHubItem"), 1), 1},
      {new eMsg(eString("setBackToHubItem")), -1},
      {new eMsg(eString("setMenuRestartVisible")), -1},
      {new eMsg(eString("enableSteering")), 1},
      {new eMsg(eString("disableSteering")), 1},
      {new eMsg(eString("altF4")), 1},
      {new eMsg(eString("altf4")), -1},
      {new eMsg(eString("noSuchMessage")), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(send(app, *c.msg), c.answer) << *c.msg->getName();
  for (int on : {0, 1}) {
    eIntMsg visible(eString("setMenuRestartVisible"), on);
    EXPECT_EQ(send(app, visible), 1);
    EXPECT_EQ(app._restartConfirm.entry.visible, on != 0);
  }
  eMsg alt(eString("altF4"));
  EXPECT_EQ(printed([&] { app.send(&app, &alt); }), "ALT - F4\n");
}

}  // namespace
