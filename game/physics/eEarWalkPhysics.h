// eEarWalkPhysics: the movement physics of hanging by the hands from a
// ceiling whose surface type is EARWALK and moving along it. The character
// stays hangHeight below the ceiling; where the walkable ceiling ends it
// slides along the edge of the last ceiling triangle, or stays under the
// last anchor (the last walkable ceiling point it hung from). A wall that
// pushes straight back against the motion also ends the frame at the anchor.
//
//   state earWalk { gadget eEarWalkPhysics physics; prop physics.hangHeight = 110; ... }
//
// The stick turns the character a tenth of the way towards its direction
// each frame; the animation's root motion moves it, in steps of at most 5
// (at most 10 steps). While its own state runs the actor's camera target is
// pinned below the character so the follow camera does not bob; leaving the
// state releases it (a restart only forgets that the state runs: the camera's
// cut at a restart frees the pivot). The state is expected to be
// entered under an EARWALK ceiling: until one is found the anchor is the
// origin.
#pragma once
#include "game/physics/eBasePhysics.h"

class eCameraTarget;

class eEarWalkPhysics : public ePhysics {
 public:
  E_CLASS(eEarWalkPhysics)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void enter(State* entered) override;
  void leave(State* left) override;
  void update(eAnimate* anim) override;
  void restart() override;
  void collisionResponse() override;
  ePoint3 padResponse() override;

  // From c (hangHeight under the anchor): the point slid along the nearest
  // edge of the EARWALK triangle above c by the part of the pad motion that
  // runs along that edge, when the ceiling there is still EARWALK; else P =
  // c and false.
  bool getCeilSlidingPoint(ePoint3& P, ePoint3 c);

  float hangHeight = 110.0f;
  ePoint3 ceilPoint{0, 0, 0};
  ePoint3 ceilAnchor{0, 0, 0};
  eCameraTarget* cameraTarget = nullptr;
  State* ownState = nullptr;
  bool inside = false;

 private:
  // The EARWALK ceiling straight above p, within 400: its point, else none.
  struct Ceiling {
    bool walkable = false;
    ePoint3 point{0, 0, 0};
    ePoint3 normal{0, 0, -1};
    ePoint3 corners[3];
    bool triangle = false;
  };
  Ceiling traceCeiling(const ePoint3& p);
};

extern u32 eEarWalkPhysics_ClassID;
