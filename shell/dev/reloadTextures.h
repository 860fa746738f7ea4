// Texture reload: every bitmap of the level that has a file name but no
// pixels is read again from its file, in place, so that every texture sharing
// it sees the pixels. Run over the scene (optionally without actors) and over
// the model manager's and the instanced-mesh manager's materials.
#pragma once
#include "engine/anim/eModelMaterials.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eArray.h"

class eBitmap;

class eReloadTextures : public eTraverseAction2, public eMaterialProcessor {
 public:
  explicit eReloadTextures(bool skipActors) : skipActors(skipActors) {}
  int action(eNode* node) override;
  eMaterial* processMaterial(eMaterial* material) override;

  bool skipActors;
  eArray<eBitmap*> handled;  // each bitmap is looked at once per pass
};

void reloadTextures_process(bool skipActors);
// One subtree, actors included, without the managers.
void reloadTextures_process(eNode* node);
// Hooks of the level load; nothing is kept between passes.
void reloadTextures_freeReloadData();
void reloadTextures_gcReloadData();
void reloadTextures_showReloadPrompt();
