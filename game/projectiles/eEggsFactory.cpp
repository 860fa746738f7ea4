#include "game/projectiles/eEggsFactory.h"

#include <cstddef>

#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eCloner.h"
#include "foundation/eFactory.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/powerups/findGadgetIndex.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"

E_REGISTER(eEggsFactory, Gadget, 0x3bf54c3f);
E_REGISTER(eEggsNotStatic, eEggsFactory, 0x3bf54c40);
E_REGISTER(eMultiEggsFactory, eEggsNotStatic, 0x3ef00000);
E_REGISTER(eObjectThrowerPool, Gadget, 0x6083113);

eObjectThrowerPool theObjectThrowerPool;

// The class factory makes another gadget of the same name.
eObjectThrowerPool::eObjectThrowerPool() {
  setName(eString("theObjectThrowerPool"));
  if (this == &theObjectThrowerPool) mkRef();  // the static object is never freed
}

namespace {

void detachEgg(Actor* egg) {
  if (egg->getParent()) egg->detach();
}

// A projectile goes back to the pool's keeping: no parent, held by no thrower.
void parkEgg(Actor* egg) {
  detachEgg(egg);
  egg->setOwnerTag(eEggsFactory::kHeldByNone);
}

void identityTransforms(Actor* a, bool world) {
  const eSRP identity(eCtorIDENTITY);
  a->setInitialSRP(identity);
  a->setLocalSRP(identity);
  if (world) a->setWorldSRP(identity);
}

}  // namespace

E_FEATURES(kEggsFactoryFeatures)
  FeatureDecl::sprop("meshName", 0, "noMeshName"),  // read from the state when the pool loads
  FeatureDecl::sprop("paramLine", 0, ""),
  E_IPROP("maxEggs", eEggsFactory, maxEggs, 3),
  E_STATUS("isFreeEgg"),
  E_STATUS("isNumEggsFree", eFloat),
  E_MSG("gc"),
  E_MSG("killVisibleEggs"),
  E_SIMPLE_PROC("getNumUsedEggs", eEggsFactory, getNumUsedEggs),
E_FEATURES_END

int eEggsFactory::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kEggsFactoryFeatures, self, eObject::handler);
  eEggsFactory* f = static_cast<eEggsFactory*>(self);
  if (msg->equals("gc")) {
    f->gc();
    return 1;
  }
  if (msg->equals("killVisibleEggs")) {
    f->killVisibleEggs();
    return 1;
  }
  if (eTraverseMsg* t = objectAs<eTraverseMsg>(msg)) {
    if (t->action)
      for (eRef<Actor>& egg : f->eggs) egg->traverse(*t->action);
    return 1;
  }
  return eObject::handler(self, msg);
}

eEggsFactory::~eEggsFactory() {
  eggs.empty();
  freeFlags.empty();
}

eObject* eEggsFactory::clone(eCloner&) { return this; }

bool eEggsFactory::isParked(const Actor* a) { return a && a->ownerTag() == kHeldByNone; }

void eEggsFactory::begin(Actor* a, State* s) {
  if (eggs.length() > 0) return;
  Gadget::begin(a, s);
  loadState = s;
  loadEggs();
}

void eEggsFactory::loadEggs() {
  eString name = loadState ? loadState->getStringProp(this, "meshName", eString("noMeshName")) : eString("noMeshName");
  const eString params = loadState ? loadState->getStringProp(this, "paramLine", eString("")) : eString("");
  if (!params.isEmpty()) name = name + "?" + params;
  const eFactory::Loader load = proxyScriptLink().loadActor;
  eRef<eRefCounter> loaded = load ? theFactory.get(name, load) : nullptr;
  Actor* templ = objectAs<Actor>(loaded.get());
  if (!templ) error("eEggsFactory::begin: cannot load actor: %s", *name);

  eProxy::uploadProxies(templ, 0xFFFFFFFFu, true);
  templ->setALBox(nullptr);
  templ->setFlags(0x800, true);
  templ->setFlags(eNode::kInheritTransform, false);
  templ->dirtySphBound();
  identityTransforms(templ, true);

  // A negative count would make no slots, not a bad buffer.
  if (maxEggs < 0) maxEggs = 0;
  eggs.resize(maxEggs);
  freeFlags.resize(maxEggs);
  // A pool that ended kept its flags; it loads afresh, one flag per new
  // projectile, so that both arrays hold maxEggs again.
  while (freeFlags.length() > eggs.length()) freeFlags.pop();
  spare = 0;
  for (int i = 0; i < maxEggs; ++i) {
    eCloner cloner;
    eRef<Actor> egg = cloner.clone(eRef<Actor>(templ));
    egg->setName(eString::printf("%s%2d", *templ->getName(), i));
    for (eRef<Gadget>& g : egg->gadgets)
      if (eMultiTargetThrower* t = objectAs<eMultiTargetThrower>(g.get())) t->pooled = true;
    beginScene(egg);
    eggs.add(egg);
    freeFlags.add(1);
  }
}

