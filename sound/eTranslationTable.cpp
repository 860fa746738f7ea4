#include "sound/eTranslationTable.h"

#include "foundation/errors.h"
#include "sound/eSample.h"
#include "sound/eSoundDevice.h"

E_REGISTER(eTranslationTableItem, eObject, 0x1299);
E_REGISTER(eTranslationTable, eObject, 0x1298);

namespace {

constexpr int kWood = 0x1000, kMetal = 0x2000, kStone = 0x4000, kSnow = 0x8000, kSand = 1;

struct Entry {
  const char* key;
  int material;
  const char* variant;
};

constexpr Entry kEntries[] = {
    {"zub\\stepSoft1.wav", kSnow, "zub\\stepSnow1.wav"},
    {"zub\\stepSoft2.wav", kSnow, "zub\\stepSnow2.wav"},
    {"zub\\stepSoft1.wav", kWood, "zub\\stepWood1.wav"},
    {"zub\\stepSoft2.wav", kWood, "zub\\stepWood2.wav"},
    {"zub\\stepSoft1.wav", kStone, "zub\\stepStone1.wav"},
    {"zub\\stepSoft2.wav", kStone, "zub\\stepStone2.wav"},
    {"zub\\stepSoft1.wav", kSand, "zub\\stepSand1.wav"},
    {"zub\\stepSoft2.wav", kSand, "zub\\stepSand2.wav"},
    {"zub\\stepSoft1.wav", kMetal, "zub\\stepMetal1.wav"},
    {"zub\\stepSoft2.wav", kMetal, "zub\\stepMetal2.wav"},
    {"zub\\landingSoft.wav", kWood, "zub\\landingWood.wav"},
    {"zub\\landingSoft.wav", kStone, "zub\\landingStone.wav"},
    {"zub\\landingSoft.wav", kSnow, "zub\\landingSnow.wav"},
    {"zub\\landingSoft.wav", kSand, "zub\\landingSand.wav"},
    {"zub\\landingSoft.wav", kMetal, "zub\\landingMetal.wav"},
    {"characters\\pelikan\\stepSoft1.wav", kSand, "zub\\stepSand1.wav"},
    {"characters\\pelikan\\stepSoft2.wav", kSand, "zub\\stepSand2.wav"},
    {"characters\\pelikan\\stepSoft1.wav", kStone, "zub\\stepStone1.wav"},
    {"characters\\pelikan\\stepSoft2.wav", kStone, "zub\\stepStone2.wav"},
    {"characters\\pelikan\\stepSoft1.wav", kWood, "characters\\pelikan\\step1.wav"},
    {"characters\\pelikan\\stepSoft2.wav", kWood, "characters\\pelikan\\step2.wav"},
    {"zub\\stepSoftSlow1.wav", kStone, "zub\\stepStone1.wav"},
    {"zub\\stepSoftSlow2.wav", kStone, "zub\\stepStone2.wav"},
    {"zub\\stepSoftSlow1.wav", kWood, "zub\\stepWood1.wav"},
    {"zub\\stepSoftSlow2.wav", kWood, "zub\\stepWood2.wav"},
    {"zub\\stepSoftSlow1.wav", kSnow, "zub\\stepSnow1.wav"},
    {"zub\\stepSoftSlow2.wav", kSnow, "zub\\stepSnow2.wav"},
};

}  // namespace

int eTranslationTableItem::getMatNum(int material) {
  switch (material & 0xFFFF) {
    case 0: return 0;
    case kWood: return 1;
    case kMetal: return 2;
    case kStone: return 3;
    case kSnow: return 4;
    case kSand: return 5;
    default: errorf("Unrecognized material type !!! %i ", material);
  }
}

bool eTranslationTableItem::checkSample(eString name) const { return stricmp(*names[0], *name) == 0; }

eTranslationTable::eTranslationTable() {
  for (const Entry& e : kEntries) {
    auto* item = new eTranslationTableItem(e.key);
    item->names[eTranslationTableItem::getMatNum(e.material)] = e.variant;
    items.add(item);
  }
}

eTranslationTable::~eTranslationTable() {
  for (eTranslationTableItem* item : items) delete item;
}

eSample* eTranslationTable::convertSample(eSample* sample, int material) {
  if (material == 0 || !sample) return sample;
  for (eTranslationTableItem* item : items) {
    if (!item->checkSample(sample->getName())) continue;
    const eString variant = item->getSampleName(material);
    if (!variant.isEmpty()) return createSmpl(variant, false, false);
  }
  return sample;
}
