// fontdisc: bakes the game's four font archives from the DejaVu typefaces.
//
//   fontdisc <disc folder>          writes media/menu/fonts/*Archive.ar (read with "-f")
//   fontdisc --built-in <folder>    writes the four archives and builtInFonts.cpp,
//                                   the source that builds them into the programs
//   --sans=FILE --bold=FILE --mono=FILE   other typefaces (default: the ones CMake found)
//
// Each archive is an object archive (version 148) whose root is an eFont: an
// 8-bit atlas (PAL8_RGBA8, texel = coverage, palette entry i = white with
// alpha i) of the face rendered with FreeType, and one glyph record per code.
// A glyph's cell is its advance wide and the line high, so the pen advances by
// the cell. The symbol glyphs (buttons, keys, arrows, the d-pad, notes, the
// fallback box) are drawn here. Files are only rewritten when their bytes
// change, so the build does not recompile the built-in images needlessly.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/eBitmap.h"
#include "engine/render/eTexture.h"
#include "foundation/eArchive.h"
#include "ui/text/eFont.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kTool = "fontdisc";
constexpr int kVersion = 148;

#ifndef BRISKO_FONT_SANS
#define BRISKO_FONT_SANS "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#define BRISKO_FONT_BOLD "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#define BRISKO_FONT_MONO "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
#endif

// ---- Code sets ----

std::vector<char16_t> range(char16_t a, char16_t b) {
  std::vector<char16_t> v;
  for (int c = a; c <= b; ++c) v.push_back(static_cast<char16_t>(c));
  return v;
}
void add(std::vector<char16_t>& to, const std::vector<char16_t>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Printable ASCII without the tag openers and the characters no text uses.
std::vector<char16_t> ascii() {
  std::vector<char16_t> v;
  for (char16_t c : range(0x20, 0x7E))
    if (c != 0x23 && c != 0x26 && c != 0x3E && c != 0x5C && (c < 0x7B || c > 0x7D)) v.push_back(c);
  return v;
}
// Latin-1 letters and signs of the six languages.
const std::vector<char16_t> kLatin1Signs = {0xA1, 0xA9, 0xAA, 0xAB, 0xAE, 0xB0, 0xBA, 0xBB, 0xBF};
const std::vector<char16_t> kAccentedCapitals = {0xC0, 0xC1, 0xC2, 0xC4, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD,
                                                 0xCE, 0xCF, 0xD1, 0xD2, 0xD3, 0xD4, 0xD6, 0xD9, 0xDA, 0xDB, 0xDC};
const std::vector<char16_t> kAccentedSmall = {0xDF, 0xE0, 0xE1, 0xE2, 0xE4, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED,
                                              0xEE, 0xEF, 0xF1, 0xF2, 0xF3, 0xF4, 0xF6, 0xF9, 0xFA, 0xFB, 0xFC};
const std::vector<char16_t> kQuotes = {0x152, 0x153, 0x2018, 0x2019, 0x201C, 0x201D};

std::vector<char16_t> textCodes(bool withCapitalECircumflex) {
  std::vector<char16_t> v = ascii();
  add(v, kLatin1Signs);
  for (char16_t c : kAccentedCapitals)
    if (c != 0xCA || withCapitalECircumflex) v.push_back(c);
  add(v, kAccentedSmall);
  add(v, kQuotes);
  return v;
}

// ---- A glyph cell being drawn: coverage 0..1 ----

struct Cell {
  int w, h;
  std::vector<float> a;
  Cell(int w, int h) : w(w), h(h), a(size_t(w) * h, 0.0f) {}
  float& at(int x, int y) { return a[size_t(y) * w + x]; }
  // Shapes by an inside test, 4 × 4 samples a pixel; op combines old and new coverage.
  void paint(const std::function<bool(float, float)>& inside, bool erase = false) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int n = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) n += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
        const float c = n / 16.0f;
        float& p = at(x, y);
        p = erase ? std::max(0.0f, p - c) : std::max(p, c);
      }
  }
};

