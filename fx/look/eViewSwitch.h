// View switches: on a split screen each player sees some things his own way
// (the inside of his own vehicle, the other player's character as a ghost).
//
// eViewSwitch is a group of two children, g1 and g2. In a multiplayer game
// it draws g1 in the viewport of its own player (viewportIndex) and g2 in
// every other one, including the one shared screen; outside multiplayer it
// draws g1 only. A child draws when its flags hold the context's pass bits.
//
// eInstallViewSwitch, the script gadget, builds switches into its actor's
// model at begin, for viewport 1 when the actor's name ends in '2', else 0:
//   - every group with triangle meshes named prefix1… or prefix2… gets a
//     switch as its first child; prefix1 meshes move into g1, prefix2 meshes
//     into g2, others stay;
//   - without any such mesh, every group with renderable meshes (not
//     "+shadow…" or "+smycz_shadow…") gets a switch: each mesh moves into g1
//     and a clone wearing the ghost material (defaultGhostTextureName,
//     blended) into g2; the clones share the model's transforms.
// Existing switches are never entered, so running it again adds nothing.
//
//   actor car2 { gadget eInstallViewSwitch { prefix1 = "in_"  prefix2 = "out_" } }
#pragma once
#include "engine/render/eMaterial.h"
#include "engine/scene/eGroup.h"
#include "foundation/natives/Gadget.h"

class eViewSwitch : public eGroup {
 public:
  E_CLASS(eViewSwitch)

  eViewSwitch() = default;
  eViewSwitch(eViewSwitch& source, eCloner& cloner) : eGroup(source, cloner), viewportIndex(source.viewportIndex) {}
  eObject* clone(eCloner& cloner) override { return new eViewSwitch(*this, cloner); }

  void setViewportIndex(int i) { viewportIndex = i; }
  // 0 (g1) or 1 (g2) for the viewport being drawn.
  int drawnChild() const;
  void innerDraw(eDrawContext* dc) override;

  int viewportIndex = 0;
};

class eInstallViewSwitch : public Gadget {
 public:
  E_CLASS(eInstallViewSwitch)
  E_HANDLER()

  // Switches from prefixed mesh pairs.
  class InstallTA : public eTraverseAction {
   public:
    int action(eNode* node) override;
    eString prefix1, prefix2;
    int viewportIndex = 0;
    int installed = 0;
  };
  // Switches with ghost clones; run twice (first pass: transforms shared).
  class CloneTA : public eTraverseAction {
   public:
    int action(eNode* node) override;
    int viewportIndex = 0;
    eCloner cloner;
    bool firstPass = true;
    eRef<eMaterial> ghost;
    eString ghostTextureName;
  };

  eInstallViewSwitch() = default;
  void begin(Actor* actor, State* state) override;

  // The switch (g1, g2) made first child of group.
  static eViewSwitch* makeSwitch(eGroup* group, int viewportIndex);

  eString prefix1 = "<unspecified prop eInstallViewSwitch.prefix1>";
  eString prefix2 = "<unspecified prop eInstallViewSwitch.prefix2>";
  eString defaultGhostTextureName = "gpObjects\\parowoz_2\\textures\\mp_ghost.tga";
};

extern u32 eViewSwitch_ClassID;
extern u32 eInstallViewSwitch_ClassID;
