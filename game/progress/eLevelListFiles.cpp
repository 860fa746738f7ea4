// The level files: "levels.ini" (level and chapter lines) and "items.ini"
// (how many items of each kind a level holds), and the lookups of the
// levels' properties.
//
//   levels.ini                          items.ini
//   frontend                            meadow: 12, 3, 1
//   meadow  [time=180]  field           total: 12, 3, 1     (ignored)
//   mp:arena [time=90]
//   chapter1 0 (0)                      identifiers: list index - 1
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "foundation/eTextFileReader.h"
#include "foundation/errors.h"
#include "foundation/saturatedInt.h"
#include "game/progress/eLevelList.h"

namespace {

constexpr const char kChapterUsage[] = "chapter1 7 (0 1 2 3 4 5 6)";

// Text after the last '/', then after the last '\'.
const char* baseName(const char* text) {
  for (const char sep : {'/', '\\'})
    if (const char* at = std::strrchr(text, sep)) text = at + 1;
  return text;
}

}  // namespace

bool eLevelList::isMPLevel(const char* text) { return std::strncmp(baseName(text), "mp", 2) == 0; }

bool eLevelList::isMPRaceLevel(const char* name) { return std::strncmp(name, "mp_race", 7) == 0; }

void eLevelList::initialize() {
  parseFile(eString("levels.ini"), "level");
  parseFile(eString("items.ini"), "items");
  if (getActiveList().isEmpty()) errorf("%s: No levels.", "levels.ini");
}

void eLevelList::parseFile(const eString& fileName, const char* kind) {
  eTextFileReader reader(fileName, false);
  char line[1024];
  while (reader.getLine(line, sizeof line)) {
    if (kind[0] == 'l')
      parseLevelInfo(eString(line));
    else
      parseItemsInfo(eString(line));
  }
}

void eLevelList::parseLevelInfo(const eString& line) {
  if (line.startsWith("chapter")) {
    parseChapterInfo(line);
    return;
  }
  const bool mp = isMPLevel(*line);
  eLevelDesc* d = new eLevelDesc(line.startsWith("mp:") ? line.mid(3, line.length()) : line);
  d->mkRef();
  if (mp) {
    _levelsMP.add(d);
    return;
  }
  _levelsSP.add(d);
  if (_sameLevelNamesForMP) {
    d->mkRef();
    _levelsMP.add(d);
  }
}

// "chapter<N> <start> (<id> <id> ...)": levels are identified by their
// single-player list index - 1, and must have been listed already.
void eLevelList::parseChapterInfo(const eString& line) {
  int n = 0, start = 0;
  if (std::sscanf(*line, "chapter%d %d", &n, &start) != 2) errorf("'%s'/header: parse error; use: chapter1 7", *line);
  if (n < 1 || n > kChapters) errorf("'%s': id=%i out of range.", *line, n);
  eChapterDesc& chapter = _chapters[n - 1];
  chapter._startLevelId = static_cast<u8>(start);
  const int last = _levelsSP.length() - 2;
  if (start < 0 || start > last) errorf("'%s': levelId %i out of range [0..%i].", *line, start, last);
  const char* c = std::strchr(*line, '(');
  if (!c) errorf("'%s'/open bracket: parse error; use: %s", *line, kChapterUsage);
  for (++c;;) {
    while (isWhiteSpace(*c)) ++c;
    if (*c == ')') return;
    if (!std::isdigit(static_cast<unsigned char>(*c))) {
      // The end of the line shows as \0, so the usage is never cut off.
      const char shown[3] = {*c ? *c : '\\', *c ? '\0' : '0', '\0'};
      errorf("'%s'/close bracket: parse error at character '%s'; use: \"%s\"", *line, shown, kChapterUsage);
    }
    char* end;
    const long id = std::strtol(c, &end, 10);  // saturates: a long run stays out of range
    c = end;
    if (id > last) errorf("'%s': levelId %li out of range [0..%i].", *line, id, last);
    chapter._levelIds.add(static_cast<u8>(id));
  }
}

void eLevelList::parseItemsInfo(const eString& line) {
  const int colon = line.findChar(':', 0);
  if (colon < 0) errorf("parse error <%s>.", *line);
  const eString key = trimString(line, colon);
  if (key == "total") return;
  for (eLevelDesc* d : getActiveList())
    if (d->_name == key) {
      d->parseMaxItemsString(line.mid(colon + 1, line.length()));
      return;
    }
  std::cerr << "WARNING: level <" << key << "> not found." << std::endl;
}

// ---- Properties ----

namespace {

const eLevelProp* levelProp(const eArray<eLevelDesc*>& list, int level, const char* key) {
  if (static_cast<unsigned>(level) >= static_cast<unsigned>(list.length())) return nullptr;
  return list[level]->findProp(key);
}

}  // namespace

float eLevelList::getLevelFloatProp(int level, const char* key, float def) const {
  const eLevelProp* p = levelProp(getActiveList(), level, key);
  return p ? p->value : def;
}

bool eLevelList::getLevelBoolProp(int level, const char* key, bool def) const {
  const eLevelProp* p = levelProp(getActiveList(), level, key);
  return p ? p->value != 0.0f : def;
}

int eLevelList::getLevelIntProp(int level, const char* key, int def) const {
  const eLevelProp* p = levelProp(getActiveList(), level, key);
  return p ? saturatedInt(p->value) : def;
}
