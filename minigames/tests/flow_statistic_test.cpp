// The score sheets and their gadget: tags, the sheet a gadget writes to,
// begin and reset, the stack procedures as the script calls them, the
// display texts, and the fatal misuses.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/natives/NativeMemberFnct.h"
#include "foundation/natives/eEnumMsg.h"
#include "minigames/tests/flowKit.h"

namespace {

struct StatisticTest : flowKit::FlowTest {
  std::vector<eRef<ePlayerStatisticGadget>> gadgets;

  void TearDown() override {
    gadgets.clear();
    FlowTest::TearDown();
  }
  ePlayerStatisticGadget* gadget(Actor* owner, bool force2nd = false) {
    eRef<ePlayerStatisticGadget> g = new ePlayerStatisticGadget;
    g->force2ndPlayer = force2nd;
    g->begin(owner, nullptr);
    gadgets.push_back(g);
    return g;
  }
  static void players(int n, bool sequence) {
    menusKit::Quiet quiet;
    theMetaGame.startMultiplayer();
    for (int i = 0; i < n; ++i) theMetaGame.addPlayer(eStringW::printf("P%d", i));
    if (sequence) theMetaGame.playMultiplayerSequence();
    else theMetaGame.playMultiplayerDuel();
  }
  static float value(int slot, const char* tag) { return theMetaGame.getPlayerStatistic(slot)->getTagValue(eString(tag)); }
};
using StatisticDeathTest = StatisticTest;

TEST_F(StatisticTest, TagsKeepTheirFirstTypeAndIncrementsAddUp) {
  Actor* first = hero();
  players(1, false);
  ePlayerStatisticGadget* g = gadget(first);
  g->addTag(eString("score"), TAG_TYPE_INT);
  g->incrementValue(eString("score"), 1.5f);
  g->incrementValue(eString("score"), 1.5f);
  g->addTag(eString("score"), TAG_TYPE_TIME);
  EXPECT_EQ(g->getValue(eString("score")), 3.0f);
  ePlayerStatistic* sheet = theMetaGame.getPlayerStatistic(0);
  ASSERT_EQ(sheet->items.length(), 1);
  EXPECT_EQ(sheet->items[0]->tagType, TAG_TYPE_INT);
  g->setValue(eString("score"), 7.0f);
  g->addTag(eString("time"), TAG_TYPE_TIME);
  g->resetStatistic();
  EXPECT_EQ(value(0, "score"), 0.0f);
  EXPECT_EQ(sheet->items.length(), 2);
}

TEST_F(StatisticTest, GadgetsWriteToTheTurnsSheetOrTheSecondPlayersAndBeginSparesOtherSlots) {
  Actor* first = hero("hero");
  Actor* second = hero("hero-2");
  for (int slot = 0; slot < eMetaGame::kSlots; ++slot) theMetaGame.getPlayerStatistic(slot)->addTag(eString("nick"), 1);
  players(2, true);
  ePlayerStatisticGadget* a = gadget(first);
  ePlayerStatisticGadget* b = gadget(second);
  ePlayerStatisticGadget* forced = gadget(first, true);
  // begin emptied slots 0 and 1 only.
  EXPECT_EQ(theMetaGame.getPlayerStatistic(0)->items.length(), 0);
  EXPECT_EQ(theMetaGame.getPlayerStatistic(1)->items.length(), 0);
  EXPECT_EQ(theMetaGame.getPlayerStatistic(2)->items.length(), 1);
  EXPECT_EQ(theMetaGame.getPlayerStatistic(3)->items.length(), 1);
  for (ePlayerStatisticGadget* g : {a, b, forced}) g->addTag(eString("score"), TAG_TYPE_INT);
  b->setValue(eString("score"), 4.0f);  // the first player's turn
  forced->setValue(eString("score"), 9.0f);
  EXPECT_EQ(value(0, "score"), 4.0f);
  EXPECT_EQ(value(1, "score"), 9.0f);
  menusKit::Quiet quiet;
  theMetaGame.switchToNextPlayerInSequence();
  a->incrementValue(eString("score"), 1.0f);
  EXPECT_EQ(value(1, "score"), 10.0f);
  theMetaGame.playMultiplayerDuel();
  b->incrementValue(eString("score"), 1.0f);
  EXPECT_EQ(value(1, "score"), 11.0f);
  EXPECT_EQ(value(0, "score"), 4.0f);
}

// The procedures as the script runtime calls them: arguments on the stack,
// the codes the compiler reads.
TEST_F(StatisticTest, StackProceduresTakeTheirArgumentsFromTheScriptStack) {
  Actor* first = hero();
  players(1, false);
  ePlayerStatisticGadget* g = gadget(first);
  const eString tag("score");
  Cell stack[2] = {Cell::ofString(tag), Cell::ofInt(TAG_TYPE_PERCENT)};
  EXPECT_EQ(g->addTagT(stack + 2), stack);
  stack[1] = Cell::ofFloat(2.5f);
  EXPECT_EQ(g->incrementValueT(stack + 2), stack);
  EXPECT_EQ(g->incrementValueT(stack + 2), stack);
  EXPECT_EQ(value(0, "score"), 5.0f);
  stack[1] = Cell::ofFloat(1.0f);
  EXPECT_EQ(g->setValueT(stack + 2), stack);
  EXPECT_EQ(value(0, "score"), 1.0f);

  FeatureList* features = extractFeatures(&ePlayerStatisticGadget::_TypeInfo);
  const struct {
    const char* name;
    u32 code;
  } procs[] = {{"addTag", kStackMember | 3451},
               {"incrementValue", kStackMember | 4076},
               {"setValue", kStackMember | 4076},
               {"getValue", 331},
               {"resetStatistic", 1}};
  for (const auto& p : procs) {
    const Feature* f = features->findFeature(p.name, FK_NATIVE_FNCT);
    ASSERT_NE(f, nullptr) << p.name;
    EXPECT_EQ(_NativeMemberFncts[int(f->data)].signature, p.code) << p.name;
  }
  for (const auto& [name, v] : {std::pair{"TAG_TYPE_TIME", 0}, {"TAG_TYPE_INT", 1}, {"TAG_TYPE_PERCENT", 2}}) {
    const Feature* f = features->findConst(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(int(f->data), v) << name;
  }
  EXPECT_NE(features->findFeature("force2ndPlayer", FK_PROP), nullptr);
  delete features;
}

TEST_F(StatisticTest, ValuesShowAsTimesCountsAndPercentages) {
  const struct Case {
    int type;
    float value;
    const char* text;
  } cases[] = {
      {TAG_TYPE_TIME, 83.5f, "1:23:50"},     {TAG_TYPE_TIME, 0.0f, "0:00:00"},
      {TAG_TYPE_TIME, 61.25f, "1:01:25"}, {TAG_TYPE_TIME, 7777777.0f, "DNF"},
      {TAG_TYPE_INT, 2.9f, "2"},             {TAG_TYPE_INT, -2.9f, "-2"},
      {TAG_TYPE_INT, 3e10f, "2147483647"},   {TAG_TYPE_PERCENT, 12.5f, "12.5 %"},
      {TAG_TYPE_PERCENT, 100.0f, "100.0 %"},
  };
  for (const Case& c : cases) {
    eOneStatItem item(eString("x"), c.type);
    item.value = c.value;
    EXPECT_EQ(std::string(*statText(item).toString()), c.text) << c.type << " " << c.value;
  }
}

TEST_F(StatisticDeathTest, MisusesAreFatalNamingTheTagOrTheActor) {
  Actor* first = hero("hero");
  Actor* other = stranger();
  players(1, false);
  ePlayerStatisticGadget* g = gadget(first);
  eRef<ePlayerStatisticGadget> unbegun = new ePlayerStatisticGadget;
  ePlayerStatisticGadget* strange = gadget(other);
  flowKit::expectFatal({
      {"not a language key", [g] { g->addTag(eString("no_such_key"), 1); }, "tag <no_such_key> not found"},
      {"type 3", [g] { g->addTag(eString("score"), 3); }, "Add tag tag type error !! score 3"},
      {"type -1", [g] { g->addTag(eString("score"), -1); }, "Add tag tag type error !! score -1"},
      {"unregistered", [g] { g->getValue(eString("time")); },
       "You cannot acces not registered tag ! Please addTag to register item ! Not registerd item: time"},
      {"no hero", [strange] { strange->setValue(eString("score"), 1); }, "works only with heros.\nGot 'stranger'."},
      {"not begun", [unbegun] { unbegun->getValue(eString("score")); },
       "Cannot get player statistic for player \\(none\\). \\(getValue \\(eString\\)\\)"},
  });
}

}  // namespace
