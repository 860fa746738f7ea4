// Language files: the language's UTF-16 file and the shared extra file are
// read, sorted and checked as at start-up, then texts are looked up by tag.
#include "foundation/eLang.h"
#include "foundation/eStringW.h"
#include "fuzz/harness.h"

namespace {

// UTF-16 little-endian bytes of 8-bit text.
fuzz::Bytes utf16(std::string_view text, bool bom = true) {
  fuzz::Bytes b;
  if (bom) b = {0xFF, 0xFE};
  for (char c : text) {
    b.push_back(u8(c));
    b.push_back(0);
  }
  return b;
}

void one(fuzz::Input in) {
  fuzz::disc().write("localization/en/lang_en.ini", in);
  const fuzz::Bytes extra = utf16("EXTRA_ONE,0,\"one\"\r\n");
  fuzz::disc().write("localization/lang_extra.ini", fuzz::Input(extra));
  static const eString en("en");
  theLang.setLangID(en);
  theLang.load();
  for (const char* tag : {"MENU_START", "EXTRA_ONE", ""})
    if (theLang.hasTag(tag)) theLang.convert(tag);
  eLang::convertWithVariable("EXTRA_ONE", eStringW(u"one"), eStringW(u"two"));
}

void seeds(fuzz::Seeds& out) {
  out.seed("entries", utf16("MENU_START,0,\"Start\"\r\nMENU_QUIT,1,\"Quit, now\"\r\n"));
  out.seed("comments", utf16("// texts\r\n\r\nA,0,\"a \"quoted\" text\"\r\n", false));
  out.seed("wide", utf16("W,12,\"\xE4\xF6\"\r\n"));
}

}  // namespace

FUZZ_TARGET("lang", seeds, one)
