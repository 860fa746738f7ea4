#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/eTransform.h"
#include "game/base/eVibrate.h"
#include "game/progress/tests/saveKit.h"
#include "sound/eMusicManager.h"

namespace {

using progressKit::printed;
using saveKit::FakeAsk;

// A level list of n levels: "l0" (the front end) to "l<n-1>".
std::string levels(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "l" + std::to_string(i) + "\n";
  return out;
}

struct Autosaver : saveKit::SaveTest {
  FakeAsk ask;
  void SetUp() override {
    SaveTest::SetUp();
    files(levels(11));
    bootTheMC();
    theMC._selectedSlot = 3;
  }
  void finish(int n) {
    for (int i = 1; i <= n; ++i) theGame._levelsSP[i]->_finished = true;
  }
};

TEST_F(Autosaver, GameProgress) {
  struct Case {
    int levels, finished, percent;
  };
  for (const Case& c : {Case{11, 5, 50}, {11, 10, 100}, {11, 0, 0}, {4, 1, 33}, {1, 0, 0}}) {
    theGame.freeLevels();
    files(levels(c.levels));
    finish(c.finished);
    EXPECT_EQ(computeGameProgress(), c.percent) << c.finished << " of " << c.levels;
  }
}

TEST_F(Autosaver, ASaveKeepsTheSettingsAndReachesTheSelectedSlot) {
  finish(5);
  setScreenOffsetLink({.xofs = [] { return -3; }, .yofs = [] { return 4; }});
  theHOF._dirty = true;
  int r = 0;
  const std::string said = printed([&] { r = theAutosaver.saveGame(3, true); });
  EXPECT_EQ(r, eMemoryCard::kReady);
  EXPECT_NE(said.find("BGN: saveGame( 3 / 3.sav )"), std::string::npos) << said;
  EXPECT_NE(said.find("END: saveGame( 3 )"), std::string::npos);
  const float settings[] = {eVibrate::_isVibrationEnabled ? 1.0f : 0.0f, 1.0f, theMusicManager.getMasterSFXVolume(),
                            theMusicManager.getMasterMusicVolume(), -3.0f, 4.0f};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(theGame.getPersistentFloat(20 + i), settings[i]) << 20 + i;
  EXPECT_FALSE(theGame.isDirty());
  EXPECT_FALSE(theHOF.isDirty());

  eMemoryCard& after = boot();
  EXPECT_EQ(after.findSlotIndex("3.sav"), 3);
  EXPECT_EQ(after.getSlotProgress(3), 50u);
  eSaveGame& sg = theMC.getSaveGame();
  int length = 0;
  printed([&] { ASSERT_TRUE(after.loadFile("3.sav", sg.data(), length)); });
  theGame.setPersistentFloat(24, 0.0f);
  printed([&] { ASSERT_TRUE(sg.beginLoad(length) && theGame.serialize(sg)); });
  EXPECT_EQ(theGame.getPersistentFloat(24), -3.0f);
}

// The level list takes no checkpoint from a message; a committed name travels
// with the save.
TEST_F(Autosaver, ACommittedCheckpointNameTravelsWithTheSave) {
  eRef<eTransform> checkpoint = new eTransform;
  checkpoint->setName("checkpoint01");
  eRefMsg asked(eString("commitCheckpoint"), checkpoint);
  printed([&] { EXPECT_NE(eLevelList::handler(&theGame, &asked), 1); });
  EXPECT_EQ(theGame.getCheckPointName(), eString(""));
  printed([] { theGame.commit(eString("checkpoint01")); });
  EXPECT_EQ(theGame.getCheckPointName(), eString("checkpoint01"));
  printed([] { EXPECT_EQ(theAutosaver.saveGame(3, true), eMemoryCard::kReady); });

  theGame.clearCheckPointData();
  eMemoryCard& after = boot();
  eSaveGame& sg = theMC.getSaveGame();
  int length = 0;
  printed([&] { ASSERT_TRUE(after.loadFile("3.sav", sg.data(), length)); });
  printed([&] { ASSERT_TRUE(sg.beginLoad(length) && theGame.serialize(sg)); });
  EXPECT_EQ(theGame.getCheckPointName(), eString("checkpoint01"));
}

TEST_F(Autosaver, WithoutProfileOnlyTheStagedImageIsWritten) {
  theHOF._dirty = true;
  printed([] { EXPECT_EQ(theAutosaver.saveGame(3, false), eMemoryCard::kReady); });
  EXPECT_EQ(theMC.findSlotIndex("3.sav"), -1);
  EXPECT_TRUE(theGame.isDirty());
  EXPECT_FALSE(theHOF.isDirty());
}

TEST_F(Autosaver, DamageAsksRetryOrSkip) {
  struct Case {
    s32 code;
    int state;
    const char* question;
  };
  const Case cases[] = {
      {NAND_RESULT_CORRUPT, 6, "wii_sysmem_corrupted/retry/skip_saving/1"},
      {NAND_RESULT_ECC_CRIT, 5, "gcn_load_failed/retry/skip_saving/1"},
      {NAND_RESULT_AUTHENTICATION, 5, "gcn_load_failed/retry/skip_saving/1"},
      {NAND_RESULT_BUSY, 3, "gcn_load_failed/retry/skip_saving/1"},  // not written: asked too
  };
  theAutosaver._askCallback = &ask;
  for (const Case& c : cases) {
    ask = FakeAsk();
    ask.answer = kAskUnanswered;
    host::faults::failNext("NANDWrite", c.code);
    printed([] { theAutosaver.beginAutosave(true); });
    EXPECT_EQ(theAutosaver._lastResult, c.state) << c.code;
    ASSERT_EQ(ask.asked.size(), 1u) << c.code;
    EXPECT_EQ(ask.asked[0], c.question);
    EXPECT_TRUE(theGame.isDirty()) << "nothing saved, nothing clean";
    EXPECT_TRUE(theAutosaver.isAutosave()) << "waiting for the answer";

    ask.answer = kAskSecond;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(printed([] { EXPECT_FALSE(theAutosaver.isAutosave()); }), "User answer is SKIP !!!!\n");
  }

  ask = FakeAsk();
  ask.answer = kAskFirst;
  host::faults::failNext("NANDWrite", NAND_RESULT_ECC_CRIT);
  printed([] { theAutosaver.beginAutosave(true); });
  EXPECT_EQ(printed([] { EXPECT_TRUE(theAutosaver.isAutosave()); }).find("User answer is RETRY !!!\n"), 0u);
  EXPECT_EQ(theAutosaver._lastResult, eMemoryCard::kReady);
  EXPECT_FALSE(theAutosaver.isAutosave()) << "the retry saved";
  EXPECT_FALSE(theGame.isDirty());
}

// The save file could not be read at start-up, nor at the first save: the
// player's retry reads it again and saves, keeping the other slots.
TEST_F(Autosaver, RetryReadsTheSaveFileThatFailedToRead) {
  printed([] {
    theMC.saveFile("5.sav", record(0x55), false);
    ASSERT_EQ(theMC.commitSave(), eMemoryCard::kReady);
  });
  fresh();
  host::faults::shortNext("NANDRead", 0x20000, 2);
  bootTheMC();
  theMC._selectedSlot = 3;
  theAutosaver._askCallback = &ask;
  ask.answer = kAskUnanswered;
  printed([] { theAutosaver.beginAutosave(true); });
  ASSERT_EQ(ask.asked, std::vector<std::string>{"gcn_load_failed/retry/skip_saving/1"});
  ask.answer = kAskFirst;
  printed([] { EXPECT_TRUE(theAutosaver.isAutosave()); });
  EXPECT_EQ(theAutosaver._lastResult, eMemoryCard::kReady);
  EXPECT_FALSE(theAutosaver.isAutosave());
  EXPECT_EQ(ask.asked.size(), 1u);

  eMemoryCard& after = boot();
  EXPECT_EQ(after.findSlotIndex("3.sav"), 3);
  EXPECT_EQ(after.findSlotIndex("5.sav"), 5);
  EXPECT_EQ(after.getSlotLength(5), record(0x55).getPos());
}

TEST_F(Autosaver, WithoutAQuestionInterfaceADamagedSaveIsSkipped) {
  host::faults::failNext("NANDOpen", NAND_RESULT_CORRUPT, 5);
  const std::string said = printed([] { theAutosaver.beginAutosave(true); });
  EXPECT_NE(said.find("WARNING: theAutosaver"), std::string::npos) << said;
  EXPECT_FALSE(theAutosaver.isAutosave());
  EXPECT_TRUE(theGame.isDirty());
}

// With no save file (no room for one: the player plays without saving) a
// save answers done: nothing asked, nothing left dirty.
TEST_F(Autosaver, WithoutASaveFileNothingIsAsked) {
  fresh();
  for (const char* name : {"dorvo.sav", "banner.bin"}) std::filesystem::remove(home() / name);
  host::settings().nandHomeBlocks = 4;
  bootTheMC();
  ASSERT_FALSE(theMC._saveFileExists);
  theMC._selectedSlot = 3;
  theAutosaver._askCallback = &ask;
  theHOF._dirty = true;
  printed([] { theAutosaver.beginAutosave(true); });
  EXPECT_EQ(theAutosaver._lastResult, eMemoryCard::kReady);
  EXPECT_TRUE(ask.asked.empty());
  EXPECT_FALSE(theAutosaver.isAutosave());
  EXPECT_FALSE(theGame.isDirty());
  EXPECT_FALSE(theHOF.isDirty());
}

TEST_F(Autosaver, EndingTheSequenceCleansTheHallOfFame) {
  theHOF._dirty = true;
  EXPECT_EQ(printed([] { theAutosaver.endAutosave(); }), "endAutosave\n");
  EXPECT_FALSE(theHOF.isDirty());
}

}  // namespace
