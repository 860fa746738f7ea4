// eAddPowerUp: shows a power-up object (an actor loaded by name: a glowing
// weapon, an aura) on the gadget's actor, in one of three placements chosen
// at begin, scene-root mode winning over reattach mode:
//
//   plain           under the anchor (the node nodeName names, or the actor),
//                   scaled by 1 / the world scale of the anchor's nearest
//                   transform ancestor so it keeps its own size;
//   attachToSceneRoot  in the group "eAddPowerUp group" under the current
//                   scene, shared by every such gadget;
//   reattachToParentSpace  beside the actor in its parent group, in place of
//                   the anchor, following the anchor's SRP controller (an
//                   eSRPCombineCtrl, whose rotation and position it shares),
//                   optionally billboarding toward the camera. Unless the
//                   actor has a box of its own or sits under another actor,
//                   actor and power-up share one merged broadphase box: the
//                   group "#albox of <actor name>" holds both, the power-up
//                   first (ALBoxCombiner gathers the boxes of the subtree).
//
//   state armed { eAddPowerUp glow { powerUpName = "glow.def"; nodeName = "hand"; } }
//   send(glow, "enableAtXform", spot);   send(glow, "forward", "fadeOut");
//
// An empty powerUpName leaves the gadget without a power-up (a console line);
// its messages then do nothing. A missing anchor (outside scene-root mode), a
// non-transform anchor in reattach mode and a power-up without a box where a
// box group must be built stop the game.
#pragma once
#include "engine/anim/eCtrl.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eBox.h"
#include "foundation/eSRP.h"
#include "foundation/natives/Gadget.h"

// Gathers the broadphase boxes of a subtree into one box, taking each box
// from its node; geometry without a visibility controller then needs no
// update pass (nor does a lone parent that has nothing to animate).
class ALBoxCombiner : public eTraverseAction {
 public:
  int action(eNode* node) override;
  eBox3 box{{1, 1, 1}, {-1, -1, -1}};  // empty
};

class eAddPowerUp : public Gadget {
 public:
  E_CLASS(eAddPowerUp)
  E_HANDLER()

  static constexpr const char* kSceneGroup = "eAddPowerUp group";
  static constexpr const char* kBoxGroupPrefix = "#albox of ";
  static constexpr const char* kTargetName = "targetPowerUp";
  // The resource cache's loader of power-ups (an actor by name).
  static eRef<eRefCounter> loadTarget(const char* name);

  ~eAddPowerUp() override;
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;
  bool getStatus(const eString& name, eObject* param) override;

  eNode* getTarget() { return target; }
  void reattachToParentSpace(eNode* anchor);
  // "detach": the power-up stays where it is and stops following its parent.
  void detachTarget();
  void enableAtXform(eTransform* at);

  eRef<eNode> target;
  eRef<eNode> anchor;
  eRef<eCtrl<eSRP>> savedCtrl;
  bool reattach = false;  // reattachToParentSpace
  bool billboarding = false;
  bool useXformScale = false;
  bool attachToSceneRoot = false;
  eGroup* sceneGroup = nullptr;  // owned by the scene
  eString nodeName, powerUpName;  // read from the state at begin when there is one
};

extern u32 eAddPowerUp_ClassID;
