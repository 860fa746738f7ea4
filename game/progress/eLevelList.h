// eLevelList: the game's progress, one global gadget, theGame ("theGame"),
// that every actor script can call once the game package has put it into
// the static pool.
//
// It holds the two level lists read from "levels.ini" and "items.ini" (the
// single-player and the multiplayer list, one of them active: every level
// index means the active list), the nine chapters, the session of the level
// being played, and the pools that outlive levels and go into saves: 32
// persistent floats, 128 persistent flags (flag i is bit i % 32 of word
// i / 32) and 32 commitable floats, with the new-game defaults of the first
// two. Level 0 is the front end: it has no session and is never counted as
// finished.
//
// Sessions: none (_currentLevel -1) -> level chosen (setActiveLevel) ->
// active (beginSession, after the level's scene has begun; levels above 0
// only) -> synced any number of times (syncSession) -> ended (endSession:
// sync, then discard) -> none. discardSession drops a session unsynced.
// While sessions are disabled ("-dsg") none begins, syncs or ends, and saved
// fields are not restored.
//
// The game shell drives it:
//   theGame.parseOption(option);     // for each option of the command line
//   theGame.initialize();            // "levels.ini", then "items.ini"
//   theGame.localize(); theGame.newGame(); theGame.enable();
//   theGame.setActiveLevel(theGame.find("meadow"));
//   theGame.beginSession(scene);     // the level's scene has begun
//   theGame.copySaveGameToFields();  // after every restart of the scene
//   theGame.endSession();            // the level is freed
// and a save runs: sg.beginSave(); theGame.serialize(sg); sg.endSave();
// a load: sg.beginLoad(n) && theGame.serialize(sg) (serialize ends the load
// itself and applies nothing unless the whole record is sound).
#pragma once
#include "foundation/eArray.h"
#include "game/progress/eCheatCode.h"
#include "game/progress/eLevelDesc.h"
#include "game/progress/eSaveGame.h"
#include "foundation/natives/Cell.h"
#include "foundation/natives/Gadget.h"

namespace host {
struct OptionTable;
}
class eScene;

// The persistent floats the engine gives a meaning; the scripts own the
// others (ePersistentFloatRef, the items to collect).
enum ePersistentFloatSlot : int {
  PF_CHECKPOINT_STATE = 2,  // -2: a restart at a start point; -1 at least after a chosen level or a reload
  PF_LEADER = 5,            // the leading hero: -1 or 0
  // The settings a save keeps, 20..25 in this order.
  PF_VIBRATION = 20,
  PF_STEREO_MODE = 21,
  PF_SFX_VOLUME = 22,
  PF_MUSIC_VOLUME = 23,
  PF_SCREEN_X = 24,
  PF_SCREEN_Y = 25,
  PF_RESTART_MARK = 27,  // 999 after a restart of the scene
  PF_LEVEL_PARAM = 31,   // the loaded level's "levelParam"
};

// The part of the progress that a save keeps besides the levels.
struct eGameProgress {
  static constexpr int kPersistentFloats = 32;
  static constexpr int kPersistentBools = 128;
  static constexpr int kCommitableFloats = 32;

  int _lastVisitedLevel = -1;
  float _playTime = 0.0f;
  u8 _checkPointData[64] = {};
  char _checkPointName[32] = {};  // zero-padded, not terminated when 32 long
  u32 _reservedWord = 0;
  float _persistentFloats[kPersistentFloats] = {};
  u32 _persistentBools[kPersistentBools / 32] = {};
  float _commitableFloats[kCommitableFloats] = {};
  s32 _numItems[E_MAX_ITEMS_TO_COLLECT] = {};
};

class eLevelList : public Gadget, public eGameProgress {
 public:
  E_CLASS(eLevelList)
  E_HANDLER()
  static constexpr int kChapters = 9;

  eLevelList();
  ~eLevelList() override;
  // Object archives store no progress.
  void serialize(eArchive&) override {}

