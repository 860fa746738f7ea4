#include "engine/anim/eAnimState.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/anim/eAnimate.h"
#include "foundation/eGeom.h"

float eAnimState_play_arg7_moveBack = 0.0f;

float inRangeTime(float t, float length) {
  float r = static_cast<float>(std::fmod(static_cast<double>(t), static_cast<double>(length)));
  return r < 0.0f ? r + length : r;
}

void eAnimState::play(int track_, float blendTime_, float startTime, eAnimLoopType loopType_,
                      const eInterval& interval_, float blendStart_) {
  track = track_;
  blendStart = blendStart_;
  blendTime = blendTime_;
  blendEaseFrom = blendEaseTo = 0.0f;
  spare = 1.0f;
  localTime = startTime;
  if (blendTime > 0.0f) {
    weight = (startTime - blendStart) / blendTime;
    if (weight >= 1.0f) weight = 1.0f;
  } else {
    weight = 1.0f;
  }
  interval = interval_;
  loopType = loopType_;
  absTime = startTime + interval.min;
  prevAbsTime = absTime - eAnimState_play_arg7_moveBack;
  if (loopType != QUARTZ) {
    const float l = length();
    // A start at or past the length wraps into it; an empty interval takes
    // no remainder by zero but starts at its start. An earlier start is kept.
    if (startTime >= l) startTime = l == 0.0f ? 0.0f : std::fmod(startTime, l);
  }
  time = prevTime = startTime + interval.min;
}

bool eAnimState::update(float step) {
  localTime += step;
  prevTime = time;
  prevAbsTime = absTime;

  bool blendedIn = true;
  weight = 1.0f;
  if (blendTime > 0.0f) {
    const float u = std::fabs(localTime - blendStart) / blendTime;
    if (u < 1.0f) {
      weight = ease(u, blendEaseFrom, blendEaseTo);
      blendedIn = false;
    }
  }

  const float start = interval.min, l = length();
  switch (loopType) {
    case SINGLE:
      absTime = localTime + start;
      time = std::min(localTime, l) + start;
      break;
    case REPEAT:
      if (l == 0.0f) {
        time = absTime = start;
      } else {
        time = start + inRangeTime(localTime, l);
        absTime = localTime + start;
      }
      break;
    default:  // QUARTZ, and any unknown type: the clock itself
      time = absTime = localTime;
      break;
  }
  return blendedIn;
}

void eAnimState::dump(std::ostream& os, const eAnimate* player) const {
  const eTrack* t = player ? player->getTrack(track) : nullptr;
  os << (t ? *t->name : "<no track>") << " itt=(" << localTime << ", " << prevTime << ", " << time << ")"
     << " ott=(" << prevAbsTime << ", " << absTime << ")"
     << " bt=" << blendTime << " bs=" << blendStart << " bef=" << blendEaseFrom << " bet=" << blendEaseTo << " "
     << weight << " id=" << track;
}
