#include "engine/anim/eAnimate.h"

#include <ostream>

#include "foundation/eArchive.h"
#include "foundation/errors.h"

namespace {
// The interval of a free-running clock.
constexpr eInterval kQuartzInterval(0.0f, 1e30f);
}  // namespace

eAnimate::eAnimate() { resetPlayedAnimsToDefaultState(); }

void eAnimate::resetPlayedAnimsToDefaultState() {
  paused = false;
  count = 1;
  current = 1;
  states[current].play(0, 0.0f, 0.0f, QUARTZ, kQuartzInterval, 0.0f);
}

void eAnimate::quartz(int track, float time) {
  paused = false;
  allocateAnimState(true).play(track, 0.0f, time, QUARTZ, kQuartzInterval, 0.0f);
}

void eAnimate::start(eAnimState& slot, int track, float blendTime, float startTime, float blendStart) {
  eAnimState_play_arg7_moveBack = computeRate() * delta;
  const eTrack* t = tracks[track];
  slot.play(track, blendTime, startTime, t->loopType, t->interval, blendStart);
}

void eAnimate::play(int track, float blendTime, float startTime, float blendStart) {
  if (track < 0 || track >= tracks.length())
    errorf("eAnimate::play(): track %i out of range (%i tracks).", track, tracks.length());
  paused = false;
  eAnimState& slot = allocateAnimState(blendTime == 0.0f);
  start(slot, track, blendTime, startTime, blendStart);
}

eAnimState& eAnimate::allocateAnimState(bool cut) {
  if (cut) {
    count = 1;
  } else if (count == kMaxStates) {
    // The oldest is overwritten; the second oldest becomes the blend's base.
    eAnimState& base = states[(current + 2) % kMaxStates];
    base.weight = 1.0f;
    base.blendTime = 0.0f;
  } else {
    ++count;
  }
  current = (current + 1) % kMaxStates;
  return states[current];
}

void eAnimate::update(float step, float, eAnimate*) {
  rampElapsed += step;
  const float d = step * computeRate();
  if (outerRunning) outerTime += d;
  delta = d;
  // Newest first; a state that is fully blended in hides the older ones.
  for (int i = 0; i < count; ++i) {
    if (states[(current + kMaxStates - i) % kMaxStates].update(d)) {
      count = i + 1;
      break;
    }
  }
}

float eAnimate::computeRate() {
  if (rampLength > 0.0f) {
    const float u = rampElapsed / rampLength;
    if (u < 1.0f) return rateFrom + u * (rateTo - rateFrom);
    rampLength = 0.0f;
  }
  return rateTo;
}

void eAnimate::setRate(float rate, float time) {
  if (time == 0.0f) {
    rateFrom = rateTo = rate;
    rampElapsed = rampLength = 0.0f;
  } else {
    rateFrom = computeRate();
    rateTo = rate;
    rampElapsed = 0.0f;
    rampLength = time;
  }
}

void eAnimate::restart() {
  restartOuterAnim();
  setRate(1.0f, 0.0f);
  if (tracks.isEmpty()) {
    resetPlayedAnimsToDefaultState();
    return;
  }
  count = 1;
  current = (current + 1) % kMaxStates;
  start(states[current], 0, 0.0f, startFrame, 0.0f);
  paused = !autoplay;
}

bool eAnimate::wasStateChanged() {
  if (autoplay || computeRate() != 1.0f) return false;
  const eAnimState& s = newest();
  return count > 1 || s.track != 0 || s.localTime != startFrame;
}

bool eAnimate::isAtEndOfTrack() const {
  const eAnimState& s = newest();
  return s.localTime >= s.length();
}

void eAnimate::setTime(float t) {
  outerTime = t;
  eAnimState& s = activeState(0);
  s.localTime = s.time = s.prevTime = s.absTime = s.prevAbsTime = t;
}

int eAnimate::getAnimByName(const eString& name) const {
  const int n = name.length();
  for (int i = 0; i < tracks.length(); ++i) {
    const eString& t = tracks[i]->name;
    if (t.startsWith(name) && (t.length() == n || (*t)[n] == '-')) return i;
  }
  return -1;
}

void eAnimate::serialize(eArchive& ar) {
  const bool loading = ar.isLoading();
  ar << count;
  if (loading && (count < 1 || count > kMaxStates)) ar.broken("animation player with %i blend states.", count);
  for (int i = 0; i < count; ++i) {
    eAnimState& s = loading ? states[i] : activeState(i);
    s32 type = s.loopType;
    ar << s.track << s.spare << s.localTime << s.time << s.prevTime << s.blendTime << s.blendStart << s.weight
       << type << s.interval;
    s.loopType = static_cast<eAnimLoopType>(type);
    if (ar.getVersion() >= 38) {
      float unused = 0.0f;
      ar << unused;
    }
    if (ar.getVersion() >= 111) {
      ar << s.absTime << s.prevAbsTime << s.blendEaseFrom << s.blendEaseTo;
    } else if (loading) {
      s.absTime = s.time;
      s.blendEaseFrom = s.blendEaseTo = 0.0f;
    }
  }
  if (loading) current = count - 1;
  if (!ar.isStateOnly()) ar << tracks;
  ar << paused << startFrame << autoplay;
  if (!loading) return;
  // A free-running default state may name track 0 of an empty table.
  const int playable = tracks.isEmpty() ? 1 : tracks.length();
  for (int i = 0; i < count; ++i)
    if (states[i].track < 0 || states[i].track >= playable)
      ar.broken("blend state plays track %i of %i.", states[i].track, tracks.length());
}

void eAnimate::dumpState(std::ostream& os) {
  os << "Animate: [rate: " << computeRate() << ", startFrame: " << startFrame << "]\n";
  for (int i = count - 1; i >= 0; --i) {
    os << " - ";
    activeState(i).dump(os, this);
    os << '\n';
  }
}

void eAnimate::dumpTracks(std::ostream& os) const {
  os << "Tracks: \n";
  for (int i = 0; i < tracks.length(); ++i) os << i << ": " << *tracks[i] << '\n';
}
