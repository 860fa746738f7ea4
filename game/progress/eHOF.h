// eHOF: the hall of fame, one global gadget theHOF ("theHOF"). For each of
// 50 levels of the active list, the five best results (points: more is
// better; seconds: less is better) with the nick of the player who set
// them, best first, empty records last; and for each level whether the
// multiplayer level of that index is unlocked.
//
// The table lives in save slot 6 as "6highscore.sav", an ordinary save
// record whose payload is the 7,200-byte table, big-endian. Entering a
// result or saving an unlock stages the table in the save image; the next
// commit (the autosaver's, or a slot removal) writes it.
//
//   theHOF.load();                                     // start-up, after theMC.init()
//   theHOF.saveRecord(profile, eHOF::kPoints, 120, false);  // current level
//   theHOF.getHOFLevel()->records[0].score;
#pragma once
#include "game/progress/ePlayerProfile.h"
#include "game/progress/eSaveGame.h"
#include "foundation/natives/Cell.h"
#include "foundation/natives/Gadget.h"

class eDrawContext;

enum eHOFScoreType : u32 { kHOFSeconds = 0, kHOFPoints = 1, kHOFEmpty = 3 };

struct eHOFRecord {
  static constexpr int kNameLength = 10;  // the nick's 8 units, then zeros
  eHOFScoreType type = kHOFEmpty;
  float score = 0.0f;
  char16_t name[kNameLength] = {};
  void makeEmpty();
};

struct eHOFLevel {
  static constexpr int kRecords = 5;
  eHOFRecord records[kRecords];
  bool unlocked = false;
};

class eHOF : public Gadget {
 public:
  E_CLASS(eHOF)
  E_HANDLER()
  static constexpr int kLevels = 50;
  static constexpr int kTableSize = kLevels * 144;
  static constexpr const char* kFileName = "6highscore.sav";

  eHOF();

  void saveRecord(ePlayerProfile* profile, eHOFScoreType type, float score, bool lowerIsBetter);
  void saveRecordPoints(ePlayerProfile* profile, int points) { saveRecord(profile, kHOFPoints, float(points), false); }
  void saveRecordSeconds(ePlayerProfile* profile, float seconds) { saveRecord(profile, kHOFSeconds, seconds, true); }
  Cell* saveRecordPointsT(Cell* top);
  Cell* saveRecordSecondsT(Cell* top);

  // Reads the table from the save image, else empties every record.
  void load();
  // Stages the table in the save image (no commit).
  void save();
  // The table through a record, in the record's direction.
  void serializeTable(eSaveGame& sg);
  eHOFLevel* getHOFLevel();
  eHOFLevel* getHOFLevelByIndex(int i);
  void unlockIthMPLevel(int i, bool saveNow);
  bool isDirty() { return _dirty; }
  void clearDirtyFlag() { _dirty = false; }
  // Called by the shell while it draws; nothing to do.
  using Gadget::update;
  void update(eDrawContext*) {}

  eHOFLevel _table[kLevels];
  bool _dirty = false;

 private:
  void emptyRecords();
};

extern u32 eHOF_ClassID;
extern eHOF theHOF;
