#include "ai/look/eIflWrapper.h"

#include "engine/anim/eAnimate.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eIflWrapper, Gadget, 0x4b623778);

E_FEATURES(kIflWrapperFeatures)
  E_SPROP("nameBegining", eIflWrapper, nameBegining, "<unspecified .nameBegining>"),
  E_BPROP("useLocalSearch", eIflWrapper, useLocalSearch, true),
  E_BPROP("useLocalTime", eIflWrapper, useLocalTime, true),
  E_SIMPLE_PROC("restartTime", eIflWrapper, restartTime),
  E_SIMPLE_PROC("getLength", eIflWrapper, getLength),
  E_SIMPLE_PROC("getCurrentFrame", eIflWrapper, getCurrentFrame),
E_FEATURES_END

E_TABLE_HANDLER(eIflWrapper, eObject, kIflWrapperFeatures)

void eIflWrapper::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eNode* root = useLocalSearch ? static_cast<eNode*>(a) : eScene::current();
  eNode* found = root ? findNodeByNameStartsWith(root, nameBegining, &eTriMesh::_TypeInfo) : nullptr;
  if (!found) error("triMesh '%s*' not found", *nameBegining);
  mesh = static_cast<eTriMesh*>(found);
  eMaterial* m = mesh->getMaterial();
  if (!m || m->getNumMaps() < 1) error("needs .ifl material at '%s'.", *mesh->formatFullName());
  ifl.frames.empty();
  ifl.upload(*m->getMapName(0), m->getTranspMode(), m->isAlphaTestEnabled());
  ifl.setMaterialToMesh(mesh, 0.0f);
}

int eIflWrapper::getCurrentFrame() {
  return eIfl::frameAt(localTime, ifl.frames.length());
}

void eIflWrapper::update(eAnimate* anim) {
  advance(anim ? anim->delta : 0.0f, sceneOuterTime(eScene::current()));
}

void eIflWrapper::advance(float dt, float sceneTime) {
  if (!mesh) return;
  float t = sceneTime;
  if (useLocalTime) t = localTime += dt;
  ifl.setMaterialToMesh(mesh, t);
}
