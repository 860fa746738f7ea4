// eAnimState: one running instance of a track inside an animation player. It
// has its own clock, derives from it the track time at which controllers are
// evaluated (and an unwrapped time for motion deltas), and carries the weight
// with which it enters the player's cross-fade. All times are in frames.
#pragma once
#include <iosfwd>

#include "engine/anim/eTrack.h"

class eAnimate;

struct eAnimState {
  // Starts the state: the clock at startTime, the weight rising from
  // (startTime - blendStart) / blendTime over blendTime frames (no fade when
  // blendTime <= 0).
  void play(int track, float blendTime, float startTime, eAnimLoopType loopType, const eInterval& interval,
            float blendStart);
  // Advances the clock by step; true once the state is fully blended in.
  bool update(float step);

  // The length of the played interval.
  float length() const { return interval.max - interval.min; }

  // "walk itt=(l, p, t) ott=(pa, a) bt=.. bs=.. bef=.. bet=.. w id=n"
  void dump(std::ostream& os, const eAnimate* player) const;

  int track;
  float spare;         // 1 once started; stored, read by nothing
  float localTime;     // the state's own clock
  float time;          // track time for plain controllers
  float prevTime;      // time before the last step
  float absTime;       // unwrapped track time, for motion deltas
  float prevAbsTime;   // absTime before the last step
  float blendTime;     // cross-fade length; <= 0: none
  float blendStart;    // localTime at which the fade begins
  float weight;        // cross-fade weight, 0 to 1
  eInterval interval;  // the track's interval, copied at start
  eAnimLoopType loopType;
  float blendEaseFrom;  // ease parameters of the weight curve
  float blendEaseTo;
};

// How far before its start a state's unwrapped time lies when it starts: the
// player sets it to its rate times its last step before play and restart.
extern float eAnimState_play_arg7_moveBack;

// fmod(t, length) in double precision, plus length when negative: [0, length)
// for a positive length.
float inRangeTime(float t, float length);
