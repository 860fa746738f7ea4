// The score sheets of the mini-games: one ePlayerStatistic per player slot
// (theMetaGame owns four), a list of named values each shown as a time, a
// count or a percentage. Mini-game scripts fill the sheet of the player
// whose turn or hero it is through the gadget ePlayerStatisticGadget; the
// results screen reads `items` and formats each line with statText.
//
//   gadget ePlayerStatisticGadget stats          // on a hero's state
//   stats.addTag("points", stats.TAG_TYPE_INT)   // a language key
//   stats.incrementValue("points", 10)
//   stats.getValue("points")
//
// Tags are unique in a sheet and kept in the order they were added. Reading
// or writing a tag that was not added is fatal; adding one twice keeps the
// first type and the current value. A sheet lives as long as the meta-game:
// the gadget's begin empties the sheets of the current players, its
// resetStatistic and the meta-game's cancelMinigame zero the values.
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "foundation/eRefCounter.h"
#include "foundation/eString.h"
#include "foundation/eStringW.h"
#include "foundation/natives/Cell.h"
#include "foundation/natives/Gadget.h"

// How a value is shown.
enum eStatTagType : int {
  TAG_TYPE_TIME = 0,     // seconds; kDidNotFinish shows the text of "dnf"
  TAG_TYPE_INT = 1,      // a count, truncated toward zero
  TAG_TYPE_PERCENT = 2,  // "12.5 %"
};

// One line of a sheet.
class eOneStatItem : public eRefCounter {
 public:
  static constexpr float kDidNotFinish = 7777777.0f;

  eOneStatItem(const eString& tag, int type) : tagName(tag), tagType(type) {}

  eString tagName;  // a language key
  float value = 0.0f;
  int tagType = TAG_TYPE_TIME;
};

class ePlayerStatistic : public eRefCounter {
 public:
  // Adds the tag with value 0 unless the sheet holds it already.
  void addTag(const eString& tag, int type);
  // A tag that is not on the sheet is fatal.
  float getTagValue(const eString& tag);
  void setTagValue(const eString& tag, float value);
  // Every value back to 0; the tags stay.
  void resetAll();
  // Every tag dropped.
  void clear() { items.empty(); }
  // The item of the tag (case-sensitive), or null.
  eOneStatItem* find(const eString& tag);

  eArray<eRef<eOneStatItem>> items;

 private:
  eOneStatItem& get(const eString& tag);
};

// "m:ss:hh" of whole seconds and hundredths.
eStringW clockText(int seconds, int hundredths);
// A line's value as the results screen shows it.
eStringW statText(const eOneStatItem& item);

class ePlayerStatisticGadget : public Gadget {
 public:
  E_CLASS(ePlayerStatisticGadget)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;

  // The script's procedures.
  Cell* addTagT(Cell* top);
  Cell* incrementValueT(Cell* top);
  Cell* setValueT(Cell* top);
  float getValue(const eString& tag);
  void resetStatistic();

  void addTag(const eString& tag, int type);
  void incrementValue(const eString& tag, float amount);
  void setValue(const eString& tag, float value);

  bool force2ndPlayer = false;  // address player slot 1's sheet

 private:
  // The sheet the gadget writes to; fatal (with `what` naming the call) when none.
  ePlayerStatistic& sheet(const char* what);
};

extern u32 ePlayerStatisticGadget_ClassID;
