#include "game/progress/eHOF.h"

#include <algorithm>
#include <iostream>

#include "foundation/console.h"
#include "game/progress/eLevelList.h"
#include "game/progress/eMemoryCard.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eHOF, Gadget, 0x07041114);
E_REGISTER(ePlayerProfile, eRefCounter, 0x07061610);

eHOF theHOF;

void eHOFRecord::makeEmpty() {
  type = kHOFEmpty;
  score = 0.0f;
  std::fill(std::begin(name), std::end(name), u'\0');
  std::copy_n(u"------", 6, name);
}

E_FEATURES(kHOFFeatures)
  E_STACK_PROC("saveRecordPoints", eHOF, saveRecordPointsT, T_VOID, T_OBJECT, T_INT),
  E_STACK_PROC("saveRecordSeconds", eHOF, saveRecordSecondsT, T_VOID, T_OBJECT, T_FLOAT),
  E_SIMPLE_PROC("isDirty", eHOF, isDirty),
E_FEATURES_END

E_TABLE_HANDLER(eHOF, eObject, kHOFFeatures)

eHOF::eHOF() {
  setName(eString("theHOF"));
  if (this == &theHOF) mkRef();  // the static object is never freed
  emptyRecords();
}

namespace {

ePlayerProfile* profileOf(const Cell& c) {
  return objectAs<ePlayerProfile>(c.o);
}

}  // namespace

Cell* eHOF::saveRecordPointsT(Cell* top) {
  saveRecordPoints(profileOf(top[-2]), top[-1].i);
  return top - 2;
}

Cell* eHOF::saveRecordSecondsT(Cell* top) {
  saveRecordSeconds(profileOf(top[-2]), top[-1].f);
  return top - 2;
}

void eHOF::emptyRecords() {
  for (eHOFLevel& level : _table)
    for (eHOFRecord& r : level.records) r.makeEmpty();
  _dirty = false;
}

eHOFLevel* eHOF::getHOFLevelByIndex(int i) {
  if (i < 0) return nullptr;
  if (i >= kLevels) {
    std::cout << "WARNING: theHOF: level " << i << " is beyond the hall of fame's " << kLevels << " levels" << eendl;
    return nullptr;
  }
  return &_table[i];
}

eHOFLevel* eHOF::getHOFLevel() { return getHOFLevelByIndex(theGame._currentLevel); }

void eHOF::saveRecord(ePlayerProfile* profile, eHOFScoreType type, float score, bool lowerIsBetter) {
  if (!profile) return;
  eHOFLevel* level = getHOFLevel();
  if (!level) return;
  eHOFRecord* records = level->records;
  const auto beats = [&](const eHOFRecord& r) {
    return r.type == kHOFEmpty || (lowerIsBetter ? score < r.score : score > r.score);
  };
  if (!beats(records[eHOFLevel::kRecords - 1])) return;
  const int at = int(std::find_if(records, records + eHOFLevel::kRecords, beats) - records);
  std::copy_backward(records + at, records + eHOFLevel::kRecords - 1, records + eHOFLevel::kRecords);
  eHOFRecord& r = records[at];
  r = eHOFRecord();
  r.type = type;
  r.score = score;
  const eStringW& nick = profile->getNick();
  std::copy_n(*nick, std::min(nick.length(), 8), r.name);
  _dirty = true;
  save();
}

void eHOF::serializeTable(eSaveGame& sg) {
  for (eHOFLevel& level : _table) {
    for (eHOFRecord& r : level.records) {
      u32 type = r.type;
      sg.swap(type);
      r.type = eHOFScoreType(type);
      sg.swap(r.score);
      for (char16_t& c : r.name) {
        u16 unit = c;
        sg.swap(unit);
        c = char16_t(unit);
      }
    }
    u8 flags[4] = {u8(level.unlocked ? 1 : 0), 0, 0, 0};
    sg.swap(flags, 4);
    level.unlocked = flags[0] != 0;
  }
}

void eHOF::save() {
  eSaveGame& sg = theMC.getSaveGame();
  sg.beginSave();
  serializeTable(sg);
  sg.endSave();
  theMC.saveFile(kFileName, sg, false);
}

void eHOF::load() {
  eSaveGame& sg = theMC.getSaveGame();
  const int length = theMC.getFileLength(kFileName);
  int got = 0;
  if (length == eSaveGame::kHeaderSize + kTableSize && theMC.loadFile(kFileName, sg.data(), got) && got == length &&
      sg.beginLoad(length)) {
    // Read into a copy: a record that fails its checks changes nothing.
    eHOFLevel backup[kLevels];
    std::copy(std::begin(_table), std::end(_table), backup);
    serializeTable(sg);
    if (sg.endLoad()) return;
    std::copy(std::begin(backup), std::end(backup), _table);
  }
  for (eHOFLevel& level : _table)
    for (eHOFRecord& r : level.records) r.makeEmpty();
  _dirty = false;
}

void eHOF::unlockIthMPLevel(int i, bool saveNow) {
  eHOFLevel* level = getHOFLevelByIndex(i);
  if (!level || level->unlocked) return;
  level->unlocked = true;
  if (!saveNow) return;
  _dirty = true;
  save();
}
