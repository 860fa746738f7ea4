#include "ai/effects/eWaterCircles.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/eAnimate.h"
#include "engine/anim/eTrack.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/angleUnits.h"
#include "foundation/eCloner.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/hero/eHistory.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "sound/getPlayerAndObserver.h"

E_REGISTER(eWaterCircles, Gadget, 0x3DC2F58A);

eWaterCircle eWaterCircles::circles[kSlots], eWaterCircles::smallCircles[kSlots], eWaterCircles::bigCircles[kSlots];
eRef<eGroup> eWaterCircles::wcGroups[kSlots];
eRef<eTransform> eWaterCircles::splashParticle[kSlots];
eRef<ePivot> eWaterCircles::splashPivot[kSlots];
eArray<int> eWaterCircles::freeGroups;
eSndEmiter* eWaterCircles::soundEmiter = nullptr;
eSample* eWaterCircles::sample = nullptr;
bool eWaterCircles::firstRestart = false;
int eWaterCircles::users = 0;

namespace {

constexpr const char* kPoolName = "waterCirclesGroup";
constexpr const char* kAmbientEmitter = "&SceneAmbSndEmtr";
constexpr u32 kHidden = eNode::kVisible | eNode::kEnabled | eNode::kEnabledAtBegin;
// Restart hides a slot's nodes (visible and enabled cleared); taking them up
// again shows them as well as enabling them, or nothing of a slot would ever
// be drawn after the first restart.
constexpr u32 kShown = eNode::kVisible | eNode::kEnabled;

float sceneTime() { return sceneOuterTime(eScene::current()); }

void setScale(eTransform* t, float s) {
  eSRP l = t->getLocalSRP();
  l.scale = s;
  t->setLocalSRP(l);
  t->dirtySphBound();
}

}  // namespace

// ---- Ring set ----

eWaterCircle::~eWaterCircle() { release(); }

void eWaterCircle::release() {
  parentGroup = nullptr;
  ringAge.empty();
  freeRings.empty();
  activeRings.empty();
  rings.empty();
}

void eWaterCircle::init(const eString& name, int count, eGroup* parent) {
  eRef<eRefCounter> loaded = theFactory.clone(name, loadFxObjectProxy);
  eRef<eNode> copy;
  if (loaded && loaded->instanceOf(&eNode::_TypeInfo)) {
    eCloner cloner;
    copy = cloner.clone(static_cast<eNode*>(loaded.get()));
  }
  eNode* mesh = copy ? (copy->instanceOf(&eTriMesh::_TypeInfo) ? copy.get() : findNode(copy, &eTriMesh::_TypeInfo))
                     : nullptr;
  if (mesh) {
    mesh->setVisCtrl(nullptr);
    mesh->setALBox(nullptr);
  }
  eRef<eTransform> model = new eTransform;
  model->setName("waterCircle");
  model->setFlags(eNode::kVisible | eNode::kUpdated | eNode::kNoCommit, true);
  model->setVisCtrl(nullptr);
  if (mesh) model->attachChild(mesh, -1);
  for (int i = 0; i < count; ++i) {
    eCloner cloner;
    eRef<eTransform> ring = cloner.clone(model.get());
    ring->setLocalSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), 0.0f));
    compileScene(ring);
    rings.add(ring);
    ringAge.add(0.0f);
    freeRings.add(i);
  }
  compileScene(model);
  rings.add(model);
  ringAge.add(0.0f);
  freeRings.add(count);
  parentGroup = parent;
  if (parent)
    for (eRef<eTransform>& r : rings) parent->attachChild(r, -1);
}

void eWaterCircle::update(float time, float dt, const ePoint3& pos, const eQuat& rot, bool spawn) {
  if (spawn && std::fabs(time - lastSpawnTime) > spawnInterval) {
    if (freeRings.length() > 0) {
      const int r = freeRings.pop();
      activeRings.add(r);
      rings[r]->setLocalSRP(eSRP(rot, pos, 0.0f));
      rings[r]->setFlags(eNode::kEnabled, true);
      ringAge[r] = 0.0f;
    }
    lastSpawnTime = time;
  }
  for (int k = 0; k < activeRings.length();) {
    const int r = activeRings[k];
    eTransform* ring = rings[r];
    ringAge[r] += dt;
    if (ringAge[r] > lifeTime) {
      freeRings.add(r);
      const int last = activeRings.pop();
      if (k < activeRings.length()) activeRings[k] = last;
      setScale(ring, 0.0f);
      ring->setFlags(eNode::kEnabled, false);
      continue;
    }
    const float f = ringAge[r] / lifeTime;
    eSRP l = ring->getLocalSRP();
    l.scale = startScale + scaleGrowth * f;
    l.rotation = eQuat(eAxisAngle(ePoint3(0, 0, 1), unitsOfDegrees(ringAge[r] + 20.0f * static_cast<float>(r)), true));
    ring->setLocalSRP(l);
    ring->dirtySphBound();
    if (eNode* mesh = ring->getIthChild(0)) mesh->setAlpha(f < 0.5f ? 1.0f : 1.0f - 2.0f * (f - 0.5f));
    ++k;
  }
}

