#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/eMPGame.h"
#include "foundation/eLang.h"
#include "game/gameRegistration.h"
#include "game/progress/tests/progressKit.h"
#include "foundation/natives/NativeMemberFnct.h"
#include "script/runtime/StaticPool.h"
#include "foundation/natives/eEnumMsg.h"

namespace {

using progressKit::printed;
using scriptKit::Asm;

struct LevelList : progressKit::ProgressTest {
  std::string numbered(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "l" + std::to_string(i) + " alias" + std::to_string(i) + "\n";
    return text;
  }
  // "A" accessible, "F" finished, "_" neither, per level of the list.
  static std::string marks(const eArray<eLevelDesc*>& list) {
    std::string m;
    for (const eLevelDesc* d : list) m += d->_finished ? 'F' : d->_accessible ? 'A' : '_';
    return m;
  }
};

TEST_F(LevelList, ConstructionAndNewGamePerList) {
  EXPECT_EQ(theGame._currentLevel, -1);
  EXPECT_EQ(theGame._lastVisitedLevel, -1);
  EXPECT_EQ(theGame.getName(), eString("theGame"));
  files("front\nmeadow\nroom\nmp:arena\nmp:ring\n");
  EXPECT_EQ(theGame._currentLevel, 0);
  EXPECT_EQ(theGame._lastVisitedLevel, 0);
  EXPECT_EQ(marks(theGame._levelsSP), "A__");
  EXPECT_EQ(marks(theGame._levelsMP), "__");

  theGame._levelsSP[1]->_finished = true;
  theGame._levelsSP[1]->_numItems[2] = 4;
  theGame._levelsSP[1]->setDead(511);
  theGame._levelsSP[1]->_maxItems[2] = 9;
  theGame._levelsMP[1]->_finished = true;
  theGame._playTime = 100.0f;
  theGame.setMPMode(true);
  theGame.newGame();  // the multiplayer list only
  EXPECT_EQ(marks(theGame._levelsMP), "A_");
  EXPECT_EQ(marks(theGame._levelsSP), "AF_");
  EXPECT_EQ(theGame._playTime, 0.0f);

  theGame.setMPMode(false);
  theGame.clearDirtyFlag();
  theGame.newGame();
  const eLevelDesc* meadow = theGame._levelsSP[1];
  EXPECT_EQ(marks(theGame._levelsSP), "A__");
  EXPECT_EQ(meadow->_numItems[2], 0);
  EXPECT_FALSE(meadow->isDead(511));
  EXPECT_EQ(meadow->_maxItems[2], 9);  // what items.ini said stays
  EXPECT_TRUE(theGame.isDirty());
}

TEST_F(LevelList, DefaultsTakeEffectAtTheNextNewGame) {
  files("front\n");
  theGame._cheatCode._enabled[eCheatCode::UNLIMITED_ENERGY] = true;
  const std::string said = printed([] {
    EXPECT_TRUE(theGame.parseOption(eString("-$=12")));
    EXPECT_TRUE(theGame.parseOption(eString("-c=3")));
    EXPECT_TRUE(theGame.parseOption(eString("-s=-1")));
    theGame.setDefaultFloat(3, 1.5f);
    theGame.setDefaultBool(100);
  });
  EXPECT_EQ(said, "-$=12\n-c=3\n-s=-1\nenableDefaultBool: 100\n");
  EXPECT_EQ(theGame._numItems[0], 0);
  theGame.setPersistentFloat(3, 7.0f);
  theGame.setCommitableFloat(4, 2.0f);
  theGame.newGame();
  EXPECT_FALSE(theGame._cheatCode.isEnabled(eCheatCode::UNLIMITED_ENERGY));
  EXPECT_EQ(theGame._numItems[0], 12);
  EXPECT_EQ(theGame._numItems[1], 3);
  EXPECT_EQ(theGame._numItems[2], -1);
  EXPECT_EQ(theGame.getPersistentFloat(3), 1.5f);
  EXPECT_TRUE(theGame.getPersistentBool(100));
  EXPECT_EQ(theGame.getCommitableFloat(4), 0.0f);
}

TEST_F(LevelList, Options) {
  struct Case {
    const char* option;
    bool claimed;
    bool disabled;
    bool silent;
  };
  const Case cases[] = {
      {"-dsg", true, true, true},  {"-esg", true, false, true}, {"-vsg", true, false, false},
      {"-ssg", true, false, true}, {"-dsgx", false, false, true}, {"-setpf3=1", false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(theGame.parseOption(eString(c.option)), c.claimed) << c.option;
    EXPECT_EQ(theGame._sessionsDisabled, c.disabled) << c.option;
    EXPECT_EQ(theGame._silentItemDump, c.silent) << c.option;
  }
}

TEST_F(LevelList, FindByNameOrAliasIgnoringCase) {
  EXPECT_EQ(theGame.find(eString("l0")), -1);  // an empty list
  files(numbered(3) + "mp:arena duel\n");
  EXPECT_EQ(theGame.find(eString("L1")), 1);
  EXPECT_EQ(theGame.find(eString("ALIAS2")), 2);
  EXPECT_EQ(theGame.find(eString("duel")), -1);
  theGame.setMPMode(true);
  EXPECT_EQ(theGame.find(eString("Duel")), 0);
}

TEST_F(LevelList, EnterChapterCompletesTheLevelsBeforeIt) {
  files(numbered(12) + "chapter1 7 (0 1 2 3 4 5 6)\nchapter2 9 (8)\n");
  scriptKit::World world;
  scriptKit::ScriptBuilder hero("Hero");
  const int got = hero.field("chapter", T_INT);
  hero.slot(hero.root(), 2, hero.fnct("enterChapter", T_VOID, Asm().load(-1).putField(got), 0, {T_INT}));
  Actor* h = world.running(hero.script, "hero");
  h->cells[got] = Cell::ofInt(-5);
  theMPGame.attachPlayer(h, nullptr);
  theGame.setMPMode(true);

  int start = 0;
  const std::string said = printed([&] { start = theGame.enterChapter(0); });
  EXPECT_EQ(start, 8);
  EXPECT_EQ(said.substr(0, said.find('\n') + 1), "theGame.enterChapter( chapter0B=0 )\n");
  EXPECT_NE(said.find("12 levels"), std::string::npos) << said;
  EXPECT_FALSE(theGame.isMPMode());
  EXPECT_EQ(marks(theGame._levelsSP), "AAAAAAAA____");
  EXPECT_EQ(theGame.getPersistentFloat(2), -2.0f);
  EXPECT_EQ(h->cells[got].i, 0);
  for (int i = 0; i < 12; ++i) {
    const eLevelDesc* d = theGame._levelsSP[i];
    EXPECT_EQ(d->_numPersistentCells, i < 8 ? kAnyLayoutCells : 0) << i;
    EXPECT_EQ(d->_persistentCells[127], i < 8 ? 1u : 0u) << i;
  }

  printed([&] { start = theGame.enterChapter(1); });
  EXPECT_EQ(start, 10);
  EXPECT_EQ(marks(theGame._levelsSP), "AAAAAAAAAA__");
  EXPECT_EQ(h->cells[got].i, 1);
  theMPGame.detachAllPlayers();

  EXPECT_EXIT(
      {
        consoleToStderr();
        theGame.enterChapter(9);
      },
      testing::ExitedWithCode(1), "theGame.enterChapter\\( 9 \\): chapter out of range \\[0\\.\\.8\\]");
}

TEST_F(LevelList, FinishingTheCurrentLevelOnce) {
  files("front\nmeadow\nroom\n");
  theGame.clearDirtyFlag();
  theGame.setActiveLevel(-1);
  EXPECT_EQ(printed([] { theGame.markCurrentLevelAsFinished(); }), "");
  EXPECT_FALSE(theGame.isDirty());

  theGame.setActiveLevel(1);
  EXPECT_EQ(printed([] { theGame.markCurrentLevelAsFinished(); }), "eLevelDesc::makeFinished(): 'meadow'\n");
  EXPECT_TRUE(theGame.isDirty());
  theGame.clearDirtyFlag();
  EXPECT_EQ(printed([] { theGame.markCurrentLevelAsFinished(); }), "");
  EXPECT_FALSE(theGame.isDirty());
  EXPECT_EQ(marks(theGame._levelsSP), "AF_");

  theGame.setActiveLevel(0);
  printed([] { theGame.markCurrentLevelAsFinished(); });
  theGame.setActiveLevel(2);
  printed([] { theGame.markCurrentLevelAsFinished(); });
  EXPECT_EQ(theGame.getNumFinishedLevels(), 2);  // level 0 never counts
  EXPECT_EQ(printed([] { theGame.unlockAll(); }), "unlockAll\n");
}

TEST_F(LevelList, PersistentFlags) {
  printed([] {
    theGame.enablePersistentBool(127);
    theGame.enablePersistentBool(0);
    theGame.setPersistentBool(33, true);
  });
  EXPECT_EQ(theGame._persistentBools[3], 0x80000000u);
  EXPECT_EQ(theGame._persistentBools[1], 2u);
  EXPECT_TRUE(theGame.getPersistentBool(127));
  EXPECT_EQ(printed([] { theGame.setPersistentBool(127, false); }), "disablePersistentBool: 127\n");
  EXPECT_FALSE(theGame.getPersistentBool(127));
  EXPECT_TRUE(theGame.getPersistentBool(0));

  struct Case {
    const char* name;
    void (*call)();
    const char* message;
  };
  const Case cases[] = {
      {"enable 128", [] { theGame.enablePersistentBool(128); },
       "enablePersistentBool: 128\n.*theGame.enablePersistentBool\\( 128 \\): index out of range \\[0\\.\\.127\\]"},
      {"enable -1", [] { theGame.enablePersistentBool(-1); },
       "enablePersistentBool: -1\n.*theGame.enablePersistentBool\\( -1 \\): index out of range \\[0\\.\\.127\\]"},
      {"disable 128", [] { theGame.disablePersistentBool(128); },
       "theGame.disablePersistentBool\\( 128 \\): index out of range"},
      {"set 200", [] { theGame.setPersistentBool(200, true); },
       "theGame.setPersistentBool\\( 200, 1 \\): index out of range \\[0\\.\\.127\\]"},
      {"get 128", [] { theGame.getPersistentBool(128); }, "theGame.getPersistentBool\\( 128 \\): index out of range"},
  };
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          c.call();
        },
        testing::ExitedWithCode(1), c.message)
        << c.name;
}

