#include "minigames/flow/drawHighScores.h"

#include <algorithm>
#include <iterator>

#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "foundation/eLang.h"
#include "foundation/saturatedInt.h"
#include "game/progress/eHOF.h"
#include "minigames/flow/ePlayerStatistic.h"
#include "ui/text/eFont.h"

namespace {

constexpr float kNickColumn = 80.0f, kScoreColumn = 390.0f;
constexpr float kTimeShift = 10.0f;  // times start this far left of the column

}  // namespace

eStringW hofRecordText(const eHOFRecord& r) {
  if (r.type == kHOFPoints) return eStringW::printf("%i", saturatedInt(r.score));
  if (r.type != kHOFSeconds) return eStringW("  -");
  const int seconds = saturatedInt(r.score);
  return clockText(seconds, saturatedInt(100.0f * (r.score - float(seconds))));
}

void drawHighscoreTable(eDrawContext* dc, const eHOFLevel* level, float x, float y, float rowsTop, float rowStep,
                        float s, eMaterial* background) {
  if (background) {
    dc->setMaterial(background, 0);
    drawTexturedAlphaRect(x + 16.0f * s, y - 32.0f * s, 480.0f * s, 512.0f * s, ePoint3(1, 1, 1), 1.0f);
  }
  if (!theFont) return;
  dc->setMaterial(theFont, 0);
  const char* valueHeader = level->records[0].type != kHOFSeconds ? "score" : "time";
  theFont->drawString(theLang.convert("nick"), x + kNickColumn * s, y + 25.0f * s, s, 1, 0, 1, 1, 0, 1, false, false,
                      true);
  theFont->drawString(theLang.convert(valueHeader), x + kScoreColumn * s, y + 25.0f * s, s, 1, 0, 1, 1, 0, 1, false,
                      false, true);
  for (int i = 0; i < eHOFLevel::kRecords; ++i) {
    const eHOFRecord& r = level->records[i];
    const float rowY = s * (rowsTop + s * float(i) * rowStep);
    // A name read from a save need not end in a zero.
    char16_t name[eHOFRecord::kNameLength + 1] = {};
    std::copy(std::begin(r.name), std::end(r.name), name);
    const eStringW nick(name);
    theFont->drawString(nick, x + kNickColumn * s, rowY, s, 1, 1, 1, 1, 0, 1, false, false, true);
    const float shift = r.type == kHOFSeconds ? kTimeShift : 0.0f;
    theFont->drawString(hofRecordText(r), x + kScoreColumn * s - shift, rowY, s, 1, 1, 1, 1, 0, 1, false, false, true);
  }
  theFont->noFormat();
}
