// The level changer against a game application that records the messages it
// is sent and answers "getCurrentLevel" as the shell does: the next level and
// its console line, back to the hub, a level with its mode, numbers truncated,
// the freeze bit alone, whether the next level is open, and the script names
// that do nothing yet.
#include "ai/presentation/eLevelChanger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/appKit.h"
#include "foundation/eMsg.h"
#include "foundation/natives/NativeMemberFnct.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/eGameApplication.h"
#include "game/progress/eLevelDesc.h"
#include "game/progress/eLevelList.h"

namespace {

// Logs every message as "name" or "name value" and reports `level` as loaded.
struct RecordingApp : eGameApplication {
  int vhandler(eMsg* msg) override {
    std::string line = *msg->getName();
    if (msg->instanceOf(&eIntMsg::_TypeInfo)) {
      auto* m = static_cast<eIntMsg*>(msg);
      if (msg->equals("getCurrentLevel")) m->value = level;
      line += " " + std::to_string(m->value);
    }
    log.push_back(line);
    EXPECT_EQ(msg->getSender(), sender) << line;
    return 1;
  }
  std::vector<std::string> log;
  int level = 0;
  eObject* sender = nullptr;
};

using Log = std::vector<std::string>;

struct LevelChangerTest : appKit::AppTest {
  void SetUp() override {
    AppTest::SetUp();
    theGame.setMPMode(false);
    app = new RecordingApp;
    changer = new eLevelChanger;
    app->sender = changer.get();
  }
  void TearDown() override {
    for (eRef<eLevelDesc>& l : levels) theGame.getActiveList().removeOrdered(l.get());
    theGame.setMPMode(false);
    changer = nullptr;
    delete app;
    AppTest::TearDown();
  }
  int message(const char* name, eRefCounter* param = nullptr) {
    eRefMsg msg(eString(name), param);
    return changer->vhandler(&msg);
  }
  // Levels of the active list with these accessible flags.
  void listLevels(std::initializer_list<bool> accessible) {
    for (bool open : accessible) {
      eRef<eLevelDesc> l = new eLevelDesc(eString("level"));
      l->_accessible = open;
      theGame.getActiveList().add(l.get());
      levels.push_back(l);
    }
  }
  // What the call printed on the console.
  template <class F>
  static std::string printed(F&& call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
  }

