// Texture scrolling on an actor's clock: a level script makes the texture of
// a mesh slide along U or V in step with its actor's animation.
//
// eActorTimeTexTransformCtrl is a float controller whose value is the outer
// time of its actor's animation player (frames); the time it is asked for is
// not used. eInstallActorTimeTexTransformCtrl makes one such controller at
// begin, bound to its actor; installUCtrl / installVCtrl put it into the U or
// V offset of the texture transform of the mesh's first map. The draw
// context uses only the fractional part of an offset, so the texture slides
// by the actor's animation rate in widths per frame and wraps: after 10.25
// frames at rate 1 the offset drawn is 0.25.
//
//   state flowing { eInstallActorTimeTexTransformCtrl flow; enter { flow.installUCtrl(river); } }
//
// A mesh keeps the controller it received (it holds a reference); nothing is
// undone at end. An empty node changes nothing; a node that is no triangle
// mesh, a mesh without material, without a map, or whose first map has no
// texture transform stop the game.
#pragma once
#include "engine/anim/eCtrl.h"
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"

class eTriMesh;
class eNode;

class eActorTimeTexTransformCtrl : public eCtrl<float> {
 public:
  E_CLASS(eActorTimeTexTransformCtrl)
  float getValue(float time) override;
  using eCtrl<float>::getValue;

  Actor* actor = nullptr;  // not counted
};

class eInstallActorTimeTexTransformCtrl : public Gadget {
 public:
  E_CLASS(eInstallActorTimeTexTransformCtrl)
  E_HANDLER()

  ~eInstallActorTimeTexTransformCtrl() override;
  void begin(Actor* actor, State* state) override;
  void installUCtrl(eNode* mesh) { install(mesh, false); }
  void installVCtrl(eNode* mesh) { install(mesh, true); }

  eRef<eActorTimeTexTransformCtrl> ctrl;

 private:
  void install(eNode* mesh, bool v);
};

extern u32 eActorTimeTexTransformCtrl_ClassID;
extern u32 eInstallActorTimeTexTransformCtrl_ClassID;
