#include "engine/scene/geometry/eMultiBlockIndexCtrl.h"

#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"

E_REGISTER(eBlockIndexCtrl, eRefCounter, 0x7007);
E_REGISTER(eMultiBlockIndexCtrl, eRefCounter, eTypeInfo::kNoUID);

void eBlockIndexCtrl::serialize(eArchive& ar) {
  transferCount(ar, entries, 20);
  for (eBlockEntry& e : entries) ar << e.block << e.spare1 << e.interval << e.spare2;
}

bool eBlockIndexCtrl::update(int& first, int& second, float& blend, float time) const {
  const int n = entries.length();
  if (n == 0) return false;
  blend = 0.0f;
  if (time < entries[0].interval.min) {
    first = second = 0;
    return true;
  }
  if (time >= entries[n - 1].interval.min) {
    first = second = entries[n - 1].block;
    return true;
  }
  for (int i = 1; i < n; ++i) {
    const eBlockEntry &p = entries[i - 1], &c = entries[i];
    if (time < p.interval.max) {
      first = second = p.block;
      return true;
    }
    if (time < c.interval.min) {
      first = p.block;
      second = c.block;
      blend = (time - p.interval.max) / (c.interval.min - p.interval.max);
      return true;
    }
  }
  return false;
}

void eMultiBlockIndexCtrl::serialize(eArchive& ar) {
  ar << perTrack;
  ar.serializeObject(owner);
}

bool eMultiBlockIndexCtrl::update(int& first, int& second, float& blend) {
  ePivot* p = owner ? owner : eScene::current();
  if (!p) return false;
  const eAnimState& s = p->getPlayer().newest();
  if (s.track < 0 || s.track >= perTrack.length() || !perTrack[s.track]) return false;
  return perTrack[s.track]->update(first, second, blend, s.time);
}
