#include "game/progress/eLevelDesc.h"

#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>

#include "foundation/console.h"
#include "foundation/errors.h"
#include "game/progress/eSaveGame.h"

eString itemKindName(int kind) {
  static const char* const kNames[] = {"$", "c", "s"};
  return kind >= 0 && kind < 3 ? eString(kNames[kind]) : eString::printf("#%i", kind);
}

int findWhiteChar(const eString& s, int from) {
  const int space = s.findChar(' ', from), tab = s.findChar('\t', from);
  return static_cast<unsigned>(space) < static_cast<unsigned>(tab) ? space : tab;
}

namespace {

// The fastest pace of a level's preview on the world map, in images per frame
// of the map's clock: the preview's time is the clock times the pace, and a
// pace that is negative, not a number or out of all proportion would be no pace
// at all.
constexpr double kMaxIflSpeed = 100.0;

// The token is a property: "[key=value]", or "[key]" meaning 1. The line is
// named when a value is refused.
bool parseProp(const eString& line, const eString& token, eLevelProp& prop) {
  const int n = token.length();
  if (n == 0 || token[0] != '[' || token[n - 1] != ']') return false;
  const eString inner = token.mid(1, n - 2);
  const int eq = inner.findChar('=', 0);
  prop.key = trimString(inner, eq);
  const double value = eq < 0 ? 1.0 : std::atof(*inner + eq + 1);
  if (prop.key == "iflSpeed" && !(value >= 0.0 && value <= kMaxIflSpeed))
    errorf("'%s': iflSpeed %s out of range [0..%g].", *line, *inner.mid(eq + 1, inner.length()), kMaxIflSpeed);
  prop.value = static_cast<float>(value);
  return true;
}

eString skipWhiteSpace(const eString& s) {
  int i = 0;
  while (i < s.length() && isWhiteSpace(s[i])) ++i;
  return s.mid(i, s.length());
}

}  // namespace

eLevelDesc::eLevelDesc(const eString& line) {
  int sep = findWhiteChar(line, 0);
  _name = trimString(line, sep);
  eString rest = line;
  while (sep >= 0) {
    rest = skipWhiteSpace(rest.mid(sep + 1, rest.length()));
    sep = findWhiteChar(rest, 0);
    const eString token = trimString(rest, sep);
    eLevelProp prop;
    if (parseProp(line, token, prop))
      _props.add(prop);
    else
      _aliases.add(token);
  }
}

void eLevelProgress::clearAllBits() { std::memset(_deadActorBits, 0, sizeof _deadActorBits); }

void eLevelDesc::makeFinished() {
  std::cout << "eLevelDesc::makeFinished(): '" << _name << "'" << eendl;
  _finished = true;
}

void eLevelDesc::newGame() {
  emptyNumItems();
  _accessible = false;
  _finished = false;
  _numActors = 0;
  _numPersistentCells = 0;
  _crc = 0;
  clearAllBits();
}

void eLevelDesc::emptyMaxItems() { std::memset(_maxItems, 0, sizeof _maxItems); }

void eLevelDesc::emptyNumItems() { std::memset(_numItems, 0, sizeof _numItems); }

void eLevelDesc::parseMaxItemsString(const eString& counts) {
  eString rest = counts;
  for (int k = 0; k < E_MAX_ITEMS_TO_COLLECT; ++k) {
    if (rest.isEmpty()) {
      _maxItems[k] = 0;
      continue;
    }
    const int comma = rest.findChar(',', 0);
    const eString field = trimString(rest, comma);
    rest = comma < 0 ? eString() : rest.mid(comma + 1, rest.length());
    for (int i = 0; i < field.length(); ++i)
      if (field[i] < '0' || field[i] > '9') errorf("items.ini: parse error <%s> <%c>.", *field, field[i]);
    _maxItems[k] = std::atoi(*field);
  }
  if (!rest.isEmpty()) std::cerr << "WARNING: junk at end of content: <" << rest << ">." << std::endl;
}

const eLevelProp* eLevelDesc::findProp(const char* key) const {
  for (const eLevelProp& p : _props)
    if (p.key == key) return &p;
  return nullptr;
}

void eLevelDesc::dump() const {
  const eString shown = _displayName.toString();
  std::cout << (_accessible ? "[A]" : "[_]") << " " << shown;
  for (int n = shown.length(); n < 20; ++n) std::cout << ' ';
  std::cout << " - " << std::setw(25) << *_name << ":  " << eendl;
}

// ---- The saved record ----

bool eLevelProgress::serialize(eSaveGame& sg, int itemKinds) {
  sg.swap(_accessible);
  sg.swap(_numActors);
  sg.swap(_finished);
  sg.swap(_reservedByte);
  if (_numActors > E_MAX_ACTORS_PER_LEVEL) return false;
  sg.swap(_deadActorBits);
  if (sg.isLoading()) std::memset(_numItems, 0, sizeof _numItems);
  for (int k = 0; k < itemKinds; ++k) sg.swap(_numItems[k]);
  sg.swap(_crc);
  sg.swap(_numPersistentCells);
  if (_numPersistentCells > E_MAX_PERSISTENT_CELLS && _numPersistentCells != kAnyLayoutCells) return false;
  sg.swap(_persistentCells);
  return true;
}
