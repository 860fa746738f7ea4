#include "fx/effects/eOMB.h"

#include <cmath>
#include <cstddef>

#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eGeometry.h"
#include "foundation/eCloner.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/projectiles/eEggsFactory.h"
#include "script/runtime/Actor.h"

E_REGISTER(eOMB, Gadget, 0xffeef789);

namespace {

constexpr std::size_t kMasterAlpha = offsetof(eOMB, masterAlpha);

bool isTransform(const eNode* n) { return n && n->instanceOf(&eTransform::_TypeInfo); }

}  // namespace

int eOMB::Converter::action(eNode* node) {
  if (!node->instanceOf(&eGeometry::_TypeInfo)) return kContinue;
  auto* geo = static_cast<eGeometry*>(node);
  eMaterial* m = geo->getMaterial();
  if (!m || m->getTranspMode() != eMaterial::TM_OPAQUE) return kContinue;
  eMaterial* blended = new eMaterial(*m);
  blended->setTranspMode(eMaterial::TM_BLEND);
  if (alphaTestOff) blended->flags &= static_cast<u8>(~eMaterial::kAlphaTest);
  geo->setMaterial(blended);
  return kContinue;
}

E_FEATURES(kOMBFeatures)
  E_IPROP("numSteps", eOMB, numSteps, 10),
  E_BPROP("useScale", eOMB, useScale, false),
  E_BPROP("slaveMode", eOMB, slaveMode, false),
  E_SPROP("rootNode", eOMB, rootNode, ""),
  E_MSG("clear"),
E_FEATURES_END

int eOMB::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) {
    eFloatValue::handler(self, kMasterAlpha, "masterAlpha", msg, 1.0f);
    return e->declare(kOMBFeatures, self, eObject::handler);
  }
  if (!self) return eObject::handler(self, msg);
  if (msg->equals("clear")) {
    static_cast<eOMB*>(self)->clear();
    return 1;
  }
  if (eFloatValue::handler(self, kMasterAlpha, "masterAlpha", msg, 1.0f) == 1) return 1;
  return eObject::handler(self, msg);
}

eOMB::eOMB() { masterAlpha.set(1.0f); }

eOMB::~eOMB() {
  if (registeredScene) registeredScene->removePostUpdateCallback(this);
}

eTransform* eOMB::original() const { return group ? static_cast<eTransform*>(group->getIthChild(0)) : nullptr; }

eNode* eOMB::copy(int k) const { return group ? group->getIthChild(k) : nullptr; }

void eOMB::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  group = nullptr;
  wrapped = nullptr;
  if (numSteps <= 1) return;  // off
  if (numSteps > kMaxSteps) error("_numSteps out of range [1..%i]", kMaxSteps);
  if (!actor) return;

  if (rootNode.isEmpty()) {
    group = actor;
    if (actor->numChildren() == 1 && actor->getIthChild(0)->instanceOf(&eEnvironment::_TypeInfo))
      group = static_cast<eGroup*>(actor->getIthChild(0));
  } else if (eNode* g = findNodeByNameStartsWith(actor, rootNode, &eGroup::_TypeInfo)) {
    group = static_cast<eGroup*>(g);
  } else if (eNode* geo = findNodeByNameStartsWith(actor, rootNode, &eGeometry::_TypeInfo)) {
    wrapped = static_cast<eGeometry*>(geo);
    eRef<eNode> keep = geo;
    eGroup* parent = geo->getParent();
    const int index = parent->indexOfChild(geo);
    eGroup* dummy = new eGroup;
    dummy->setName("#omb_dummy_root");
    geo->detach();
    parent->attachChild(dummy, index);
    dummy->attachChild(geo, -1);
    group = dummy;
  } else {
    error("%s not found.", *rootNode);
  }

  eRef<eTransform> orig = new eTransform;
  orig->setName("#original");
  while (group->numChildren() > 0) {
    eRef<eNode> child = group->getIthChild(0);
    child->detach();
    orig->attachChild(child, -1);
  }
  eRef<eTransform> templ;
  {
    eCloner cloner;
    templ = cloner.clone(orig.get());
  }
  templ->setFlags(eNode::kVisible, false);
  turnCollisionOff(templ, false, false);
  Converter converter;
  templ->traverse(converter);
  for (int k = 1; k < numSteps; ++k) {
    eCloner cloner;
    eTransform* c = cloner.clone(templ.get());
    c->setName(eString::printf("#copy#%i", k));
    group->attachChild(c, -1);
  }
  group->attachChild(orig, 0);
  filled = counter = 0;

  follow = isTransform(group) ? static_cast<eTransform*>(group) : group->getParentTransform();
  master = actor;
  if (slaveMode)
    for (eTransform* t = actor->getParentTransform(); t; t = t->getParentTransform())
      if (t->instanceOf(&Actor::_TypeInfo)) {
        master = static_cast<Actor*>(t);
        break;
      }
  if (eScene* scene = eScene::current()) {
    scene->addPostUpdateCallback(this);
    registeredScene = scene;
  }
}

