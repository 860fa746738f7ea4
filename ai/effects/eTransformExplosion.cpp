#include "ai/effects/eTransformExplosion.h"

#include <algorithm>
#include <cmath>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/eFactory.h"
#include "foundation/eGeom.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/collision/eSphereResponseIA.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/gadgets/Anim.h"

E_REGISTER(eTransformExplosion, Gadget, 0x10101f0f);

namespace {

constexpr float kOutOfWorld = -150.0f;
constexpr float kFaded = 0.001f;
constexpr float kCircleDrag = 0.0025f;

eTransformExplosion* explosionOf(eObject* self) { return static_cast<eTransformExplosion*>(self); }

// i = trunc(u × n), kept below n (a draw of 1.0 would give n).
int pick(int n) { return std::min(static_cast<int>(eRnd::ranf() * static_cast<float>(n)), n - 1); }

void placeIn(eTransform* piece, const eSRP& world, const eTransform* container) {
  piece->setWorldSRP(world);
  piece->setLocalSRP(world - container->getWorldSRP());
  piece->dirtySphBound();
}

}  // namespace

ePhysicInfo::~ePhysicInfo() = default;

// ---- Model walk ----

void PrepareLinks::record(eTransform* t) {
  eRef<ePhysicInfo> info = new ePhysicInfo;
  const float u1 = eRnd::ranf(), u2 = eRnd::ranf(), u3 = eRnd::ranf();
  info->spinAxis = ePoint3(u3, u2, u1).normalize();
  info->partNode = t;
  info->homeParent = t->getParent();
  info->homeCtrl = t->getSRPCtrl();
  info->homeSRP = t->getLocalSRP();
  infos.add(info);
}

int PrepareLinks::action(eNode* node) {
  if (!node->instanceOf(&eGroup::_TypeInfo)) return kContinue;
  auto* group = static_cast<eGroup*>(node);
  const bool isActor = node->instanceOf(&Actor::_TypeInfo);
  for (int i = 0; i < group->numChildren(); ++i) {
    eNode* child = group->getIthChild(i);
    if (!isActor && !autoBuild && child->getType() == &eTransform::_TypeInfo) {
      record(static_cast<eTransform*>(child));
      continue;
    }
    if (child->getType() != &eTriMesh::_TypeInfo) continue;
    auto* mesh = static_cast<eTriMesh*>(child);
    if (mesh->getName().startsWith(partsPrefix)) {
      if (autoBuild && parts.find(mesh) >= 0) continue;
      parts.add(mesh);
      if (!autoBuild) continue;
      eRef<eTransform> wrap = new eTransform;
      wrap->setName("#auto");
      wrap->setLocalSRP(eSRP(eCtorIDENTITY));
      eRef<eNode> keep = mesh;
      wrap->attachChild(mesh, -1);
      group->attachChild(wrap, i);
      record(wrap);
    } else if (mesh->getName().startsWith(skinPrefix)) {
      skins.add(mesh);
    }
  }
  return kContinue;
}

// ---- Gadget ----

E_FEATURES(kTransformExplosionFeatures)
  E_SPROP("hierarchyRoot", eTransformExplosion, hierarchyRoot, ""),
  E_SPROP("skinName", eTransformExplosion, skinName, "?????"),
  E_SPROP("partsPrefix", eTransformExplosion, partsPrefix, "??????"),
  E_BPROP("useShaft", eTransformExplosion, useShaft, false),
  E_FPROP("dumpFactor", eTransformExplosion, dumpFactor, 0.4f),
  E_FPROP("gravityFactor", eTransformExplosion, gravityFactor, 5.0f),
  E_FPROP("power", eTransformExplosion, power, 35.0f),
  E_FPROP("rotationFactor", eTransformExplosion, rotationFactor, 2.0f),
  E_FPROP("blendTime", eTransformExplosion, blendTime, 10.0f),
  E_FPROP("partSize", eTransformExplosion, partSize, 32.0f),
  E_BPROP("menhirParamters", eTransformExplosion, menhirParamters, false),
  E_BPROP("autoBuildXforms", eTransformExplosion, autoBuildXforms, false),
  E_BPROP("explodeOnCircle", eTransformExplosion, explodeOnCircle, false),
  E_BPROP("canHideSkin", eTransformExplosion, canHideSkin, true),
  E_MSG("activate"),
  E_MSG("detachXform", eTransform),
  E_MSG("restartHierarchy"),
