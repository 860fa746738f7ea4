#include "fx/particles/eLisajoux.h"

#include <cmath>

#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/angleUnits.h"
#include "foundation/eCloner.h"
#include "foundation/eFactory.h"
#include "foundation/eMsg.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/motion/eMoveTo.h"
#include "game/powerups/ePowerUp.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"

E_REGISTER(eLisajoux, Gadget, 0x3BEBD8FA);

namespace {

constexpr float kArrive = 50.0f;  // time units per u = 1
constexpr float kHideAt = 4.0f;   // u after which a finished group is hidden

eParticleEmiter* emitterOf(eTransform* x) {
  eNode* first = x->numChildren() > 0 ? x->getIthChild(0) : nullptr;
  return first && first->instanceOf(&eParticleEmiter::_TypeInfo) ? static_cast<eParticleEmiter*>(first) : nullptr;
}

}  // namespace

E_FEATURES(kLisajouxFeatures)
  E_MSG("attachTo", eTransform),
  E_MSG("setTargetByGadget", ePowerUp),
  E_SPROP("particleName", eLisajoux, particleName, "eLisajoux particle name is invalid"),
  E_IPROP("numCurveXforms", eLisajoux, numCurveXforms, 2),
  E_IPROP("numCurves", eLisajoux, numCurves, 3),
  E_FPROP("rx", eLisajoux, rx, 48.0f),
  E_FPROP("ry", eLisajoux, ry, 48.0f),
  E_FPROP("rz", eLisajoux, rz, 48.0f),
  E_FPROP("goUp", eLisajoux, goUp, 0.0f),
  E_FPROP("timeScale", eLisajoux, timeScale, 4.0f),
  E_FPROP("scale", eLisajoux, scale, 1.0f),
  E_IPROP("timeBase", eLisajoux, timeBase, 1),
  E_ICONST("TIME_LINEAR", eLisajoux::TIME_LINEAR),
  E_ICONST("TIME_SQUARE", eLisajoux::TIME_SQUARE),
  E_ICONST("TIME_SINF", eLisajoux::TIME_SINF),
E_FEATURES_END

int eLisajoux::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kLisajouxFeatures, self, eObject::handler);
  if (self && msg->equals("attachTo")) {
    if (eTransform* t = objectAs<eTransform>(paramOf(msg))) {
      static_cast<eLisajoux*>(self)->attachTo(t);
      return 1;
    }
  }
  if (self && msg->equals("setTargetByGadget")) {
    if (ePowerUp* p = objectAs<ePowerUp>(paramOf(msg))) {
      static_cast<eLisajoux*>(self)->target = p->getTargetActor();
      return 1;
    }
  }
  return eObject::handler(self, msg);
}

eLisajoux::~eLisajoux() {
  if (registeredScene) registeredScene->removePostUpdateCallback(this);
}

ePoint3 eLisajoux::lisajouxFunction(float t, float k, float phase) {
  const float x = std::sin(phase + 0.10466667f * t + ePI * k) * std::cos(0.033052634f * t);
  const float y = std::cos(0.044857144f * t + kRadiansPerDegree * (180.0f * k + phase)) *
                  std::cos(0.03925f * t - k * kRadiansPerDegree * (180.0f * k + phase));
  const float z = std::sin(0.0157f * t + kRadiansPerDegree * 15.0f * k);
  return {x, y, z};
}

void eLisajoux::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  target = nullptr;
  if (!instances.isEmpty()) return;
  eScene* scene = eScene::current();
  const eString groupName = "lisajoux: " + (actor ? actor->getName() : eString()) + " / " + getName();
  eNode* found = scene ? findNode(scene, groupName) : nullptr;
  if (found && found->instanceOf(&eGroup::_TypeInfo)) {
    root = static_cast<eGroup*>(found);
  } else {
    root = new eGroup;
    root->setName(groupName);
    if (scene) scene->attachChild(root, -1);
  }

  eRef<eRefCounter> loaded = theFactory.clone(particleName, loadArchive);
  eRef<eTransform> carrier = new eTransform;
  carrier->setName("Lisajous");
  if (loaded && loaded->instanceOf(&eNode::_TypeInfo)) {
    eCloner cloner;
    carrier->attachChild(cloner.clone(static_cast<eNode*>(loaded.get())), -1);
  }
  const ePoint3 at = actor ? actor->getWorldSRP().position : ePoint3(0, 0, 0);
  for (int c = 0; c < numCurves; ++c) {
    eRef<eLisajouxInstace> instance = new eLisajouxInstace;
    for (int k = 0; k < numCurveXforms; ++k) {
      eCloner cloner;
      eRef<eTransform> x = cloner.clone(carrier.get());
      x->setLocalSRP(eSRP(eQuat(0, 0, 0, 1), at, scale));
      compileScene(x);
      instance->transforms.add(x);
      root->attachChild(x, -1);
    }
    instance->active = 0.0f;
    instances.add(instance);
  }
  if (scene) {
    scene->addPostUpdateCallback(this);
    registeredScene = scene;
  }
}