// The procedures as scripts see them: their signature codes and their
// calls through the native member table.
TEST_F(LevelList, ScriptSurface) {
  std::unique_ptr<FeatureList> features(extractFeatures(&eLevelList::_TypeInfo));
  struct Proc {
    const char* name;
    u32 code;
    bool stack;
  };
  const Proc procs[] = {
      {"enablePersistentBool", 126, false}, {"disablePersistentBool", 126, false}, {"getPersistentBool", 127, false},
      {"setPersistentBool", 1376, true},    {"getNumItems", 130, true},            {"syncSession", 1, false},
      {"clearCheckPointData", 1, false},    {"getNumCoins", 5, false},             {"setNumCoins", 126, false},
      {"isMPMode", 2, false},               {"isDirty", 2, false},                 {"markCurrentLevelAsFinished", 1, false},
  };
  auto member = [&](const char* name) -> const NativeMemberFnct* {
    const Feature* f = features->findFeature(name, FK_NATIVE_FNCT);
    return f ? &_NativeMemberFncts[static_cast<int>(f->data)] : nullptr;
  };
  for (const Proc& p : procs) {
    const NativeMemberFnct* m = member(p.name);
    ASSERT_NE(m, nullptr) << p.name;
    EXPECT_EQ(m->signature & ~kStackMember, p.code) << p.name;
    EXPECT_EQ(m->isStack(), p.stack) << p.name;
  }
  ASSERT_NE(features->findFeature("setLastVisitedLevel", FK_MSG), nullptr);

  printed([] { theGame.parseOption(eString("-$=12")); });
  theGame.newGame();
  Cell stack[4] = {};
  stack[0] = Cell::ofInt(0);
  EXPECT_EQ(member("getNumItems")->member(&theGame, stack + 1), stack + 1);
  EXPECT_EQ(stack[0].i, 12);

  stack[0] = Cell::ofInt(5);
  stack[1] = Cell::ofInt(1);
  EXPECT_EQ(printed([&] { EXPECT_EQ(member("setPersistentBool")->member(&theGame, stack + 2), stack); }),
            "enablePersistentBool: 5\n");
  EXPECT_TRUE(theGame.getPersistentBool(5));

  printed([&] {
    stack[0] = Cell::ofInt(99);
    member("setNumCoins")->member(&theGame, stack + 1);
  });
  EXPECT_EQ(member("getNumCoins")->member(&theGame, stack), stack + 1);
  EXPECT_EQ(stack[0].i, 0);

  for (float level : {2.9f, -2.9f}) {
    eRefMsg msg("setLastVisitedLevel", new eFloat(level));
    EXPECT_EQ(theGame.vhandler(&msg), 1);
    EXPECT_EQ(theGame._lastVisitedLevel, static_cast<int>(level));
  }

  EXPECT_EXIT(
      {
        consoleToStderr();
        stack[0] = Cell::ofInt(5);
        member("getNumItems")->member(&theGame, stack + 1);
      },
      testing::ExitedWithCode(1), "theGame.getNumItems\\( 5 \\): kind out of range \\[0\\.\\.4\\]");
}

