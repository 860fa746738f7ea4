// eFont: a bitmap font. A material whose map 0 is the glyph atlas, plus a
// table of up to 256 glyph records giving each character's rectangle in the
// atlas; a glyph at scale s is s × du × texWidth wide and s × dv × texHeight
// high, and the pen advances by its width. Every text on screen is drawn with
// one of the four global fonts below.
//
// Invariants, checked when a font is read (a broken font is refused naming its
// archive): numGlyphs <= 256; the first numGlyphs records sorted by strictly
// ascending code (the low 16 bits), the rest all zero.
//
// Glyph ids: getFontId and getSpecialCharacterId answer an index into the
// table, or one of two markers that index nothing and that every walk over a
// text skips (no glyph drawn, counted or advanced):
//   kStyleGlyph (0xFFFE)  a style tag ("RED#")
//   kNoGlyph    (0xFFFF)  a character the font lacks when it has no fallback
//                         glyph 0xFEFE either (the digits font)
//
// Inline text tags: "#" or "&" opens a tag, a name ends with "#". A style tag
// (ITALIC# ... NOFORMAT#) changes the font's style state, which lives in the
// font object: it is shared by every user of the font and lasts from string to
// string until a tag or noFormat() changes it. A symbol tag ("A#") stands for
// one symbol glyph; an unknown name stands for an "X" (a literal "#" or "&"
// cannot be shown).
//
// The global fonts: null until createTheFont runs.
//   theFont        the general face (menus, boxes, line breaking)
//   theTextFont    a smaller text face
//   theDigitsFont  "'", "/", the digits and "x"; no fallback glyph
//   theExtraFont   capitals
//
// The four built-in archive images are not part of the core: a generated
// object library (made at build time by tools/fontdisc) hands them over with
// setBuiltInFonts from its static initialiser, and every program that shows
// text links it.
//
//   createTheFont(false);                         // once at start-up
//   eDrawContext::_Current->setMaterial(theFont, 0);
//   theFont->drawString(u"Hello #A#!", 0, 200, 1.0f, 0, 1, 1, 1, 0, 1, false, true, true);
//   while (!text.isEmpty()) lines.add(theFont->getTextLine(text, 40, 40, 1.0f, false, nullptr));
#pragma once
#include "engine/render/eMaterial.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "foundation/eString.h"
#include "foundation/eStringW.h"

// One glyph record: 24 bytes in memory and in the archive.
struct eFontGlyph {
  u32 code;   // UTF-16 unit in the low 16 bits; the high 16 bits are zero
  float u;    // left texture coordinate in the atlas
  float v;    // top texture coordinate
  float du;   // texture width
  float dv;   // texture height
  u16 texWidth;   // atlas size in pixels, the same in every record
  u16 texHeight;
};
static_assert(sizeof(eFontGlyph) == 24);

class eFont : public eMaterial {
 public:
  E_CLASS(eFont)

  static constexpr int kMaxGlyphs = 256;
  static constexpr u32 kTableBytes = kMaxGlyphs * 24;
  static constexpr char16_t kFallbackCode = 0xFEFE;
  static constexpr int kStyleGlyph = 0xFFFE;
  static constexpr int kNoGlyph = 0xFFFF;
  // Lines of getTextLine: texts this long or longer are refused.
  static constexpr int kMaxLineText = 2048;
  // Characters a line of getTextLine holds at most, however narrow they are.
  static constexpr int kMaxLineLength = 1023;

  eFont() = default;
  // Fonts are read or written whole; the table after the material's record
  // (see the archive layout in ui/text/eFont.cpp).
  void serialize(eArchive& ar) override;

  // ---- Glyph lookup ----
  // The index of the glyph of code c, or -1.
  int getCharIndex(char16_t c) const;
  // The glyph that draws c: 146 is looked up as "'", a missing code as the
  // fallback 0xFEFE, and kNoGlyph when that is missing too.
  int getFontId(char16_t c) const;
  const eFontGlyph& glyph(int index) const { return glyphs[index]; }
  bool isGlyph(int id) const { return id >= 0 && id < static_cast<int>(numGlyphs); }
  // Parses the tag at `tag` (just after its "#" or "&"): sets `glyph` to the
  // glyph id it stands for (kStyleGlyph for a style tag, which is applied to
  // the font) and returns the characters consumed (the closing "#" of a known
  // tag included; an unknown name stops before the next "#").
  int getSpecialCharacterId(const char16_t* tag, int& glyph);
  // Sets length to the name's length; 0 when the text starts with the name
  // (case-sensitive), else non-zero.
  static int tagCompare(const char16_t* text, const char* name, int& length);
  static int tagCompare(const eStringW& text, const eString& name, int& length) {
    return tagCompare(*text, *name, length);
  }
  static bool isButtonCharacter(char16_t) { return false; }

  // ---- Style state ----
  void noFormat() { overrideColorOn = overrideItalic = overrideBold = false; }
  void setOverrideColor(float r, float g, float b) {
    overrideColor[0] = r, overrideColor[1] = g, overrideColor[2] = b;
    overrideColorOn = true;
  }
  void setOverrideItalic() { overrideItalic = true; }
  void setOverrideBold() { overrideBold = true; }

