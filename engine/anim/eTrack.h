// eTrack: a named stretch of an animation time line (an interval in frames)
// and the way it repeats. Tracks are built once (in code or from an archive),
// never changed, and shared by reference count between the players that
// play them.
#pragma once
#include <iosfwd>

#include "foundation/eBox.h"
#include "foundation/eRefCounter.h"

// How a blend state derives its track time from its clock.
enum eAnimLoopType : s32 {
  SINGLE = 0,  // plays once, then holds the interval end
  REPEAT = 1,  // wraps into the interval
  QUARTZ = 2,  // the clock itself: a free-running time, the interval ignored
};

class eTrack : public eRefCounter {
 public:
  E_CLASS(eTrack)

  eTrack() = default;
  eTrack(const eString& name, float start, float end, eAnimLoopType loopType)
      : name(name), interval(start, end), loopType(loopType) {}

  // Record: name, interval start and end, loop type.
  void serialize(eArchive& ar) override;
  // A fresh track with the same data; not entered into the cloner's pass.
  eObject* clone(eCloner& cloner) override;

  float length() const { return interval.max - interval.min; }

  eString name;
  eInterval interval;
  eAnimLoopType loopType = SINGLE;
};

extern u32 eTrack_ClassID;

// "(name: walk, interval: (0, 30), LT: R)"
std::ostream& operator<<(std::ostream& os, const eTrack& track);