TEST_F(LevelList, ItemDumpOnlyWhenVerbose) {
  files("front\nmeadow\n", "meadow: 2, 1\n");
  EXPECT_EQ(printed([] { theGame.dumpItems("save"); }), "");
  theGame.parseOption(eString("-vsg"));
  const std::string said = printed([] { theGame.dumpItems("save"); });
  EXPECT_EQ(said.substr(0, said.find("[A]")), " // --------------------------------------------------------\nBGN: save\n");
  EXPECT_NE(said.find("#0:   0 /   2\n#1:   0 /   1\n#2:   0 /   0\n"), std::string::npos) << said;
  EXPECT_NE(said.find("\nEND: save\n"), std::string::npos) << said;
  theGame.parseOption(eString("-ssg"));
  EXPECT_EQ(printed([] { theGame.dumpItems("save"); }), "");
}

TEST_F(LevelList, LocalizedNames) {
  const std::u16string texts = u"\xFEFFlevel_1,0,\"Map\"\r\nlevel_2,0,\"Meadow\"\r\nlevel_3,0,\"Third\"\r\n"
                               u"mp_level_1,0,\"Arena\"\r\ndefault_profile_name,0,\"Maximilian\"\r\n";
  theLang.free();
  theLang.parseBuffer("texts", reinterpret_cast<const u8*>(texts.data()), static_cast<u32>(texts.size() * 2));
  theLang.sortAndCheck();
  files("front\nmeadow\nmp:arena\n");
  theGame.localize();
  EXPECT_EQ(theGame._levelsSP[1]->_displayName, eStringW("Meadow"));
  EXPECT_EQ(theGame._levelsSP[1]->_altDisplayName, eStringW("Meadow"));
  EXPECT_EQ(theGame._levelsMP[0]->_displayName, eStringW("Arena"));
  EXPECT_EQ(std::u16string(theGame._profileName), u"Maximili");
  EXPECT_EQ(printed([] { theGame._levelsSP[1]->dump(); }),
            "[_] Meadow" + std::string(14, ' ') + " - " + std::string(19, ' ') + "meadow:  \n");

  // A record in both lists keeps the name of its multiplayer place.
  progressKit::freshGame();
  theGame.enableTheSameLevelNamesForMP();
  files("mp:arena\nfront\nmeadow\n");
  theGame.localize();
  EXPECT_EQ(theGame._levelsSP[1]->_displayName, eStringW("Third"));
  EXPECT_EQ(theGame._levelsMP[0]->_displayName, eStringW("Map"));
  theLang.free();
}

TEST_F(LevelList, TheScriptRuntimesCommitableFloatsLiveInTheGame) {
  theGame.setCommitableFloat(3, 2.5f);
  EXPECT_EQ(getCommitableFloat(3), 2.5f);
  setCommitableFloat(4, 1.25f);
  EXPECT_EQ(theGame.getCommitableFloat(4), 1.25f);
  printed([] { theGame.discardSession(); });
  EXPECT_EQ(getCommitableFloat(3), 0.0f);
}

TEST_F(LevelList, TheGameInTheStaticPool) {
  gameRegistration();
  EXPECT_EQ(theStaticPool.findGadget(eString("theGame")), theStaticPool.findGadget(&theGame));
  EXPECT_EQ(theStaticPool.findGadget(&eLevelList::_TypeInfo), theStaticPool.findGadget(&theGame));
}

}  // namespace
