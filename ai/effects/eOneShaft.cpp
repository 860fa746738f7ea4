#include "ai/effects/eOneShaft.h"

#include <cmath>
#include <iostream>

#include "engine/render/eBitmap.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/eScene.h"
#include "foundation/unitByte.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/eCloner.h"
#include "foundation/eFactory.h"
#include "fx/particles/eParticleEmiter.h"

namespace {

constexpr float kBoundMargin = 64.0f;
constexpr float kAfterGlow = -5.0f;

ePoint4 homogeneous(const ePoint3& p) { return {p.x, p.y, p.z, 1.0f}; }

}  // namespace

// ---- Modifier ----

eShaftElectricityModyfier::~eShaftElectricityModyfier() = default;

void eShaftElectricityModyfier::evalState(eGeoSet* gs) { evalBeam(gs, sceneOuterTime(eScene::current())); }

void eShaftElectricityModyfier::evalBeam(eGeoSet* gs, float sceneTime) {
  const int n = count;
  e3fXArray* pts = gs ? gs->getPointArray() : nullptr;
  eGeoArray<eRGBAColor>* colours = gs ? gs->getColorArray() : nullptr;
  if (n < 2 || !pts || !colours || pts->count < 4 * n || colours->count < 4 * n) return;
  const float step = 1.0f / static_cast<float>(n - 1);
  const float time = timeOffset + sceneTime;
  const u8 a = byteWrapped(alpha);
  float t = 0.0f;
  for (int k = 0; k < n; ++k) {
    ePoint3 P(end.x * (1.0f - t) + start.x * t, end.y * (1.0f - t) + start.y * t, end.z * (1.0f - t) + start.z * t);
    t += step;
    if (k > 0 && k < n - 1) {
      const float s = std::sin(static_cast<float>(unitsOfRadians(3.14f * t)) * kRadiansPerUnit);
      const float swing = amplitude * s, lift = 0.5f * amplitude * s * s;
      const float at = static_cast<float>(k + 1);
      if (invertAxis) {
        P.x += swing * perlinNoise(timeScale * (time + at));
        P.z += lift;
        P.y += swing * perlinNoise(timeScale * (time + 734.0f + at));
      } else {
        P.z += swing * perlinNoise(0.5f * (time + at)) + lift;
        P.y += swing * perlinNoise(0.5f * (time + 734.0f + at));
      }
    }
    const float w = width * (0.3f + 0.7f * t);
    pts->data[2 * k] = P + ePoint3(0, 0, w);
    pts->data[2 * k + 1] = P - ePoint3(0, 0, w);
    pts->data[2 * n + 2 * k] = P + ePoint3(w, 0, 0);
    pts->data[2 * n + 2 * k + 1] = P - ePoint3(w, 0, 0);
    for (int v : {2 * k, 2 * k + 1, 2 * n + 2 * k, 2 * n + 2 * k + 1}) colours->data[v] = {255, 255, 255, a};
  }
}

// ---- Beam ----

eOneShaft::~eOneShaft() {
  endEmiter = nullptr;
  endNode = nullptr;
  modifier = nullptr;
  shaftMesh = nullptr;
}

bool eOneShaft::create(eMaterial* material, eParticleEmiter* emitter, int count, eGroup* owner) {
  if (count < 2) {
    std::cout << "eOneShaft: a beam needs at least 2 points, not " << count << eendl;
    return false;
  }
  group = owner;
  modifier = new eShaftElectricityModyfier;
  shaftMesh = new eTriMesh;
  shaftMesh->setNoCollisionFlags(0xFF);
  shaftMesh->setFlags(eNode::kVisible, false);
  shaftMesh->setMaterial(material);
  shaftMesh->setFlags(eNode::kBoxBoundStatic, true);
  shaftMesh->setSphBoundStatic(true);
  shaftMesh->setALBox(nullptr);
  shaftMesh->setName("Shaft");
  shaftMesh->setFlags(eNode::kUpdated | eNode::kVisible, false);
  calculateSphereBound({-1, -1, -1}, {1, 1, 1});
  if (group) group->attachChild(shaftMesh, -1);
  modifier->setUp(shaftMesh, count, nullptr, 30.0f, 30.0f, {1, 1, 1, 1}, {1, 1, 1, 1}, 2);
  timeLeft = 0.0f;
  modifier->timeScale = 0.5f;
  modifier->invertAxis = false;
  blendFactor = 0.9f;
  if (emitter) {
    eCloner cloner;
    endEmiter = cloner.clone(emitter);
    endEmiter->begin();
    compileScene(endEmiter);
    endEmiter->setFlags(eNode::kNoCommit, true);
  }
  endNode = new eTransform;
  if (group) group->attachChild(endNode, -1);
  if (endEmiter) endNode->attachChild(endEmiter, -1);
  endNode->setFlags(eNode::kUpdated, false);
  return true;
}

void eOneShaft::scaleEndNode(float s) {
  eSRP local = endNode->getLocalSRP();
  local.scale = s;
  endNode->setLocalSRP(local);
  endNode->dirtySphBound();
}