void eWaterCircle::reset(float now) {
  freeRings.empty();
  activeRings.empty();
  for (int i = 0; i < rings.length(); ++i) {
    freeRings.add(i);
    setScale(rings[i], 0.0f);
    rings[i]->setFlags(eNode::kEnabled, false);
  }
  lastSpawnTime = now;
}

// ---- Gadget ----

E_FEATURES(kWaterCirclesFeatures)
  E_SPROP("boneName", eWaterCircles, boneName, "Undefined bone i eWaterCircles habdler"),
  E_IPROP("numCircles", eWaterCircles, numCircles, 32),
  E_FPROP("zOffset", eWaterCircles, zOffset, 0.0f),
  E_BPROP("playSound", eWaterCircles, playSound, false),
  E_BPROP("splashAtBoneOnly", eWaterCircles, splashAtBoneOnly, false),
  E_FPROP("bigCirclesTime", eWaterCircles, bigCirclesTime, 80.0f),
  E_FPROP("bigCirclesScale", eWaterCircles, bigCirclesScale, 1.0f),
  E_FPROP("smallCirclesTime", eWaterCircles, smallCirclesTime, 40.0f),
  E_FPROP("smallCirclesScale", eWaterCircles, smallCirclesScale, 1.0f),
  E_GPROP("history", eWaterCircles, history, eHistory),
  E_SPROP("waterSplashName", eWaterCircles, waterSplashName, "water_splash.ar"),
  E_MSG("on"),
  E_MSG("off"),
  E_MSG("splash"),
  E_MSG("splashAtBone", eTransform),
E_FEATURES_END

int eWaterCircles::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kWaterCirclesFeatures, self, eObject::handler);
  if (!self) return eObject::handler(self, msg);
  auto* g = static_cast<eWaterCircles*>(self);
  if (msg->equals("on")) return g->circlesOn = true, 1;
  if (msg->equals("off")) return g->circlesOn = false, 1;
  if (msg->equals("splash")) {
    if (g->splashAtBoneOnly) return -1;
    const ePoint3 at = g->actor ? g->actor->getWorldSRP().position : ePoint3(0, 0, 0);
    g->splash(at + ePoint3(0, 0, 8.0f + g->zOffset), nullptr);
    return 1;
  }
  if (msg->equals("splashAtBone")) {
    if (eTransform* t = objectAs<eTransform>(paramOf(msg)))
      g->splash(t->getWorldSRP().position + ePoint3(0, 0, g->zOffset), t);
    return 1;
  }
  return eObject::handler(self, msg);
}

eWaterCircles::~eWaterCircles() = default;

void eWaterCircles::takeSplashParams() {
  for (int i = 0; i < kSlots; ++i) {
    smallCircles[i].setParams(0.1f, 1.3f * smallCirclesScale, smallCirclesTime, 0.5f);
    bigCircles[i].setParams(1.0f, 8.0f * bigCirclesScale, bigCirclesTime, 8.0f);
  }
}

