// eAnimate: the animation player embedded in every pivot (the scene has one
// too). It owns the node's track table and a ring of up to four blend states:
// playing a track with a blend time cross-fades it in over the running ones,
// playing it without one cuts to it. Each update advances the states by the
// frame step times the rate, which can ramp linearly to a new value. A second
// clock, the outer time, runs beside the tracks for the pivot's outer
// controller.
//
// The newest state is the current one: plain controllers evaluate at its time.
// Blending controllers visit the active states oldest to newest:
//   for (int i = 0; i < player.count; ++i) use(player.activeState(i));
#pragma once
#include <iosfwd>

#include "engine/anim/eAnimState.h"
#include "foundation/eArray.h"
#include "foundation/eRef.h"

class eArchive;

class eAnimate {
 public:
  static constexpr int kMaxStates = 4;

  eAnimate();
  eAnimate(const eAnimate&) = delete;
  eAnimate& operator=(const eAnimate&) = delete;

  // Unpaused, one free-running state on track 0.
  void resetPlayedAnimsToDefaultState();
  // Cuts to one state that plays the track as a free clock from time.
  void quartz(int track, float time);
  // Starts a track with its own loop type and interval; a blendTime of exactly
  // 0 cuts, any other adds the state to the blend. The track must be in the table.
  void play(int track, float blendTime, float startTime, float blendStart);
  // One scene step (step in frames; the other arguments are unused).
  void update(float step, float time = 0.0f, eAnimate* parent = nullptr);
  // The slot for the next state, counted and made current.
  eAnimState& allocateAnimState(bool cut);

  // The rate now; ends a ramp that has run its length.
  float computeRate();
  // Ramps the rate linearly to rate over time frames of raw (unscaled) time;
  // time 0 sets it at once.
  void setRate(float rate, float time);

  void pause() { paused = true; }
  void resume() { paused = false; }
  // Back to track 0 at startFrame, rate 1, outer clock restarted; paused
  // unless autoplay.
  void restart();
  // Whether playback left its default since the last restart.
  bool wasStateChanged();
  // The newest state has played its interval's length.
  bool isAtEndOfTrack() const;

  void setOuterTime(float t) { outerTime = t; }
  void restartOuterAnim() {
    outerTime = 0.0f;
    outerRunning = true;
  }
  void pauseOuterAnim() { outerRunning = false; }
  void resumeOuterAnim() { outerRunning = true; }
  // Sets the outer clock and every clock of the oldest active state to t.
  void setTime(float t);
  void setDelta(float d) { delta = d; }

  // The first track named name, or name followed by '-' and any suffix; -1.
  int getAnimByName(const eString& name) const;
  int numTracks() const { return tracks.length(); }
  // Track i, or null outside the table.
  const eTrack* getTrack(int i) const { return i >= 0 && i < tracks.length() ? tracks[i].get() : nullptr; }
  void addTrack(eTrack* track) { tracks.add(track); }

  // Active state i, counted from the oldest (0) to the newest (count - 1).
  eAnimState& activeState(int i) { return states[(current + kMaxStates + 1 - count + i) % kMaxStates]; }
  const eAnimState& activeState(int i) const {
    return states[(current + kMaxStates + 1 - count + i) % kMaxStates];
  }
  eAnimState& newest() { return states[current]; }
  const eAnimState& newest() const { return states[current]; }

  // The player's record inside its pivot's record.
  void serialize(eArchive& ar);
  // "Animate: [rate: r, startFrame: f]" and a " - " line per active state.
  void dumpState(std::ostream& os);
  // "Tracks: " and a line per track.
  void dumpTracks(std::ostream& os) const;

  eArray<eRef<eTrack>> tracks;
  eAnimState states[kMaxStates]{};
  bool paused = false;
  float delta = 1.0f;       // the last update's step times rate (raw step while paused)
  float outerTime = 0.0f;   // the outer clock
  float rateFrom = 1.0f;    // rate at the start of the ramp
  float rateTo = 1.0f;      // target rate
  float rampElapsed = 0.0f; // raw time since the ramp began
  float rampLength = 0.0f;  // 0: no ramp runs
  float startFrame = 0.0f;  // where track 0 starts on restart
  bool autoplay = true;
  bool outerRunning = true;
  int count = 1;            // active states, 1 to 4
  int current = 1;          // ring index of the newest state

 private:
  // Sets the moveBack of the next state, then starts state slot on track.
  void start(eAnimState& slot, int track, float blendTime, float startTime, float blendStart);
};