void eOneShaft::restartEmitter() {
  endNode->setFlags(eNode::kUpdated | eNode::kVisible, true);
  if (endEmiter) endEmiter->restartThenPlay();
}

void eOneShaft::setEndXForm(eTransform* target) {
  if (!endNode) return;
  endXForm = target;
  if (target) target->attachChild(endNode, -1);
  eSRP local = endNode->getLocalSRP();
  local.position = ePoint3(0, 0, 0);
  endNode->setLocalSRP(local);
  endNode->dirtySphBound();
  scaleEndNode(0.4f);
  restartEmitter();
}

void eOneShaft::setEndPoint(const ePoint3& p) {
  if (!endNode) return;
  endPoint = p;
  eSRP local = endNode->getLocalSRP();
  local.position = p;
  endNode->setLocalSRP(local);
  scaleEndNode(0.1f);
  if (group) group->attachChild(endNode, -1);
  restartEmitter();
  endXForm = nullptr;
}

void eOneShaft::setTimeOut(float t) {
  if (!shaftMesh) return;
  timeLeft = timeOut = t;
  shaftMesh->setFlags(eNode::kUpdated, true);
}

void eOneShaft::setParticleScl(float s) {
  if (endNode) scaleEndNode(s);
}

void eOneShaft::setTimeScale(float s) {
  if (modifier) modifier->timeScale = s;
}
void eOneShaft::invertAxis(bool on) {
  if (modifier) modifier->invertAxis = on;
}
void eOneShaft::setRadius(float r) {
  if (modifier) modifier->amplitude = r;
}
void eOneShaft::setWidth(float w) {
  if (modifier) modifier->width = w;
}

void eOneShaft::update(float dt) {
  if (!shaftMesh) return;
  if (timeLeft > 0.0f && startXForm) {
    timeLeft -= dt;
    if (timeLeft < 0.0f) timeLeft = 0.0f;
    modifier->alpha = (1.0f - blendFactor) + blendFactor * timeLeft / timeOut;
    const ePoint3 target = endXForm ? endXForm->getWorldSRP().position : endPoint;
    const ePoint3 source = startXForm->getWorldSRP().position;
    if ((target - source).length() > kHideLength) {
      shaftMesh->setFlags(eNode::kVisible, false);
      modifier->start = modifier->end = homogeneous(source);
      return;
    }
    shaftMesh->setFlags(eNode::kVisible, true);
    modifier->start = homogeneous(source);
    modifier->end = homogeneous(target);
    calculateSphereBound(source, target);
    return;
  }
  timeLeft -= dt;
  shaftMesh->setFlags(eNode::kVisible, false);
  if (timeLeft < kAfterGlow) {
    endNode->setFlags(eNode::kUpdated | eNode::kVisible, false);
    timeLeft = kIdle;
  }
}

void eOneShaft::restart() {
  if (!shaftMesh) return;
  shaftMesh->setFlags(eNode::kVisible | eNode::kUpdated, false);
  endNode->setFlags(eNode::kUpdated, false);
  modifier->start = modifier->end = ePoint4(0, 0, 0, 1);
  timeLeft = kIdle;
}

void eOneShaft::calculateSphereBound(const ePoint3& a, const ePoint3& b) {
  if (shaftMesh) setSpanBounds(shaftMesh, a, b, kBoundMargin);
}

void setSpanBounds(eGeometry* mesh, const ePoint3& a, const ePoint3& b, float margin) {
  const ePoint3 m(margin, margin, margin);
  const eBox3 box(ePoint3(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)) - m,
                  ePoint3(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)) + m);
  mesh->setBoxBound(box);
  const ePoint3 centre = (box.min + box.max) * 0.5f;
  mesh->setSphBound({centre, box.min.x > box.max.x ? -1.0f : (box.max - centre).length()});
}

eGroup* sceneGroup(const eString& name, bool environment) {
  eScene* scene = eScene::current();
  if (!scene) return nullptr;
  eNode* found = findNode(scene, name);
  if (found && found->instanceOf(&eGroup::_TypeInfo)) return static_cast<eGroup*>(found);
  eGroup* group = environment ? new eEnvironment(name) : new eGroup;
  group->setName(name);
  scene->attachChild(group, -1);
  return group;
}

eRef<eMaterial> shaftMaterial(const eString& bitmap) {
  eRef<eBitmap> image = eBitmap::get(bitmap);
  eRef<eMaterial> material = new eMaterial(image.get());
  material->setTwoSided(true);
  material->setTranspMode(eMaterial::TM_ADDITIVE);
  if (eTexture* t = material->getMap(0)) t->disableMipmap();
  return material;
}

eRef<eParticleEmiter> loadEmitter(const char* archive) {
  eRef<eRefCounter> loaded = theFactory.clone(archive, loadArchive);
  if (!loaded || !loaded->instanceOf(&eParticleEmiter::_TypeInfo)) return nullptr;
  return static_cast<eParticleEmiter*>(loaded.get());
}
