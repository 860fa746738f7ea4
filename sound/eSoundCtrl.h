// Sound-key tracks: samples placed at times on an animation track (footsteps
// on a walk cycle), fired once as an emitter's animation player passes them.
//
// eSoundCtrl holds one track's keys (sorted by time) with its interval
// [start, end] and its out-of-range types. Period k of the track covers
// [start + k span, start + (k + 1) span), span = end - start; period k uses
// oortBefore when k < 0, oortAfter from 0 on. Under OORT_PINGPONG odd periods
// run backwards: a key's time in such a period is start + (end - time) + k
// span. emit(a, b) fires every key whose time in its period lies in the window
// [a, b) and whose own time lies in [start, end]; a repeating track whose
// interval is empty or reversed fires nothing.
//
// eMultiSoundCtrl holds one track per animation track of an emitter's model
// and fires, once per update, the window the player's current blend state
// crossed. A window that wrapped at the interval end (time below prevTime)
// fires as [prevTime, time + length). An attached eMultiSoundCtrlHistory
// remembers the windows fired lately for up to three tracks, so that a
// repeated or overlapping window fires nothing twice and a window after a gap
// starts where the last one ended.
//
// Sound tracks are shared by every emitter copy, never cloned.
#pragma once
#include <iosfwd>

#include "engine/anim/eCtrl.h"
#include "engine/anim/eKey.h"
#include "foundation/eArray.h"
#include "foundation/eRef.h"

class eArchive;
class eSndEmiter;

struct eSoundKey : eKeyBase {
  static constexpr int kVersionKeyRecord = 91;  // older archives: a table entry per key
  static constexpr int kVersionFlag = 96;

  eString sampleName;
  float param = 0.0f;  // the key's volume
  u8 flag = 0;         // vary volume and pitch at random
  u8 looped = 0;       // the sample loops (set by uploadSamples)

  // time, sample name, volume and, from version 96, the flag; looped clears.
  void serialize(eArchive& ar);
};

enum eOORT : s32 { OORT_NONE = 0, OORT_LOOP = 2, OORT_PINGPONG = 3 };

class eSoundCtrl : public eCtrlBase {
 public:
  E_CLASS(eSoundCtrl)

  eSoundCtrl() = default;

  // The first key for a window beginning at in-period time t of period
  // (forward or backward as the period runs); may move to the next period.
  int find(int& period, float t, eOORT type) const;
  void emit(float a, float b, eSndEmiter* emitter);
  // Loads every key's sample and marks the looped ones; a lone looped key on
  // a track that does not repeat makes the track repeat every 30 frames from it.
  void uploadSamples();
  static const char* oortToString(eOORT type);

  void serialize(eArchive& ar) override;
  void dump(std::ostream& os, int indent) override;

  eOORT oortBefore = OORT_NONE;
  eOORT oortAfter = OORT_NONE;
  float start = 0.0f;
  float end = 0.0f;
  eArray<eSoundKey> keys;

 private:
  eOORT typeOf(int period) const { return period < 0 ? oortBefore : oortAfter; }
  bool isBackward(int period) const;
  // A key's time in a period.
  float timeIn(int period, int n) const;
  // The first key of a period in walking order.
  int entryOf(int period) const { return isBackward(period) ? keys.length() - 1 : 0; }
};

// The fired windows of up to three tracks.
struct eMultiSoundCtrlHistory {
  struct Entry {
    int track = -1;  // -1: free
    float from = 0.0f;
    float to = 0.0f;
    int age = 5;
  };

  // The entry of the track, else a free one, else the oldest (freed); the
  // others age, and one that passes age 5 is freed.
  Entry& findEntry(int track);
  void reset();

  Entry entries[3];
};

struct eMultiSoundCtrl {
  // The window of the player's current blend state on its track (the two
  // floats are not used).
  void emit(float, float, eAnimate* player, eSndEmiter* emitter);
  void uploadSamples();

  eArray<eRef<eSoundCtrl>> tracks;  // by animation track; entries may be null
  eMultiSoundCtrlHistory* history = nullptr;  // not owned
};

extern u32 eSoundCtrl_ClassID;