void eEggsFactory::launch() {
  for (int i = 0; i < maxEggs && i < eggs.length(); ++i) launchScene(eggs[i]);
}

void eEggsFactory::end(Actor* a, State* s) {
  for (eRef<Actor>& egg : eggs) detachEgg(egg);
  eggs.empty();
  loadState = nullptr;
  Gadget::end(a, s);
}

void eEggsFactory::restart() {
  for (int i = 0; i < eggs.length(); ++i) {
    Actor* egg = eggs[i];
    egg->setFlags(eNode::kInheritTransform, true);
    egg->dirtySphBound();
    detachEgg(egg);
    egg->restart(&egg->getPlayer());  // thrower index -1: parked after it
    egg->setOwnerTag(kHeldByNone);
    identityTransforms(egg, false);
    if (i < freeFlags.length()) freeFlags[i] = 1;
  }
  spare = 0;
}

bool eEggsFactory::getStatus(const eString& name, eObject* param) {
  if (name == "isFreeEgg") return hasFreeSlot();
  if (name == "isNumEggsFree") {
    const eFloat* n = objectAs<eFloat>(param);
    return static_cast<float>(getNumFreeSlots()) >= (n ? n->value : 0.0f);
  }
  return Gadget::getStatus(name, param);
}

int eEggsFactory::getFreeSlot() {
  for (int i = 0; i < maxEggs && i < freeFlags.length(); ++i)
    if (freeFlags[i] == 1) return i;
  return -1;
}

int eEggsFactory::getNumFreeSlots() {
  int n = 0;
  for (int i = 0; i < maxEggs && i < freeFlags.length(); ++i)
    if (freeFlags[i] != 0) ++n;
  return n;
}

Actor* eEggsFactory::getNextEgg() {
  const int i = getFreeSlot();
  if (i < 0) return nullptr;
  freeFlags[i] = 0;
  return eggs[i];
}

bool eEggsFactory::markEggAsFree(Actor* egg, bool free) {
  for (int i = 0; i < eggs.length(); ++i)
    if (eggs[i].get() == egg) {
      freeFlags[i] = free ? 1 : 0;
      return true;
    }
  return false;
}

void eEggsFactory::markEggAsFreeChecked(Actor* egg, bool free) {
  if (!markEggAsFree(egg, free))
    error("markEggAsFreeChecked(): actor <%s> not found in factory.", egg ? *egg->getName() : "");
}

int eEggsFactory::getEggGadgetIndex(const eTypeInfo* type) {
  return eggs.length() > 0 ? findGadgetIndex(eggs[0].get(), type) : 0;
}

bool eEggsFactory::getEggALBoxBoxTo(eBox3& box) {
  const eALBox* b = eggs.length() > 0 ? eggs[0]->getALBox() : nullptr;
  if (!b) return false;
  box = b->getBounds();
  return true;
}

void eEggsFactory::createBulletALBoxes(AxisListEntryRequest* request) {
  for (eRef<Actor>& egg : eggs) request->bulletNodes.add(egg.get());
}

void eEggsFactory::forwardMsgToAll(eMsg* msg) {
  for (eRef<Actor>& egg : eggs) send(egg, msg);
}

void eEggsFactory::gc() {
  for (int i = (maxEggs < eggs.length() ? maxEggs : eggs.length()) - 1; i >= 0; --i) {
    Actor* egg = eggs[i];
    if (egg->hasFlags(eNode::kVisible) || !egg->getParent()) continue;
    parkEgg(egg);
    freeFlags[i] = 1;
  }
}

void eEggsFactory::killVisibleEggs() {
  for (eRef<Actor>& egg : eggs)
    if (egg->hasFlags(eNode::kVisible)) sendv(egg, "dieMyDearEgg");
}

// ---- eMultiEggsFactory ----

