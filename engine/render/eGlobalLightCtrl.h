// eGlobalLightCtrl: a group whose subtree is drawn free of the global colour
// adjustments that the game's light control applies to the whole scene: while
// its children are drawn, the grass colour offset and the fog colour blend
// factor are zero, and the current fog is sent to GX again before and after.
// It adds no fields; its record is the group's and a copy is a plain eGroup.
#pragma once
#include "engine/scene/eGroup.h"
#include "foundation/ePoint.h"

class eGlobalLightCtrl : public eGroup {
 public:
  E_CLASS(eGlobalLightCtrl)

  void innerDraw(eDrawContext* dc) override;
  // Sends the current fog to GX again (through null, since setting the fog
  // already current sends nothing).
  static void refreshFogEnvState(eDrawContext* dc);
};

extern u32 eGlobalLightCtrl_ClassID;

// The colour offset added to grass, written every frame by the light control:
// as floats and as the same values in 32-bit integers.
extern ePoint3 _GlobalGrassColorAdd3f;
extern int _GlobalGrassColorAdd3i[3];
