#include "fx/particles/eParticleEmiter.h"

#include <algorithm>
#include <cmath>

#include "app/eApplication.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/ePivot.h"
#include "foundation/eArchive.h"
#include "foundation/eRnd.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "engine/render/ngl.h"
#include "foundation/platform/gle.h"
#include "foundation/saturatedInt.h"
#include "fx/particles/eParticleSet.h"
#include "script/runtime/Actor.h"
#include "sound/eSndEmiter.h"
#include "sound/eSoundDevice.h"

E_REGISTER_FLAGS(eParticleEmiter, eGroup, 0x1E000, 2);
E_REGISTER(ePointEmiter, eParticleEmiter, 0x1E001);
E_REGISTER(eLineEmiter, eParticleEmiter, 0x1E002);
E_REGISTER(ePlaneEmiter, eParticleEmiter, 0x1E003);
E_REGISTER(eSphereEmiter, eParticleEmiter, 0x1E004);

int eParticleEmiter::_InstanceCount = 0;

namespace {

// The update counters' own generator, so that making an emitter leaves the
// shared one alone.
s32 randomCounter() {
  static u32 seed = 1;
  seed = seed * 1103515245u + 12345u;
  return static_cast<s32>((seed >> 16) % 1024);
}

// Tenths of a degree of a fraction r of an angle, folded into one turn.
int tenths(float degrees, float r) {
  const int a = saturatedInt(10.0f * degrees * r) % 3600;
  return a < 0 ? a + 3600 : a;
}

// (cos A sin B, sin A sin B, cos B) for angles in tenths of a degree.
ePoint3 unitDirection(int a, int b) {
  const float* S = ePrtLookUp::sinfTbl;
  return {S[a + 900] * S[b], S[a] * S[b], S[b + 900]};
}

bool isShown(const eNode* n) { return n->hasFlags(eNode::kVisible); }

// The parent transform's world SRP restarted from its local one (and its
// own parent's world SRP), so no interpolation from a stale place. A pivot
// that ignores its parent's transform uses its local SRP alone when asked.
void restartWorldSRP(eTransform* t, bool pivotLocal) {
  if (!t) return;
  eTransform* up = t->getParentTransform();
  const bool alone = pivotLocal && t->instanceOf(&ePivot::_TypeInfo) && !t->hasFlags(eNode::kInheritTransform);
  const eSRP srp = up && !alone ? t->getLocalSRP() + up->getWorldSRP() : t->getLocalSRP();
  t->setWorldSRP(srp);
  t->setPrevWorldSRP(srp);
}

}  // namespace

E_FEATURES(kEmiterFeatures)
  E_MSG("play"),
  E_MSG("restartThenPlay"),
  E_MSG("finishEmit"),
  E_MSG("startEmit"),
  E_MSG("kill"),
  E_MSG("stopEmit"),
  E_MSG("setMasterBlend", eFloat),
E_FEATURES_END

int eParticleEmiter::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kEmiterFeatures, self, eGroup::handler);
  if (!self) return eGroup::handler(self, msg);
  auto* em = static_cast<eParticleEmiter*>(self);
  if (msg->equals("play")) {
    em->setPaused(false);
  } else if (msg->equals("restartThenPlay")) {
    em->restartThenPlay();
  } else if (msg->equals("finishEmit")) {
    em->finishEmit();
  } else if (msg->equals("startEmit")) {
    em->setPaused(false);
    em->startEmit();
  } else if (msg->equals("kill")) {
    em->restart(nullptr);
  } else if (msg->equals("stopEmit")) {
    em->restart(nullptr);
    em->setPaused(true);
  } else if (const eFloat* f = objectAs<eFloat>(paramOf(msg)); f && msg->equals("setMasterBlend")) {
    em->globalCtrl.masterBlend = std::clamp(f->value, 0.0f, 1.0f);
    if (!(f->value >= 0.0f)) em->globalCtrl.masterBlend = 0.0f;
  } else {
    return eGroup::handler(self, msg);
  }
  return 1;
}

eParticleEmiter::eParticleEmiter() : updateCounter(randomCounter()) {
  ++_InstanceCount;
  setSphBound({{0, 0, 0}, 128.0f});
  setSphBoundStatic(true);
}

