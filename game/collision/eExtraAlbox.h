// eExtraAlbox: gives its actor a second broadphase box, much taller than the
// actor and reaching far below it, and answers the movement physics'
// precipice question from it: what lies in the column under the character.
//
// The box (half size r, r, h around the actor) belongs to a group hung under
// the actor that is neither updated nor enabled and collides with nothing;
// it becomes an entry point of the scene's broadphase when the collision
// manager sets up its entries, so its overlap list holds every kind of box.
// It follows the actor every update, also on a networked copy.
//
//   int state = extra->checkPrecipice(fallTime, gravity);
//   // 2: a PRECIPICE surface at most 100 below (whatever else is there)
//   // 1: nothing at all in the column
//   // 0: solid ground, or a precipice deeper than 100
//
// The longer the fall check runs (time t against T = 60 / |gravity|), the
// narrower the column: radius r at t = 0, r / 70 from t = 69/70 T on.
#pragma once
#include "engine/scene/eGroup.h"
#include "foundation/natives/Gadget.h"

class eExtraAlbox : public Gadget {
 public:
  E_CLASS(eExtraAlbox)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate*) override;
  void restart() override;
  bool isSimulated() override { return true; }

  int checkPrecipice(float time, float gravity);
  eALBox* getBox() const { return group ? group->getALBox() : nullptr; }

  eRef<eGroup> group;
  float r = 350.0f;
  float h = 20000.0f;

 private:
  // The box centred on the actor's world position.
  void follow();
};

extern u32 eExtraAlbox_ClassID;
