#include "ai/look/eRainDrops.h"

#include "engine/anim/eAnimate.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eObserver.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eCloner.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/ambient/eRain.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/collision/checkers.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"

E_REGISTER(eRainDrops, Gadget, 0x1a12121);

namespace {

const eBox3 kBox{{-612.0f, -512.0f, -500.0f}, {512.0f, 512.0f, 150.0f}};

eNode* asNode(eObject* o) { return o && o->instanceOf(&eNode::_TypeInfo) ? static_cast<eNode*>(o) : nullptr; }

// count copies of the template at scale 0 (a fresh cloner each), then the
// template itself; all compiled, their indices on the free stack.
void buildPool(eTransform* model, int count, eArray<eRef<eTransform>>& nodes, eArray<float>& ages,
               eArray<int>& free) {
  for (int k = 0; k < count; ++k) {
    eCloner cloner;
    eRef<eTransform> t = cloner.clone(model);
    t->setLocalSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), 0.0f));
    compileScene(t);
    nodes.add(t);
    free.add(k);
    ages.add(0.0f);
  }
  compileScene(model);
  nodes.add(model);
  free.add(count);
  ages.add(0.0f);
}

// Takes entry k out of an active list by moving the last entry into it.
void swapRemove(eArray<int>& active, int k) {
  active[k] = active[active.length() - 1];
  active.pop();
}

}  // namespace

E_FEATURES(kRainDropsFeatures)
  E_IPROP("maxNumCircles", eRainDrops, maxNumCircles, 60),
  E_FPROP("circleTime", eRainDrops, circleTime, 1.0f),
  E_FPROP("scale", eRainDrops, scale, 1.0f),
  E_SPROP("rainCircleName", eRainDrops, rainCircleName, "rainDrop.ar"),
  E_SPROP("splashParticleName", eRainDrops, splashParticleName, "particle/fx/deszcz_krople.ar"),
  E_SIMPLE_PROC("showEffect", eRainDrops, showEffect),
E_FEATURES_END

int eRainDrops::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kRainDropsFeatures, self, eObject::handler);
  if (self && msg->instanceOf(&eTraverseMsg::_TypeInfo) && msg->equals("traverse")) {
    if (eTraverseAction* action = static_cast<eTraverseMsg*>(msg)->action)
      for (eRef<eTransform>& t : static_cast<eRainDrops*>(self)->ringNodes) t->traverse(*action);
    return 1;
  }
  return eObject::handler(self, msg);
}

eRainDrops::~eRainDrops() = default;

void eRainDrops::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eRef<eRefCounter> loaded = theFactory.clone(rainCircleName, loadObjectProxy);
  eCloner cloner;
  eRef<eNode> copy = asNode(loaded ? cloner.cloneObject(loaded.get()) : nullptr);
  eRef<eNode> mesh = copy ? findNode(copy, &eTriMesh::_TypeInfo) : nullptr;
  eRef<eTransform> ring = new eTransform;
  ring->setName("rainDrop");
  ring->setFlags(eNode::kUpdated, false);
  if (mesh) {
    if (mesh->getParent()) mesh->detach();
    if (eALBox* b = mesh->getALBox()) b->removeFromAxisList();
    mesh->setALBox(nullptr);
    ring->attachChild(mesh, -1);
  }
  ringNodes.empty(), ringAge.empty(), activeRings.empty(), freeRings.empty();
  buildPool(ring, maxNumCircles > 0 ? maxNumCircles : 0, ringNodes, ringAge, freeRings);

  eRef<eRefCounter> burstLoaded = theFactory.clone(splashParticleName, loadArchive);
  eRef<eNode> burst = asNode(burstLoaded ? cloner.cloneObject(burstLoaded.get()) : nullptr);
  eRef<eTransform> burstModel = new eTransform;
  burstModel->setName("rainDropParticles");
  burstModel->setFlags(eNode::kUpdated, true);
  if (burst) {
    if (burst->getParent()) burst->detach();
    burstModel->attachChild(burst, -1);
  }
  burstNodes.empty(), burstAge.empty(), activeBursts.empty(), freeBursts.empty();
  buildPool(burstModel, kBursts, burstNodes, burstAge, freeBursts);

  if (a) {
    if (eALBox* old = a->getALBox()) old->removeFromAxisList();
    new eALBox(a, kBox);
    a->setNoCollisionFlags(0xff);
  }
  group = new eEnvironment("UntitledEnvironment");
  group->setName(kGroupName);
  if (eScene* scene = eScene::current()) scene->attachChild(group, -1);
}