eParticleEmiter::eParticleEmiter(eParticleEmiter& source, eCloner& cloner)
    : eGroup(source, cloner),
      lastTime(source.lastTime),
      step(source.step),
      spreadX(source.spreadX),
      spreadY(source.spreadY),
      position(source.position),
      previousPosition(source.previousPosition),
      globalCtrl(source.globalCtrl),
      rotation(source.rotation),
      scale(source.scale),
      pausedByDefault(source.pausedByDefault),
      paused(source.paused),
      degradationStep(source.degradationStep),
      degradation(source.degradation),
      degradationStart(source.degradationStart),
      degradationEnd(source.degradationEnd),
      updateCounter(randomCounter()),
      updated(source.updated),
      soundName(source.soundName),
      soundEmitter(cloner.clone(source.soundEmitter)),
      keepSoundNodes(source.keepSoundNodes),
      outOfMainScene(source.outOfMainScene),
      linkedOffset(source.linkedOffset),
      localSpace(source.localSpace),
      reservedFlag(source.reservedFlag) {
  ++_InstanceCount;
}

eParticleEmiter::~eParticleEmiter() { --_InstanceCount; }

template <class F>
void eParticleEmiter::forEachExactSet(F f) {
  for (int i = 0; i < numChildren(); ++i)
    if (eNode* c = getIthChild(i); c->getType() == &eParticleSet::_TypeInfo) f(static_cast<eParticleSet*>(c));
}

template <class F>
void eParticleEmiter::forEachSet(F f) {
  for (int i = 0; i < numChildren(); ++i)
    if (eNode* c = getIthChild(i); c->instanceOf(&eParticleSet::_TypeInfo)) f(static_cast<eParticleSet*>(c));
}

void eParticleEmiter::serialize(eArchive& ar) {
  eGroup::serialize(ar);
  ar.fields(lastTime, step, spreadX, spreadY, position);
  globalCtrl.serialize(ar);
  ar << rotation;
  if (ar.getVersion() >= kVersionPaused)
    ar << paused;
  else if (ar.isLoading())
    paused = false;
  ar << pausedByDefault;
  if (ar.isLoading()) paused = pausedByDefault;
  ar << degradationStep;
  ar.fields(degradationStart, degradationEnd);
  ar << updateCounter;
  if (!globalCtrl.loop) {
    pausedByDefault = true;
    setPaused(true);
  }
  if (ar.getVersion() >= kVersionSound) {
    ar << keepSoundNodes << soundName << soundEmitter;
    if (!keepSoundNodes && !soundEmitter)
      if (eNode* n = findNode(&eSndEmiter::_TypeInfo); n && n != this) n->detach();
  } else if (ar.isLoading()) {
    soundName = "";
    keepSoundNodes = false;
    soundEmitter = nullptr;
  }
  if (ar.getVersion() >= kVersionLocalSpace)
    ar << localSpace << reservedFlag;
  else if (ar.isLoading())
    localSpace = reservedFlag = false;
}

void eParticleEmiter::begin() {
  eGroup::begin();
  if (soundName.length() > 0) createSmpl(soundName, false, false);
}

bool eParticleEmiter::canBlockParent() const {
  if (!parent || parent->numChildren() != 1) return false;
  return parent->instanceOf(&eProxy::_TypeInfo) || parent->getName() == "$pmt";
}

void eParticleEmiter::block(u32 flags) {
  setFlags(flags, false);
  if (canBlockParent()) parent->setFlags(flags, false);
}

void eParticleEmiter::setPaused(bool b) {
  paused = b;
  if (b) return;
  setFlags(kEnabled, true);
  if (canBlockParent()) parent->setFlags(kEnabled, true);
}

void eParticleEmiter::restart(eAnimate* anim) {
  globalCtrl.restart();
  setPaused(pausedByDefault);
  lastTime = -1.0f;
  step = 0.5f;
  eGroup::restart(anim);
  if (paused) block(kBlockedFlags);
}

void eParticleEmiter::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) {
  eGroup::update(anim, dt, time, parentSRP, parentMoved);
  if (!globalCtrl.loop && !paused) calculateUpdate(time, getParentTransform());
  if (globalCtrl.isEmited() || paused) block(kEnabled);
}

void eParticleEmiter::placeFrame(eTransform* parent, bool linked) {
  if (localSpace) {
    position = previousPosition = {0, 0, 0};
    rotation = {0, 0, 0, 1};
    scale = 1.0f;
  } else if (linked && linkedTransform) {
    const eSRP &w = linkedTransform->getWorldSRP(), &prev = linkedTransform->getPrevWorldSRP();
    position = w * linkedOffset;
    previousPosition = prev * linkedOffset;
    rotation = w.rotation;
    scale = w.scale;
  } else if (parent) {
    const eSRP& w = parent->getWorldSRP();
    position = w.position;
    previousPosition = parent->getPrevWorldSRP().position;
    rotation = w.rotation;
    scale = w.scale;
  }
}