  RecordingApp* app = nullptr;
  eRef<eLevelChanger> changer;
  std::vector<eRef<eLevelDesc>> levels;
};

TEST_F(LevelChangerTest, NextLevelAsksTheLoadedLevelPrintsItAndLoadsTheOneAfter) {
  app->level = 2;
  EXPECT_EQ(printed([&] { EXPECT_EQ(message("nextLevel"), 1); }), "Curent level2\n");
  EXPECT_EQ(app->log, (Log{"getCurrentLevel 2", "loadLevel 3"}));
  app->log.clear();
  app->level = 9;  // the last level: its successor is asked for all the same
  printed([&] { changer->nextLevel(); });
  EXPECT_EQ(app->log, (Log{"getCurrentLevel 9", "loadLevel 10"}));
}

TEST_F(LevelChangerTest, BackToTheHubOpensTheNextLevelFirst) {
  EXPECT_EQ(message("activateNextWorldAndBackToHub"), 1);
  EXPECT_EQ(app->log, (Log{"activateNextLevel", "loadLevel 2"}));
}

TEST_F(LevelChangerTest, LevelWithModeSetsPlayersAndListThenLoadsTheNumber) {
  // The script's stack form: levelIdx below, the flag on top.
  Cell stack[2] = {Cell::ofInt(3), Cell::ofInt(1)};
  Cell* top = nullptr;
  EXPECT_EQ(printed([&] { top = changer->loadLevelWithModeT(stack + 2); }),
            "loadLevelWithMode( levelIdx=3, useMPMode=1)\n");
  EXPECT_EQ(top, stack);
  EXPECT_EQ(theMPGame.numPlayers, 2);
  EXPECT_TRUE(theGame.isMPMode());
  EXPECT_EQ(app->log, (Log{"loadLevel 4"}));

  app->log.clear();
  EXPECT_EQ(printed([&] { changer->loadLevelWithMode(0, false); }), "loadLevelWithMode( levelIdx=0, useMPMode=0)\n");
  EXPECT_EQ(theMPGame.numPlayers, 1);
  EXPECT_FALSE(theGame.isMPMode());
  EXPECT_EQ(app->log, (Log{"loadLevel 1"}));
}

TEST_F(LevelChangerTest, ProceduresAndNumberMessagesReachTheApplication) {
  app->level = 5;
  EXPECT_EQ(changer->getCurrentLevel(), 5);
  changer->loadLevel(0);
  changer->setMenuRestartVisible(true);
  changer->setMenuRestartVisible(false);
  const struct {
    const char* name;
    float value;
  } numbers[] = {{"activateLevelByIdx", 2.7f}, {"activateLevelByIdx", -1.5f}, {"setBackToHubItem", 3.9f}};
  for (const auto& n : numbers) {
    eRef<eFloat> f = new eFloat(n.value);
    EXPECT_EQ(message(n.name, f.get()), 1) << n.name;
  }
  EXPECT_EQ(app->log, (Log{"getCurrentLevel 5", "loadLevel 1", "setMenuRestartVisible 1", "setMenuRestartVisible 0",
                           "activateLevelByIdx 2", "activateLevelByIdx -1", "setBackToHubItem 3"}));
}

TEST_F(LevelChangerTest, FreezeTouchesOnlyTheUserBitAndRestartIsRequested) {
  app->setFrozenMask(0x1 | 0x8);
  changer->setFreeze(true);
  EXPECT_EQ(app->freezeMask, 0x1u | 0x8u | eApplication::kUserFreeze);
  changer->setFreeze(false);
  EXPECT_EQ(app->freezeMask, 0x1u | 0x8u);
  EXPECT_EQ(message("restartScene"), 1);
  EXPECT_NE(app->restartRequest, 0);
}

TEST_F(LevelChangerTest, NextLevelIsAccessibleOnlyWhenItExistsAndIsOpen) {
  listLevels({true, true, false});
  const struct {
    int loaded;
    bool accessible;
  } cases[] = {{1, true}, {2, false}, {3, false}, {0, true}};
  for (const auto& c : cases) {
    app->level = c.loaded;
    EXPECT_EQ(changer->getStatus(eString("isNextLevelAccessible"), nullptr), c.accessible) << "level " << c.loaded;
  }
}

TEST_F(LevelChangerTest, ChickenModeIsTheNetworkGameTypeThree) {
  for (u16 gt : {0, 3, 4}) {
    theNetMgr._game.gt = gt;
    EXPECT_EQ(changer->getStatus(eString("isChickenMode"), nullptr), gt == 3) << gt;
  }
}

// Declared for the scripts, with no effect yet: the statuses answer false and
// the message is taken, each warning once instead of stopping the game.
TEST_F(LevelChangerTest, UndecidedNamesAnswerFalseAndWarnOnceEach) {
  eRef<eFloat> three = new eFloat(3);
  const std::string out = printed([&] {
    for (int i = 0; i < 2; ++i) {
      EXPECT_FALSE(changer->getStatus(eString("isNumCristalsGE"), three.get()));
      EXPECT_FALSE(changer->getStatus(eString("isNumMedalGE"), three.get()));
      EXPECT_EQ(message("showSaveGamePanel"), 1);
    }
  });
  for (const char* name : {"isNumCristalsGE", "isNumMedalGE", "showSaveGamePanel"}) {
    const std::string line = std::string("WARNING: ") + name;
    const size_t first = out.find(line);
    EXPECT_NE(first, std::string::npos) << name;
    EXPECT_EQ(out.find(line, first + 1), std::string::npos) << name << " warned twice";
  }
  EXPECT_TRUE(app->log.empty());
}

TEST(LevelChangerType, AnnouncesItsScriptInterface) {
  EXPECT_EQ(eLevelChanger_ClassID, 0x3d2646a2u);
  std::unique_ptr<FeatureList> list(extractFeatures(&eLevelChanger::_TypeInfo));
  const struct {
    const char* name;
    FeatureKind kind;
  } names[] = {{"nextLevel", FK_MSG},         {"showSaveGamePanel", FK_MSG},  {"isNumMedalGE", FK_STATUS},
               {"isChickenMode", FK_STATUS},  {"setMenuBlend", FK_NATIVE_FNCT}, {"loadLevelWithMode", FK_NATIVE_FNCT}};
  for (const auto& n : names) EXPECT_TRUE(list->findFeature(n.name, n.kind)) << n.name;
  const Feature* f = list->findFeature("loadLevelWithMode", FK_NATIVE_FNCT);
  ASSERT_TRUE(f);
  EXPECT_EQ(_NativeMemberFncts[int(f->data)].signature & ~kStackMember, nativeSignature(T_VOID, {T_INT, T_BOOL}));
  eMsg other(eString("fly"));
  eRef<eLevelChanger> g = new eLevelChanger;
  EXPECT_EQ(g->vhandler(&other), -1) << "not its message";
}

}  // namespace