E_FEATURES_END

int eTransformExplosion::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kTransformExplosionFeatures, self, eObject::handler);
  if (!self) return eObject::handler(self, msg);
  eTransformExplosion* g = explosionOf(self);
  if (msg->equals("activate")) return g->activate(), 1;
  if (msg->equals("detachXform")) {
    if (g->detachXform) g->detachXform->setFlags(eNode::kEnabled, true);
    if (eTransform* t = objectAs<eTransform>(paramOf(msg))) g->explodeOneNode(t);
    return 1;
  }
  if (msg->equals("restartHierarchy")) {
    g->restart();
    if (g->detachXform) g->detachXform->setFlags(eNode::kEnabled, false);
    return 1;
  }
  return eObject::handler(self, msg);
}

eSphereResponseIA& eTransformExplosion::_ia() {
  static eSphereResponseIA shared;
  return shared;
}

eTransformExplosion::~eTransformExplosion() {
  if (registeredWith) registeredWith->removePostUpdateCallback(this);
}

void eTransformExplosion::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  if (!a) return;
  eString prefix;
  if (auto* anim = static_cast<Anim*>(a->findGadget(&Anim::_TypeInfo))) prefix = anim->prefix;
  eNode* root = a;
  if (!hierarchyRoot.isEmpty()) {
    root = findNode(a, hierarchyRoot);
    if (!root) error("Cannot find %s node in actor %s", *hierarchyRoot, *a->getName());
  }
  // A begin again keeps the earlier records: pieces an explosion took out of
  // the model come back with restartHierarchy. The walk's records of pieces
  // already recorded (their draws made) give way to the earlier ones.
  const int known = physicInfos.length();
  PrepareLinks walk(physicInfos, partMeshes, skinMeshes, prefix + partsPrefix, prefix + skinName, autoBuildXforms);
  root->traverse(walk);
  for (int i = physicInfos.length() - 1; i >= known; --i) {
    bool recorded = false;
    for (int k = 0; k < known && !recorded; ++k) recorded = physicInfos[k]->partNode == physicInfos[i]->partNode;
    if (recorded) physicInfos.removeOrdered(physicInfos[i]);
  }
  for (eArray<eTriMesh*>* meshes : {&partMeshes, &skinMeshes})
    for (int i = meshes->length() - 1; i > 0; --i)
      if (meshes->find((*meshes)[i]) < i) meshes->removeOrdered((*meshes)[i]);

  eScene* scene = eScene::current();
  detachedGroupEnv = sceneGroup("_detachedGroupEnv", true);
  if (!detachedGroupEnv) return;
  detachXform = new eTransform;
  detachXform->setName(eString("_detachXformForActor") + a->getName());
  detachXform->setLocalSRP(eSRP(eCtorIDENTITY));
  detachXform->setWorldSRP(eSRP(eCtorIDENTITY));
  detachedGroupEnv->attachChild(detachXform, -1);
  detachXform->setFlags(eNode::kEnabled, false);
  if (useShaft) createShaftStuff();
  if (scene && !registeredWith) {
    scene->addPostUpdateCallback(this);
    registeredWith = scene;
  }
}

void eTransformExplosion::end(Actor* a, State* s) {
  if (registeredWith) registeredWith->removePostUpdateCallback(this);
  registeredWith = nullptr;
  Gadget::end(a, s);
}