  // ---- Walking a text ----
  // Calls f(glyphIndex, fromTag, first, end, c) for each glyph of the text
  // in order, where [first, end) are the characters it came from and c the
  // first of them; tags are interpreted on the way, markers skipped.
  template <class F>
  void forEachGlyph(const char16_t* text, F&& f);

  // ---- Drawing (ui/text/eFontDraw.cpp); the caller has set up the 2D frame
  // and bound the font's material ----
  // align 0 centres the text on the 2D frame (x unused), any other starts it
  // at x; y is the top of the glyphs. The ninth argument is not used.
  void drawString(const eStringW& text, float x, float y, float scale, int align, float r, float g, float b,
                  float ignored, float alpha, bool outline, bool shadow, bool styled);
  // One glyph by index: tl, tr, bl, br are added to the four corners; advance
  // and size are not used. Italic slants the top edge right by 0.75 × width;
  // bold first draws a copy 0.1 × width to the left.
  void drawCharacter(int glyph, float x, float y, float scale, float advance, float size, bool italic, bool bold,
                     ePoint2 tl, ePoint2 tr, ePoint2 bl, ePoint2 br);
  // Four copies in outlineColor one unit left, right, up and down, then the
  // text in color.
  void drawOutlinedText(const eStringW& text, float x, float y, float scale, int align, const ePoint4& color,
                        const ePoint4& outlineColor);
  // Writes the quads of at most maxGlyphs glyphs (top left, top right, bottom
  // right, bottom left) from (x, y); glyphs of tags at 1.1 × scale. Returns
  // the vertices written. The caller has room for 4 × min(maxGlyphs,
  // getTextLength(text)) vertices.
  int drawString(ePoint4* positions, ePoint2* uvs, const char16_t* text, float x, float y, float scale,
                 int maxGlyphs, bool = false);

  // ---- Measuring ----
  int getTextLength(const char16_t* text, bool = false);
  float getTextScreenWidth(const char16_t* text, float scale);
  // The scale, at most `scale`, at which the text fits maxWidth.
  float getTextScale(const eStringW& text, float maxWidth, float scale);

  // ---- Line breaking (ui/text/eTextLine.cpp) ----
  // The next line of text that fits ORTHO_W - 48 - max(margin, 48) from
  // indent, removed from text. Breaks at spaces and "|" (which ends the line
  // and sets *barBreak); keeps "(...)" groups together unless noGroups; in
  // French a space before "!", "?" or ":" does not break; a one-letter word, a
  // number or a word led by a tag moves to the next line with the word after
  // it. Every line but the last ends with a space. At least one character is
  // taken per call: a word wider than the line is cut after the last
  // character that fits.
  eStringW getTextLine(eStringW& text, float margin, float indent, float scale, bool noGroups, bool* barBreak);

  eFontGlyph glyphs[kMaxGlyphs] = {};
  u32 numGlyphs = 0;
  bool overrideColorOn = false;
  bool overrideItalic = false;
  bool overrideBold = false;
  float overrideColor[3] = {1, 1, 1};

 private:
  // The width of one glyph at a scale.
  float widthOf(int glyph, float scale) const { return scale * glyphs[glyph].du * glyphs[glyph].texWidth; }
  friend struct eFontLayout;
};

extern u32 eFont_ClassID;

// ---- The global fonts ----
extern eRef<eFont> theFont, theTextFont, theDigitsFont, theExtraFont;

// An archive image in memory, with its real size.
struct eFontImage {
  const u8* data = nullptr;
  u32 size = 0;
};
// The built-in images, in the order of the globals.
struct eBuiltInFonts {
  eFontImage font, text, digits, extra;
};
void setBuiltInFonts(const eBuiltInFonts& images);
const eBuiltInFonts& builtInFonts();

// The four globals: with fromFiles, read again from "menu/fonts/*Archive.ar"
// (each replaces the one before); without, made once from the built-in images
// (nothing happens when theFont exists). Fatal when no images were linked.
void createTheFont(bool fromFiles);
// Releases the four globals (tests, and the program's end).
void releaseTheFonts();
// A font read from an archive image or a disc file: the root must be an eFont.
eRef<eFont> createSingleFont(const u8* image, u32 size);
eRef<eFont> createSingleFontFromFile(const char* path);

// The disc names of the four archives, in the order of the globals.
extern const char* const kFontArchiveNames[4];

// theFont's scale, at most maxScale, at which the text fits maxWidth at scale 1.
float getTextScale(const eStringW& text, float maxWidth, float maxScale);
// Shrinks scale so that the text fits maxWidth and gives its drawing position.
void getCenterAndScale(eFont* font, const eStringW& text, float& scale, float& x, float& y, float maxWidth);

// ---- Inline ----

template <class F>
void eFont::forEachGlyph(const char16_t* text, F&& f) {
  int i = 0;
  while (text[i]) {
    const int first = i;
    const char16_t c = text[i++];
    int id;
    bool fromTag = false;
    if (c == u'#' || c == u'&') {
      i += getSpecialCharacterId(text + i, id);
      fromTag = true;
    } else {
      id = getFontId(c);
    }
    if (isGlyph(id)) f(id, fromTag, first, i, c);
  }
}