void eLisajoux::restart() {
  nextInstance = 0;
  for (eRef<eLisajouxInstace>& instance : instances) {
    for (eRef<eTransform>& x : instance->transforms)
      if (eParticleEmiter* e = emitterOf(x)) e->restart(actor ? &actor->getPlayer() : nullptr);
    instance->active = 0.0f;
    for (eRef<eTransform>& x : instance->transforms) x->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
  }
}

void eLisajoux::end(Actor* a, State* s) {
  if (!instances.isEmpty()) {
    instances.empty();
    if (registeredScene) registeredScene->removePostUpdateCallback(this);
    registeredScene = nullptr;
  }
  Gadget::end(a, s);
}

void eLisajoux::attachTo(eTransform* t) {
  if (instances.isEmpty()) return;
  eLisajouxInstace* instance = instances[nextInstance];
  nextInstance = (nextInstance + 1) % instances.length();
  instance->attached = t;
  const ePoint3 at = computeWorldSRP(t).position;
  for (eRef<eTransform>& x : instance->transforms) {
    if (eParticleEmiter* e = emitterOf(x)) e->restartThenPlay();
    instance->active = 1.0f;
    instance->time = 0.0f;
    instance->phase = 360.0f * eRnd::ranf();
    instance->finishing = false;
    eSRP srp = x->getLocalSRP();
    srp.position = at;
    x->setLocalSRP(srp);
    x->dirtySphBound();
  }
  for (eRef<eTransform>& x : instance->transforms) x->setFlags(eNode::kEnabled, true);
}

void eLisajoux::postUpdate() {
  Actor* hero = target ? target : scriptGetHero();
  if (!hero) return;
  const eScene* scene = eScene::current();
  const float step = scene ? const_cast<eScene*>(scene)->getPlayer().delta : 0.0f;
  for (eRef<eLisajouxInstace>& ref : instances) {
    eLisajouxInstace& in = *ref;
    if (in.active == 0.0f) continue;
    ePoint3 D = hero->getWorldSRP().position;
    D.z += 30.0f;
    in.time += timeScale * step;
    float u = in.time / kArrive;
    if (in.finishing) {
      if (u <= kHideAt) continue;
      for (eRef<eTransform>& x : in.transforms) x->setFlags(eNode::kEnabled, false);
      in.active = 0.0f;
      continue;
    }
    const ePoint3 P = in.attached ? in.attached->getWorldSRP().position : ePoint3(0, 0, 0);
    if (goUp > 0.0f) D = P + ePoint3(0, 0, goUp);
    for (int j = 0; j < in.transforms.length() && in.active != 0.0f; ++j) {
      const ePoint3 L = lisajouxFunction(in.time, static_cast<float>(j), in.phase);
      const ePoint3 O = P + ePoint3(rx * L.x, ry * L.y, rz * L.z + 32.0f);
      if (u >= 1.0f) {
        for (eRef<eTransform>& x : in.transforms)
          if (eParticleEmiter* e = emitterOf(x)) e->finishEmit();
        in.finishing = true;
        u = 1.0f;
      } else {
        in.finishing = false;
      }
      const float w = timeBase == TIME_SQUARE ? u * u
                      : timeBase == TIME_SINF
                          ? std::sin(static_cast<float>(unitsOfDegrees(90.0f * u)) * kRadiansPerUnit)
                          : u;
      eTransform* x = in.transforms[j];
      eSRP srp = x->getLocalSRP();
      srp.position = O * (1.0f - w) + D * w;
      x->setLocalSRP(srp);
      x->dirtySphBound();
    }
  }
}
