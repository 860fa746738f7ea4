#include "sound/eSoundCtrl.h"

#include <cmath>
#include <ostream>

#include "engine/anim/eAnimate.h"
#include "foundation/eArchive.h"
#include "sound/eSample.h"
#include "sound/eSndEmiter.h"
#include "sound/eSoundDevice.h"

E_REGISTER(eSoundCtrl, eCtrlBase, 0x44444555);

void eSoundKey::serialize(eArchive& ar) {
  ar << time << sampleName << param;
  if (ar.getVersion() >= kVersionFlag) ar << flag;
  else if (ar.isLoading()) flag = 0;
  looped = 0;
}

// ---- eSoundCtrl ----

const char* eSoundCtrl::oortToString(eOORT type) {
  switch (type) {
    case OORT_NONE: return "OORT_NONE";
    case OORT_LOOP: return "OORT_LOOP";
    case OORT_PINGPONG: return "OORT_PINGPONG";
    default: return "OORT_<invalid>";
  }
}

void eSoundCtrl::dump(std::ostream& os, int indent) {
  eCtrl_indent(os, indent) << "SoundCtrl: " << oortToString(oortBefore) << " " << oortToString(oortAfter) << " ("
                           << start << ", " << end << ")\n";
}

bool eSoundCtrl::isBackward(int period) const { return typeOf(period) == OORT_PINGPONG && (period & 1) != 0; }

float eSoundCtrl::timeIn(int period, int n) const {
  const float k = static_cast<float>(period) * (end - start);
  return isBackward(period) ? start + (end - keys[n].time) + k : keys[n].time + k;
}

int eSoundCtrl::find(int& period, float t, eOORT type) const {
  const int last = keys.length() - 1;
  if (type == OORT_PINGPONG && (period & 1) != 0) {
    // Walking from the last key, the in-period times rise: the first key at
    // or after t is the last one whose own time mirrors to t or later.
    const float mirror = start + end - t;
    if (keys[0].time > mirror) return entryOf(++period);
    int n = last;
    while (keys[n].time > mirror) --n;
    return n;
  }
  if (t <= keys[0].time) return 0;
  if (t > keys[last].time) return entryOf(++period);
  int j = 1;
  while (j < last && !(keys[j - 1].time < t && t <= keys[j].time)) ++j;
  return j;
}

void eSoundCtrl::emit(float a, float b, eSndEmiter* emitter) {
  const int n = keys.length();
  if (n == 0 || !std::isfinite(a) || !std::isfinite(b)) return;
  const float span = end - start;
  const bool repeats = oortBefore != OORT_NONE || oortAfter != OORT_NONE;
  if (repeats && !(span > 0.0f)) return;  // no period to repeat
  if (oortBefore == OORT_NONE && b <= start) return;
  if (oortAfter == OORT_NONE && a > end) return;

  int k = 0, i = 0;
  if ((a < start && oortBefore != OORT_NONE) || a > end) {
    const double periods = std::floor((static_cast<double>(a) - start) / span);
    if (std::fabs(periods) > 1e9) return;
    k = static_cast<int>(periods);
    const float t = start + inRangeTime(a - start, span);
    i = find(k, t, typeOf(k));
  } else if (a >= start) {
    i = find(k, a, oortAfter);
  }

  for (;;) {
    if (k > 0 && oortAfter == OORT_NONE) return;  // no period after the interval
    if (timeIn(k, i) >= b) return;
    if (start <= keys[i].time && keys[i].time <= end) emitter->play(nullptr, &keys[i]);
    if (isBackward(k)) {
      if (i > 0) {
        --i;
        continue;
      }
    } else if (i < n - 1) {
      ++i;
      continue;
    }
    i = entryOf(++k);
  }
}

void eSoundCtrl::uploadSamples() {
  for (eSoundKey& key : keys) {
    const eSample* s = createSmpl(key.sampleName, false, false);
    key.looped = s && s->isLooped();
  }
  if (keys.length() == 1 && keys[0].looped && (oortBefore == OORT_NONE || oortAfter == OORT_NONE)) {
    oortBefore = oortAfter = OORT_LOOP;
    start = keys[0].time;
    end = keys[0].time + 30.0f;
  }
}

void eSoundCtrl::serialize(eArchive& ar) {
  ar << reinterpret_cast<s32&>(oortBefore) << reinterpret_cast<s32&>(oortAfter) << start << end;
  const bool old = ar.getVersion() < eSoundKey::kVersionKeyRecord;
  transferCount(ar, keys, old ? 20 : 12);  // sized once: the table below keeps the keys' addresses
  for (eSoundKey& key : keys) {
    if (old) {
      u32 unused[2] = {0, 0};
      ar << unused[0] << unused[1];
      ar.enterLoaded(&key, eArchive::RefKind::record);
    }
    key.serialize(ar);
  }
}

// ---- eMultiSoundCtrlHistory ----

eMultiSoundCtrlHistory::Entry& eMultiSoundCtrlHistory::findEntry(int track) {
  Entry* match = nullptr;
  for (Entry& e : entries) {
    if (e.track == -1) continue;
    if (e.track == track) {
      match = &e;
    } else if (++e.age > 5) {
      e.track = -1;
    }
  }
  if (match) {
    match->age = 0;
    return *match;
  }
  for (Entry& e : entries)
    if (e.track == -1) {
      e.age = 0;
      return e;
    }
  Entry* oldest = &entries[0];
  for (Entry& e : entries)
    if (e.age > oldest->age) oldest = &e;
  oldest->track = -1;
  oldest->age = 0;
  return *oldest;
}

void eMultiSoundCtrlHistory::reset() {
  for (Entry& e : entries) e = Entry();
}

// ---- eMultiSoundCtrl ----

void eMultiSoundCtrl::emit(float, float, eAnimate* player, eSndEmiter* emitter) {
  const eAnimState& s = player->newest();
  float a = s.prevTime, b = s.time;
  const int track = s.track;
  const float L = s.length();
  if (history) {
    eMultiSoundCtrlHistory::Entry& e = history->findEntry(track);
    if (e.track == track) {
      float ea = e.from, eb = e.to;
      if (b < a) b += L;
      if (eb < ea) ea -= L;
      if (eb + L / 2 < a) {
        ea += L;
        eb += L;
      } else if (b + L / 2 < ea) {
        a += L;
        b += L;
      }
      if (b < eb || (b == eb && ea >= a)) return;  // nothing new crossed
      a = eb;
      auto fold = [&s, L](float& v) {
        if (v > s.interval.max) v -= L;
        else if (v < s.interval.min) v += L;
      };
      fold(a);
      fold(b);
    } else {
      e.track = track;
    }
    e.from = a;
    e.to = b;
  }
  // A repeat that wrapped at the interval's end runs on into the next period;
  // a state played backwards (its unwrapped time falling) fires nothing.
  if (b < a && s.absTime > s.prevAbsTime) b += L;
  if (track < 0 || track >= tracks.length() || !tracks[track]) return;
  tracks[track]->emit(a, b, emitter);
}

void eMultiSoundCtrl::uploadSamples() {
  for (eRef<eSoundCtrl>& t : tracks)
    if (t) t->uploadSamples();
}
