// Cutting a text into lines that fit the 2D frame, word by word.
//
// Words end at a space (kept with the word) or "|" (dropped; it ends the line
// and reports the forced break) or the end of the text. A word that does not
// fit ends the line; when the word before it was one character (or empty), a
// number, or led by a tag, that word moves to the next line too. Unless
// noGroups, a "(...)" group is not split while it fits on the rest of the
// line; once it does not, it breaks at its last space. In French a space
// before "!", "?" or ":" is no break.
//
// Every call takes at least one character, so callers may loop until the text
// is empty: when nothing would be placed (a word, a group or a carried pair
// wider than the whole line) the first word is cut after its last character
// that fits, or after its first character when none fits. A line holds at
// most kMaxLineLength characters, however narrow they are.
#include <algorithm>
#include <string>

#include "foundation/eLang.h"
#include "foundation/platform/gle.h"
#include "ui/text/eFont.h"

namespace {

constexpr float kMinMargin = 48.0f;

struct Word {
  int start = 0;
  int length = 0;  // with its space
  bool tagLed = false;
  bool digits = false;
  // Carried to the next line with a word that does not fit after it.
  bool sticky() const { return length <= 2 || tagLed || digits; }
};

bool allDigits(const char16_t* s, int n) {
  for (int i = 0; i < n; ++i)
    if (s[i] < u'0' || s[i] > u'9') return false;
  return true;
}

}  // namespace

// What getTextLine measures: parts of its working text.
struct eFontLayout {
  eFont& font;
  const std::u16string& text;
  float scale;

  float width(int from, int to) const {
    const std::u16string part = text.substr(from, to - from);
    return font.getTextScreenWidth(part.c_str(), scale);
  }
  // The characters from `from` (before `to`) whose glyphs fit in room: the
  // glyphs up to the last that fits, at least the first glyph's characters.
  int fitting(int from, int to, float room) const {
    const std::u16string part = text.substr(from, to - from);
    float w = 0.0f;
    int taken = 0;
    bool first = true;
    font.forEachGlyph(part.c_str(), [&](int id, bool, int, int end, char16_t) {
      w += font.widthOf(id, scale);
      if (first || w < room) taken = end;
      first = false;
      if (!(w < room)) room = -1.0f;  // no later glyph fits either
    });
    return taken > 0 ? taken : to - from;
  }
};

eStringW eFont::getTextLine(eStringW& text, float margin, float indent, float scale, bool noGroups,
                            bool* barBreak) {
  if (barBreak) *barBreak = false;
  const bool french = theLang.getLangID() == "fr";
  if (text.length() >= kMaxLineText) return eStringW("Text size too big to get line");
  const std::u16string t(*text, text.length());
  const int n = static_cast<int>(t.size());
  const eFontLayout layout{*this, t, scale};
  auto available = [&] { return ORTHO_W - 48.0f - margin; };

  std::u16string line;
  float lineWidth = indent;
  int wordStart = 0;
  Word previous;
  bool hasPrevious = false;
  bool inGroup = false;
  auto rest = [&](int from) { text = eStringW(t.c_str() + from); };
  // Nothing placed: the first word up to what fits goes alone.
  auto cutWord = [&](int end) {
    if (margin < kMinMargin) margin = kMinMargin;
    const int taken = std::min(layout.fitting(wordStart, end, available() - lineWidth), kMaxLineLength);
    rest(wordStart + taken);
    return eStringW(t.substr(wordStart, taken).c_str());
  };

  for (int i = 0; i <= n; ++i) {
    const bool atEnd = i == n;
    const char16_t c = atEnd ? 0 : t[i];
    if (!noGroups && c == u'(') inGroup = true;
    if (!noGroups && c == u')') inGroup = false;
    if (!atEnd && c != u' ' && c != u'|') continue;
    if (c == u' ' && french && i + 1 < n && (t[i + 1] == u'!' || t[i + 1] == u'?' || t[i + 1] == u':')) continue;
    if (c == u' ' && inGroup) {
      if (layout.width(wordStart, i + 1) + lineWidth < available()) continue;
      int space = -1;
      for (int j = i - 1; j > wordStart; --j)
        if (t[j] == u' ') {
          space = j;
          break;
        }
      if (space < 0) {
        if (line.empty()) return cutWord(i + 1);
        rest(wordStart);
        return eStringW(line.c_str());
      }
      inGroup = false;
      i = space;
    }
    const bool bar = c == u'|';
    if (bar && barBreak) *barBreak = true;
    const int wordEnd = bar || atEnd ? i : i + 1;
    const float w = layout.width(wordStart, wordEnd);
    if (margin < kMinMargin) margin = kMinMargin;
    if (lineWidth + w < available() && static_cast<int>(line.size()) + wordEnd - wordStart <= kMaxLineLength) {
      line.append(t, wordStart, wordEnd - wordStart);
      lineWidth += w;
      if (bar) {
        rest(i + 1);
        return eStringW(line.c_str());
      }
      if (atEnd) {
        text = eStringW();
        return eStringW(line.c_str());
      }
      const int length = wordEnd - wordStart;
      previous = {wordStart, length, t[wordStart] == u'#' || t[wordStart] == u'&',
                  allDigits(t.c_str() + wordStart, length - 1)};
      hasPrevious = true;
      wordStart = i + 1;
      continue;
    }
    if (line.empty()) return cutWord(wordEnd);
    if (hasPrevious && previous.sticky() && previous.start > 0) {
      line.resize(line.size() - previous.length);
      rest(previous.start);
    } else {
      rest(wordStart);
    }
    return eStringW(line.c_str());
  }
  text = eStringW();
  return eStringW(line.c_str());
}
