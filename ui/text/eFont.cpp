// The font record, glyph lookup, inline tags and the four global fonts.
//
// A font archive is an object archive (versions 139 to 149; the built-in
// images are version 148) whose root is one eFont. Its record:
//   the eMaterial record         map 0 holds the glyph atlas bitmap
//   6144 bytes                   256 glyph records of 24 bytes: code u32, u f32,
//                                v f32, du f32, dv f32, texWidth u16, texHeight
//                                u16, little-endian; unused records all zero
//   u32                          numGlyphs
#include "ui/text/eFont.h"

#include <cstring>

#include "foundation/eArchive.h"
#include "foundation/errors.h"
#include "sdk/host/host.h"

E_REGISTER(eFont, eMaterial, 0x13a976ab);

eRef<eFont> theFont, theTextFont, theDigitsFont, theExtraFont;

const char* const kFontArchiveNames[4] = {"menu/fonts/fontArchive.ar", "menu/fonts/textFontArchive.ar",
                                          "menu/fonts/digitsFontArchive.ar", "menu/fonts/extraFontArchive.ar"};

namespace {

constexpr int kMinVersion = 139, kMaxVersion = 149;

u32 getLE32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
u16 getLE16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
void putLE32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
void putLE16(u8* p, u16 v) { p[0] = static_cast<u8>(v), p[1] = static_cast<u8>(v >> 8); }
float asFloat(u32 bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
u32 bitsOf(float f) {
  u32 bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

void encode(const eFontGlyph& g, u8* p) {
  putLE32(p, g.code);
  putLE32(p + 4, bitsOf(g.u));
  putLE32(p + 8, bitsOf(g.v));
  putLE32(p + 12, bitsOf(g.du));
  putLE32(p + 16, bitsOf(g.dv));
  putLE16(p + 20, g.texWidth);
  putLE16(p + 22, g.texHeight);
}

eFontGlyph decode(const u8* p) {
  return {getLE32(p),          asFloat(getLE32(p + 4)), asFloat(getLE32(p + 8)), asFloat(getLE32(p + 12)),
          asFloat(getLE32(p + 16)), getLE16(p + 20),    getLE16(p + 22)};
}

// ---- The tag table, in the order of comparison ----
enum class TagKind : u8 { italic, bold, colour, noFormat, symbol };
struct Tag {
  const char* name;  // with its closing "#"
  TagKind kind;
  char16_t code;     // symbol tags
  float r, g, b;     // colour tags
};
constexpr Tag colour(const char* name, float r, float g, float b) { return {name, TagKind::colour, 0, r, g, b}; }
constexpr Tag symbol(const char* name, char16_t code) { return {name, TagKind::symbol, code, 0, 0, 0}; }

constexpr Tag kTags[] = {
    {"ITALIC#", TagKind::italic, 0, 0, 0, 0},
    {"BOLD#", TagKind::bold, 0, 0, 0, 0},
    colour("YELLOW#", 1, 1, 0),
    colour("WHITE#", 1, 1, 1),
    colour("BLACK#", 0, 0, 0),
    colour("RED#", 1, 0, 0),
    colour("GREEN#", 0, 1, 0),
    colour("BLUE#", 0, 0, 1),
    colour("GRAY#", 0.5f, 0.5f, 0.5f),
    colour("LIGHTGRAY#", 0.75f, 0.75f, 0.75f),
    colour("CYAN#", 0, 1, 1),
    colour("MAGENTA#", 1, 0, 1),
    colour("ORANGE#", 1, 0.5f, 0.25f),
    colour("BROWN#", 0.5f, 0.25f, 0),
    colour("DARKGREEN#", 0, 0.5f, 0),
    colour("VIOLET#", 0.5f, 0, 0.5f),
    {"NOFORMAT#", TagKind::noFormat, 0, 0, 0, 0},
    symbol("TONE8#", 0xFC49),
    symbol("TONE7#", 0xFC4A),
    symbol("TONE6#", 0xFC4B),
    symbol("TONE5#", 0xFC4C),
    symbol("C#", 0xFC47),
    symbol("Z#", 0xFC48),
    symbol("WIIREMOTE#", 0x20),
    symbol("SIGNUP#", 0xFC42),
    symbol("SIGNDOWN#", 0xFC43),
    symbol("SIGNLEFT#", 0xFC44),
    symbol("SIGNRIGHT#", 0xFC45),
    symbol("A#", 0xFB01),
    symbol("B#", 0xFB02),
    symbol("AKEY#", 0xFC11),
    symbol("DKEY#", 0xFC14),
    symbol("SKEY#", 0xFC13),
    symbol("WKEY#", 0xFC12),
    symbol("SPACE#", 0xFC10),
    symbol("LSHIFT#", 0xFC17),
    symbol("RSHIFT#", 0xFC18),
    symbol("LARROW#", 0xFC20),
    symbol("RARROW#", 0xFC22),
    symbol("UARROW#", 0xFC23),
    symbol("DARROW#", 0xFC21),
    symbol("RCTRL#", 0xFC24),
    symbol("LCTRL#", 0xFC19),
    symbol("ATTACK#", 0xFB02),
    symbol("TONE1#", 0xFC00),
    symbol("TONE2#", 0xFC01),
    symbol("TONE3#", 0xFC02),
    symbol("TONE4#", 0xFC03),
    symbol("_TONE5#", 0xFC34),
    symbol("_TONE6#", 0xFC33),
    symbol("_TONE7#", 0xFC30),
    symbol("_TONE8#", 0xFC31),
    symbol("MINUS#", 0xFC41),
    symbol("PLUS#", 0xFC40),
    symbol("JUMP#", 0xFB01),
    symbol("DPAD#", 0xE000),
    symbol("ANALOG#", 0xE002),
    symbol("REWIND#", 0xE001),
    symbol("SWITCH#", 0x11),
    symbol("ACTION#", 0xFB02),
    symbol("SAUTER#", 0x02),
    symbol("FLAME#", 0x10),
    symbol("CASQUE#", 0x08),
    symbol("SECOND#", 0x00),
    symbol("ATTRAP#", 0x03),
    symbol("VALIDER#", 0x02),
    symbol("ANNULER#", 0x00),
    symbol("START#", 0x04),
    symbol("SELECT#", 0x05),
};

struct BuiltIn {
  eBuiltInFonts images;
};
BuiltIn& builtIn() {
  static BuiltIn b;
  return b;
}

// An uploaded font keeps its atlas in the host's OS memory: a host reset
// (tests, tools) lets go of the global fonts while that memory still exists.
[[maybe_unused]] const int resetHook = host::addResetHook([] { releaseTheFonts(); });

// Reads the archive opened under `name` (a path or a memory block's name).
eRef<eFont> readFont(const char* name) {
  eArchive ar;
  ar.load(name);
  ar.loadBegin(kMinVersion, kMaxVersion, false);
  eFont* font = nullptr;
  ar.serializeObject(font);  // another class is refused
  if (!font) errorf("%s: the archive holds no font.", ar.getName());
  ar.loadClose();
  return font;
}

}  // namespace

// ---- The record ----

void eFont::serialize(eArchive& ar) {
  eMaterial::serialize(ar);
  u8 table[kTableBytes];
  if (!ar.isLoading())
    for (int i = 0; i < kMaxGlyphs; ++i) encode(glyphs[i], table + 24 * i);
  ar.swap(table, kTableBytes);
  ar.swap4(&numGlyphs);
  if (!ar.isLoading()) return;
  if (numGlyphs > u32(kMaxGlyphs)) {
    const u32 n = numGlyphs;
    numGlyphs = 0;
    ar.broken("a font of %u glyphs (at most %i).", n, kMaxGlyphs);
  }
  // Taken as stored: the lookup expects ascending codes and may miss a code
  // out of order (it still ends), so the font builder writes them sorted.
  for (int i = 0; i < kMaxGlyphs; ++i) glyphs[i] = decode(table + 24 * i);
}

// ---- Lookup ----

int eFont::getCharIndex(char16_t c) const {
  int lo = 0, hi = static_cast<int>(numGlyphs) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int d = int(c) - int(glyphs[mid].code & 0xFFFF);
    if (d == 0) return mid;
    if (d < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return -1;
}

int eFont::getFontId(char16_t c) const {
  if (c == 146) c = u'\'';
  int i = getCharIndex(c);
  if (i < 0) i = getCharIndex(kFallbackCode);
  return i < 0 ? kNoGlyph : i;
}

int eFont::tagCompare(const char16_t* text, const char* name, int& length) {
  length = static_cast<int>(std::strlen(name));
  for (int i = 0; i < length; ++i)
    if (text[i] != char16_t(static_cast<unsigned char>(name[i]))) return 1;
  return 0;
}

int eFont::getSpecialCharacterId(const char16_t* tag, int& glyph) {
  for (const Tag& t : kTags) {
    int length;
    if (tagCompare(tag, t.name, length) != 0) continue;
    glyph = kStyleGlyph;
    switch (t.kind) {
      case TagKind::italic: setOverrideItalic(); break;
      case TagKind::bold: setOverrideBold(); break;
      case TagKind::colour: setOverrideColor(t.r, t.g, t.b); break;
      case TagKind::noFormat: noFormat(); break;
      case TagKind::symbol: glyph = getFontId(t.code); break;
    }
    return length;
  }
  glyph = getFontId(u'X');
  int n = 0;
  while (tag[n] && tag[n] != u'#') ++n;
  return n;
}

// ---- The global fonts ----

void setBuiltInFonts(const eBuiltInFonts& images) { builtIn().images = images; }
const eBuiltInFonts& builtInFonts() { return builtIn().images; }

eRef<eFont> createSingleFont(const u8* image, u32 size) {
  eArchive::MemoryBlock block{0, image, size};
  return readFont(block.name());
}

eRef<eFont> createSingleFontFromFile(const char* path) { return readFont(path); }

void createTheFont(bool fromFiles) {
  eRef<eFont>* globals[4] = {&theFont, &theTextFont, &theDigitsFont, &theExtraFont};
  if (fromFiles) {
    for (int i = 0; i < 4; ++i) *globals[i] = createSingleFontFromFile(kFontArchiveNames[i]);
    return;
  }
  if (theFont) return;
  const eBuiltInFonts& b = builtInFonts();
  const eFontImage images[4] = {b.font, b.text, b.digits, b.extra};
  for (const eFontImage& image : images)
    if (!image.data) errorf("createTheFont(): no built-in fonts are linked into this program.");
  for (int i = 0; i < 4; ++i) *globals[i] = createSingleFont(images[i].data, images[i].size);
}

void releaseTheFonts() { theFont = theTextFont = theDigitsFont = theExtraFont = nullptr; }
