// The disc error box: a full-screen message drawn outside the main loop while
// the file system waits for the drive (cover open, no disc, wrong disc,
// unreadable disc, fatal error), and the short loading label.
//
// It works at any moment, also before anything is loaded: its texts are built
// in (not read from the language files), it makes the default fonts when they
// do not exist yet, and a draw context when there is none. For each of its
// frames it clears to black, draws the text with theFont in a 2D frame, polls
// the remotes and draws the Home icon; with more than one frame it flips each
// one itself, with one it leaves the frame to the caller's swap. Meanwhile the
// Home-button menu is forbidden, rumble is stopped and sound and music are
// muted; all comes back as it was when the box returns.
//
//   errorBox(EB_COVER_OPEN, 10, 1.0f, 240.0f);                // the drive poll
//   errorBox(eStringW(u"Saving..."), 1, 1.0f, 240.0f, false);  // any text
#pragma once
#include "foundation/eStringW.h"

class eDrawContext;
class eFont;

enum ErrorBoxEnum {
  EB_COVER_OPEN = 0,
  EB_NO_DISC = 1,
  EB_WRONG_DISC = 2,
  EB_RETRY = 3,
  EB_FATAL = 4,
  EB_LOADING = 5,  // drawn small at (400, 400)
};
constexpr int kErrorBoxMessages = 6;

// The language index of theLang's id: "de" 2, "fr" 1, "es" 4, "it" 3, "nl" 5,
// anything else 0 (English).
int findLangID();

// The message tables, one per language (entries 1 and 2 are one text).
extern const char16_t* const Messages_EN[kErrorBoxMessages];
extern const char16_t* const Messages_FR[kErrorBoxMessages];
extern const char16_t* const Messages_DE[kErrorBoxMessages];
extern const char16_t* const Messages_IT[kErrorBoxMessages];
extern const char16_t* const Messages_ES[kErrorBoxMessages];
extern const char16_t* const Messages_NL[kErrorBoxMessages];
// The message of the current language.
const char16_t* errorBoxMessage(ErrorBoxEnum message);

// One message of the current language; EB_LOADING small, the others centred
// in lines around y.
void errorBox(ErrorBoxEnum message, int frames, float alpha, float y);
void errorBox(const eStringW& text, int frames, float alpha, float y, bool small);
// The text broken with theFont into at most 20 lines 50 units apart, centred
// around y, drawn with font in white at the alpha. dc is not used.
void drawText(eDrawContext* dc, eFont* font, eStringW text, float alpha, float y);