void eTransformExplosion::createShaftStuff() {
  shaftsGroup = sceneGroup("shaftsGroup");
  eRef<eParticleEmiter> emitter = loadEmitter(kShaftEmitter);
  eRef<eMaterial> material = shaftMaterial(kShaftBitmap);
  if (eTexture* t = material->getMap(0)) t->setFilterMode(0);
  shafts.empty();
  for (int k = 0; k < kShafts; ++k) {
    eRef<eOneShaft> beam = new eOneShaft;
    shafts.add(beam);
    beam->create(material, emitter, 20, shaftsGroup);
    beam->setWidth(35.0f + 16.0f * eRnd::ranf());
  }
}

void eTransformExplosion::activate() {
  if (detachXform) detachXform->setFlags(eNode::kEnabled, true);
  showAllParts();
  if (canHideSkin) hideSkin();
  explodeAllNodes();
}

void eTransformExplosion::showAllParts() {
  for (eTriMesh* m : partMeshes) m->setFlags(eNode::kEnabled, true);
}

void eTransformExplosion::hideSkin() {
  for (eTriMesh* m : skinMeshes) m->setFlags(eNode::kEnabled, false);
}

void eTransformExplosion::explodeAllNodes() {
  if (useShaft) {
    if (!scriptGameLink().getHero()) return;
    const int n = physicInfos.length();
    for (int k = 0; k < kShaftsFired && k < shafts.length(); ++k) {
      const int i = pick(n), j = pick(n);
      if (n == 0) continue;  // no pieces to join: the draws still count
      ePhysicInfo* a = physicInfos[i];
      ePhysicInfo* b = physicInfos[j];
      if (a->detached || b->detached || a->partNode == b->partNode) continue;
      eOneShaft* beam = shafts[k];
      beam->setStartPoint(a->partNode);
      beam->setEndXForm(b->partNode);
      beam->setTimeOut(10.0f * eRnd::ranf() + 5.0f);
      beam->setParticleScl(0.4f);
    }
  }
  for (eRef<ePhysicInfo>& info : physicInfos)
    if (!info->flying && !info->detached) detachOneNode(info);
}

void eTransformExplosion::explodeOneNode(eTransform* t) {
  for (eRef<ePhysicInfo>& info : physicInfos)
    if (info->partNode == t && !info->flying && !info->detached) {
      detachOneNode(info);
      return;
    }
}

void eTransformExplosion::detachOneNode(ePhysicInfo* info) {
  if (info->detached || !detachXform) return;
  eTransform* piece = info->partNode;
  const eSRP world = piece->getWorldSRP();
  info->baseRot = world.rotation;
  info->homeSRP = piece->getLocalSRP();
  piece->setSRPCtrl(nullptr);
  detachXform->attachChild(piece, -1);
  placeIn(piece, world, detachXform);

  const int n = physicInfos.length();
  if (explodeOnCircle) {
    const float u1 = eRnd::ranf(), u2 = eRnd::ranf(), u3 = eRnd::ranf(), u4 = eRnd::ranf();
    const float theta = 2.0f * ePI * static_cast<float>(circleCount) / static_cast<float>(n) + (ePI / 4.0f) * u1;
    info->motion =
        ePoint3(0.4f * std::cos(theta) + 0.4f * u2, 0.4f * std::sin(theta) + 0.4f * u3, 0.5f * u4 + 3.0f) * power;
    ++circleCount;
  } else {
    // Away from the hero; from the owner when there is none.
    Actor* hero = scriptGameLink().getHero();
    const ePoint3 from = hero ? hero->getWorldSRP().position : actor ? actor->getWorldSRP().position : ePoint3(0, 0, 0);
    ePoint3 d = world.position - from;
    d.z = 0.0f;
    d = d.normalize();
    d.z = 0.2f * eRnd::ranf() + 0.5f;
    d = d.normalize();
    if (menhirParamters) {
      ePoint3 f = actor ? actor->getWorldSRP().rotation * ePoint3(0, -1, 0) : ePoint3(0, -1, 0);
      if (f.z < 0.0f) f.z *= 0.333f;
      const float u5 = eRnd::ranf(), u6 = eRnd::ranf();
      info->motion = d * 0.1f + ePoint3(0.6f * u6 - 0.3f, 0.6f * u5 - 0.3f, f.z) * power;
    } else {
      info->motion = d * power;
    }
  }
  info->flying = info->detached = true;
  info->touched = false;
  info->fade = 1.0f;
  piece->setAlpha(1.0f);
}

