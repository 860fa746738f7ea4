#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/tests/saveKit.h"

namespace {

using progressKit::printed;
using saveKit::rebuild;

struct HallOfFame : saveKit::SaveTest {
  eRef<ePlayerProfile> ann = new ePlayerProfile;
  void SetUp() override {
    SaveTest::SetUp();
    bootTheMC();
    ann->setNick(eStringW(u"Ann"));
    theGame._currentLevel = 2;
  }
  // The current level's scores, best first ("-" for an empty record).
  static std::string scores() {
    std::string out;
    for (const eHOFRecord& r : theHOF.getHOFLevel()->records)
      out += (r.type == kHOFEmpty ? std::string("-") : std::to_string(r.score).substr(0, 4)) + " ";
    return out;
  }
  void enter(const std::vector<float>& results, bool seconds) {
    printed([&] {
      for (float r : results) seconds ? theHOF.saveRecordSeconds(ann, r) : theHOF.saveRecordPoints(ann, int(r));
    });
  }
};

TEST_F(HallOfFame, OrderTiesAndWhatQualifies) {
  struct Case {
    const char* what;
    std::vector<float> results;
    bool seconds;
    const char* table;
  };
  const Case cases[] = {
      {"ties go after", {10, 10, 12}, false, "12.0 10.0 10.0 - - "},
      {"a fifth-place tie does not qualify", {50, 40, 30, 20, 10, 10}, false, "50.0 40.0 30.0 20.0 10.0 "},
      {"a better one drops the last", {50, 40, 30, 20, 10, 11}, false, "50.0 40.0 30.0 20.0 11.0 "},
      {"less is better for times", {62, 70, 61.5f}, true, "61.5 62.0 70.0 - - "},
      {"an equal time does not qualify", {1, 2, 3, 4, 5, 5}, true, "1.00 2.00 3.00 4.00 5.00 "},
  };
  for (const Case& c : cases) {
    rebuild(theHOF);
    enter(c.results, c.seconds);
    EXPECT_EQ(scores(), c.table) << c.what;
    EXPECT_TRUE(theHOF.isDirty());
  }
  EXPECT_EQ(theHOF.getHOFLevel()->records[0].type, kHOFSeconds);
  // A time against a level's points: the last record alone decides.
  rebuild(theHOF);
  enter({50, 40, 30, 20, 10}, false);
  enter({35}, true);
  EXPECT_EQ(scores(), "50.0 40.0 30.0 20.0 10.0 ");
}

TEST_F(HallOfFame, NicksAreCutToEightUnits) {
  ann->setNick(eStringW(u"Alexandrina"));
  enter({7}, false);
  const eHOFRecord& r = theHOF.getHOFLevel()->records[0];
  EXPECT_EQ(std::u16string(r.name, 10), std::u16string(u"Alexandr\0\0", 10));
  EXPECT_EQ(std::u16string(theHOF.getHOFLevel()->records[1].name, 6), u"------");
}

TEST_F(HallOfFame, IgnoredAndRefusedResults) {
  printed([&] { theHOF.saveRecordPoints(nullptr, 5); });
  theGame._currentLevel = -1;
  printed([&] { theHOF.saveRecordPoints(ann, 5); });
  theGame._currentLevel = 50;
  EXPECT_NE(printed([&] { theHOF.saveRecordPoints(ann, 5); }).find("WARNING"), std::string::npos);
  EXPECT_FALSE(theHOF.isDirty());
  EXPECT_EQ(theHOF.getHOFLevelByIndex(-1), nullptr);
  EXPECT_EQ(printed([&] { theHOF.unlockIthMPLevel(60, true); }).find("WARNING"), 0u);
}

TEST_F(HallOfFame, TableTravelsThroughSlotSix) {
  enter({30, 20}, false);
  theHOF.unlockIthMPLevel(4, false);
  EXPECT_TRUE(theHOF._table[4].unlocked);
  theHOF.clearDirtyFlag();
  theHOF.unlockIthMPLevel(4, true);
  EXPECT_FALSE(theHOF.isDirty()) << "already unlocked: nothing happens";
  printed([&] { theHOF.unlockIthMPLevel(5, true); });
  EXPECT_TRUE(theHOF.isDirty());
  EXPECT_EQ(theMC.getFileLength(eHOF::kFileName), 36 + 7200);
  EXPECT_EQ(theMC.findSlotIndex("6"), 6);
  printed([] { EXPECT_EQ(theMC.commitSave(), eMemoryCard::kReady); });

  fresh();
  bootTheMC();
  theHOF.unlockIthMPLevel(9, false);
  printed([] { theHOF.load(); });
  EXPECT_EQ(scores(), "30.0 20.0 - - - ");
  EXPECT_TRUE(theHOF._table[4].unlocked && theHOF._table[5].unlocked);
  EXPECT_FALSE(theHOF._table[9].unlocked) << "the table read replaces the flags";
  EXPECT_FALSE(theHOF.isDirty());

  printed([] { theMC.removeFile(eHOF::kFileName); });
  theHOF._table[3].unlocked = true;
  printed([] { theHOF.load(); });
  EXPECT_EQ(scores(), "- - - - - ") << "no table: every record empty";
  EXPECT_TRUE(theHOF._table[3].unlocked) << "the flags stay";
}

TEST_F(HallOfFame, ScriptProcedures) {
  Cell points[3] = {Cell::ofObject(ann), Cell::ofInt(42), {}};
  printed([&] { EXPECT_EQ(theHOF.saveRecordPointsT(points + 2), points); });
  EXPECT_EQ(theHOF.getHOFLevel()->records[0].score, 42.0f);
  EXPECT_EQ(theHOF.getHOFLevel()->records[0].type, kHOFPoints);
  rebuild(theHOF);
  Cell times[2] = {Cell::ofObject(ann), Cell::ofFloat(12.5f)};
  printed([&] { theHOF.saveRecordSecondsT(times + 2); });
  EXPECT_EQ(theHOF.getHOFLevel()->records[0].score, 12.5f);
  EXPECT_EQ(theHOF.getHOFLevel()->records[0].type, kHOFSeconds);
}

}  // namespace
