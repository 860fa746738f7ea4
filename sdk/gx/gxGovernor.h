// The raster threads' governor: how many of the set threads draw.
#pragma once

#include <algorithm>
#include <utility>

#include "sdk/types.h"

namespace gx {

// The setting, or fewer while the machine is too busy for more to help: a thread
// preempted in the middle of an item holds up the set, and a frame drawn by eight
// threads on a loaded machine can take longer than one drawn by one. Frames are
// timed from display copy to display copy in windows of kWindow; every so often
// a window is drawn with half (or twice) the threads in use, within the setting,
// and the count is kept if its frames were kBetter faster. A trial that loses
// waits twice as long before the next, up to kLastPeriod windows, unless frames
// drawn by more than one thread grow kSlower from one window to the next, or
// the threads spent more than
// kStalled of their work's time in the window waiting for one another (a
// thread preempted while the others need what it draws): then the next trial
// comes at once, with one thread, which never waits for another; later trials
// double the count again while that draws faster. Every count draws the same pictures; only the
// time differs.
class Governor {
 public:
  // The count drawing now, for the setting in force.
  int threads(int setting) {
    if (setting != setting_) restart(setting);
    return active_;
  }
  int setting() const { return setting_; }

  void restart(int setting) {
    setting_ = current_ = active_ = setting;
    period_ = kFirstPeriod;
    windows_ = frames_ = 0;
    sum_ = last_ = waited_ = busy_ = 0;
    currentMean_ = 0;
    down_ = true;
    skip_ = stallTrial_ = stallQuiet_ = false;
  }

  // At each display copy, at time now (ns); busy: the time (ns, summed over
  // threads) the raster threads spent since the last one on their work, of
  // which waited waiting for another's part of it.
  void frame(int setting, u64 now, u64 waited = 0, u64 busy = 0) {
    if (threads(setting) == 1 && setting_ == 1) return;
    const u64 last = std::exchange(last_, now);
    if (!last || skip_) {  // the first frame at a new count may start its threads
      skip_ = false;
      return;
    }
    sum_ += now - last;
    waited_ += waited;
    busy_ += busy;
    if (++frames_ < kWindow) return;
    const double mean = double(sum_) / frames_;
    const bool stalled = double(waited_) > kStalled * double(busy_);
    sum_ = waited_ = busy_ = 0;
    frames_ = 0;
    if (active_ == current_) {
      // Frames much slower than the window before, or threads waiting for one
      // another: the load may have changed, so the next trial comes at once.
      // One thread drawing waits for none: slower frames there are the load's
      // doing, which more threads would only suffer more from.
      const bool slower = currentMean_ > 0 && mean > kSlower * currentMean_;
      if (slower) stallQuiet_ = false;
      if (current_ > 1 && (slower || (stalled && !stallQuiet_))) {
        period_ = kFirstPeriod;
        windows_ = period_;
        stallTrial_ = !slower;
        if (stallTrial_) down_ = true;
      }
      currentMean_ = mean;
      if (++windows_ < period_) return;
      windows_ = 0;
      const int down = stallTrial_ ? 1 : std::max(1, current_ / 2), up = std::min(setting_, current_ * 2);
      down_ = (down_ && down != current_) || up == current_;
      active_ = down_ ? down : up;
      down_ = !down_;
      skip_ = true;
      return;
    }
    // A trial window ended.
    if (mean * kBetter < currentMean_) {
      current_ = active_;
      period_ = kFirstPeriod;
      stallQuiet_ = false;
    } else {
      active_ = current_;
      period_ = std::min(period_ * 2, kLastPeriod);
      // Threads that wait for one another with fewer no faster: the waits
      // start no trial again until one wins or frames slow down.
      stallQuiet_ = stallQuiet_ || stallTrial_;
    }
    stallTrial_ = false;
    skip_ = true;
  }

 private:
  static constexpr int kWindow = 8;        // frames
  static constexpr int kFirstPeriod = 2;   // windows between trials
  static constexpr int kLastPeriod = 64;
  static constexpr double kBetter = 1.04;
  static constexpr double kSlower = 1.3;
  static constexpr double kStalled = 0.25;  // of the threads' work

  int setting_ = 0, current_ = 1, active_ = 1;  // the count kept; the count drawing (a trial's)
  int period_ = kFirstPeriod, windows_ = 0, frames_ = 0;
  bool down_ = true, skip_ = false;  // the next trial halves; the next frame is not timed
  bool stallTrial_ = false;          // the trial running was started by waits
  bool stallQuiet_ = false;          // waits start no trial (one started by them lost)
  u64 sum_ = 0, last_ = 0;  // ns: the window's frames; the last display copy
  u64 waited_ = 0, busy_ = 0;  // ns over threads: the window's waits; its work, waits included
  double currentMean_ = 0;
};


}  // namespace gx
