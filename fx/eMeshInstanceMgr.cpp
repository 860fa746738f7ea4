#include "fx/eMeshInstanceMgr.h"

#include "app/eApplication.h"
#include "engine/anim/eModelMaterials.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/content/eXRef.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eMeshInstanceMgr, Gadget, 0x7082214);

eMeshInstanceMgr theMeshInstanceMgr;

eMeshInstanceMgr::eMeshInstanceMgr() {
  setName("theMeshInstanceMgr");
  if (this == &theMeshInstanceMgr) mkRef();
}

eMeshInstanceInfo& eMeshInstanceMgr::uploadScene(const eString& name) {
  for (eMeshInstanceInfo& info : infos)
    if (std::strcmp(*info.name, *name) == 0) return info;
  eMeshInstanceInfo info;
  info.name = name;
  info.scene = loadXrefScene(eString(kFolder) + name + ".ar");
  eArray<eTriMesh*> found;
  walkNodes(info.scene.get(), [&found](eNode* n) {
    if (n->instanceOf(&eTriMesh::_TypeInfo)) found.add(static_cast<eTriMesh*>(n));
    return eTraverseAction::kContinue;
  });
  for (eTriMesh* mesh : found) {
    eRef<eTriMesh> keep = mesh;
    mesh->attachTo(info.scene, -1);
    info.meshes.add(mesh);
    info.geoSets.add(createFakeGeoSet(mesh));
  }
  infos.add(info);
  eMeshInstanceInfo& added = infos[infos.length() - 1];
  if (compiledLevel) compile(added);
  return added;
}

eGeoSet* eMeshInstanceMgr::createFakeGeoSet(eTriMesh* mesh) {
  eGeoSet* fake = new eGeoSet;
  const eGeoSet* gs = mesh->getGeoSet();
  if (!gs) return fake;
  fake->setNumTexCoordArrays(gs->getNumTexCoordArrays());
  fake->setVertexCount(gs->getNumVerts());
  fake->setIndexArray(gs->getIndexArray());
  fake->setStripArray(gs->getStripArray());
  fake->setPointArray(gs->getPointArray());
  fake->setNormalArray(gs->getNormalArray());
  fake->setColorArray(gs->getColorArray());
  for (int i = 0; i < gs->getNumTexCoordArrays(); ++i) fake->setTexCoordArray(i, gs->getTexCoordArray(i));
  // A skinning modifier reads its rest pose from the set it updates.
  fake->setPhyVertexArray(gs->getPhyVertexArray());
  fake->setSkinSrcPointArray(gs->getSkinSrcPointArray());
  fake->setSkinSrcNormalArray(gs->getSkinSrcNormalArray());
  fake->updateBonesCount();
  return fake;
}

void eMeshInstanceMgr::attach(eNode* node, const eString& name) {
  if (!node || !node->instanceOf(&eGroup::_TypeInfo)) return;
  eGroup* group = static_cast<eGroup*>(node);
  const eMeshInstanceInfo& info = uploadScene(name);
  for (int i = 0; i < info.meshes.length(); ++i) {
    const eTriMesh* source = info.meshes[i];
    eTriMesh* instance = new eTriMesh;
    instance->setName(source->getName());
    instance->setMaterial(source->getMaterial());
    instance->setGeoSet(info.geoSets[i]);
    instance->setNoCollisionFlags(0xFF);
    instance->dirtyBoxBound();
    group->attachChild(instance, -1);
  }
}

void eMeshInstanceMgr::compile(eMeshInstanceInfo& info) {
  eCurrentSceneKeeper keep;
  info.scene->setAsCurrent();
  beginScene(info.scene);
  compileScene(info.scene);
  for (int i = 0; i < info.meshes.length(); ++i) info.geoSets[i]->compileDList(info.meshes[i], nullptr);
  info.scene->restart(&info.scene->getPlayer());
  launchScene(info.scene);
  info.compiled = true;
}

void eMeshInstanceMgr::compileMgr() {
  for (eMeshInstanceInfo& info : infos)
    if (!info.compiled) compile(info);
  compiledLevel = true;
}

void eMeshInstanceMgr::preFrame(eDrawContext* dc) {
  eScene* current = eScene::current();
  const float step = current ? current->getPlayer().delta : 0.0f;
  const bool frozen = eApplication::_Current && eApplication::_Current->freezeMask != 0;
  for (eMeshInstanceInfo& info : infos) {
    info.scene->setAsCurrent();
    if (!frozen) info.scene->update(step, info.scene->getPlayer().outerTime + step);
    for (int i = 0; i < info.meshes.length(); ++i)
      if (eModifier* m = info.meshes[i]->getModifier()) m->updateGeometry(info.geoSets[i], dc);
  }
  if (current) current->setAsCurrent();
}

void eMeshInstanceMgr::processMaterials(eMaterialProcessor* processor) {
  for (eMeshInstanceInfo& info : infos)
    for (eTriMesh* mesh : info.meshes) mesh->setMaterial(processor->processMaterial(mesh->getMaterial()));
}

void eMeshInstanceMgr::purge() {
  {
    eCurrentSceneKeeper keep;
    for (eMeshInstanceInfo& info : infos) {
      info.scene->setAsCurrent();
      endScene(info.scene);
    }
  }
  infos.empty();
  compiledLevel = false;
}

Cell* eMeshInstanceMgr::attachT(Cell* top) {
  attach(static_cast<eNode*>(top[-2].o), top[-1].str());
  return top - 2;
}

E_FEATURES(kMeshInstanceMgrFeatures)
  E_STACK_PROC("attach", eMeshInstanceMgr, attachT, T_VOID, T_NODE, T_STR),
E_FEATURES_END

E_TABLE_HANDLER(eMeshInstanceMgr, Gadget, kMeshInstanceMgrFeatures)
