#include "foundation/eLang.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/eFS.h"
#include "foundation/eMsg.h"
#include "foundation/errors.h"
#include "sdk/host/options.h"

E_REGISTER(eLang, eObject, 0x7A567A56);

eLang theLang;

namespace {

// The letters above 0xFF that a tag or flag may hold, with their Windows-1250 bytes.
struct Letter {
  char16_t unicode;
  u8 ansi;
};
constexpr Letter polish[] = {{u'ą', 0xB9}, {u'ć', 0xE6}, {u'ę', 0xEA}, {u'ł', 0xB3}, {u'ń', 0xF1}, {u'ś', 0x9C},
                             {u'ż', 0xBF}, {u'ź', 0x9F}, {u'Ą', 0xA5}, {u'Ć', 0xC6}, {u'Ę', 0xCA}, {u'Ł', 0xA3},
                             {u'Ń', 0xD1}, {u'Ś', 0x8C}, {u'Ż', 0xAF}, {u'Ź', 0x8F}};

bool isBlank(char16_t c) { return c < 0x80 && isWhiteSpace(static_cast<char>(c)); }

// Reads one comma-terminated field of at most capacity - 1 characters into
// out as 8-bit text, trimmed; returns the position after the comma.
const char16_t* scanField(const char* path, int line, const char* field, const char16_t* p, const char16_t* end,
                          char* out, int capacity) {
  while (p < end && isBlank(*p)) ++p;
  if (p == end) errorf("%s(%i): broken line while scanning '%s' (ltrim).", path, line, field);
  if (*p == ',') errorf("%s(%i): empty token while scanning '%s'.", path, line, field);
  int n = 0;
  for (; *p != ','; ++p) {
    if (p == end) errorf("%s(%i): broken line while scanning '%s' (process).", path, line, field);
    if (n == capacity - 1)
      errorf("%s(%i): buffer overrun while scanning '%s' (buffer capacity = %i).", path, line, field, capacity);
    char16_t c = *p;
    if (c > 0xFF) {
      const Letter* l = std::find_if(std::begin(polish), std::end(polish), [c](const Letter& x) { return x.unicode == c; });
      if (l == std::end(polish)) errorf("%s(%i): 0x%04X is invalid ansi character name.", path, line, c);
      c = l->ansi;
    }
    out[n++] = static_cast<char>(c);
  }
  out[n] = 0;
  strrtrim(out);
  return p + 1;
}

bool tagLess(const eLang::Entry& a, const eLang::Entry& b) { return std::strcmp(*a.tag, *b.tag) < 0; }

}  // namespace

void eLang::setLangID(eString id) {
  langID = id;
  streamLangID = id == "nl" ? eString("en") : id;
}

void eLang::load() {
  free();
  parseSingleFile(*eString::printf("localization/%s/lang_%s.ini", *langID, *langID));
  parseSingleFile("localization/lang_extra.ini");
  sortAndCheck();
}

void eLang::parseSingleFile(const char* path) {
  u32 size;
  u8* bytes = static_cast<u8*>(eFS::loadFile(path, size, 0));
  parseBuffer(path, bytes, size);
  eFS::freeBuffer(bytes);
}

void eLang::parseBuffer(const char* path, const u8* bytes, u32 size) {
  if (size < 4 || size % 2) errorf("%s: invalid unicode file (size = %i).", path, static_cast<int>(size));
  if (bytes[size - 4] != 0x0D || bytes[size - 3] || bytes[size - 2] != 0x0A || bytes[size - 1])
    errorf("%s: must end with w-cr-lf.", path);
  const u32 units = size / 2;
  std::unique_ptr<char16_t[]> text(new char16_t[units]);
  for (u32 i = 0; i < units; ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  char16_t* p = text.get();
  char16_t* const end = p + units;
  if (*p == 0xFEFF) ++p;

  int line = 1;
  for (;;) {
    for (; p < end && (*p == u' ' || *p == u'\r' || *p == u'\n'); ++p)
      if (*p == u'\n') ++line;
    if (p == end) return;
    char16_t* stop = p;
    while (stop < end && *stop != u'\n' && *stop != u'\r') ++stop;  // the file ends with CR LF
    if (p[0] == u'/' && p[1] == u'/') {
      p = stop;
      continue;
    }
    char tag[256], flag[64];
    const char16_t* value = scanField(path, line, "tag", p, stop, tag, sizeof tag);
    value = scanField(path, line, "audioFlag", value, stop, flag, sizeof flag);
    for (const char* d = flag; *d; ++d)
      if (*d < '0' || *d > '9') errorf("%s(%i): number expected while scanning '%s'.", path, line, "audioFlag");
    if (stop - value < 2 || value[0] != u'"' || stop[-1] != u'"')
      errorf("%s(%i): bad format for value - (\"text\" expected). Tag name %s", path, line, tag);
    stop[-1] = 0;
    entries.add({tag, value + 1, static_cast<int>(std::min(std::strtol(flag, nullptr, 10), long{INT_MAX}))});
    p = stop;
  }
}

void eLang::sortAndCheck() {
  std::sort(entries.begin(), entries.end(), tagLess);
  for (int i = 1; i < entries.length(); ++i)
    if (entries[i - 1].tag == entries[i].tag)
      errorf("theLang: Duplicate tag '%s' in language '%s'.", *entries[i].tag, *langID);
}

eLang::Entry* eLang::findEntry(const eString& tag) {
  Entry* e = std::lower_bound(entries.begin(), entries.end(), Entry{tag, {}, 0}, tagLess);
  return e != entries.end() && e->tag == tag ? e : nullptr;
}

bool eLang::hasTag(bool& hasAudio, const eString& tag) {
  const Entry* e = findEntry(tag);
  hasAudio = e && e->audioFlag != 0;
  return e != nullptr;
}

eStringW& eLang::convert(bool& hasAudio, const eString& tag) {
  static eStringW none;
  hasAudio = false;
  if (tag.isEmpty()) return none;
  Entry* e = findEntry(tag);
  if (!e) errorf("eLang::convert(): tag <%s> not found.", *tag);
  hasAudio = e->audioFlag != 0;
  return e->text;
}

eStringW& eLang::convert(const eString& tag) {
  bool hasAudio;
  return convert(hasAudio, tag);
}

eStringW eLang::convertWithVariable(const eString& tag, eStringW variable, eStringW value) {
  const eStringW& text = theLang.convert(tag);
  const int at = text.findSubString(variable);
  if (at < 0) return text;
  return text.left(at) + value + text.mid(at + variable.length(), text.length());
}

namespace {
constexpr host::Option kLangOptions[] = {
    {"-lang=", true, "the language (en, de, fr, es, it, nl)"},
};
constexpr host::OptionTable kLangOptionTable{"eLang", kLangOptions};
}  // namespace

const host::OptionTable& eLang::optionTable() { return kLangOptionTable; }

int eLang::handler(eObject* self, eMsg* msg) {
  if (const eString* option = optionOf(msg, kLangOptionTable); option && option->startsWith("-lang=")) {
    theLang.setLangID(option->mid(6, option->length()));
    return 1;
  }
  return eObject::handler(self, msg);
}
