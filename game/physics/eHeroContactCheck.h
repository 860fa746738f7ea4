// eHeroContactCheck: a movement physics that does not move its actor. Each
// update (while isectAlways is set) it only sweeps the actor's hero shape
// through the world at the actor's position, so that the nodes it touches
// get their touch messages and the intersection action's results are fresh.
// No pad or collision response runs, the transform is not written and no
// environment events are sent. begin is eBasePhysics's, with its needs.
#pragma once
#include "game/physics/eBasePhysics.h"

class eHeroContactCheck : public eBasePhysics {
 public:
  E_CLASS(eHeroContactCheck)
  E_HANDLER()

  void update(eAnimate* anim) override;
  void collisionResponse() override {}
  ePoint3 padResponse() override { return {0, 0, 0}; }

  bool isectAlways = true;
};

extern u32 eHeroContactCheck_ClassID;
