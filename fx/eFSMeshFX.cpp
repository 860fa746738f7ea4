#include "fx/eFSMeshFX.h"

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eOrtho2D.h"
#include "engine/render/eTexture.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/platform/gle.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eFSMeshFX, Gadget, 0x6122116);

eFSMeshFX::eFSMeshFX() = default;

void eFSMeshFX::showEffect() { gleSetCurrentFSMeshFX(this); }
void eFSMeshFX::hideEffect() { gleSetCurrentFSMeshFX(nullptr); }

void eFSMeshFX::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eCurrentSceneKeeper keep;
  const eString file = eFS::getBuildPath() + effectName + ".ar";
  eRef<eRefCounter> loaded = theFactory.clone(file, loadArchive);
  scene = objectAs<eGroup>(loaded.get());
  if (!scene) error("'%s' holds no scene.", *file);
  if (eScene* asScene = objectAs<eScene>(scene.get())) asScene->setAsCurrent();

  eOrtho2D* ortho = new eOrtho2D;
  ortho->setUseDefaultSettings(false);
  ortho->setLeftRight(0.0f, 480.0f);
  ortho->setBottomTop(0.0f, 272.0f);
  reattachChildren(ortho, scene);
  scene->attachChild(ortho, -1);

  auto* mesh = static_cast<eTriMesh*>(scene->findNode(&eTriMesh::_TypeInfo));
  if (!mesh) error("no eTriMesh found.");
  material = mesh->getMaterial();
  if (!material) error("eTriMesh found, but has no material.");
  if (material->getNumMaps() == 0) error("no textures in material.");

  // The target image: 8 × 8 RGBX8; the stored size stays as loaded.
  if (eTexture* map = material->getMap(0))
    if (eBitmap* target = map->getTexImage()) {
      target->width = 8;
      target->height = 8;
      target->setFormat(eBitmap::RGBX8);
      target->setImage(new u8[256]());
    }
  material->upload();

  turnCollisionOff(scene, false, true);
  beginScene(scene);
  compileScene(scene);
  makeMaterialsTwoSided(scene);
  const eString actorName = actor ? actor->getName() : eString("");
  scene->setName("eFSMeshFX: " + actorName + "." + effectName);
}

void eFSMeshFX::end(Actor* a, State* s) {
  hideEffect();
  Gadget::end(a, s);
}

void eFSMeshFX::restart() {
  hideEffect();
  if (auto* pivot = objectAs<ePivot>(scene.get())) pivot->restart(&pivot->getPlayer());
}

E_FEATURES(kFSMeshFXFeatures)
  E_SPROP("name", eFSMeshFX, effectName, nullptr),
  E_BPROP("isClearAllowed", eFSMeshFX, isClearAllowed, false),
  E_MSG("showEffect"),
  E_MSG("hideEffect"),
E_FEATURES_END

int eFSMeshFX::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kFSMeshFXFeatures, self, eObject::handler);
  auto* fx = static_cast<eFSMeshFX*>(self);
  if (fx && msg->equals("showEffect")) {
    fx->showEffect();
    return 1;
  }
  if (fx && msg->equals("hideEffect")) {
    fx->hideEffect();
    return 1;
  }
  return eObject::handler(self, msg);
}