namespace {

// Evaluated by the compiler, as every other property offset is.
consteval int poolField(int i) {
  return static_cast<int>(offsetof(eMultiEggsFactory, pools) + sizeof(eEggsFactory*) * static_cast<size_t>(i));
}

}  // namespace

E_FEATURES(kMultiEggsFeatures)
  FeatureDecl::gprop("factory01", poolField(0), &eEggsFactory::_TypeInfo),
  FeatureDecl::gprop("factory02", poolField(1), &eEggsFactory::_TypeInfo),
  FeatureDecl::gprop("factory03", poolField(2), &eEggsFactory::_TypeInfo),
  FeatureDecl::gprop("factory04", poolField(3), &eEggsFactory::_TypeInfo),
  FeatureDecl::gprop("factory05", poolField(4), &eEggsFactory::_TypeInfo),
  FeatureDecl::gprop("factory06", poolField(5), &eEggsFactory::_TypeInfo),
  FeatureDecl::gprop("factory07", poolField(6), &eEggsFactory::_TypeInfo),
  FeatureDecl::gprop("factory08", poolField(7), &eEggsFactory::_TypeInfo),
  FeatureDecl::gprop("factory09", poolField(8), &eEggsFactory::_TypeInfo),
  FeatureDecl::gprop("factory10", poolField(9), &eEggsFactory::_TypeInfo),
  FeatureDecl::gprop("factory11", poolField(10), &eEggsFactory::_TypeInfo),
  E_MSG("setIndex", eFloat),
E_FEATURES_END

int eMultiEggsFactory::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kMultiEggsFeatures, self, eEggsFactory::handler);
  if (msg->equals("setIndex")) {
    const eFloat* i = objectAs<eFloat>(paramOf(msg));
    static_cast<eMultiEggsFactory*>(self)->setIndex(i ? static_cast<int>(i->value) : 0);
    return 1;
  }
  return eEggsFactory::handler(self, msg);
}

void eMultiEggsFactory::begin(Actor* a, State* s) {
  eEggsFactory::begin(a, s);
  current = nullptr;
  slotsInUse = kPools;
  while (slotsInUse > 0 && !pools[slotsInUse - 1]) --slotsInUse;
}

void eMultiEggsFactory::restart() {
  eEggsFactory::restart();
  setIndex(0);
}

void eMultiEggsFactory::setIndex(int i) {
  if (i < 0 || i >= kPools) {
    warn("setIndex: %d is not a pool slot (0 to %d); the selection stays", i, kPools - 1);
    return;
  }
  currentIndex = i;
  current = pools[i];
}

bool eMultiEggsFactory::markEggAsFree(Actor* egg, bool free) {
  for (eEggsFactory* p : pools)
    if (p && p->markEggAsFree(egg, free)) return true;
  return false;
}

void eMultiEggsFactory::createBulletALBoxes(AxisListEntryRequest* request) {
  for (eEggsFactory* p : pools)
    if (p) p->createBulletALBoxes(request);
}

bool eMultiEggsFactory::getEggALBoxBoxTo(eBox3& box) {
  eBox3 all(ePoint3(1, 0, 0), ePoint3(0, 0, 0));
  bool any = false;
  for (eEggsFactory* p : pools) {
    eBox3 b;
    if (p && p->getEggALBoxBoxTo(b)) {
      all.extendBy(b);
      any = true;
    }
  }
  if (any) box = all;
  return any;
}

// ---- eObjectThrowerPool ----

E_FEATURES(kObjectThrowerPoolFeatures)
  E_MSG("register", Actor),
  E_MSG("unregister", Actor),
E_FEATURES_END

int eObjectThrowerPool::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kObjectThrowerPoolFeatures, self, eObject::handler);
  eObjectThrowerPool* p = static_cast<eObjectThrowerPool*>(self);
  if (msg->equals("register")) {
    if (Actor* a = objectAs<Actor>(paramOf(msg))) p->registerActor(a);
    return 1;
  }
  if (msg->equals("unregister")) {
    if (Actor* a = objectAs<Actor>(paramOf(msg))) p->unregisterActor(a);
    return 1;
  }
  return eObject::handler(self, msg);
}

void eObjectThrowerPool::end(Actor* a, State* s) {
  actors.empty();
  Gadget::end(a, s);
}

void eObjectThrowerPool::registerActor(Actor* a) {
  if (actors.find(a) < 0) actors.add(a);
}

void eObjectThrowerPool::unregisterActor(Actor* a) {
  if (!actors.removeSwap(a)) warn("unregister: object '%s' not found in pool.", *a->getName());
}
