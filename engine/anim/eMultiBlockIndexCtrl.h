// eMultiBlockIndexCtrl: the controller that drives a morph modifier: for the
// current track of its owner's animation player it gives two block (morph
// target) indices and the blend factor between them. Its tracks belong to
// the animation code; this base plays nothing and stores an empty record.
#pragma once
#include "foundation/eRefCounter.h"

class eMultiBlockIndexCtrl : public eRefCounter {
 public:
  // Non-zero when it produced values: blocks a and b, factor f from a to b (0..1).
  virtual int update(int& /*a*/, int& /*b*/, float& /*f*/) { return 0; }
  void serialize(eArchive&) override {}
};