// Draws the FreeType glyph of code c at pixel size px, centred on (cx, cy) of
// the cell (or at the pen position when centred is false), adding or erasing.
void stamp(Cell& cell, FT_Face face, char16_t c, int px, float cx, float cy, bool erase) {
  FT_Set_Pixel_Sizes(face, 0, px);
  if (FT_Load_Char(face, c, FT_LOAD_RENDER)) return;
  const FT_Bitmap& bm = face->glyph->bitmap;
  const int x0 = int(std::lround(cx - bm.width / 2.0f)), y0 = int(std::lround(cy - bm.rows / 2.0f));
  for (unsigned y = 0; y < bm.rows; ++y)
    for (unsigned x = 0; x < bm.width; ++x) {
      const int X = x0 + int(x), Y = y0 + int(y);
      if (X < 0 || Y < 0 || X >= cell.w || Y >= cell.h) continue;
      const float v = bm.buffer[y * bm.pitch + x] / 255.0f;
      float& p = cell.at(X, Y);
      p = erase ? std::max(0.0f, p - v) : std::max(p, v);
    }
}

// ---- The symbol glyphs ----

struct Symbol {
  char16_t code;
  float widthInLines;  // cell width in line heights
};

bool inDisc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) <= r; }
bool inRect(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }
bool inRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  const float dx = std::max({x0 + r - x, 0.0f, x - (x1 - r)}), dy = std::max({y0 + r - y, 0.0f, y - (y1 - r)});
  return inRect(x, y, x0, y0, x1, y1) && dx * dx + dy * dy <= r * r;
}

void drawSymbol(Cell& cell, char16_t code, FT_Face sans, FT_Face bold) {
  const float w = float(cell.w), h = float(cell.h), cx = w / 2, cy = h / 2;
  const float r = 0.42f * h, line = std::max(1.5f, h / 14);
  const int letter = int(h * 0.5f);
  auto disc = [&](bool erase = false) { cell.paint([&](float x, float y) { return inDisc(x, y, cx, cy, r); }, erase); };
  auto ring = [&] {
    cell.paint([&](float x, float y) { return inDisc(x, y, cx, cy, r) && !inDisc(x, y, cx, cy, r - line); });
  };
  auto circled = [&](char16_t c) {  // a filled button with its sign cut out
    disc();
    stamp(cell, bold, c, letter, cx, cy, true);
  };
  auto keycap = [&](char16_t c, int px) {
    const float m = h * 0.1f;
    cell.paint([&](float x, float y) {
      return inRoundRect(x, y, m, m, w - m, h - m, h * 0.18f) &&
             !inRoundRect(x, y, m + line, m + line, w - m - line, h - m - line, h * 0.12f);
    });
    if (c) stamp(cell, bold, c, px, cx, cy, false);
  };
  // The d-pad: a cross; `lit` (0 up, 1 down, 2 left, 3 right, -1 none) drawn hollow.
  auto dpad = [&](int lit) {
    const float a = h * 0.14f, b = h * 0.42f;
    cell.paint([&](float x, float y) {
      return inRect(x, y, cx - a, cy - b, cx + a, cy + b) || inRect(x, y, cx - b, cy - a, cx + b, cy + a);
    });
    if (lit < 0) return;
    const float in = line;
    const float arms[4][4] = {{cx - a + in, cy - b + in, cx + a - in, cy - a},
                              {cx - a + in, cy + a, cx + a - in, cy + b - in},
                              {cx - b + in, cy - a + in, cx - a, cy + a - in},
                              {cx + a, cy - a + in, cx + b - in, cy + a - in}};
    const float* q = arms[lit];
    cell.paint([&](float x, float y) { return inRect(x, y, q[0], q[1], q[2], q[3]); }, true);
  };
  const char16_t notes[4] = {0x2669, 0x266A, 0x266B, 0x266C};
  switch (code) {
    case 0xFA00:  // the remote
      cell.paint([&](float x, float y) {
        return inRoundRect(x, y, cx - h * 0.16f, h * 0.06f, cx + h * 0.16f, h * 0.94f, h * 0.1f) &&
               !inDisc(x, y, cx, h * 0.3f, h * 0.07f);
      });
      break;
    case 0xFB00: circled(0x2302); break;  // Home
    case 0xFB01: circled(u'A'); break;
    case 0xFB02: circled(u'B'); break;
    case 0xFB03: circled(u'1'); break;
    case 0xFB04: circled(u'2'); break;
    case 0xFC00: case 0xFC01: case 0xFC02: case 0xFC03:
      stamp(cell, sans, notes[code - 0xFC00], int(h * 0.8f), cx, cy, false);
      break;
    case 0xFC10: keycap(0, 0); cell.paint([&](float x, float y) { return inRect(x, y, w * 0.3f, h * 0.62f, w * 0.7f, h * 0.62f + line); }); break;
    case 0xFC11: keycap(u'A', letter); break;
    case 0xFC12: keycap(u'W', letter); break;
    case 0xFC13: keycap(u'S', letter); break;
    case 0xFC14: keycap(u'D', letter); break;
    case 0xFC15: keycap(u'Q', letter); break;
    case 0xFC16: keycap(u'E', letter); break;
    case 0xFC17: case 0xFC18: keycap(0x21E7, letter); break;  // shift
    case 0xFC19: case 0xFC24: {                              // Ctrl
      keycap(0, 0);
      const float step = w / 5.5f;
      for (int i = 0; i < 4; ++i) stamp(cell, bold, u"Ctrl"[i], int(h * 0.36f), step * (1.25f + i), cy, false);
      break;
    }
    case 0xFC20: keycap(0x2190, letter); break;
    case 0xFC21: keycap(0x2193, letter); break;
    case 0xFC22: keycap(0x2192, letter); break;
    case 0xFC23: keycap(0x2191, letter); break;
    case 0xFC30: case 0xFC31: case 0xFC32: case 0xFC33:
      ring();
      stamp(cell, sans, notes[code - 0xFC30], int(h * 0.55f), cx, cy, false);
      break;
    case 0xFC34: circled(notes[0]); break;
    case 0xFC40: circled(u'+'); break;
    case 0xFC41: circled(0x2212); break;
    case 0xFC42: case 0xFC43: case 0xFC44: case 0xFC45: dpad(code - 0xFC42); break;
    case 0xFC46: dpad(-1); break;
    case 0xFC47: circled(u'C'); break;
    case 0xFC48:
      cell.paint([&](float x, float y) { return inRoundRect(x, y, w * 0.12f, h * 0.2f, w * 0.88f, h * 0.8f, h * 0.1f); });
      stamp(cell, bold, u'Z', letter, cx, cy, true);
      break;
    case 0xFC49: case 0xFC4A: case 0xFC4B: case 0xFC4C: circled(notes[code - 0xFC49]); break;
    case eFont::kFallbackCode: {  // a hollow box
      const float x0 = w * 0.2f, x1 = w * 0.8f, y0 = h * 0.22f, y1 = h * 0.78f;
      cell.paint([&](float x, float y) {
        return inRect(x, y, x0, y0, x1, y1) && !inRect(x, y, x0 + line, y0 + line, x1 - line, y1 - line);
      });
      break;
    }
    default: break;
  }
}

