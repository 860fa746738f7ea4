// eMeshInstanceMgr: the manager of instanced meshes (the global gadget
// theMeshInstanceMgr), which the engine package registers after theMPGame and
// whose frame steps the players' draw runs around the viewports. Only that
// much stands here: the gadget and its two frame steps, which do nothing yet.
#pragma once
#include "foundation/natives/Gadget.h"

class eDrawContext;
class eMaterialProcessor;

class eMeshInstanceMgr : public Gadget {
 public:
  E_CLASS(eMeshInstanceMgr)

  eMeshInstanceMgr();
  // Before the viewports are drawn.
  void preFrame(eDrawContext*) {}
  // After them.
  void postFrame(eDrawContext*) {}
  // seam: offers each material of the instanced meshes to the processor once
  // the manager keeps meshes; none yet.
  void processMaterials(eMaterialProcessor*) {}
};

extern u32 eMeshInstanceMgr_ClassID;
// Constructed at start-up; it holds a reference to itself, so it is never freed.
extern eMeshInstanceMgr theMeshInstanceMgr;
