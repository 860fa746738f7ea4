#include "engine/anim/eTrack.h"

#include <ostream>

#include "foundation/eArchive.h"

E_REGISTER(eTrack, eRefCounter, 0xAC000000);

void eTrack::serialize(eArchive& ar) {
  s32 type = loopType;
  ar << name << interval << type;
  loopType = static_cast<eAnimLoopType>(type);
}

eObject* eTrack::clone(eCloner&) { return new eTrack(name, interval.min, interval.max, loopType); }

std::ostream& operator<<(std::ostream& os, const eTrack& track) {
  static const char kLetters[] = "SRQ";
  const unsigned type = static_cast<unsigned>(track.loopType);
  return os << "(name: " << track.name << ", interval: " << track.interval
            << ", LT: " << (type < 3 ? kLetters[type] : '?') << ")";
}
