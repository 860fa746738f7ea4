// Questions: ordinary menu panels whose items are answers. A panel that asks
// builds its question panels once with configureQuestion and later returns
// one from getQuestion(); the menu node swaps it in over the asking panel,
// and accept on an answer hands the asking panel's processAnswer the answer
// bits alone (command & kAnswerBits).
//
// An answer spec (one per offered answer set) holds eQuestionAnswer bits in
// bits 8-19 and the logical pad button meant to answer directly in bits 0-7
// (0xFF none); the whole spec becomes the command of the items made from it.
// A spec with all of bits 8-19 set (0xFFFFF) offers nothing.
//
// Answer items come from one pool of MAX_TEMP_ITEMS items that lives for the
// whole run (question panels keep pointers into it); taking one more is fatal.
//
//   eMenuItemGroup ask;
//   configureQuestion(ask, this, theLang.convert("save_failed"), 0, 0x4000 | 0xFF, 0x2000 | 0xFF, 0xFFFFF);
#pragma once
#include "foundation/eStringW.h"
#include "ui/menu/eMenuItemGroup.h"

class eFont;

enum : eQuestionAnswer {
  ANSWER_YES = 0x100,
  ANSWER_NO = 0x200,
  ANSWER_DELETE = 0x400,
  ANSWER_FORMAT = 0x800,
  ANSWER_SKIP_LOADING = 0x1000,
  ANSWER_SKIP_SAVING = 0x2000,
  ANSWER_RETRY = 0x4000,
  ANSWER_RETURN_TO_SYSTEM_MENU = 0x8000,
  ANSWER_RETRY_2 = 0x10000,
  ANSWER_DELETE_2 = 0x20000,
};

inline constexpr int kAnswerBits = 0x000FFF00;
inline constexpr unsigned int kAnswerButtonHeld = 0x00100000;
inline constexpr int MAX_TEMP_ITEMS = 166;

// The answer-item pool.
extern eMenuItem _TempItems[MAX_TEMP_ITEMS];
extern int _NumTempItems;

// The language key of an answer's text ("menu_yes" ...), null for no answer.
const char* answerKey(eQuestionAnswer answer);

// asker and defaultAnswer are accepted and not used.
void configureQuestion(eMenuItemGroup& question, eMenuItemGroup* asker, const eStringW& text,
                       unsigned int defaultAnswer, unsigned int spec1, unsigned int spec2, unsigned int spec3);
void addAnswer(eMenuItemGroup& question, unsigned int spec, const char* key, eQuestionAnswer answer);
// Non-empty lines of the title layout (margin 60, indent 70, no groups).
int computeNumLinesInTextWithTitleMargins(eFont* font, const eStringW& text, float scale);
// Marks, from the second answer on, the answers whose pad button is held.
void readButtons(eMenuItemGroup* question);
// Answers come only through accept: always false.
bool checkButtonAnswers(eMenuItemGroup* question, eMenuItemGroup* asker);
