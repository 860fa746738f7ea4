// The surface translation table: footstep and landing samples for soft ground
// exchanged for the variant that fits the surface a character stands on.
//
// A material value's low 16 bits name the surface: 0 soft ground (the key
// sample itself), 0x1000 wood, 0x2000 metal, 0x4000 stone, 0x8000 snow, 1
// sand; any other value is fatal once it is looked up for a key sample. The
// table is fixed, built in code; the sound device holds the one instance
// (eSoundDevice::transTbl). Emitters exchange every sample they play
// (convertSample with their material); the sample cache loads all variants
// of a key sample together with it.
//
//   eSample* s = eSoundDevice::transTbl.convertSample(step, 0x1000);  // the wood variant
#pragma once
#include "foundation/eArray.h"
#include "foundation/eObject.h"

class eSample;

// One key sample (slot 0) with its variants per surface (slots 1 to 5, empty
// when the key has none for that surface).
class eTranslationTableItem : public eObject {
 public:
  E_CLASS(eTranslationTableItem)
  static constexpr int kSlots = 6;

  eTranslationTableItem() = default;
  explicit eTranslationTableItem(eString key) { names[0] = key; }

  // The slot of a material: fatal "Unrecognized material type !!! %i " for
  // any value outside the table.
  static int getMatNum(int material);
  // Slot 0 equals name, ignoring case.
  bool checkSample(eString name) const;
  eString getSampleName(int material) const { return names[getMatNum(material)]; }

  eString names[kSlots];
};

class eTranslationTable : public eObject {
 public:
  E_CLASS(eTranslationTable)

  eTranslationTable();  // all 27 items
  ~eTranslationTable() override;
  eTranslationTable(const eTranslationTable&) = delete;
  eTranslationTable& operator=(const eTranslationTable&) = delete;

  // Material 0, a sample that is no key, or a key without a variant for the
  // material: the sample itself. Otherwise the variant through the sample
  // cache (null in no-sound mode).
  eSample* convertSample(eSample* sample, int material);

  eArray<eTranslationTableItem*> items;  // owned
};

extern u32 eTranslationTableItem_ClassID;
extern u32 eTranslationTable_ClassID;
