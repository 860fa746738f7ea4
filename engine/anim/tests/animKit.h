// Shared fixtures of the animation tests: players with tracks, keyed
// controllers built from a line of values, and archive round trips.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "engine/anim/eAnimate.h"
#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/eMultiCtrl.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "foundation/tests/archive_bytes.h"

namespace animKit {

struct TrackDef {
  const char* name;
  float start, end;
  eAnimLoopType loop;
};

// A player with the tracks in table order.
inline void addTracks(eAnimate& player, std::initializer_list<TrackDef> tracks) {
  for (const TrackDef& t : tracks) player.addTrack(new eTrack(t.name, t.start, t.end, t.loop));
}

// A float track through (time, value) pairs with flat tangents, so that the
// curve passes the keys; both out-of-range types as given.
inline eLeafCtrl<eFloatKey>* floatCtrl(std::initializer_list<std::pair<float, float>> keys, s32 oor = OOR_HOLD) {
  auto* c = new eLeafCtrl<eFloatKey>;
  c->oorBefore = c->oorAfter = oor;
  for (auto [t, v] : keys) c->keys.add(eFloatKey(t, v, 0.0f, 0.0f));
  return c;
}

// A constant float controller (no keys).
inline eLeafCtrl<eFloatKey>* constCtrl(float v) {
  auto* c = new eLeafCtrl<eFloatKey>;
  c->constValue = v;
  return c;
}

// A float track that is its own time: value t, tangent per segment = length.
inline eLeafCtrl<eFloatKey>* rampCtrl(float t0, float t1, s32 oor = OOR_HOLD) {
  auto* c = new eLeafCtrl<eFloatKey>;
  c->oorBefore = c->oorAfter = oor;
  const float d = t1 - t0;
  c->keys.add(eFloatKey(t0, t0, d, d));
  c->keys.add(eFloatKey(t1, t1, d, d));
  return c;
}

// An archive holding only the object's record, at a version, as bytes.
inline std::vector<u8> recordBytes(eObject* obj, int version = 149) {
  std::vector<u8> all = saveToMemory(obj, version);
  // Header (magic, version, reference count), new-object tag and uid.
  return {all.begin() + 20, all.end()};
}

// The object saved at a version and loaded back.
template <class T>
eRef<T> roundTrip(T* obj, int version = 149) {
  return eRef<T>(static_cast<T*>(loadFromMemory(saveToMemory(obj, version), 0, 1000)));
}

// An SRP controller that always gives v: a bone's animation held still.
class FixedSRPCtrl : public eCtrl<eSRP> {
 public:
  explicit FixedSRPCtrl(const eSRP& v) : v(v) {}
  eSRP getValue(float) override { return v; }
  eSRP getValue(eAnimate*) override { return v; }
  eSRP v;
};

}  // namespace animKit