std::vector<Symbol> symbols(const std::vector<char16_t>& codes) {
  std::vector<Symbol> v;
  for (char16_t c : codes) {
    float wide = 1.0f;
    if (c == 0xFC10) wide = 2.0f;
    if (c == 0xFC17 || c == 0xFC18 || c == 0xFC19 || c == 0xFC24) wide = 1.5f;
    if (c == 0xFA00) wide = 0.6f;
    if (c == eFont::kFallbackCode) wide = 0.6f;
    v.push_back({c, wide});
  }
  return v;
}

std::vector<char16_t> allSymbols() {
  std::vector<char16_t> v = {0xFA00};
  add(v, range(0xFB00, 0xFB04));
  add(v, range(0xFC00, 0xFC03));
  add(v, range(0xFC10, 0xFC19));
  add(v, range(0xFC20, 0xFC24));
  add(v, range(0xFC30, 0xFC34));
  add(v, range(0xFC40, 0xFC4C));
  return v;
}

// ---- One font ----

struct Spec {
  const char* name;  // the archive's file name
  FT_Face face;
  int px;  // pixel size
  int atlasHeight;
  std::vector<char16_t> text;
  std::vector<Symbol> symbols;
};

bool fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s%s\n", kTool, what, detail.c_str());
  return false;
}

