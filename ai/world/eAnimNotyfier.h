// eAnimNotyfier: raises "notifyFrameA" and "notifyFrameB" when its actor's
// current animation reaches frameA and frameB (frames from the start of the
// current track), so that a script times a sound, a hit or a spawn to a
// moment of an animation.
//
//   state swing { eAnimNotyfier marks { frameA = 12; }  on notifyFrameA { send(self, "hit"); } }
//
// A mark fires in the update whose frame f (the track time modulo the track's
// length, with the time's sign) reaches it from a previous frame below it:
// once per pass, never in an update whose frame went down (a loop or a new
// track), never for a mark at or past the length. enter sets the previous
// frame to -0.01, so a mark of 0 fires at the first update. A track of zero
// length counts as frame 0.
#pragma once
#include "foundation/natives/Gadget.h"

class eAnimNotyfier : public Gadget {
 public:
  E_CLASS(eAnimNotyfier)
  E_HANDLER()

  void enter(State*) override { previousFrame = -0.01f; }
  void update(eAnimate* anim) override;

  // The frame of the player's current state within its track.
  static float currentFrame(const eAnimate& anim);

  int frameA = -1;
  int frameB = -1;
  float previousFrame = -0.01f;
};

extern u32 eAnimNotyfier_ClassID;
