#include "ai/look/eAddPowerUp.h"

#include <cmath>
#include <iostream>

#include "engine/anim/eMultiCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/render/eObserver.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/ePivot.h"
#include "engine/scene/geometry/eGeometry.h"
#include "foundation/console.h"
#include "foundation/eFactory.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"

E_REGISTER(eAddPowerUp, Gadget, 0x3e1ca1fd);

namespace {

const eSRP kIdentity(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), 1.0f);

eTransform* nearestTransformAbove(eNode* n) {
  for (eGroup* p = n ? n->getParent() : nullptr; p; p = p->getParent())
    if (p->instanceOf(&eTransform::_TypeInfo)) return static_cast<eTransform*>(p);
  return nullptr;
}

float ancestorScale(eNode* n) {
  eTransform* t = nearestTransformAbove(n);
  const float s = t ? t->getWorldSRP().scale : 1.0f;
  return s != 0.0f ? s : 1.0f;
}

// Local, world and (for a pivot) initial SRP at once.
void placeNode(eNode* n, const eSRP& local, const eSRP& world, const eSRP& initial) {
  if (!n->instanceOf(&eTransform::_TypeInfo)) return;
  auto* t = static_cast<eTransform*>(n);
  t->setLocalSRP(local);
  t->setWorldSRP(world);
  if (n->instanceOf(&ePivot::_TypeInfo)) static_cast<ePivot*>(n)->setInitialSRP(initial);
  t->dirtySphBound();
}

void dropBox(eNode* n) {
  if (eALBox* b = n->getALBox()) b->removeFromAxisList();
  n->setALBox(nullptr);
}

bool underAnActor(eNode* n) {
  for (eGroup* p = n->getParent(); p; p = p->getParent())
    if (p->instanceOf(&ePivot::_TypeInfo) && static_cast<ePivot*>(p)->isActor()) return true;
  return false;
}

eAnimate* playerOf(eNode* n) {
  return n && n->instanceOf(&ePivot::_TypeInfo) ? &static_cast<ePivot*>(n)->getPlayer() : nullptr;
}

}  // namespace

// ---- ALBoxCombiner ----

int ALBoxCombiner::action(eNode* node) {
  eALBox* b = node->getALBox();
  if (!b) return kContinue;
  box.extendBy(b->getBounds());
  dropBox(node);
  if (node->instanceOf(&eGeometry::_TypeInfo) && !node->getVisCtrl()) {
    node->setFlags(eNode::kUpdated, false);
    eGroup* parent = node->getParent();
    if (parent && parent->numChildren() == 1) {
      bool keep = parent->getVisCtrl() != nullptr;
      if (parent->instanceOf(&eTransform::_TypeInfo)) {
        eCtrl<eSRP>* c = static_cast<eTransform*>(parent)->getSRPCtrl();
        keep = keep || (c && c->isAnimated());
      }
      parent->setFlags(eNode::kUpdated, keep);
    }
  }
  return kContinue;
}

// ---- eAddPowerUp ----

eRef<eRefCounter> eAddPowerUp::loadTarget(const char* name) { return Actor::load(name).get(); }

E_FEATURES(kAddPowerUpFeatures)
  FeatureDecl::sprop("nodeName", kPropUndelivered, ""),
  FeatureDecl::sprop("powerUpName", kPropUndelivered, ""),
  E_MSG("detach"),
  E_BPROP("reattachToParentSpace", eAddPowerUp, reattach, false),
  E_BPROP("useXformScale", eAddPowerUp, useXformScale, false),
  E_BPROP("attachToSceneRoot", eAddPowerUp, attachToSceneRoot, false),
  E_STATUS("isTargetVisible"),
  E_MSG("forward", eString2),
  E_MSG("enableBillboarding"),
  E_MSG("disableBillboarding"),
  E_MSG("enableAtXform", eTransform),
  E_SIMPLE_PROC("getTarget", eAddPowerUp, getTarget),
E_FEATURES_END

int eAddPowerUp::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kAddPowerUpFeatures, self, eObject::handler);
  auto* g = static_cast<eAddPowerUp*>(self);
  if (!g) return eObject::handler(self, msg);
  if (msg->equals("enableBillboarding")) return g->billboarding = true, 1;
  if (msg->equals("disableBillboarding")) return g->billboarding = false, 1;
  if (msg->equals("detach")) return g->detachTarget(), 1;
  if (msg->equals("enableAtXform")) return g->enableAtXform(objectAs<eTransform>(paramOf(msg))), 1;
  if (msg->equals("forward")) {
    const eString2* text = objectAs<eString2>(paramOf(msg));
    if (!g->target || !text) return 1;
    eMsg m(text->value);
    m.setSender(msg->getSender());
    return g->target->vhandler(&m);
  }
  return eObject::handler(self, msg);
}

