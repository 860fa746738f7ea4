#include "game/motion/eAddNode.h"

#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eFactory.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/NodeRefLinker.h"
#include "script/runtime/State.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eAddNode, Gadget, 0x00465719);

E_FEATURES(kAddNodeFeatures)
  FeatureDecl::sprop("nodeName", kPropUndelivered, nullptr),
  FeatureDecl::sprop("arName", kPropUndelivered, nullptr),
  FeatureDecl::sprop("sceneNodeName", kPropUndelivered, nullptr),
  E_BPROP("createXformForParticle", eAddNode, createXformForParticle, false),
  E_IPROP("type", eAddNode, type, 0),
  E_ICONST("PARTICLE", eAddNode::PARTICLE),
  E_ICONST("TRANSFORM", eAddNode::TRANSFORM),
  E_ICONST("TRIMESH", eAddNode::TRIMESH),
  E_ICONST("SCENE", eAddNode::SCENE),
  E_SIMPLE_PROC("getTarget", eAddNode, getTarget),
E_FEATURES_END

E_TABLE_HANDLER(eAddNode, Gadget, kAddNodeFeatures)

namespace {

// A node out of the resource cache; archives make their scene current while
// they load.
eRef<eNode> cloned(const eString& name, eFactory::Loader loader) {
  eCurrentSceneKeeper keep;
  eRef<eRefCounter> o = theFactory.clone(name, loader);
  return o && o->instanceOf(&eNode::_TypeInfo) ? static_cast<eNode*>(o.get()) : nullptr;
}

}  // namespace

void eAddNode::begin(Actor* a, State* state) {
  Gadget::begin(a, state);
  node = nullptr;  // what an earlier begin added stays where it is
  const eString nodeName = state->getStringProp(this, "nodeName", eString());
  const eString sceneNodeName = state->getStringProp(this, "sceneNodeName", eString());
  const eString arName = state->getStringProp(this, "arName", eString());
  eGroup* group = parentGroup(nodeName);
  node = sceneNodeName.length() > 0 ? resolve(sceneNodeName) : make(group, arName);
  if (!node) return;
  if (node->getParent() == group) group->detachChild(node);  // re-appended: moves to the end
  group->attachChild(node, -1);
}

eGroup* eAddNode::parentGroup(const eString& nodeName) {
  eGroup* group = nullptr;
  if (nodeName.length() == 0)
    group = actor;
  else if (nodeName == "$hero")
    group = scriptGetHero();
  else
    group = static_cast<eGroup*>(findNodeByNameAndType(actor, nodeName, &eGroup::_TypeInfo));
  if (!group) error("No eGroup was found: '%s'.", *nodeName);
  return group;
}

eRef<eNode> eAddNode::resolve(const eString& sceneNodeName) {
  eRef<eNode> found = NodeRefLinker::link(eScene::current(), actor, name + ".sceneNodeName", sceneNodeName,
                                          &eNode::_TypeInfo, nullptr);
  if (!found) return nullptr;
  if (found->instanceOf(&eTransform::_TypeInfo)) {
    eTransform* t = static_cast<eTransform*>(found.get());
    t->setLocalSRP(eSRP(eCtorIDENTITY));
    t->setScl(1.0f / actor->getWorldSRP().scale);
  }
  found->setFlags(eNode::kUpdated, true);
  return found;
}

eRef<eNode> eAddNode::make(eGroup* group, const eString& arName) {
  eRef<eNode> made;
  switch (type) {
    case TRANSFORM:
      return new eTransform(arName, nullptr);
    case TRIMESH: {
      eRef<eTransform> holder = new eTransform(eString(), nullptr);
      holder->setScl(2.5f);
      made = cloned(arName, loadFxObjectProxy);
      if (!made) error("no effect object '%s' could be loaded.", *arName);
      holder->attachChild(made, -1);
      turnCollisionOff(holder, false, false);
      return holder.get();
    }
    case PARTICLE: {
      if (arName.length() == 0) error("arName or type not initialized correctly.");
      made = cloned("particle/" + arName, loadArchive);
      if (!made) error("no particle effect '%s' could be loaded.", *arName);
      if (!createXformForParticle) return made;
      eRef<eTransform> holder = new eTransform(eString("prtXFORM"), nullptr);
      holder->attachChild(made, -1);
      return holder.get();
    }
    case SCENE: {
      made = cloned(arName, loadObjectProxy);
      if (!made) error("no object '%s' could be loaded.", *arName);
      eNode* existing = group->getChild(made->getName());
      if (existing && existing->getType() == made->getType()) return existing;
      return made;
    }
    default:
      break;
  }
  error("arName or type not initialized correctly.");
  return nullptr;  // error does not return; a virtual call is not known to end
}

void eAddNode::end(Actor* a, State* state) {
  if (node) {
    node->detach();
    node = nullptr;
  }
  Gadget::end(a, state);
}
