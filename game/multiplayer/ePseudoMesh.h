// ePseudoMesh: a thrown multiplayer object that looks different to its owner
// and to the other players. The owner, and any player looking through
// binoculars, sees the object's real meshes; every other player sees a
// disguise loaded from an object archive (by default a patch of grass).
// While "isActive" is false everybody sees the real look.
//
// At begin the actor's children become the real look (its only child, or a
// group "#" holding all of them in order) and an ePseudoMeshSwitch "#pms"
// holds the real look as child 0 and the disguise as child 1. In split-screen
// drawing the switch draws one of them per viewport; a draw outside the
// viewports (one shared screen) shows non-owners the disguise.
//
//   state root { gadget ePseudoMesh look { name = "trawka_maskujaca"; isActive = true; } }
//
// The owner is the player of the thrower that holds the object (its thrower
// index, theActorThrowerMgr); a bad index or a thrower that is no player's
// is a fatal error at the first draw while active.
#pragma once
#include "engine/scene/eGroup.h"
#include "foundation/natives/Gadget.h"

class ePseudoMesh;

class ePseudoMeshSwitch : public eGroup {
 public:
  E_CLASS(ePseudoMeshSwitch)
  // With exactly two children: the one getVisibleChildIndex names, when its
  // flags hold the pass's bits; otherwise as a plain group.
  void innerDraw(eDrawContext* dc) override;

  ePseudoMesh* pseudoMesh = nullptr;  // not owned
};

class ePseudoMesh : public Gadget {
 public:
  E_CLASS(ePseudoMesh)
  E_HANDLER()
  static int _BeginCount;
  static int _BinocularsIndex;  // among a hero's gadgets; -1 when unknown

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override { ownerPlayer = -1; }

  // 0 the real look, 1 the disguise, for the viewport being drawn.
  int getVisibleChildIndex();

  eString name;
  int ownerPlayer = -1;
  bool isActive = false;
  eRef<ePseudoMeshSwitch> pms;
};

extern u32 ePseudoMesh_ClassID;
extern u32 ePseudoMeshSwitch_ClassID;
