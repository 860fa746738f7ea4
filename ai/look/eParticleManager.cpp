#include "ai/look/eParticleManager.h"

#include "game/motion/eMoveTo.h"

#include "app/net/eNetMgr.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eCloner.h"
#include "foundation/eFactory.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/motion/eMoveTo.h"
#include "script/runtime/Actor.h"
#include "script/runtime/eReplicator.h"

E_REGISTER(eParticleManager, Gadget, 0x3b8b1f8c);

int eParticleManager::_InstanceCount = 0;

namespace {

constexpr u32 kOff = eNode::kEnabled | eNode::kEnabledAtBegin;

void prepare(eParticleEmiter* e) {
  beginScene(e);
  compileScene(e);
  e->setFlags(eNode::kNoCommit, true);
}

}  // namespace

E_FEATURES(kParticleManagerFeatures)
  E_MSG("attachTo", eGroup),
  E_IPROP("maxNumParticles", eParticleManager, maxNumParticles, 3),
  E_SPROP("particleName", eParticleManager, particleName, ""),
  E_BPROP("attachToSceneRoot", eParticleManager, attachToSceneRoot, false),
  E_BPROP("ignoreRotation", eParticleManager, ignoreRotation, false),
  E_BPROP("managerUpdate", eParticleManager, managerUpdate, false),
  E_FPROP("offset.x", eParticleManager, offsetX, 0.0f),
  E_FPROP("offset.y", eParticleManager, offsetY, 0.0f),
  E_FPROP("offset.z", eParticleManager, offsetZ, 0.0f),
  E_FPROP("scale", eParticleManager, scale, 1.0f),
E_FEATURES_END

int eParticleManager::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kParticleManagerFeatures, self, eObject::handler);
  auto* m = static_cast<eParticleManager*>(self);
  if (!m) return eObject::handler(self, msg);
  if (msg->equals("attachTo")) {
    if (eGroup* g = objectAs<eGroup>(paramOf(msg))) m->attachTo(g, msg->getSender());
    return 1;
  }
  if (msg->instanceOf(&eTraverseMsg::_TypeInfo) && msg->equals("traverse")) {
    if (eTraverseAction* action = static_cast<eTraverseMsg*>(msg)->action)
      for (eRef<eParticleEmiter>& e : m->emitters) e->traverse(*action);
    return 1;
  }
  return eObject::handler(self, msg);
}

eParticleManager::~eParticleManager() { --_InstanceCount; }

void eParticleManager::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  if (built) return;
  eRef<eRefCounter> loaded = theFactory.clone(particleName, loadArchive);
  eNode* root = objectAs<eNode>(loaded.get());
  eNode* found = root && !root->instanceOf(&eParticleEmiter::_TypeInfo) ? findNode(root, &eParticleEmiter::_TypeInfo)
                                                                       : root;
  if (!found) error("'%s' holds no particle emitter", *particleName);
  eRef<eParticleEmiter> p = static_cast<eParticleEmiter*>(found);
  for (int i = 1; i < maxNumParticles; ++i) {
    eCloner cloner;
    eRef<eParticleEmiter> copy = cloner.clone(p.get());
    prepare(copy);
    emitters.add(copy);
  }
  prepare(p);
  emitters.add(p);
  next = 0;
  built = true;
  if (!attachToSceneRoot) return;
  eScene* scene = eScene::current();
  for (int i = 0; scene && i < scene->numChildren() && !rootGroup; ++i)
    if (eNode* c = scene->getIthChild(i); c->getName() == kRootGroup && c->instanceOf(&eGroup::_TypeInfo))
      rootGroup = static_cast<eGroup*>(c);
  if (!rootGroup) {
    rootGroup = new eGroup;
    rootGroup->setName(kRootGroup);
    if (scene) scene->attachChild(rootGroup, -1);
  }
  for (int i = 0; i < emitters.length(); ++i) {
    if (managerUpdate) {
      rootGroup->attachChild(emitters[i], -1);
      continue;
    }
    eRef<eTransform> h = new eTransform;
    h->setName("$pmt");
    holders.add(h);
    rootGroup->attachChild(h, -1);
  }
}

void eParticleManager::attachTo(eGroup* g, eObject* sender) {
  if (actor && actor == theNetMgr.getLocalPlayerActor() && !eRplBufferPlayer::_FromReplicator) return;
  if (emitters.isEmpty()) return;
  eParticleEmiter* e = emitters[next];
  const ePoint3 offset(offsetX, offsetY, offsetZ);
  if (attachToSceneRoot && managerUpdate) {
    e->setExtraLinkedXfromAndActor(objectAs<eTransform>(g), objectAs<Actor>(sender), offset);
    e->setFlags(eNode::kEnabled, true);
  } else if (attachToSceneRoot) {
    // Composed now: a target moved earlier in this update is met where it is.
    eSRP world(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), 1.0f);
    eTransform* t = objectAs<eTransform>(g);
    if (!t) t = g->getParentTransform();
    if (t) world = computeWorldSRP(t);
    eTransform* h = holders[next];
    h->setFlags(eNode::kEnabled, true);
    h->setLocalSRP(eSRP(ignoreRotation ? eQuat(0, 0, 0, 1) : world.rotation, world.position + world.rotation * offset,
                        scale));
    h->dirtySphBound();
    h->attachChild(e, -1);
  } else {
    if (managerUpdate) error("_managerUpdate can be used only with attachToSceenRoot == true \n");
    g->attachChild(e, -1);
  }
  e->setPaused(false);
  e->restartThenPlay();
  next = (next + 1) % emitters.length();
}

void eParticleManager::restart() {
  if (attachToSceneRoot && !managerUpdate) {
    for (eRef<eTransform>& h : holders) h->setFlags(kOff, false);
    return;
  }
  for (eRef<eParticleEmiter>& e : emitters) {
    if (managerUpdate)
      e->setFlags(kOff, false);
    else if (e->getParent())
      e->detach();
  }
}