  // ---- Lists and levels ----
  void initialize();
  void parseFile(const eString& fileName, const char* kind);
  void parseLevelInfo(const eString& line);
  void parseItemsInfo(const eString& line);
  // Claims the level list's options: "-esg", "-dsg", "-ssg", "-vsg", and
  // "-$=", "-c=", "-s=" with the new-game items of kinds 0 to 2.
  bool parseOption(const eString& option);
  static const host::OptionTable& optionTable();
  // Display names from the language table; the default profile name.
  void localize();
  // Index in the active list of the level named (or aliased) so, ignoring
  // case; -1 when none.
  int find(const eString& name) const;
  void setActiveLevel(int level) { _currentLevel = level; }
  void setupLastVisitedLevel() { _lastVisitedLevel = _currentLevel; }
  void setHubLevel(int level) { _hubLevel = level; }
  void setMPMode(bool mp) { _mpMode = mp ? 1 : 0; }
  bool isMPMode() const { return _mpMode == 1; }
  void enableTheSameLevelNamesForMP() { _sameLevelNamesForMP = true; }
  eArray<eLevelDesc*>& getActiveList() { return _mpMode ? _levelsMP : _levelsSP; }
  const eArray<eLevelDesc*>& getActiveList() const { return _mpMode ? _levelsMP : _levelsSP; }
  // The level's property (active list), else the default.
  float getLevelFloatProp(int level, const char* key, float def) const;
  bool getLevelBoolProp(int level, const char* key, bool def) const;
  int getLevelIntProp(int level, const char* key, int def) const;
  // Both lists released, the chapters emptied, the session dropped silently.
  void freeLevels();

  static bool isMPLevel(const char* text);
  static bool isMPRaceLevel(const char* name);

  // ---- Progress ----
  void newGame();
  void abandonGame();
  // A new single-player game at chapter chapter0 + 1 (0 to 8): the levels
  // before it completed; answers the list index of the chapter's first level.
  int enterChapter(int chapter0);
  void markCurrentLevelAsFinished();
  void unlockAll();
  void unlockUntil(int) {}
  int getNumFinishedLevels() const;
  int getMaxItems(int kind) const;
  int getNumCoins() { return 0; }
  void setNumCoins(int n);
  void writeItemsFile() {}

  // ---- Sessions ----
  void beginSession(eScene* scene);
  void syncSession();
  void endSession();
  void discardSession();
  void commit(const eString& checkpointName);
  void clearCheckPointData();
  // The name of the checkpoint committed last: at most 32 characters, for
  // the field (saved, so from outside) need not end in a zero.
  eString getCheckPointName() const;
  void copySaveGameToFields();
  void enable() { _sessionsDisabled = false; }
  void disable() { _sessionsDisabled = true; }

  // ---- Pools ----
  // Float and commitable indexes are the caller's to keep in 0..31.
  void setPersistentFloat(int i, float v) { _persistentFloats[i] = v; }
  float getPersistentFloat(int i) const { return _persistentFloats[i]; }
  void setDefaultFloat(int i, float v) { _defaultFloats[i] = v; }
  void clearPersistentPool();
  // Flag indexes outside 0..127 are fatal.
  bool getPersistentBool(int i);
  void enablePersistentBool(int i);
  void disablePersistentBool(int i);
  void setPersistentBool(int i, bool v);
  void setDefaultBool(int i);
  void setCommitableFloat(int i, float v) { _commitableFloats[i] = v; }
  float getCommitableFloat(int i) const { return _commitableFloats[i]; }
  void clearCommitablePool();

  // ---- Other state ----
  void gameTick(float seconds) { _playTime += seconds; }
  // At most 8 units, the rest zero.
  void setProfileName(const char16_t* name);
  bool isDirty() { return _dirty; }
  void setDirtyFlag() { _dirty = true; }
  void clearDirtyFlag() { _dirty = false; }
  // The whole progress in sg's direction. Saving always succeeds. Loading
  // decodes the record into scratch state and applies it (session
  // discarded, profile name, pools, levels) only when every check passes;
  // otherwise nothing changes and the answer is false. A record of more
  // levels than the active list reads the known ones, one of fewer leaves
  // the others. The record's end is the caller's to check (sg.endLoad()).
  bool serialize(eSaveGame& sg);
  void dump() const;
  void dumpItems(const char* tag) const;

  // ---- Script stack procedures ----
  Cell* setPersistentBoolT(Cell* top);
  Cell* getNumItemsT(Cell* top);

  eArray<eLevelDesc*> _levelsSP;
  eArray<eLevelDesc*> _levelsMP;
  int _currentLevel = -1;
  eArray<Actor*> _sessionActors;
  eArray<Actor*> _sessionItems;
  bool _sessionsDisabled = false;
  bool _silentItemDump = true;
  u32 _defaultBools[kPersistentBools / 32] = {};
  float _defaultFloats[kPersistentFloats] = {};
  int _hubLevel = 1;
  int _mpMode = 0;
  eChapterDesc _chapters[kChapters];
  char16_t _profileName[eSaveGame::kProfileNameLength + 1] = {};
  bool _sameLevelNamesForMP = false;
  bool _dirty = true;
  eCheatCode _cheatCode;  // a new game turns the cheats off

  static s32 _DefaultNumItems[E_MAX_ITEMS_TO_COLLECT];

 private:
  void parseChapterInfo(const eString& line);
  void completeLevel(int level);
};

extern u32 eLevelList_ClassID;
extern eLevelList theGame;