eAddPowerUp::~eAddPowerUp() = default;

void eAddPowerUp::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  billboarding = false;
  if (s) {
    nodeName = s->getStringProp(this, "nodeName", eString());
    powerUpName = s->getStringProp(this, "powerUpName", eString());
  }
  if (powerUpName.length() == 0) {
    std::cout << "b: nodeName or powerUpName not initialized correctly" << "Actor: " << (a ? *a->getName() : "")
              << eendl;
    return;
  }
  anchor = nodeName.length() == 0 ? static_cast<eNode*>(a) : (a ? a->findNode(nodeName) : nullptr);
  if (!anchor && !attachToSceneRoot) error("Not such node '%s'", *nodeName);
  eRef<eRefCounter> loaded = theFactory.clone(powerUpName, loadTarget);
  if (!loaded || !loaded->instanceOf(&eNode::_TypeInfo)) error("Cannot load power-up '%s'", *powerUpName);
  target = static_cast<eNode*>(loaded.get());
  if (target->instanceOf(&eGroup::_TypeInfo)) eProxy::uploadProxies(static_cast<eGroup*>(target.get()), 0xFFFFFFFF, true);

  if (attachToSceneRoot) {
    target->begin();
    eScene* scene = eScene::current();
    eNode* found = scene ? findNode(scene, eString(kSceneGroup)) : nullptr;
    if (found && found->instanceOf(&eGroup::_TypeInfo)) {
      sceneGroup = static_cast<eGroup*>(found);
    } else {
      eNode* env = scene ? findNode(scene, eString("$XRefEnv")) : nullptr;
      const int p = env && env->getParent() ? env->getParent()->indexOfChild(env) : -1;
      sceneGroup = new eGroup;
      sceneGroup->setName(kSceneGroup);
      if (scene) scene->attachChild(sceneGroup, p - 1);
    }
    placeNode(target, kIdentity, kIdentity, kIdentity);
    sceneGroup->attachChild(target, -1);
    sceneGroup->setFlags(eNode::kEnabled, true);
    return;
  }
  if (reattach) {
    reattachToParentSpace(anchor);
    return;
  }
  const eSRP own(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), 1.0f / ancestorScale(anchor));
  placeNode(target, own, own, own);
  target->begin();
  target->setName(kTargetName);
  if (anchor->instanceOf(&eGroup::_TypeInfo)) static_cast<eGroup*>(anchor.get())->attachChild(target, -1);
}

void eAddPowerUp::reattachToParentSpace(eNode* at) {
  if (!at || !at->instanceOf(&eTransform::_TypeInfo)) error("node : '%s' is not transform.", at ? *at->getName() : "");
  auto* xf = static_cast<eTransform*>(at);
  eGroup* parent = actor->getParent();
  const int i = parent ? parent->indexOfChild(actor) : -1;
  eCtrl<eSRP>* c = xf->getSRPCtrl();

  eSRP w = xf->getWorldSRP();
  w.rotation = eQuat(0, 0, 0, 1);
  w.scale = useXformScale ? xf->getWorldSRP().scale : 1.0f;
  eSRP base = kIdentity;
  if (parent && parent->instanceOf(&eTransform::_TypeInfo))
    base = static_cast<eTransform*>(parent)->getWorldSRP();
  else if (eTransform* t = parent ? nearestTransformAbove(parent) : nullptr)
    base = t->getWorldSRP();
  placeNode(target, w - base, w, w - base);

  if (c && c->instanceOf(&eMultiCtrl<eCtrl<eSRP>>::_TypeInfo)) {
    auto* multi = static_cast<eMultiCtrl<eCtrl<eSRP>>*>(c);
    if (multi->numTracks() > 1) warn("More than one track in multiCtrl : %d.", multi->numTracks());
    c = multi->numTracks() > 0 ? multi->getTrack(0) : nullptr;
  }
  if (c && c->instanceOf(&eSRPCombineCtrl::_TypeInfo) && target->instanceOf(&eTransform::_TypeInfo)) {
    auto* from = static_cast<eSRPCombineCtrl*>(c);
    eRef<eSRPCombineCtrl> own = new eSRPCombineCtrl;
    own->rotCtrl = from->rotCtrl;
    own->posCtrl = from->posCtrl;
    static_cast<eTransform*>(target.get())->setSRPCtrl(own);
    target->setFlags(ePivot::kRelativeCtrl, true);
    savedCtrl = c;
  } else if (c) {
    warn("reattachToParentSpace : unsupported controler : '%s'", c->getType()->getName());
  }

  target->setName(kTargetName);
  if (parent) parent->attachChild(target, i + 1);
  beginScene(target);
  target->restart(&actor->getPlayer());
  if (at != actor && at->getParent()) at->detach();

  if (actor->getALBox() || underAnActor(actor)) return;
  const eString boxName = eString(kBoxGroupPrefix) + actor->getName();
  eNode* holder = findParentWithALbox(actor);
  eGroup* group = nullptr;
  if (holder && holder->getName() == boxName && holder->instanceOf(&eGroup::_TypeInfo)) {
    group = static_cast<eGroup*>(holder);
  } else {
    eRef<eGroup> g = new eGroup;
    g->setName(boxName);
    if (parent) parent->attachChild(g, i + 1);
    ALBoxCombiner combiner;
    actor->traverse(combiner);
    eALBox* own = target->getALBox();
    if (!own)
      error("target[%s]\"%s\" has no ALBox.",
            target->instanceOf(&Actor::_TypeInfo) ? *static_cast<Actor*>(target.get())->scriptName : "",
            *target->formatFullName());
    combiner.box.extendBy(own->getBounds());
    new eALBox(g, combiner.box);
    g->attachChild(actor, -1);
    group = g;
  }
  if (target->getParent() == group) target->detach();  // the member holds it
  group->attachChild(target, 0);
  dropBox(target);
}