void eParticleEmiter::advance(float dt) {
  eGlobalCtrl& g = globalCtrl;
  g.time += dt;
  eGlobalParams& p = g.params;
  p.time = g.time;
  p.step = dt;
  p.period = g.period;
  p.loop = g.loop;
  g.emitterScale = scale;
  updated = true;
  if (g.time >= g.period && !g.loop) g.emitted = true;
  const float t = std::fmod(g.time, g.period);
  p.size = g.emitterScale * g.sizeScale * g.sizeCurve.getValue(t);
  p.alpha = eDrawContext_opacity * g.masterBlend * g.alphaCurve.getValue(t);
  p.emission = g.emissionScale * g.emissionCurve.getValue(t);
  p.speed = p.size * g.speedScale * g.speedCurve.getValue(t);
}

void eParticleEmiter::calculateUpdate(float time, eTransform* parent) {
  const eApplication* app = eApplication::_Current;
  outOfMainScene = !app || eScene::current() != app->getScene();
  if (lastTime < 0.0f) {
    lastTime = time;
    step = 0.5f;
  } else {
    step = std::clamp(time - lastTime, 0.001f, 1.0f);
    if (!(step >= 0.001f)) step = 0.001f;  // NaN
    lastTime = time;
  }
  if (paused) return;
  if (!localSpace && linkedTransform && (!isShown(linkedTransform) || !isShown(linkedActor))) {
    finishEmit();
    bool live = false;
    forEachExactSet([&live](eParticleSet* s) { live = live || s->getActiveCount() > 0; });
    if (!live) setFlags(kBlockedFlags, false);
  }
  placeFrame(parent, true);
  advance(step);
  forEachExactSet([this](eParticleSet* s) { s->addParticles(globalCtrl.params); });
  ++updateCounter;
}

void eParticleEmiter::fakeUpdate(eParticleSet* set) {
  eTransform* parent = getParentTransform();
  if (pausedByDefault || (!parent && !localSpace)) return;
  globalCtrl.restart();
  placeFrame(parent, false);
  const int n = std::clamp(saturatedInt(globalCtrl.period), 0, 225);
  for (int i = 0; i < n; ++i) {
    advance(2.0f);
    set->liveParticle(globalCtrl.params);
    set->addParticles(globalCtrl.params);
  }
}

void eParticleEmiter::restartThenPlay() {
  restartWorldSRP(getParentTransform(), false);
  if (linkedTransform) setSphBound({{0, 0, 0}, 1.0e9f});
  restart(nullptr);
  setPaused(false);
  if (soundEmitter && soundName.length() > 0)
    soundEmitter->play(createSmpl(soundName, false, false), 1.0f, 1.0f, 0.0f, nullptr);
}

void eParticleEmiter::startEmit() {
  restartWorldSRP(getParentTransform(), true);
  forEachSet([this](eParticleSet* s) { s->startEmit(globalCtrl.params); });
}

void eParticleEmiter::finishEmit() {
  forEachSet([](eParticleSet* s) { s->finishEmit(); });
}

void eParticleEmiter::setExtraLinkedXfromAndActor(eTransform* transform, Actor* actor, const ePoint3& offset) {
  if (!transform || !actor)
    errorf("eParticleEmiter::setExtraLinkedXfromAndActor(): the transform and the actor must not be null.");
  linkedTransform = transform;
  linkedActor = actor;
  linkedOffset = offset;
}

void eParticleEmiter::calculateDegradation(const ePoint3& point, float s) {
  degradationStep = 0;
  eObserver* obs = eApplication::_Current ? eApplication::_Current->getObserver() : nullptr;
  if (outOfMainScene || !obs) {
    degradation = 0.0f;
    return;
  }
  const float d = (obs->getWorldSRP().position - point).length();
  s = std::fabs(s);
  if (d < degradationStart * s)
    degradation = 0.0f;
  else if (d > degradationEnd * s)
    degradation = 1.0f;
  else
    degradation = (d - degradationStart * s) / (s * (degradationEnd - degradationStart));
}

void eParticleEmiter::setBoxBound(const eBox3& box) {
  if (box.min.x > box.max.x) {
    setSphBound({{0, 0, 0}, -1.0f});
    return;
  }
  const ePoint3 c = (box.min + box.max) * 0.5f;
  setSphBound({c, (box.max - c).length()});
}

