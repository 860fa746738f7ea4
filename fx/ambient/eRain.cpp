#include "fx/ambient/eRain.h"

#include <cmath>

#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eObserver.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/angleUnits.h"
#include "foundation/eCloner.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleCtrl.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/collision/checkers.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "sound/eSndEmiter.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"

E_REGISTER(eRain, eSnow, 0x323A7F8);
E_REGISTER(eRainSoundCallback, eSoundCallback, 0x9923456);

namespace {

constexpr float kSplashLife = 15.0f;  // frames to alpha 0
constexpr float kSplashRecycle = 16.0f;
constexpr float kDropLife = 15.0f;
constexpr float kSplashIntensity = 0.95f;
const eBox3 kRainBox{{-612.0f, -512.0f, -500.0f}, {512.0f, 512.0f, 150.0f}};

// The node under a new transform named name: count − 1 copies of that
// transform at scale 0 (each with a fresh cloner), then the template itself,
// all compiled; their indices go to the free stack.
void buildPool(eNode* content, const char* name, bool updated, int count, eArray<eRef<eTransform>>& pool,
               eArray<float>& timers, eArray<int>& free) {
  eRef<eTransform> xform = new eTransform;
  xform->setName(name);
  xform->setFlags(eNode::kUpdated, updated);
  if (content) xform->attachChild(content, -1);
  for (int i = 0; i < count; ++i) {
    eRef<eTransform> t = xform;
    if (i + 1 < count) {
      eCloner cloner;
      t = cloner.clone(xform.get());
      t->setLocalSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), 0.0f));
    }
    compileScene(t);
    pool.add(t);
    free.add(i);
    timers.add(0.0f);
  }
}

eNode* asNode(eObject* o) { return o && o->instanceOf(&eNode::_TypeInfo) ? static_cast<eNode*>(o) : nullptr; }

// Takes entry k out of an active list by moving the last entry into it.
void swapRemove(eArray<int>& active, int k) {
  active[k] = active[active.length() - 1];
  active.pop();
}

}  // namespace

// ---- Sound ----

bool eRainSoundCallback::update(eSound* sound, eAnimate*, float, float time) {
  if (current == target) return true;
  current = 0.9f * current + 0.1f * target;
  sound->setGlobalVolume(current * (0.79f + 0.2f * std::sin(truncatedRadians(2.0f * time))));
  return true;
}

// ---- Rain ----

int eRain::handler(eObject* self, eMsg* msg) { return eSnow::handler(self, msg); }

eRain::eRain() { initRain(); }

eRain::eRain(eRain& source, eCloner& cloner) : eSnow(source, cloner) {
  initRain();
  create(false);
}

void eRain::initRain() {
  recordCount = 500;
  groupSize = 200;
  period = 60.0f;
  acceleration = 0.00072f;
  halfExtent = 1300.0f;
  heightOffset = 0.1f;
  maxSpeed = 0.0045f;
  setFlags(kNoVFC, true);
}

eRain::~eRain() {
  // Marked only: the emitter stops and deletes it at its next update (or
  // with itself); its sample may already be gone while a level is freed.
  if (soundAlive()) sound->remove();
  if (rainGroup && rainGroup->getParent()) rainGroup->detach();
}

void eRain::ofsFunction(ePoint3& out, float, int) { out = {16.0f, 8.0f, 0.0f}; }

void eRain::create(bool b) {
  eSnow::create(b);
  const int n = 4 * recordCount;
  for (int k = 0; k < n && k < getTotalCount(); ++k) {
    const float g = 0.8f + 0.2f * eRnd::ranf();
    setSlot(k, {g, g, g, 1.0f}, 12.0f + 2.0f * static_cast<float>(k) / static_cast<float>(n));
    rotations[k] = {0, 0, 0, 1};
  }
}

void eRain::setUpMaterial() { useMaterial("misc/rainDrop.tga", true, eMaterial::TM_BLEND); }

void eRain::restart(eAnimate* anim) {
  eGeometry::restart(anim);
  soundStarted = false;
  setFlags(kUpdated, true);
}

int eRain::traverse(eTraverseAction& action) {
  const int result = eNode::traverse(action);
  if (result != 0) return result;
  for (eRef<eTransform>& t : splashes) t->traverse(action);
  for (eRef<eTransform>& t : dropBursts) t->traverse(action);
  return result;
}

bool eRain::soundAlive() const { return ambientEmitter && sound && ambientEmitter->sounds.find(sound) >= 0; }

void eRain::startSound() {
  if (soundAlive()) sound->remove();  // one loop per rain
  sound = ambientEmitter->play(createSmpl(kSample, false, false), soundCallback);
  soundStarted = true;
}