// The atlas and the glyph table of one font; false after a message when the
// atlas is too small.
bool bake(const Spec& s, FT_Face boldFace, eRef<eFont>& font) {
  constexpr int kAtlasWidth = 256;
  FT_Set_Pixel_Sizes(s.face, 0, s.px);
  const int ascent = int(std::ceil(s.face->size->metrics.ascender / 64.0));
  const int lineH = ascent + int(std::ceil(-s.face->size->metrics.descender / 64.0));
  struct Item {
    char16_t code;
    int w;
    bool symbol;
  };
  std::vector<Item> items;
  for (char16_t c : s.text) {
    if (!FT_Get_Char_Index(s.face, c)) return fail("the typeface has no glyph for code ", std::to_string(int(c)));
    FT_Load_Char(s.face, c, FT_LOAD_DEFAULT);
    items.push_back({c, std::max(1, int(std::lround(s.face->glyph->advance.x / 64.0))), false});
  }
  for (const Symbol& sym : s.symbols) items.push_back({sym.code, int(std::lround(sym.widthInLines * lineH)), true});
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.code < b.code; });
  if (items.size() > size_t(eFont::kMaxGlyphs)) return fail("too many glyphs in ", s.name);

  eRef<eBitmap> atlas = new eBitmap(kAtlasWidth, s.atlasHeight, eBitmap::PAL8_RGBA8);
  std::memset(atlas->pixels, 0, size_t(kAtlasWidth) * s.atlasHeight);
  for (int i = 0; i < 256; ++i) {
    u8* e = atlas->palette + 4 * i;
    e[0] = e[1] = e[2] = 255, e[3] = u8(i);
  }
  font = new eFont;
  font->setNumMaps(1);
  eTexture* t = new eTexture(atlas);
  t->setWrap(eTexture::WRAP_CLAMP);
  t->setFilterMode(1);
  t->disableMipmap();
  font->maps[0] = t;
  font->setTwoSided(true);
  font->setTranspMode(eMaterial::TM_BLEND);
  font->name = eString(s.name).left(int(std::strlen(s.name)) - 3);  // "fontArchive"

  int x = 0, y = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    if (x + it.w > kAtlasWidth) x = 0, y += lineH + 1;
    if (y + lineH > s.atlasHeight) return fail("the atlas is too small for ", s.name);
    Cell cell(it.w, lineH);
    if (it.symbol) {
      drawSymbol(cell, it.code, s.face, boldFace);
    } else {
      FT_Load_Char(s.face, it.code, FT_LOAD_RENDER);
      const FT_GlyphSlot g = s.face->glyph;
      for (unsigned r = 0; r < g->bitmap.rows; ++r)
        for (unsigned c = 0; c < g->bitmap.width; ++c) {
          const int X = g->bitmap_left + int(c), Y = ascent - g->bitmap_top + int(r);
          if (X >= 0 && Y >= 0 && X < cell.w && Y < cell.h)
            cell.at(X, Y) = g->bitmap.buffer[r * g->bitmap.pitch + c] / 255.0f;
        }
    }
    for (int cy = 0; cy < lineH; ++cy)
      for (int cx = 0; cx < it.w; ++cx)
        atlas->pixels[(y + cy) * kAtlasWidth + x + cx] = u8(std::lround(cell.at(cx, cy) * 255.0f));
    eFontGlyph& g = font->glyphs[i];
    g.code = it.code;
    g.u = float(x) / kAtlasWidth, g.v = float(y) / s.atlasHeight;
    g.du = float(it.w) / kAtlasWidth, g.dv = float(lineH) / s.atlasHeight;
    g.texWidth = kAtlasWidth, g.texHeight = u16(s.atlasHeight);
    x += it.w + 1;
  }
  font->numGlyphs = u32(items.size());
  return true;
}

std::vector<u8> archive(eFont* font) {
  eArchive ar;
  ar.saveBegin(kVersion, false);
  eObject* root = font;
  ar.serializeObject(root);
  ar.saveClose();
  return std::vector<u8>(ar.data(), ar.data() + ar.size());
}

// Writes the file unless it holds these bytes already.
bool writeIfChanged(const fs::path& path, const std::vector<u8>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (in && std::vector<u8>(std::istreambuf_iterator<char>(in), {}) == bytes) return true;
  in.close();
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? true : fail("cannot write ", path.string());
}