void eAddPowerUp::update(eAnimate*) {
  if (!reattach || !billboarding || !target || !target->instanceOf(&eTransform::_TypeInfo)) return;
  eObserver* camera = observerLink().applicationObserver();
  if (!camera) return;
  auto* t = static_cast<eTransform*>(target.get());
  const eQuat r = camera->getZBindBillboardRot();
  eSRP world = t->getWorldSRP();
  world.rotation = r;
  t->setWorldSRP(world);
  eTransform* above = nearestTransformAbove(t);
  eQuat local = above ? r / above->getWorldSRP().rotation : r;
  const float n = std::sqrt(local.dot(local));
  if (n != 0.0f) local = local * (1.0f / n);
  eSRP l = t->getLocalSRP();
  l.rotation = local;
  if (savedCtrl) {
    eAnimate* player = playerOf(t);
    l.scale = savedCtrl->getValue(player ? player->outerTime : 0.0f).scale;
  }
  t->setLocalSRP(l);
  t->dirtySphBound();
}

void eAddPowerUp::restart() {
  if (!reattach && !attachToSceneRoot && target && anchor && anchor->instanceOf(&eGroup::_TypeInfo)) {
    target->setFlags(eNode::kInheritTransform, true);
    const eSRP own(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), 1.0f / ancestorScale(anchor));
    if (target->instanceOf(&eTransform::_TypeInfo)) static_cast<eTransform*>(target.get())->setLocalSRP(own);
    static_cast<eGroup*>(anchor.get())->attachChild(target, -1);
    target->restart(playerOf(target));
  }
  billboarding = false;
}

void eAddPowerUp::end(Actor* a, State* s) {
  if (target) {
    endScene(target);
    if (target->getParent()) target->detach();
    target = nullptr;
  }
  if (!reattach) anchor = nullptr;
  Gadget::end(a, s);
}

bool eAddPowerUp::getStatus(const eString& n, eObject* param) {
  if (n == "isTargetVisible") return target && target->hasFlags(eNode::kEnabled | eNode::kVisible);
  return Gadget::getStatus(n, param);
}

void eAddPowerUp::detachTarget() {
  if (!target || !target->instanceOf(&eTransform::_TypeInfo)) return;
  auto* t = static_cast<eTransform*>(target.get());
  eSRP w = t->getWorldSRP();
  w.scale = 1.0f;
  t->setLocalSRP(w);
  t->setFlags(eNode::kInheritTransform, false);
  t->dirtySphBound();
}

void eAddPowerUp::enableAtXform(eTransform* at) {
  if (!target || !at) return;
  const eSRP place(eQuat(0, 0, 0, 1), at->getWorldSRP().position, 1.0f);
  if (target->instanceOf(&eTransform::_TypeInfo)) {
    static_cast<eTransform*>(target.get())->setLocalSRP(place);
    static_cast<eTransform*>(target.get())->setWorldSRP(place);
    target->dirtySphBound();
  }
  eMsg start("startActivity");
  send(target, &start);
}