void eParticleEmiter::innerDraw(eDrawContext* dc) {
  if (globalCtrl.loop) calculateUpdate(dc->time, dc->transform);
  if (paused) return;
  if (!localSpace) {
    eGroup::innerDraw(dc);
    return;
  }
  eMatrix4 world(eCtorIDENTITY);
  if (linkedTransform) {
    world = linkedTransform->getWorldSRP().toMatrix4();
    const ePoint3 at = world.xform43(linkedOffset);
    world[12] = at.x, world[13] = at.y, world[14] = at.z;
  } else if (eTransform* t = dc->transform ? dc->transform : getParentTransform()) {
    world = t->getWorldSRP().toMatrix4();
  }
  const eMatrix4* saved = eParticleGeometry::currentWorldMatrix;
  eParticleGeometry::currentWorldMatrix = &world;
  eGroup::innerDraw(dc);
  eParticleGeometry::currentWorldMatrix = saved;
}

void eParticleEmiter::drawWithGizmo(eDrawContext* dc) {
  eParticleEmiter::innerDraw(dc);
  if (!eisKeyToggled(kGizmoKey)) return;
  dc->beginAmbient();
  drawGizmo();
  dc->endAmbient();
}

ePoint3 eParticleEmiter::spreadDirection() const {
  const float r1 = eRnd::ranf(), r2 = eRnd::ranf();
  ePoint3 d = unitDirection(tenths(spreadY, r1), tenths(spreadX, r2)), out;
  rotation.xform(out, d);
  return out;
}

// ---- Shapes ----

void ePointEmiter::createParticle(eParticle& p, float time, float fraction) {
  p.birthTime = time;
  p.position = position * fraction + previousPosition * (1.0f - fraction);
  p.direction = spreadDirection();
}

void ePointEmiter::drawGizmo() {
  glColor3f(1, 1, 1);
  gleSphere({0, 0, 0}, 8.0f, false);
  gleArrow({0, 0, 0}, {0, 0, 64});
}

void eLineEmiter::serialize(eArchive& ar) {
  eParticleEmiter::serialize(ar);
  ar << length;
  ar.fields(endA, endB);
}

void eLineEmiter::restart(eAnimate* anim) {
  if (const eTransform* t = getParentTransform()) {
    endA = {-length / 2, 0, 0};
    endB = {length / 2, 0, 0};
    if (!localSpace) {
      const eSRP& w = t->getWorldSRP();
      ePoint3 a, b;
      w.rotation.xform(a, endA);
      w.rotation.xform(b, endB);
      endA = a * w.scale, endB = b * w.scale;
    }
  }
  eParticleEmiter::restart(anim);
}

void eLineEmiter::innerDraw(eDrawContext* dc) {
  rotation.xform(endA, ePoint3(-length / 2 * scale, 0, 0));
  rotation.xform(endB, ePoint3(length / 2 * scale, 0, 0));
  drawWithGizmo(dc);
}

void eLineEmiter::createParticle(eParticle& p, float time, float) {
  p.birthTime = time;
  const float r0 = eRnd::ranf();
  p.position = endA * (1.0f - r0) + endB * r0 + position;
  p.direction = spreadDirection();
}

void eLineEmiter::drawGizmo() {
  glColor3f(1, 1, 1);
  gleLine({-length / 2, 0, 0}, {length / 2, 0, 0});
  gleArrow({0, 0, 0}, {0, 0, 64});
}

void ePlaneEmiter::serialize(eArchive& ar) {
  eParticleEmiter::serialize(ar);
  ar << width << height;
}

void ePlaneEmiter::createParticle(eParticle& p, float time, float) {
  p.birthTime = time;
  const float r0 = eRnd::ranf(), r1 = eRnd::ranf();
  ePoint3 at;
  rotation.xform(at, ePoint3(scale * (width / 2 - width * r0), scale * (height / 2 - height * r1), 0));
  p.position = at + position;
  p.direction = spreadDirection();
}

void ePlaneEmiter::drawGizmo() {
  glColor3f(1, 1, 1);
  gleBox({-width / 2, -height / 2, 0}, {width / 2, height / 2, 0});
  gleArrow({0, 0, 0}, {0, 0, 64});
}

void eSphereEmiter::serialize(eArchive& ar) {
  eParticleEmiter::serialize(ar);
  ar << radius << inside;
}

void eSphereEmiter::createParticle(eParticle& p, float time, float) {
  p.birthTime = time;
  const float r0 = eRnd::ranf(), r1 = eRnd::ranf();
  const ePoint3 d = unitDirection(tenths(360.0f, r0), tenths(360.0f, r1));
  p.position = position + d * (radius * scale);
  p.direction = inside ? d * -1.0f : d;
}

void eSphereEmiter::drawGizmo() {
  glColor4f(1, 1, 1, 0.1f);
  gleSphere({0, 0, 0}, radius, false);
}
