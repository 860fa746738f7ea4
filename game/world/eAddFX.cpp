#include "game/world/eAddFX.h"

#include "engine/render/eEnvironment.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eFactory.h"
#include "script/runtime/Actor.h"
#include "script/runtime/NodeRefLinker.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eAddFX, Gadget, 0x465720);

E_FEATURES(kAddFXFeatures)
  E_SPROP("fxArName", eAddFX, fxArName, ""),
  E_SPROP("rootName", eAddFX, rootName, ""),
  E_SPROP("nodeName", eAddFX, nodeName, ""),
  E_BPROP("applyPlaySRP", eAddFX, applyPlaySRP, true),
  E_BPROP("ignoreScale", eAddFX, ignoreScale, false),
  E_MSG("attachAndPlayAtNode", eTransform),
  E_MSG("restartTarget"),
  E_MSG("attachAndPlay"),
  E_MSG("disableTarget"),
E_FEATURES_END

int eAddFX::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kAddFXFeatures, self, eObject::handler);
  eAddFX* g = static_cast<eAddFX*>(self);
  if (msg->equals("attachAndPlayAtNode")) {
    if (eTransform* t = objectAs<eTransform>(paramOf(msg))) {
      g->attachAndPlayAt(t->getWorldSRP());
      return 1;
    }
  }
  if (msg->equals("restartTarget")) {
    g->restartTarget();
    return 1;
  }
  if (msg->equals("attachAndPlay")) {
    g->attachAndPlay();
    return 1;
  }
  if (msg->equals("disableTarget")) {
    if (g->fx) g->fx->setFlags(eNode::kEnabled, false);
    return 1;
  }
  return eObject::handler(self, msg);
}

void eAddFX::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eScene* scene = eScene::current();
  if (rootName.isEmpty()) {
    eNode* found = scene ? scene->getChild(kRootGroupName) : nullptr;
    root = found && found->instanceOf(&eGroup::_TypeInfo) ? static_cast<eGroup*>(found) : nullptr;
    if (!root && scene) {
      root = new eEnvironment(kRootGroupName);
      scene->attachChild(root, -1);
    }
  } else {
    eNode* found = NodeRefLinker::link(scene, a, name + ".rootName", rootName, &eGroup::_TypeInfo, nullptr);
    if (!found && NodeRefLinker::_LinkMode == NodeRefLinker::kFatal) error("no group '%s' was found", *rootName);
    root = static_cast<eGroup*>(found);
  }
  if (!root) return;
  if (fxArName.isEmpty()) error(" 'fxArName' must be initialized");

  // "build/fx/" + fxArName; the archive root's only child is the effect.
  eRef<eRefCounter> object = theFactory.clone(fxArName, loadFxObjectProxy);
  if (!object || !object->instanceOf(&ePivot::_TypeInfo)) error("there must be ePivot inside '%s'", *fxArName);
  fx = static_cast<ePivot*>(object.get());
  if (!nodeName.isEmpty()) fx->setName(nodeName);
  fx->attachTo(root, -1);
  eProxy::uploadProxies(fx, 0xFFFFFFFF, false);
  removeALBoxes(fx, false);
  fx->begin();
  fx->setFlags(u32(ePivot::kRelativeCtrl) | u32(eNode::kUpdated), true);
  fx->setFlags(eNode::kEnabledAtBegin | eNode::kEnabled, false);
  fx->pause();
}

void eAddFX::end(Actor* a, State* s) {
  if (fx) fx->detach();
  Gadget::end(a, s);
}

void eAddFX::restart() {
  if (!fx) return;
  fx->setFlags(eNode::kEnabledAtBegin | eNode::kEnabled, false);
  fx->restart(&fx->getPlayer());
}

void eAddFX::launch() {
  if (fx) launchScene(fx);
}

void eAddFX::play() {
  if (fx->numTracks() > 0) fx->getPlayer().play(0, 0, 0, 0);
}

void eAddFX::attachAndPlay() {
  if (!fx) return;
  fx->setFlags(eNode::kEnabled, true);
  play();
}

void eAddFX::attachAndPlayAt(const eSRP& srp) {
  if (!fx) return;
  fx->setFlags(eNode::kEnabled, true);
  if (applyPlaySRP) {
    eSRP placed = srp;
    if (ignoreScale) placed.scale = 1.0f;
    fx->setLocalSRP(placed);
    fx->setWorldSRP(placed);
    fx->dirtySphBound();
  }
  play();
}

void eAddFX::restartTarget() {
  if (!fx) return;
  fx->restart(&fx->getPlayer());
  fx->setFlags(eNode::kEnabled, false);
  fx->pause();
}