void eWaterCircles::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  slot = -1;
  if (!begun) {
    begun = true;
    centreNode = nullptr;
    if (!splashAtBoneOnly && !history) {
      eNode* bone = a ? findNode(a, boneName) : nullptr;
      if (!bone || !bone->instanceOf(&eTransform::_TypeInfo)) error("Cannot find bone %s.", *boneName);
      centreNode = static_cast<eTransform*>(bone);
    }
    eScene* scene = eScene::current();
    eNode* pool = nullptr;
    for (int i = 0; scene && i < scene->numChildren() && !pool; ++i)
      if (eNode* c = scene->getIthChild(i); c->getName() == kPoolName && c->instanceOf(&eGroup::_TypeInfo)) pool = c;
    ++users;
    if (pool) {
      envGroup = static_cast<eGroup*>(pool);
      takeSplashParams();
      return;  // the pool's builder did the rest
    } else {
      envGroup = new eEnvironment(kPoolName);
      if (scene) scene->attachChild(envGroup, -1);
      for (int i = 0; i < kSlots; ++i) {
        wcGroups[i] = new eGroup;
        wcGroups[i]->setName(eString::printf("wc%i", i));
        envGroup->attachChild(wcGroups[i], -1);
        circles[i].init(kRing, numCircles, wcGroups[i]);
        smallCircles[i].init(kRing, 16, wcGroups[i]);
        bigCircles[i].init(kRing, 10, wcGroups[i]);
        splashParticle[i] = new eTransform;
        eRef<eRefCounter> particles = theFactory.clone(kSplashParticle, loadArchive);
        if (particles && particles->instanceOf(&eNode::_TypeInfo))
          splashParticle[i]->attachChild(static_cast<eNode*>(particles.get()), -1);
        wcGroups[i]->attachChild(splashParticle[i], -1);
        splashPivot[i] = new ePivot;
        splashParticle[i]->attachChild(splashPivot[i], -1);
        eRef<eRefCounter> model = theFactory.clone(waterSplashName, loadFxObjectProxy);
        if (model && model->instanceOf(&eNode::_TypeInfo)) {
          static_cast<eNode*>(model.get())->setName(waterSplashName);
          splashPivot[i]->attachChild(static_cast<eNode*>(model.get()), -1);
        }
        eAnimate& player = splashPivot[i]->getPlayer();
        player.addTrack(new eTrack("default", 0.0f, 16.0f, SINGLE));
        player.play(0, 0.0f, 0.0f, 0.0f);
        player.pause();
        splashPivot[i]->setLocalSRP(eSRP(eCtorIDENTITY));
        splashParticle[i]->setFlags(eNode::kEnabled, false);
      }
      takeSplashParams();
      eNode* emitter = scene ? findNode(scene, eString(kAmbientEmitter)) : nullptr;
      if (emitter && emitter->instanceOf(&eSndEmiter::_TypeInfo)) {
        soundEmiter = static_cast<eSndEmiter*>(emitter);
      } else {
        soundEmiter = new eSndEmiterAmb;
        soundEmiter->setName(kAmbientEmitter);
        if (scene) scene->attachChild(soundEmiter, 0);
      }
      sample = createSmpl(kSplashSample, false, false);
      firstRestart = true;
      circlesOn = smallOn = false;
      slot = -1;
    }
  }
  if (a) a->setVisCtrl(nullptr);
}

void eWaterCircles::resetSlot(int i) {
  const float now = sceneTime();
  circles[i].reset(now);
  smallCircles[i].reset(now);
  bigCircles[i].reset(now);
}

void eWaterCircles::returnSlot() {
  if (slot < 0) return;
  if (wcGroups[slot]) wcGroups[slot]->setFlags(kHidden, false);
  if (splashPivot[slot]) {
    splashPivot[slot]->getPlayer().pause();
    splashParticle[slot]->setFlags(eNode::kEnabled, false);
  }
  resetSlot(slot);
  freeGroups.add(slot);
  slot = -1;
}

void eWaterCircles::restart() {
  if (firstRestart) {
    firstRestart = false;
    freeGroups.empty();
    for (int i = 0; i < kSlots; ++i) {
      if (wcGroups[i]) wcGroups[i]->setFlags(kHidden, false);
      if (splashPivot[i]) {
        splashPivot[i]->getPlayer().pause();
        splashParticle[i]->setFlags(kHidden, false);
      }
      resetSlot(i);
      freeGroups.add(i);
    }
    slot = -1;
  }
  returnSlot();
  circlesOn = false;
}

void eWaterCircles::tearDownPool() {
  for (int i = 0; i < kSlots; ++i) {
    circles[i].release();
    smallCircles[i].release();
    bigCircles[i].release();
    wcGroups[i] = nullptr;
    splashParticle[i] = nullptr;
    if (splashPivot[i]) splashPivot[i]->detach();
    splashPivot[i] = nullptr;
  }
  freeGroups.empty();
  soundEmiter = nullptr;
  sample = nullptr;
  firstRestart = false;
}

void eWaterCircles::end(Actor* a, State* s) {
  if (envGroup && begun) {
    begun = false;
    returnSlot();
    if (--users <= 0) {
      users = 0;
      for (int i = 0; i < kSlots; ++i) {
        if (!splashPivot[i]) continue;
        eNode* model = splashPivot[i]->getChild(waterSplashName);
        if (!model) error("%s not found.", *waterSplashName);
        eRef<eNode> held = model;
        model->detach();
        // The last holder lets its skins go of their bones.
        if (held->getRefCount() == 1) ePhyTriMesh::unrefPhysiqueBones(held);
      }
      tearDownPool();
      envGroup->detach();
    }
  }
  envGroup = nullptr;
  Gadget::end(a, s);
}

