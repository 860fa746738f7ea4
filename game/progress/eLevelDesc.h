// eLevelDesc: one level of the game as "levels.ini" lists it, and the
// progress the player made in it. The level-file parser makes the records;
// theGame's two level lists hold them (one record may stand in both).
//
// A level line is a name, then plain tokens (aliases) and bracketed tokens
// ([key=value] properties, [key] meaning 1.0), separated by spaces and tabs:
//   arena  [time=90]  arena2     name "arena", alias "arena2", time = 90
//
// The progress part (eLevelProgress) is what a save keeps: accessible and
// finished flags, collected items, which persistent actors had ended (one
// bit per actor in scene order, at most 512) and the level's persistent
// script fields (128 cells) with the checksum of their layout. A session of
// the level fills it (end, copyFieldsToSaveGame) and applies it (begin, at
// the session's start; copySaveGameToFields, after every restart).
//
//   eLevelDesc* d = new eLevelDesc(eString("meadow [time=120] field"));
//   d->begin(persistent, items, others);   // the session begins
//   d->end(persistent, items);             // ... is synced
//   d->copyFieldsToSaveGame();             // ... with its fields
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRefCounter.h"
#include "foundation/eString.h"
#include "foundation/eStringW.h"
#include "sdk/types.h"

class Actor;
class eSaveGame;

constexpr int E_MAX_ITEMS_TO_COLLECT = 5;
constexpr int E_MAX_ACTORS_PER_LEVEL = 512;
constexpr int E_MAX_PERSISTENT_CELLS = 128;

// The cell count that makes the next restore take the cells whatever the
// layout (a level completed by entering a later chapter).
constexpr u16 kAnyLayoutCells = 0xFFFF;

struct eLevelProp {
  eString key;
  float value = 0.0f;
};

struct eChapterDesc {
  u8 _startLevelId = 0;  // a level identifier: the single-player list index - 1
  eArray<u8> _levelIds;
};

// The saved part of a level record.
struct eLevelProgress {
  bool _accessible = false;
  bool _finished = false;
  u8 _reservedByte = 0;
  u16 _numActors = 0;
  s32 _numItems[E_MAX_ITEMS_TO_COLLECT] = {};
  u32 _deadActorBits[E_MAX_ACTORS_PER_LEVEL / 32] = {};
  u16 _numPersistentCells = 0;
  u32 _persistentCells[E_MAX_PERSISTENT_CELLS] = {};
  u32 _crc = 0;

  // The level's 607-byte record (with 5 item kinds), in sg's direction.
  // Loading zeroes the item counts first and answers false for more than
  // 512 actors or more than 128 cells (other than kAnyLayoutCells).
  bool serialize(eSaveGame& sg, int itemKinds);

  bool isDead(int actor) const { return _deadActorBits[actor / 32] >> (actor % 32) & 1; }
  void setDead(int actor) { _deadActorBits[actor / 32] |= 1u << (actor % 32); }
  void clearAllBits();
};

class eLevelDesc : public eRefCounter, public eLevelProgress {
 public:
  // Parses a level line (without its "mp:" prefix).
  explicit eLevelDesc(const eString& line);
  using eRefCounter::serialize;
  using eLevelProgress::serialize;

  void makeAccessible() { _accessible = true; }
  // The console line naming the level, then the finished flag.
  void makeFinished();
  // The progress back to a new game's; names, properties and maxima stay.
  void newGame();
  void emptyMaxItems();
  void emptyNumItems();
  // Reads the counts of an "items.ini" line: up to five decimal fields
  // separated by commas (an empty field is 0); a field with another
  // character is fatal, text after five fields a warning.
  void parseMaxItemsString(const eString& counts);

  // ---- Properties: the first of that key, case-sensitive ----
  const eLevelProp* findProp(const char* key) const;

  // ---- Sessions ----
  // The session begins: stored dead flags apply when the number of
  // persistent actors is unchanged (those actors are terminalized and
  // "finalize"d); the items of the scene are recounted. `items` receives the
  // non-persistent item actors in reverse scene order.
  void begin(eArray<Actor*>& persistent, eArray<Actor*>& items, eArray<Actor*>& others);
  // Records which persistent actors have ended and recounts the collected
  // items. More than 512 persistent actors is fatal.
  void end(eArray<Actor*>& persistent, eArray<Actor*>& items);
  // Stores the persistent fields of the current scene and their layout checksum.
  void copyFieldsToSaveGame();
  // Writes them back when the current scene has the same layout (or the
  // cells take any layout); else a warning and nothing changes.
  void copySaveGameToFields();
  // Counts an actor that is an item: its maximum when asked, its amount as
  // collected when told so or when its persistent float is above 0. False
  // for an actor that is no item.
  bool incrementItems(Actor* actor, bool collected, bool countMaximum);
  // Asks the actor for its item code; false when it does not answer.
  bool getItemToCollectType(int* kind, int* persistentFloat, int* amount, Actor* actor);

  // "[A] name-padded - <name width 25>:  " on the console.
  void dump() const;

  eStringW _displayName;
  eStringW _altDisplayName;
  eString _name;
  eArray<eString> _aliases;
  eArray<eLevelProp> _props;
  s32 _maxItems[E_MAX_ITEMS_TO_COLLECT] = {};
};

// The name of item kind k as the console lines show it: "$", "c", "s", "#3", "#4".
eString itemKindName(int kind);
// The smaller of the positions of the first space and the first tab at or
// after `from`; -1 when there is neither.
int findWhiteChar(const eString& s, int from);
