// The meta-game: groups of levels by "levelParam", unlocking in both lists
// and the hall of fame, the starts, the turns of a sequence, which slot a
// hero maps to, the refusals, the options and the dummy start-up, and the
// package registration.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/natives/NativeMemberFnct.h"
#include "foundation/natives/eEnumMsg.h"
#include "minigames/dorvoRegistration.h"
#include "minigames/flow/dummyMetaGame.h"
#include "minigames/tests/flowKit.h"
#include "script/runtime/StaticPool.h"

namespace {

using flowKit::FlowTest;
struct MetaGameTest : FlowTest {};
using MetaGameDeathTest = MetaGameTest;

TEST_F(MetaGameTest, NextGroupOfLevelsFollowsRisingLevelParamRuns) {
  const struct Case {
    const char* what;
    std::vector<int> params;
    int playing;
    bool opened;
    const char* open;  // the single-player list afterwards
  } cases[] = {
      {"from index 1", {1, 2, 3, 1, 2, 1, 2, 3, 4}, 1, true, "100110000"},
      {"from index 4", {1, 2, 3, 1, 2, 1, 2, 3, 4}, 4, true, "100001111"},
      {"from the last group", {1, 2, 3, 1, 2, 1, 2, 3, 4}, 8, false, "100000000"},
      {"equal values split", {1, 2, 2, 3}, 0, true, "1011"},
  };
  for (const Case& c : cases) {
    levels(c.params, 0);
    theGame.setActiveLevel(c.playing);
    theGame.clearDirtyFlag();
    menusKit::Quiet quiet;
    EXPECT_EQ(theMetaGame.unlockNextGroupOfLevels(), c.opened) << c.what;
    EXPECT_EQ(open(false), c.open) << c.what;
    EXPECT_EQ(theGame.isDirty(), c.opened) << c.what;
  }
}

TEST_F(MetaGameTest, GroupUnlockSavesTheHallOfFameOnlyWhenNew) {
  bootStorage();
  levels({1, 2, 3, 1, 2, 1, 2, 3, 4}, 9);
  theGame.setActiveLevel(4);
  theGame.clearDirtyFlag();
  menusKit::Quiet quiet;
  ASSERT_TRUE(theMetaGame.unlockNextGroupOfLevels());
  EXPECT_EQ(open(true).substr(1), "00001111");
  EXPECT_TRUE(theHOF.isDirty());
  EXPECT_EQ(theMC.getFileLength(eHOF::kFileName), eSaveGame::kHeaderSize + eHOF::kTableSize);
  // The committed table holds the whole group.
  ASSERT_EQ(theMC.commitSave(), eMemoryCard::kReady);
  menusKit::rebuild(theMC);
  menusKit::rebuild(theHOF);
  bootStorage();
  theHOF.load();
  EXPECT_EQ(marks(10), "0000011110");
  // Everything open already: nothing is saved or marked dirty.
  theGame.clearDirtyFlag();
  theHOF.clearDirtyFlag();
  EXPECT_FALSE(theMetaGame.unlockNextGroupOfLevels());
  EXPECT_FALSE(theGame.isDirty());
  EXPECT_FALSE(theHOF.isDirty());
}

TEST_F(MetaGameTest, MultiplayerStartOpensOneTwoFiveUnsavedThenAppliesTheMarks) {
  levels({}, 6, 9);
  theHOF._table[3].unlocked = true;  // a mark from an earlier game
  menusKit::Quiet quiet;
  theMetaGame.startMultiplayer();
  EXPECT_TRUE(theMetaGame.isMultiplayer());
  EXPECT_EQ(theMetaGame.getNumPlayers(), 0);
  EXPECT_EQ(open(true).substr(1), "11001");
  EXPECT_EQ(open(false), "111101000");  // the marks reach the current list
  EXPECT_EQ(marks(7), "0111010");
  EXPECT_FALSE(theHOF.isDirty());
}

TEST_F(MetaGameTest, SingleplayerStartOnOneLevelUnlocksNothing) {
  levels({}, 0, 1);
  menusKit::Quiet quiet;
  theMetaGame.startSingleplayer();
  EXPECT_FALSE(theMetaGame.isMultiplayer());
  EXPECT_EQ(open(false), "1");
  EXPECT_EQ(marks(3), "000");
}

// Mended: a level opens only in the lists that hold it and is marked only
// below the hall of fame's 50 blocks; the copy from the marks stops there.
TEST_F(MetaGameTest, UnlockingStaysInsideBothListsAndTheHallOfFame) {
  levels({}, 3, 55);
  menusKit::Quiet quiet;
  EXPECT_TRUE(theMetaGame.unlockLevelInSPandMP(5, false));
  EXPECT_EQ(open(false).substr(0, 7), "1000010");
  EXPECT_EQ(open(true), "000");
  EXPECT_TRUE(theHOF._table[5].unlocked);
  EXPECT_FALSE(theMetaGame.unlockLevelInSPandMP(5, false));  // open already
  EXPECT_TRUE(theMetaGame.unlockLevelInSPandMP(52, false));
  EXPECT_EQ(open(false)[52], '1');
  for (int outside : {55, -1}) EXPECT_FALSE(theMetaGame.unlockLevelInSPandMP(outside, false)) << outside;
  for (eHOFLevel& l : theHOF._table) l.unlocked = true;
  theMetaGame.copyMPLevelsAcceibilityFromTheHOF();
  EXPECT_EQ(open(false).substr(48), "1100100");
}

TEST_F(MetaGameTest, SequenceTurnsEndAtTheLastPlayerAndNeverPassSlotThree) {
  const struct Case {
    int players, switches;
    int current;
    bool finished;
  } cases[] = {{1, 0, 0, true}, {3, 0, 0, false}, {3, 1, 1, false}, {3, 2, 2, true}, {4, 6, 3, true}};
  for (const Case& c : cases) {
    menusKit::Quiet quiet;
    theMetaGame.startMultiplayer();
    for (int i = 0; i < c.players; ++i) theMetaGame.addPlayer(eStringW::printf("P%d", i));
    theMetaGame.playMultiplayerSequence();
    for (int i = 0; i < c.switches; ++i) theMetaGame.switchToNextPlayerInSequence();
    EXPECT_EQ(theMetaGame.getCurrentPlayer(), c.current) << c.players << " players, " << c.switches << " switches";
    EXPECT_EQ(theMetaGame.hasSequenceFinished(), c.finished) << c.players << " players, " << c.switches << " switches";
  }
}

TEST_F(MetaGameTest, HeroesMapToTheTurnInASequenceAndToThemselvesInADuel) {
  Actor* first = hero("hero");
  Actor* second = hero("hero-2");
  menusKit::Quiet quiet;
  theMetaGame.startMultiplayer();
  theMetaGame.addPlayer(eStringW("ANN"));
  theMetaGame.addPlayer(eStringW("BOB"));
  theMetaGame.playMultiplayerSequence();
  theMetaGame.switchToNextPlayerInSequence();
  EXPECT_EQ(theMetaGame.getPlayerProfile(first), theMetaGame.profiles[1].get());
  EXPECT_EQ(theMetaGame.getPlayerStatistic(second), theMetaGame.getPlayerStatistic(1));
  theMetaGame.playMultiplayerDuel();
  EXPECT_EQ(theMetaGame.getPlayerProfile(first)->getNick(), eStringW("ANN"));
  EXPECT_EQ(theMetaGame.getPlayerProfile(second)->getNick(), eStringW("BOB"));
  EXPECT_EQ(theMetaGame.getPlayerStatistic(second), theMetaGame.getPlayerStatistic(1));
  EXPECT_EQ(theMetaGame.getPlayerProfile(nullptr), nullptr);
  EXPECT_EQ(theMetaGame.getPlayerStatistic(static_cast<Actor*>(nullptr)), nullptr);
  EXPECT_EQ(theMetaGame.getPlayerProfile(stranger()), nullptr);  // a warning
}

TEST_F(MetaGameTest, FifthPlayerIsRefusedQuitClearsNicksCancelRestartsTheTurns) {
  menusKit::Quiet quiet;
  theMetaGame.startMultiplayer();
  for (const char* nick : {"A", "B", "C", "D", "E"}) theMetaGame.addPlayer(eStringW(nick));
  EXPECT_EQ(theMetaGame.getNumPlayers(), 4);
  EXPECT_EQ(theMetaGame.getPlayerNick(3), eStringW("D"));
  theMetaGame.playMultiplayerSequence();
  theMetaGame.switchToNextPlayerInSequence();
  ePlayerStatistic* sheet = theMetaGame.getPlayerStatistic(3);
  sheet->addTag(eString("score"), TAG_TYPE_INT);
  sheet->setTagValue(eString("score"), 5);
  theMetaGame.cancelMinigame();
  EXPECT_EQ(theMetaGame.getCurrentPlayer(), 0);
  EXPECT_EQ(sheet->getTagValue(eString("score")), 0.0f);
  EXPECT_EQ(sheet->items.length(), 1);
  theMetaGame.quitGame();
  EXPECT_TRUE(theMetaGame.getPlayerNick(0).isEmpty());
  EXPECT_EQ(theMetaGame.getNumPlayers(), 4);
}

TEST_F(MetaGameDeathTest, SlotsOutsideTheFourAndStrangersAreFatal) {
  Actor* other = stranger();
  flowKit::expectFatal({
      {"nick", [] { theMetaGame.getPlayerNick(4); }, "getPlayerNick\\(\\): player slot 4 is outside 0..3"},
      {"sheet", [] { theMetaGame.getPlayerStatistic(-1); }, "getPlayerStatistic\\(\\): player slot -1 is outside 0..3"},
      {"stranger", [other] { theMetaGame.getPlayerStatistic(other); },
       "eMetaGame::getPlayerStatistic\\(\\): works only with heros.\nGot 'stranger'."},
  });
}

TEST_F(MetaGameTest, UnlockAllOptionOpensEveryLevelAtEachStart) {
  levels({}, 2, 4);
  eRefMsg other("parseOption", new eString2("-unlock"));
  EXPECT_EQ(eMetaGame::handler(&theMetaGame, &other), -1);
  eRefMsg option("parseOption", new eString2("-unlockall"));
  EXPECT_EQ(eMetaGame::handler(&theMetaGame, &option), 1);
  menusKit::Quiet quiet;
  theMetaGame.startSingleplayer();
  EXPECT_EQ(open(false), "1111");
}

TEST_F(MetaGameTest, DummyStartsGivePlaceholderPlayers) {
  int players = 0;
  EXPECT_FALSE(parseMpSeqOption(eString("-mpseq"), players));  // the shell's
  EXPECT_FALSE(parseMpSeqOption(eString("-mpseqx=2"), players));
  ASSERT_TRUE(parseMpSeqOption(eString("-mpseq=3"), players));
  EXPECT_EQ(players, 3);
  const auto nicks = [] {
    std::string s;
    for (int i = 0; i < theMetaGame.getNumPlayers(); ++i) s += std::string(*theMetaGame.getPlayerNick(i).toString()) + " ";
    return s;
  };
  menusKit::Quiet quiet;
  startDummyMetaGame(false, players);
  EXPECT_EQ(nicks(), "PL1 PL2 PL3 ");
  EXPECT_TRUE(theMetaGame.isMultiplayerSequence());
  startDummyMetaGame(true, players);
  EXPECT_EQ(nicks(), "PL1 PL2 ");
  EXPECT_TRUE(theMetaGame.isMultiplayerDuel());
  startDummyMetaGame(false, 0);
  EXPECT_EQ(nicks(), "PL ");
  EXPECT_TRUE(theMetaGame.isSingleplayer());
}

TEST_F(MetaGameDeathTest, MpSeqOutsideOneToFourIsFatal) {
  std::vector<flowKit::FatalCase> cases;
  for (const char* option : {"-mpseq=0", "-mpseq=5", "-mpseq=x", "-mpseq="}) {
    const std::string value = option[7] >= '0' && option[7] <= '9' ? std::string(option + 7) : "0";
    cases.push_back({option, [option] {
                       int n = 0;
                       parseMpSeqOption(eString(option), n);
                     },
                     "invalid numPlayers for '-mpseq=numPlayers'. \\(numPlayers=" + value + "\\); allowed: 1,2,3,4."});
  }
  flowKit::expectFatal(cases);
}

// The script codes of the procedures, and the package registration.
TEST_F(MetaGameTest, ScriptInterfaceAndRegistration) {
  FeatureList* features = extractFeatures(&eMetaGame::_TypeInfo);
  const struct {
    const char* name;
    u32 code;
  } procs[] = {{"switchToNextPlayerInSequence", 1}, {"hasSequenceFinished", 2}, {"isMultiplayerDuel", 2},
               {"playMultiplayerSequence", 1},      {"unlockNextGroupOfLevels", 2}, {"getPlayerProfile", 235}};
  for (const auto& p : procs) {
    const Feature* f = features->findFeature(p.name, FK_NATIVE_FNCT);
    ASSERT_NE(f, nullptr) << p.name;
    EXPECT_EQ(_NativeMemberFncts[int(f->data)].signature, p.code) << p.name;
  }
  delete features;

  // The first call (whichever test makes it) returns the sum, later ones 0.
  const bool fresh = theStaticPool.findGadget(&theMetaGame) < 0;
  const int first = dorvoRegistration();
  if (fresh) EXPECT_NE(first, 0);
  EXPECT_GE(theStaticPool.findGadget(&theMetaGame), 0);
  EXPECT_EQ(theStaticPool.findGadget(eString("theMetaGame")), theStaticPool.findGadget(&theMetaGame));
  EXPECT_EQ(dorvoRegistration(), 0);
}

}  // namespace