void eWaterCircles::update(eAnimate* anim) { advance(anim ? anim->outerTime : 0.0f, anim ? anim->delta : 0.0f); }

void eWaterCircles::advance(float time, float dt) {
  Actor* hero = scriptGameLink().getHero();
  if (slot < 0 || !hero) return;
  ePoint3 centre;
  if (history && actor) {
    const ePoint3& p = actor->getLocalSRP().position;
    centre = ePoint3(p.x, p.y, history->waterTopZ);
  } else {
    centre = centreNode ? centreNode->getWorldSRP().position : splashPoint;
  }
  circles[slot].setParams(0.5f, 2.5f, 30.0f, (centre - lastPos).length() < 2.0f ? 4.0f : 1.0f);
  lastPos = centre;
  const eQuat& heroRot = hero->getWorldSRP().rotation;
  const float r1 = eRnd::ranf(), r2 = eRnd::ranf();
  circles[slot].update(time, dt, centre + ePoint3(32.0f * r2 - 16.0f, 32.0f * r1 - 16.0f, zOffset), heroRot, circlesOn);
  const float r3 = eRnd::ranf(), r4 = eRnd::ranf();
  smallCircles[slot].update(time, dt,
                            splashPoint + ePoint3(1.5f * (128.0f * r4 - 64.0f), 1.5f * (128.0f * r3 - 64.0f), 0.0f),
                            heroRot, smallOn);
  bigCircles[slot].update(time, dt, splashPoint, heroRot, bigOn);
  smallTimer -= dt;
  if (smallTimer < 0.0f) smallOn = false;
  bigTimer -= dt;
  if (bigTimer < 0.0f) bigOn = false;
  splashTimer += dt;
  if (splashTimer > 25.0f && splashTimer < 100.0f) {
    if (splashPivot[slot]) splashPivot[slot]->setFlags(kHidden, false);
    splashTimer = 200.0f;
  }
  const bool live = circles[slot].activeRings.length() > 0 || smallCircles[slot].activeRings.length() > 0 ||
                    bigCircles[slot].activeRings.length() > 0;
  if (live) {
    wcGroups[slot]->setFlags(kShown, true);
    return;
  }
  wcGroups[slot]->setFlags(eNode::kEnabled, false);
  freeGroups.add(slot);
  if (freeGroups.length() > kSlots) errorf("Water splash free groups number exceed !!");
  slot = -1;
}

void eWaterCircles::splash(const ePoint3& p, eTransform* at) {
  splashTimer = 0.0f;
  if (slot < 0) {
    if (freeGroups.length() == 0) return;
    slot = freeGroups.pop();
  }
  if (eTransform* t = splashParticle[slot]) {
    t->setFlags(kShown, true);
    eSRP l = t->getLocalSRP();
    l.position = p;
    t->setLocalSRP(l);
    t->dirtySphBound();
    if (eNode* first = t->getIthChild(0); first && first->instanceOf(&eParticleEmiter::_TypeInfo))
      static_cast<eParticleEmiter*>(first)->restartThenPlay();
  }
  splashPoint = p;
  smallOn = true;
  smallTimer = 14.0f;
  bigOn = true;
  bigTimer = 10.0f;
  if (splashPivot[slot]) {
    splashPivot[slot]->setFlags(kShown, true);
    splashPivot[slot]->getPlayer().play(0, 0.0f, 0.0f, 0.0f);
  }
  if (wcGroups[slot]) wcGroups[slot]->setFlags(kShown, true);
  playSnd();
  if (at) centreNode = at;
}

float eWaterCircles::splashVolume(float d) {
  const float a = d <= 1000.0f ? 1.0f : std::clamp(1.0f - (d - 1000.0f) / 9000.0f, 0.0f, 1.0f);
  return 0.6f * 0.6f * std::clamp(a, 0.2f, 1.0f);
}

void eWaterCircles::playSnd() {
  if (!playSound || !sample || !soundEmiter || !actor) return;
  eObserver* observer = nullptr;
  eTransform* listener = nullptr;
  getPlayerAndObserver(observer, listener);
  if (!listener) listener = observer;
  const float d = listener ? (actor->getWorldSRP().position - listener->getWorldSRP().position).length() : 0.0f;
  soundEmiter->play(createSmpl(kSplashSample, false, false), splashVolume(d), 1.0f, 0.0f, nullptr);
}