void eRain::begin() {
  eSnow::begin();
  if (ambientEmitter) return;
  ambientEmitter = getSceneGlobalAmbSoundEmiter(eScene::current());
  soundCallback = new eRainSoundCallback;
  startSound();

  {
    eRef<eRefCounter> loaded = theFactory.clone(kSplashArchive, loadObjectProxy);
    eCloner cloner;
    eRef<eNode> copy = asNode(loaded ? cloner.cloneObject(loaded.get()) : nullptr);
    eRef<eNode> mesh = copy ? findNode(copy, &eTriMesh::_TypeInfo) : nullptr;
    if (mesh) {
      if (mesh->getParent()) mesh->detach();
      if (eALBox* b = mesh->getALBox()) b->removeFromAxisList();
      mesh->setALBox(nullptr);
    }
    buildPool(mesh, "rainDrop", false, kSplashes, splashes, splashTimers, freeSplashes);
    eRef<eRefCounter> drops = theFactory.clone(kDropArchive, loadArchive);
    eRef<eNode> burst = asNode(drops ? cloner.cloneObject(drops.get()) : nullptr);
    if (burst && !burst->instanceOf(&eParticleEmiter::_TypeInfo)) burst = findNode(burst, &eParticleEmiter::_TypeInfo);
    if (burst && burst->getParent()) burst->detach();
    buildPool(burst, "rainDropParticles", true, kDrops, dropBursts, dropTimers, freeDrops);
  }

  if (getALBox()) getALBox()->removeFromAxisList();
  new eALBox(this, kRainBox);
  setNoCollisionFlags(kNoCollision);
  setBoxBound(kRainBox);

  rainGroup = new eEnvironment("UntitledEnvironment");
  rainGroup->setName(kGroupName);
  if (eScene* scene = eScene::current()) scene->attachChild(rainGroup, -1);
}

eQuat eRain::splashRotation(const ePoint3& n) {
  const eQuat qY = quatOfRadians({0, 1, 0}, -std::atan2(n.x, n.z));
  const eQuat qX = quatOfRadians({1, 0, 0}, std::atan2(n.y, std::fabs(n.z)));
  return qY * qX;
}

void eRain::spawn(const ePoint3& at, const ePoint3& normal) {
  if (freeSplashes.isEmpty() || intensity <= kSplashIntensity) return;
  const int i = freeSplashes.pop();
  activeSplashes.add(i);
  eTransform* s = splashes[i];
  s->setLocalSRP(eSRP(splashRotation(normal), at, 1.0f));
  splashTimers[i] = 0.0f;
  rainGroup->attachChild(s, -1);
  if (freeDrops.isEmpty()) return;
  const int j = freeDrops.pop();
  activeDrops.add(j);
  eTransform* d = dropBursts[j];
  d->setLocalSRP(eSRP(eQuat(0, 0, 0, 1), at, 0.8f + 0.3f * eRnd::ranf()));
  dropTimers[j] = 0.0f;
  rainGroup->attachChild(d, -1);
  if (d->numChildren() > 0 && d->getIthChild(0)->instanceOf(&eParticleEmiter::_TypeInfo))
    static_cast<eParticleEmiter*>(d->getIthChild(0))->restartThenPlay();
}

void eRain::age(float step) {
  for (int k = 0; k < activeSplashes.length();) {
    const int i = activeSplashes[k];
    float& timer = splashTimers[i];
    timer += step;
    eTransform* s = splashes[i];
    eSRP srp = s->getLocalSRP();
    if (timer > kSplashRecycle) {
      freeSplashes.add(i);
      swapRemove(activeSplashes, k);
      srp.scale = 0.0f;
      s->setLocalSRP(srp);
      continue;
    }
    srp.scale = 0.25f + timer / kSplashLife + 0.01f * static_cast<float>(k);
    s->setLocalSRP(srp);
    s->setAlpha(intensity * (1.0f - timer / kSplashLife));
    ++k;
  }
  for (int k = 0; k < activeDrops.length();) {
    const int j = activeDrops[k];
    dropTimers[j] += step;
    if (dropTimers[j] > kDropLife) {
      freeDrops.add(j);
      swapRemove(activeDrops, k);
      continue;
    }
    ++k;
  }
}

void eRain::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) {
  eParticleGeometry::update(anim, dt, time, parentSRP, parentMoved);
  eObserver* observer = observerLink().applicationObserver();
  Actor* hero = scriptGetHero();
  if (!observer || !hero || !ambientEmitter) return;
  if (!soundStarted) startSound();

  eALBox* box = getALBox();
  const ePoint3 heroPos = hero->getWorldSRP().position;
  box->setPos((observer->getWorldSRP().position + heroPos) * 0.5f);
  const eBox3 bounds = box->getBounds();
  soundCallback->target = intensity;

  const float r1 = eRnd::ranf(), r2 = eRnd::ranf();
  const float y = bounds.min.y + (bounds.max.y - bounds.min.y) * r1;
  const float x = bounds.min.x + (bounds.max.x - bounds.min.x) * r2;
  const float top = bounds.max.z;
  eVerticalTrace trace;
  trace.reset();
  trace.setPtFromToRef(ePoint3(x, y, 0.0f), top + 144.0f, top - 1024.0f, top + 144.0f);
  trace.iterateColliders(box);
  if (trace.isGround()) {
    ePoint3 n = trace.groundNormal;
    if (n.z < 0.0f) n = -n;
    spawn(trace.getGroundPoint() + ePoint3(0, 0, 10), n);
  }
  age(anim ? anim->delta : dt);
}