void eTransformExplosion::postUpdate() {
  if (!simulating()) return;
  eScene* scene = eScene::current();
  const float dt = scene ? scene->getPlayer().delta : 1.0f;
  if (useShaft)
    for (int k = 0; k < kShaftsUpdated && k < shafts.length(); ++k) shafts[k]->update(dt);
  eSphereResponseIA& ia = _ia();
  bool any = false;
  for (int i = 0; i < physicInfos.length(); ++i) {
    ePhysicInfo& info = *physicInfos[i];
    if (!info.detached || (!info.flying && info.fade < kFaded)) continue;
    any = true;
    eTransform* piece = info.partNode;
    if (explodeOnCircle) {
      const float k = (i & 1) ? 0.9f * kCircleDrag : kCircleDrag;
      info.motion = info.motion + (info.motion.normalize() * (-k * info.motion.norm()) + ePoint3(0, 0, -gravityFactor)) * dt;
    }
    const eSRP& world = piece->getWorldSRP();
    ePoint3 P = world.position + info.motion * dt;
    ia.initialize(partSize, P);
    ia.setNotifier(actor);
    ia.setNoCollideMask(0xC0);
    if (actor && actor->getALBox()) ia.iterateColliders(actor->getALBox());
    ia.computeResponse();
    const ePoint3 R = ia.getResponse();
    P = P + R;
    if (R.length() > 0.0001f) {
      info.touched = true;
      const ePoint3 n = R.normalize();
      info.spinAxis = (info.motion.normalize() ^ n).normalize();
      info.baseRot = world.rotation;
      info.spinAngle = 0.0f;
      info.motion = info.motion - n * (2.0f * (n % info.motion));
      info.motion = info.motion * (dumpFactor * (1.0f + 0.5f * (1.0f - n % info.motion.normalize())));
      if (info.motion.length() < dt || info.fade < kFaded) info.flying = false;
    }
    if (blendTime > 0.0f && info.touched) {
      info.fade = std::max(0.0f, info.fade - dt / blendTime);
      piece->setAlpha(2.0f * info.fade);
    }
    if (!explodeOnCircle) info.motion.z -= gravityFactor * dt;
    if (info.motion.z < kOutOfWorld) {
      info.flying = false;
      info.touched = true;
      info.fade = std::max(0.0f, info.fade - 1.0f);
      piece->setAlpha(2.0f * info.fade);
    }
    const float s = std::clamp(0.4f * info.motion.length(), 4.0f, 25.0f);
    const eQuat spin(eAxisAngle(info.spinAxis, unitsOfDegrees(info.spinAngle)));
    const eQuat rotation = info.baseRot * spin;
    info.spinAngle += 2.0f * rotationFactor * s * dt;
    placeIn(piece, eSRP(rotation, P, world.scale), detachXform);
  }
  if (!any) detachXform->setFlags(eNode::kEnabled, false);
}

void eTransformExplosion::restart() {
  circleCount = 0;
  for (eRef<ePhysicInfo>& info : physicInfos) {
    eTransform* piece = info->partNode;
    piece->setSRPCtrl(info->homeCtrl);
    piece->setLocalSRP(info->homeSRP);
    if (info->homeParent) info->homeParent->attachChild(piece, -1);
    piece->setAlpha(1.0f);
    piece->dirtySphBound();
    info->flying = info->detached = false;
  }
  for (eTriMesh* m : partMeshes) m->setFlags(eNode::kEnabled, false);
  for (eTriMesh* m : skinMeshes) m->setFlags(eNode::kEnabled, true);
}
