#include "shell/dev/reloadTextures.h"

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eTexture.h"
#include "engine/scene/content/eXRef.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eGeometry.h"
#include "fx/eMeshInstanceMgr.h"
#include "script/runtime/Actor.h"

int eReloadTextures::action(eNode* node) {
  if (node->instanceOf(&Actor::_TypeInfo)) {
    if (skipActors) return kSkip;
    // The nodes the actor's gadgets keep outside the tree.
    eTraverseAction2::action(node);
  }
  if (node->instanceOf(&eGeometry::_TypeInfo)) {
    processMaterial(static_cast<eGeometry*>(node)->getMaterial());
  } else if (node->instanceOf(&eXRefManager::_TypeInfo)) {
    for (const eRef<eXRefTarget>& t : static_cast<eXRefManager*>(node)->getTargets())
      if (t->getScene()) t->getScene()->traverse(*this);
  }
  return kContinue;
}

eMaterial* eReloadTextures::processMaterial(eMaterial* material) {
  if (!material) return material;
  for (int i = 0; i < material->getNumMaps(); ++i) {
    eTexture* map = material->getMap(i);
    eBitmap* bitmap = map ? map->getTexImage() : nullptr;
    if (!bitmap) continue;
    bool seen = false;
    for (eBitmap* b : handled) seen = seen || b == bitmap;
    if (seen) continue;
    handled.add(bitmap);
    if (bitmap->name.isEmpty() || (bitmap->width > 0 && bitmap->height > 0)) continue;
    bitmap->unload();
    eRef<eBitmap> fresh = eBitmap::load(*bitmap->name);
    if (fresh) bitmap->copyFrom(fresh.get());
  }
  return material;
}

void reloadTextures_process(bool skipActors) {
  eReloadTextures pass(skipActors);
  if (eScene* scene = eScene::current()) scene->traverse(pass);
  processModelMaterials(&pass);
  theMeshInstanceMgr.processMaterials(&pass);
}

void reloadTextures_process(eNode* node) {
  eReloadTextures pass(false);
  node->traverse(pass);
}

void reloadTextures_freeReloadData() {}
void reloadTextures_gcReloadData() {}
void reloadTextures_showReloadPrompt() {}