void eRainDrops::update(eAnimate* anim) { advance(anim ? anim->delta : 0.0f); }

bool eRainDrops::splash(const ePoint3& p, const ePoint3& normal) {
  if (freeRings.isEmpty()) return false;
  const int r = freeRings.pop();
  activeRings.add(r);
  ringNodes[r]->setLocalSRP(eSRP(eRain::splashRotation(normal), p, scale));
  ringNodes[r]->dirtySphBound();
  ringAge[r] = 0.0f;
  group->attachChild(ringNodes[r], -1);
  if (freeBursts.isEmpty()) return true;
  const int b = freeBursts.pop();
  activeBursts.add(b);
  eTransform* burst = burstNodes[b];
  burst->setLocalSRP(eSRP(eQuat(0, 0, 0, 1), p, scale * (0.3f * eRnd::ranf() + 0.8f)));
  burst->dirtySphBound();
  burstAge[b] = 0.0f;
  group->attachChild(burst, -1);
  if (eNode* first = burst->getIthChild(0); first && first->instanceOf(&eParticleEmiter::_TypeInfo))
    static_cast<eParticleEmiter*>(first)->restartThenPlay();
  return true;
}

void eRainDrops::advance(float s) {
  eObserver* observer = observerLink().applicationObserver();
  Actor* hero = scriptGetHero();
  if (!observer || !hero || !actor || !group) return;
  eALBox* box = actor->getALBox();
  if (!box) return;
  box->setPos((observer->getWorldSRP().position + hero->getWorldSRP().position) * 0.5f);
  const eBox3 bounds = box->getBounds();
  if (effectOn) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      const float u1 = eRnd::ranf(), u2 = eRnd::ranf();
      const float y = bounds.min.y + (bounds.max.y - bounds.min.y) * u1;
      const float x = bounds.min.x + (bounds.max.x - bounds.min.x) * u2;
      const float top = bounds.max.z;
      eVerticalTrace trace;
      trace.reset();
      trace.setPtFromToRef(ePoint3(x, y, 0.0f), top + 144.0f, top - 1024.0f, top + 144.0f);
      trace.iterateColliders(box);
      if (!trace.isGround()) continue;
      ePoint3 n = trace.groundNormal;
      if (n.z < 0.0f) n = -n;
      splash(trace.getGroundPoint() + ePoint3(0, 0, 10), n);
    }
  }
  for (int i = 0; i < activeRings.length();) {
    const int r = activeRings[i];
    ringAge[r] += circleTime * s;
    eTransform* ring = ringNodes[r];
    eSRP l = ring->getLocalSRP();
    if (ringAge[r] > kRingLife) {
      freeRings.add(r);
      swapRemove(activeRings, i);
      l.scale = 0.0f;
      ring->setLocalSRP(l);
      continue;
    }
    l.scale = scale * (0.25f + ringAge[r] / kRingFade + 0.01f * static_cast<float>(i));
    ring->setLocalSRP(l);
    ring->dirtySphBound();
    ring->setAlpha(1.0f - ringAge[r] / kRingFade);
    ++i;
  }
  for (int i = 0; i < activeBursts.length();) {
    const int b = activeBursts[i];
    burstAge[b] += circleTime * s;
    if (burstAge[b] > kBurstLife) {
      freeBursts.add(b);
      swapRemove(activeBursts, i);
      continue;
    }
    ++i;
  }
}