void eOMB::clear() {
  if (!group) return;
  filled = counter = 0;
  for (int k = 1; k < numSteps; ++k) copy(k)->setFlags(eNode::kVisible, false);
}

void eOMB::restart() {
  clear();
  eScene* scene = eScene::current();
  masterAlpha.restart(scene ? &scene->getPlayer() : nullptr);
}

eSRP eOMB::composedOriginal() const {
  eSRP srp = original()->getLocalSRP();
  for (eNode* n = original()->getParent(); n; n = n->getParent()) {
    if (n == actor) return srp + actor->getWorldSRP();
    if (!isTransform(n)) continue;
    auto* t = static_cast<eTransform*>(n);
    const bool pivot = t->getType() == &ePivot::_TypeInfo || t->getType() == &Actor::_TypeInfo;
    if (pivot && !t->hasFlags(eNode::kInheritTransform)) return srp + t->getWorldSRP();
    srp = srp + t->getLocalSRP();
  }
  return srp;
}

void eOMB::postUpdate() {
  if (!group) return;
  const float m = masterAlpha.computeValue();
  eTransform* orig = original();
  orig->setAlpha(m);
  const int ring = numSteps - 1;
  const bool runs = actor && actor->hasFlags(eNode::kVisible | eNode::kEnabled) && m > 0.0f && !eEggsFactory::isParked(master);
  if (!runs) {
    if (filled > 0) clear();
    return;
  }
  const eSRP followWorld = follow ? follow->getWorldSRP() : eSRP(eCtorIDENTITY);
  for (int k = 1; k <= filled; ++k) {
    auto* c = static_cast<eTransform*>(copy(k));
    c->setFlags(eNode::kVisible, true);
    eSRP entry = history[((counter - filled + k - 1) % ring + ring) % ring];
    const float w = static_cast<float>(k) / static_cast<float>(filled + 1);
    if (useScale) entry.scale *= std::sqrt(std::sqrt(w));
    c->setLocalSRP(entry - followWorld);
    c->dirtySphBound();
    c->setAlpha(m * w);
  }
  history[counter % ring] = filled == 0 ? composedOriginal() : orig->getWorldSRP();
  ++counter;
  if (filled < ring) ++filled;
}

void eOMB::end(Actor* a, State* s) {
  if (group) {
    if (registeredScene) registeredScene->removePostUpdateCallback(this);
    registeredScene = nullptr;
    for (int k = numSteps - 1; k >= 1; --k) copy(k)->detach();
    eRef<eTransform> orig = original();
    while (orig->numChildren() > 0) {
      eRef<eNode> child = orig->getIthChild(0);
      child->detach();
      group->attachChild(child, -1);
    }
    orig->detach();
    if (wrapped) {
      eRef<eGroup> dummy = group;
      eGroup* parent = dummy->getParent();
      const int index = parent->indexOfChild(dummy);
      eRef<eGeometry> geo = wrapped;
      geo->detach();
      parent->attachChild(geo, index);
      dummy->detach();
    }
    group = nullptr;
    wrapped = nullptr;
    follow = nullptr;
  }
  Gadget::end(a, s);
}
