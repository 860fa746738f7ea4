// eBinoculars: the gadget that draws the binoculars frame over the picture
// while the player looks through the follow camera's subjective view. The
// frame is an animated 2D scene (an ePivot with at least one track, loaded
// from "<name>.ar"; an empty name makes an empty pivot with one track) hung
// under the level's eOrtho2D in the static switch "binoculars - switch", so
// that with several players each frame shows in its own viewport.
//
//   binoculars->show();        // track 0 plays forwards: the frame slides in
//   binoculars->hide();        // backwards: it slides out (update pauses it at either end)
//   binoculars->disable();     // gone at once
//   binoculars->hideActor();   // the hero disappears from this player's view
//
// With more than one viewport the hero is hidden through an
// eInvisibilitySwitch ("#isw") put between the actor and its children: in
// split screen it hides the hero everywhere, in network play only in its
// player's own viewport.
//
// The same file holds convertDrawPass1ToDrawPass2, used by other overlays
// (makeMaterialsTwoSided is eGeometry.h's).
#pragma once
#include "engine/scene/geometry/eGeometry.h"
#include "engine/scene/eGroup.h"
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"

class ePivot;

// Every node of the subtree in draw pass 1 moves to pass 2 (pass 3 kept).
void convertDrawPass1ToDrawPass2(eNode* root);

class eInvisibilitySwitch : public eGroup {
 public:
  E_CLASS(eInvisibilitySwitch)

  using eGroup::eGroup;
  void innerDraw(eDrawContext* dc) override;
  // All viewports drawn: visible; one viewport drawn: visible or not ours.
  bool canDraw() const;

  bool visible = true;
  u8 viewport = 0xFF;  // no viewport has this index
};

class eBinoculars : public Gadget {
 public:
  E_CLASS(eBinoculars)
  E_HANDLER()
  static constexpr const char* kSwitchName = "binoculars - switch";

  eBinoculars();
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void restart() override;

  void show();
  void hide();
  void disable();
  void showActor();
  void hideActor();
  bool areVisible() const;

  eRef<ePivot> overlay;
  eString name;
  eInvisibilitySwitch* heroSwitch = nullptr;  // owned by the actor's tree
};

extern u32 eBinoculars_ClassID, eInvisibilitySwitch_ClassID;