// The source that builds the archives into a program and hands them to the
// text code from its static initialiser.
std::string builtInSource(const fs::path& folder, const char* const names[4]) {
  std::string s =
      "// Generated by tools/fontdisc: the built-in font archives.\n"
      "#include \"ui/text/eFont.h\"\n\n"
      "asm(\".section .rodata\\n\"\n";
  for (int i = 0; i < 4; ++i) {
    const std::string label = "briskoFontImage" + std::to_string(i);
    s += "    \".balign 32\\n" + label + ":\\n\"\n    \".incbin \\\"" + (folder / names[i]).string() + "\\\"\\n" + label +
         "End:\\n\"\n";
  }
  s += "    \".previous\\n\");\n\nextern \"C\" const u8 ";
  for (int i = 0; i < 4; ++i)
    s += std::string(i ? ", " : "") + "briskoFontImage" + std::to_string(i) + "[], briskoFontImage" +
         std::to_string(i) + "End[]";
  s += ";\n\nnamespace {\neFontImage image(const u8* begin, const u8* end) { return {begin, u32(end - begin)}; }\n"
       "[[maybe_unused]] const int installed = (setBuiltInFonts({";
  for (int i = 0; i < 4; ++i)
    s += std::string(i ? ", " : "") + "image(briskoFontImage" + std::to_string(i) + ", briskoFontImage" +
         std::to_string(i) + "End)";
  s += "}), 0);\n}  // namespace\n";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sans = BRISKO_FONT_SANS, bold = BRISKO_FONT_BOLD, mono = BRISKO_FONT_MONO;
  fs::path out;
  bool builtIn = false, extra = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--sans=", 0) == 0) sans = a.substr(7);
    else if (a.rfind("--bold=", 0) == 0) bold = a.substr(7);
    else if (a.rfind("--mono=", 0) == 0) mono = a.substr(7);
    else if (a == "--built-in") builtIn = true;
    else if (out.empty()) out = a;
    else extra = true;
  }
  if (out.empty() || extra) {
    std::fprintf(stderr, "usage: %s [--sans=F --bold=F --mono=F] <disc folder> | --built-in <folder>\n", kTool);
    return 2;
  }
  const fs::path folder = builtIn ? out : out / "media/menu/fonts";
  if (!builtIn && !fs::is_directory(out / "media"))
    return fail("no disc (no media folder) in ", out.string()), 1;
  // Done with the library, its faces go too.
  struct FreeType {
    FT_Library lib = nullptr;
    ~FreeType() {
      if (lib) FT_Done_FreeType(lib);
    }
  } ft;
  if (FT_Init_FreeType(&ft.lib)) return fail("FreeType does not start", ""), 1;
  FT_Face faces[3];
  const std::string paths[3] = {sans, bold, mono};
  for (int i = 0; i < 3; ++i)
    if (FT_New_Face(ft.lib, paths[i].c_str(), 0, &faces[i])) return fail("cannot read the typeface ", paths[i]), 1;
  std::vector<char16_t> extraText = {0x20, u'!', 0x22, u'-', u'.', u':', u'?', 0xA1, 0xDF, 0x152, 0x201D};
  add(extraText, range(u'A', u'Z'));
  add(extraText, kAccentedCapitals);
  std::vector<char16_t> textSymbols = {0xFA00};
  add(textSymbols, range(0xFB00, 0xFB04));
  add(textSymbols, range(0xFC00, 0xFC03));
  std::vector<char16_t> fontSymbols = allSymbols();
  fontSymbols.push_back(eFont::kFallbackCode);
  textSymbols.push_back(eFont::kFallbackCode);
  const Spec specs[4] = {
      {"fontArchive.ar", faces[0], 32, 1024, textCodes(true), symbols(fontSymbols)},
      {"textFontArchive.ar", faces[0], 24, 512, textCodes(false), symbols(textSymbols)},
      {"digitsFontArchive.ar", faces[2], 36, 128, {u'\'', u'/', u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u'x'}, {}},
      {"extraFontArchive.ar", faces[1], 44, 1024, extraText, symbols({0xFC46, eFont::kFallbackCode})},
  };
  const char* names[4];
  for (int i = 0; i < 4; ++i) {
    eRef<eFont> font;
    if (!bake(specs[i], faces[1], font)) return 1;
    if (!writeIfChanged(folder / specs[i].name, archive(font))) return 1;
    names[i] = specs[i].name;
  }
  if (builtIn) {
    const std::string src = builtInSource(fs::absolute(folder), names);
    if (!writeIfChanged(folder / "builtInFonts.cpp", std::vector<u8>(src.begin(), src.end()))) return 1;
  }
  return 0;
}
