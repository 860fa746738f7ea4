#include "minigames/flow/ePlayerStatistic.h"

#include "foundation/eLang.h"
#include "foundation/errors.h"
#include "foundation/saturatedInt.h"
#include "foundation/natives/eEnumMsg.h"
#include "minigames/flow/eMetaGame.h"
#include "script/runtime/Actor.h"

E_REGISTER(ePlayerStatisticGadget, Gadget, 0x1F2111F1);

// ---- The sheet ----

eOneStatItem* ePlayerStatistic::find(const eString& tag) {
  for (eRef<eOneStatItem>& item : items)
    if (item->tagName == tag) return item;
  return nullptr;
}

eOneStatItem& ePlayerStatistic::get(const eString& tag) {
  eOneStatItem* item = find(tag);
  if (!item)
    errorf("You cannot acces not registered tag ! Please addTag to register item ! Not registerd item: %s", *tag);
  return *item;
}

void ePlayerStatistic::addTag(const eString& tag, int type) {
  if (!find(tag)) items.add(eRef<eOneStatItem>(new eOneStatItem(tag, type)));
}

float ePlayerStatistic::getTagValue(const eString& tag) { return get(tag).value; }

void ePlayerStatistic::setTagValue(const eString& tag, float value) { get(tag).value = value; }

void ePlayerStatistic::resetAll() {
  for (eRef<eOneStatItem>& item : items) item->value = 0.0f;
}

eStringW clockText(int seconds, int hundredths) {
  return eStringW::printf("%i:%02i:%02i", seconds / 60, seconds % 60, hundredths);
}

eStringW statText(const eOneStatItem& item) {
  switch (item.tagType) {
    case TAG_TYPE_TIME: {
      if (item.value == eOneStatItem::kDidNotFinish) return theLang.convert("dnf");
      const float centis = float(saturatedInt(item.value * 100.0f)) / 100.0f;
      const int seconds = saturatedInt(centis);
      return clockText(seconds, saturatedInt(100.0f * (centis - float(seconds))));
    }
    case TAG_TYPE_INT:
      return eStringW::printf("%d", saturatedInt(item.value));
    default:
      return eStringW::printf("%.1f %c", double(item.value), '%');
  }
}

// ---- The gadget ----

E_FEATURES(kPlayerStatisticFeatures)
  E_STACK_PROC("addTag", ePlayerStatisticGadget, addTagT, T_VOID, T_STR, T_INT),
  E_STACK_PROC("incrementValue", ePlayerStatisticGadget, incrementValueT, T_VOID, T_STR, T_FLOAT),
  E_STACK_PROC("setValue", ePlayerStatisticGadget, setValueT, T_VOID, T_STR, T_FLOAT),
  E_SIMPLE_PROC("getValue", ePlayerStatisticGadget, getValue),
  E_SIMPLE_PROC("resetStatistic", ePlayerStatisticGadget, resetStatistic),
  E_BPROP("force2ndPlayer", ePlayerStatisticGadget, force2ndPlayer, false),
  E_ICONST("TAG_TYPE_INT", TAG_TYPE_INT),
  E_ICONST("TAG_TYPE_PERCENT", TAG_TYPE_PERCENT),
  E_ICONST("TAG_TYPE_TIME", TAG_TYPE_TIME),
E_FEATURES_END

E_TABLE_HANDLER(ePlayerStatisticGadget, eObject, kPlayerStatisticFeatures)

ePlayerStatistic& ePlayerStatisticGadget::sheet(const char* format) {
  ePlayerStatistic* s = theMetaGame.getPlayerStatistic(actor);
  if (s && force2ndPlayer) s = theMetaGame.getPlayerStatistic(1);
  if (!s) error(format, actor ? *actor->getName() : "(none)");
  return *s;
}

void ePlayerStatisticGadget::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  for (int slot = 0; slot < theMetaGame.getNumPlayers(); ++slot) theMetaGame.getPlayerStatistic(slot)->clear();
}

void ePlayerStatisticGadget::addTag(const eString& tag, int type) {
  theLang.convert(tag);  // a tag must be a language key
  if (type < TAG_TYPE_TIME || type > TAG_TYPE_PERCENT) error("Add tag tag type error !! %s %i", *tag, type);
  sheet("Cannot get player statistic for player %s (addTag(float))").addTag(tag, type);
}

void ePlayerStatisticGadget::incrementValue(const eString& tag, float amount) {
  ePlayerStatistic& s = sheet("Cannot get player statistic for player %s. (incrementValueT(float))");
  s.setTagValue(tag, s.getTagValue(tag) + amount);
}

void ePlayerStatisticGadget::setValue(const eString& tag, float value) {
  sheet("Cannot get player statistic for player %s. (setValue(float))").setTagValue(tag, value);
}

float ePlayerStatisticGadget::getValue(const eString& tag) {
  return sheet("Cannot get player statistic for player %s. (getValue (eString))").getTagValue(tag);
}

void ePlayerStatisticGadget::resetStatistic() {
  for (int slot = 0; slot < theMetaGame.getNumPlayers(); ++slot) theMetaGame.getPlayerStatistic(slot)->resetAll();
}

Cell* ePlayerStatisticGadget::addTagT(Cell* top) {
  addTag(top[-2].str(), top[-1].i);
  return top - 2;
}

Cell* ePlayerStatisticGadget::incrementValueT(Cell* top) {
  incrementValue(top[-2].str(), top[-1].f);
  return top - 2;
}

Cell* ePlayerStatisticGadget::setValueT(Cell* top) {
  setValue(top[-2].str(), top[-1].f);
  return top - 2;
}
