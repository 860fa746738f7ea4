#include "ui/menu/eQuestion.h"

#include "foundation/eLang.h"
#include "foundation/errors.h"
#include "foundation/platform/eInputManager.h"
#include "ui/menu/menuLines.h"
#include "ui/text/eFont.h"

// Built with their defaults; nothing here touches graphics.
eMenuItem _TempItems[MAX_TEMP_ITEMS];
int _NumTempItems = 0;

namespace {

struct AnswerText {
  eQuestionAnswer answer;
  const char* key;
};
// In the order configureQuestion offers them.
constexpr AnswerText kAnswers[] = {
    {ANSWER_YES, "menu_yes"},
    {ANSWER_NO, "menu_no"},
    {ANSWER_FORMAT, "format"},
    {ANSWER_SKIP_LOADING, "skip_loading"},
    {ANSWER_SKIP_SAVING, "skip_saving"},
    {ANSWER_RETRY, "retry"},
    {ANSWER_RETURN_TO_SYSTEM_MENU, "return_to_wii_menu_screen"},
    {ANSWER_RETRY_2, "retry"},
    {ANSWER_DELETE, "delete"},
    {ANSWER_DELETE_2, "delete"},
};

constexpr float kAnswerWidth = 460.0f;

bool offersNothing(unsigned int spec) { return (spec & kAnswerBits) == unsigned(kAnswerBits); }

void addAnswers(eMenuItemGroup& question, unsigned int spec) {
  for (const AnswerText& a : kAnswers) addAnswer(question, spec, a.key, a.answer);
}

}  // namespace

const char* answerKey(eQuestionAnswer answer) {
  for (const AnswerText& a : kAnswers)
    if (a.answer == answer) return a.key;
  return nullptr;
}

void configureQuestion(eMenuItemGroup& question, eMenuItemGroup*, const eStringW& text, unsigned int,
                       unsigned int spec1, unsigned int spec2, unsigned int spec3) {
  question.setScale(1.0f);
  question.setTitle(text);
  const int n = computeNumLinesInTextWithTitleMargins(theFont, text, question.getScale());
  question.posX = 100.0f;
  question.posY = 140.0f - (n > 4 ? 30.0f * float((n - 3) / 2) : 0.0f);
  addAnswers(question, spec1);
  if (question.itemCount() > 0) question.items[0]->spacing = 40.0f;  // space above the first answer
  for (unsigned int spec : {spec2, spec3})
    if (!offersNothing(spec)) addAnswers(question, spec);
}

void addAnswer(eMenuItemGroup& question, unsigned int spec, const char* key, eQuestionAnswer answer) {
  if ((spec & unsigned(answer)) == 0) return;
  if (_NumTempItems >= MAX_TEMP_ITEMS) errorf("Too many temp items. Increase MAX_TEMP_ITEMS (%i).", MAX_TEMP_ITEMS);
  eMenuItem* item = &_TempItems[_NumTempItems++];
  const eStringW text = theLang.convert(eString(key));
  item->set(text, int(spec), nullptr);
  item->align = 0;
  item->preferred = answer == ANSWER_NO;
  item->scale = getTextScale(text, kAnswerWidth, 1.0f);
  question.addItem(item);
}

int computeNumLinesInTextWithTitleMargins(eFont* font, const eStringW& text, float scale) {
  int n = 0;
  menuLines::forEach(font, text, 60, 70, scale, true, [&](const eStringW&) { ++n; });
  return n;
}

void readButtons(eMenuItemGroup* question) {
  for (int i = 1; i < question->itemCount(); ++i) {
    eMenuItem* item = question->items[i];
    const unsigned int button = unsigned(item->command) & 0xFF;
    const bool held = button != 0xFF && eInputManager::isDown(int(button));
    item->command = int(held ? unsigned(item->command) | kAnswerButtonHeld : unsigned(item->command) & ~kAnswerButtonHeld);
  }
}

bool checkButtonAnswers(eMenuItemGroup*, eMenuItemGroup*) { return false; }
