// eFSMeshFX: a full-screen mesh effect. At begin the gadget loads its own copy
// of the scene archive "<build path><name>.ar", puts the scene's content under
// a 480 × 272 2D group, makes the effect mesh's first texture an 8 × 8 target
// image and readies the scene; "showEffect" and "hideEffect" hand the effect
// to the platform's mesh-effect drawing (gleSetCurrentFSMeshFX), which does
// nothing on this console.
//
// Begin stops with a gadget error when the scene has no eTriMesh, the mesh
// no material or the material no texture.
#pragma once
#include "engine/scene/eGroup.h"
#include "foundation/natives/Gadget.h"

class eMaterial;

class eFSMeshFX : public Gadget {
 public:
  E_CLASS(eFSMeshFX)
  E_HANDLER()

  eFSMeshFX();
  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  // Hides the effect and restarts the effect scene.
  void restart() override;
  void showEffect();
  void hideEffect();

  eString effectName;             // "name"
  eRef<eGroup> scene;             // the gadget's own copy, from begin on
  eMaterial* material = nullptr;  // the effect mesh's; not held
  bool isClearAllowed = false;
};

extern u32 eFSMeshFX_ClassID;
