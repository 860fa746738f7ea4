// Question panels: the answers a spec offers, the title's placement, the
// answer scale, the pad buttons held when a question is attached, and the
// answer-item pool.
#include <gtest/gtest.h>

#include "foundation/tests/deathTest.h"
#include "ui/menu/eQuestion.h"
#include "ui/menu/tests/menuKit.h"

namespace {

struct QuestionTest : menuKit::MenuTest {
  void SetUp() override {
    MenuTest::SetUp();
    useTexts({{"menu_yes", "Yes"}, {"menu_no", "No"}, {"delete", "Delete"}, {"format", "Format"},
              {"skip_loading", "Skip loading"}, {"skip_saving", "Skip saving"}, {"retry", "Retry"},
              {"return_to_wii_menu_screen", "Return to the system menu"}});
  }
  void TearDown() override {
    theLang.free();
    MenuTest::TearDown();
  }
  struct Answer {
    std::u16string text;
    int command;
    bool operator==(const Answer&) const = default;
  };
  static std::vector<Answer> answers(const eMenuItemGroup& q) {
    std::vector<Answer> out;
    for (const eMenuItem* i : q.items) out.push_back({std::u16string(*i->text), i->command});
    return out;
  }
};

TEST_F(QuestionTest, SpecsOfferTheirAnswers) {
  const struct {
    unsigned spec1, spec2;
    std::vector<Answer> want;
  } cases[] = {
      {0x2007, 0xFFFFF, {{u"Skip saving", 0x2007}}},
      {0x4001, 0xFFFFF, {{u"Retry", 0x4001}}},
      {0x4000 | 0x10000 | 0xFF, 0xFFFFF, {{u"Retry", 0x140FF}, {u"Retry", 0x140FF}}},
      {ANSWER_YES | ANSWER_NO | 0xFF, ANSWER_DELETE | 0x02, {{u"Yes", 0x3FF}, {u"No", 0x3FF}, {u"Delete", 0x402}}},
      {ANSWER_DELETE_2 | ANSWER_FORMAT | 0xFF, 0xFFFFF, {{u"Format", 0x208FF}, {u"Delete", 0x208FF}}},
  };
  for (const auto& c : cases) {
    eMenuItemGroup q;
    configureQuestion(q, nullptr, eStringW("Really?"), 0, c.spec1, c.spec2, 0xFFFFF);
    EXPECT_EQ(answers(q), c.want) << std::hex << c.spec1;
    EXPECT_FLOAT_EQ(q.items[0]->spacing, 40);
    for (int i = 1; i < q.itemCount(); ++i) EXPECT_FLOAT_EQ(q.items[i]->spacing, 0);
    EXPECT_FLOAT_EQ(q.posX, 100);
    EXPECT_FLOAT_EQ(q.scale, 1);
  }
  eMenuItemGroup q;
  configureQuestion(q, nullptr, eStringW("Sure?"), 0, ANSWER_YES | ANSWER_NO | 0xFF, 0xFFFFF, 0xFFFFF);
  q.setDefaultItem();
  EXPECT_EQ(q.selected, 1) << "\"no\" is preferred";
}

TEST_F(QuestionTest, LongTitlesMoveTheQuestionUp) {
  const struct {
    const char* title;
    int lines;
    float posY;
  } cases[] = {
      {"a|b|c|d|e|f", 6, 110}, {"a|b|c|d|e", 5, 110}, {"a|b|c|d", 4, 140}, {"a|b|c|d|e|f|g|h", 8, 80}, {"a", 1, 140},
  };
  for (const auto& c : cases) {
    eMenuItemGroup q;
    EXPECT_EQ(computeNumLinesInTextWithTitleMargins(theFont, eStringW(c.title), 0.8f), c.lines) << c.title;
    configureQuestion(q, nullptr, eStringW(c.title), 0, ANSWER_YES | 0xFF, 0xFFFFF, 0xFFFFF);
    EXPECT_FLOAT_EQ(q.posY, c.posY) << c.title;
  }
}

TEST_F(QuestionTest, WideAnswersShrinkToFit) {
  std::string wide = "Return";
  for (int i = 0; i < 6; ++i) wide += " to the system menu";
  useTexts({{"menu_yes", "Yes"}, {"return_to_wii_menu_screen", wide.c_str()}});
  eMenuItemGroup q;
  configureQuestion(q, nullptr, eStringW("Leave?"), 0, ANSWER_YES | ANSWER_RETURN_TO_SYSTEM_MENU | 0xFF, 0xFFFFF,
                    0xFFFFF);
  ASSERT_EQ(q.itemCount(), 2);
  EXPECT_FLOAT_EQ(q.items[0]->scale, 1.0f);
  EXPECT_LT(q.items[1]->scale, 1.0f);
  EXPECT_LE(theFont->getTextScreenWidth(*q.items[1]->text, q.items[1]->scale), 460.5f);
}

TEST_F(QuestionTest, HeldButtonsAreMarkedFromTheSecondAnswerOn) {
  constexpr unsigned kA = PAD_A3, kZ = PAD_QUAD;
  eMenuItemGroup q;
  configureQuestion(q, nullptr, eStringW("Retry?"), 0, ANSWER_YES | kA, ANSWER_NO | kZ, ANSWER_RETRY | 0xFF);
  input("frame 0 connect nunchuk\nframe 1 press a+z\n");
  updateAt(1);
  readButtons(&q);
  EXPECT_EQ(unsigned(q.items[0]->command), ANSWER_YES | kA) << "the first answer is not looked at";
  EXPECT_EQ(unsigned(q.items[1]->command), ANSWER_NO | kZ | kAnswerButtonHeld);
  EXPECT_EQ(unsigned(q.items[2]->command), ANSWER_RETRY | 0xFFu);
  input("frame 0 connect nunchuk\nframe 2 buttons none\n");
  updateAt(2);
  readButtons(&q);
  EXPECT_EQ(unsigned(q.items[1]->command), ANSWER_NO | kZ);
  EXPECT_FALSE(checkButtonAnswers(&q, nullptr));
}

using QuestionDeathTest = QuestionTest;

TEST_F(QuestionDeathTest, The167thPoolItemIsFatal) {
  const int taken = _NumTempItems;
  _NumTempItems = MAX_TEMP_ITEMS - 1;
  eMenuItemGroup q;
  addAnswer(q, ANSWER_YES | 0xFF, "menu_yes", ANSWER_YES);
  EXPECT_EQ(q.items[0], &_TempItems[MAX_TEMP_ITEMS - 1]) << "the 166th is given out";
  EXPECT_DEATH((consoleToStderr(), addAnswer(q, ANSWER_YES | 0xFF, "menu_yes", ANSWER_YES)),
               "Too many temp items. Increase MAX_TEMP_ITEMS \\(166\\).");
  _NumTempItems = taken;
}

}  // namespace
