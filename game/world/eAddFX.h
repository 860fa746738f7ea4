// eAddFX: a gadget that holds one effect, a pivot loaded from an effect
// archive, hung under a group of the scene, paused and hidden until it is
// told to play. The movement physics plays it on command and at the ground
// point of a landing; scripts drive it with its messages.
//
//   gadget eAddFX dust { fxArName = "dust.ar"; ignoreScale = true; }  // build/fx/dust.ar
//   dust->attachAndPlayAt(groundSRP);   // enabled, placed, track 0 from its start
//   dust->restartTarget();              // back to its start, hidden
//
// The group is the one that rootName names, or else the scene's child
// "eAddFX_ROOT_GROUP_NAME", a lighting environment made the first time and
// shared by every such gadget. When rootName names no group and the node
// linker is not fatal, the gadget simply has no effect and every operation
// does nothing. The effect is the only child of the root of the archive
// build/fx/<fxArName>, loaded once through theFactory; later gadgets get
// copies. Proxies inside it are loaded; its broadphase boxes are removed: it
// never collides.
#pragma once
#include "engine/scene/ePivot.h"
#include "foundation/natives/Gadget.h"

class eAddFX : public Gadget {
 public:
  E_CLASS(eAddFX)
  E_HANDLER()

  static constexpr const char* kRootGroupName = "eAddFX_ROOT_GROUP_NAME";

  void begin(Actor* actor, State* state) override;
  // Detaches the effect.
  void end(Actor* actor, State* state) override;
  // Back to the start of its animation, hidden.
  void restart() override;
  // The actors inside the effect are launched.
  void launch() override;

  void attachAndPlay();
  // With applyPlaySRP the effect is placed at srp first (scale 1 with
  // ignoreScale).
  void attachAndPlayAt(const eSRP& srp);
  void restartTarget();

  eRef<ePivot> fx;
  eGroup* root = nullptr;  // not counted
  eString fxArName;
  eString rootName;
  bool applyPlaySRP = true;
  bool ignoreScale = false;
  eString nodeName;

 private:
  // Track 0 from its start; an effect without tracks shows unanimated.
  void play();
};

extern u32 eAddFX_ClassID;
