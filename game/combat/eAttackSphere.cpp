#include "game/combat/eAttackSphere.h"

#include <cmath>
#include <iostream>

#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/collision/eIsectShapes.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eForest.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"
#include "foundation/eMsg.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/combat/eCylinderIsectGadget.h"
#include "game/combat/eEnemyKiller.h"
#include "game/projectiles/isectHit.h"
#include "script/runtime/Actor.h"
#include "script/runtime/eReplicator.h"
#include "script/runtime/gadgets/eCollision.h"

E_REGISTER(eAttackSphere, Gadget, 0x2f554);

int eAttackSphere::_BeginCount = 0;
eArray<eForest*> eAttackSphere::_Forests;

namespace {

constexpr u32 kNoCollideMask = 0x20;

Actor* actorOf(eNode* node) { return node && node->instanceOf(&Actor::_TypeInfo) ? static_cast<Actor*>(node) : nullptr; }

}  // namespace

// ---- The intersection ----

int eZubAttackIsectAction::processNode(eNode* node) {
  meshHit = false;
  return eSphereIsectAction::processNode(node);
}

int eZubAttackIsectAction::hit(const ePoint3& point, eGeometry* geo, int triangle, ePlane& plane) {
  eSphereIsectAction::hit(point, geo, triangle, plane);
  meshHit = true;
  contactNormal = plane.n;
  return kGoOn;
}

int eZubAttackIsectAction::hit(const ePoint3& point) { return eSphereIsectAction::hit(point); }

int eZubAttackIsectAction::isectActor(ePivot* pivot) {
  int r = kGoOn;
  ++actorDepth;
  const bool hitActor = hitBy(*this, [&] { return eSphereIsectAction::isectActor(pivot); }, r);
  --actorDepth;
  Actor* a = actorOf(pivot);
  if (a && theMPGame.findPlayer(a) >= 0) heroTouched = true;
  if (hitActor) {
    if (a && a->hasFlags(Actor::kAttackMsg) && notifier) notifier->sendi(a, "attacked_by_derid", attackType);
    // An actor in the way: no break in this sample.
    allowBreak = breakHit = false;
  }
  return r;
}

int eZubAttackIsectAction::checker(eRefCounter* gadget, bool overlap, bool heroResponse) {
  if (!overlap) return kGoOn;
  static_cast<eCollision*>(gadget)->setIsHeroCollision(2, actorOf(notifier));
  if (heroResponse) responseHit = true;
  return firstHit(true);
}

int eZubAttackIsectAction::isectCylinderChecker(eCollisionCylinder* c) {
  float r, h;
  ePoint3 p;
  if (!collisionGadgetLink().cylinder(c, r, h, p)) return kGoOn;
  eCollision* g = c;
  return checker(g, cylinder_sphere(*this, r, h, p, radius, centre), g->heroResponse);
}

int eZubAttackIsectAction::isectSphereChecker(eCollisionSphere* c) {
  float r;
  ePoint3 p;
  if (!collisionGadgetLink().sphere(c, r, p)) return kGoOn;
  eCollision* g = c;
  return checker(g, sphere_sphere(*this, radius, centre, r, p), g->heroResponse);
}

int eZubAttackIsectAction::isectForest(eForest* f) {
  forest = f;
  const int r = eSphereIsectAction::isectForest(f);
  forest = nullptr;
  return r;
}

int eZubAttackIsectAction::isectForestTree(eForest* f, int tree) {
  treeIndex = tree;
  int r = kGoOn;
  if (hitBy(*this, [&] { return eSphereIsectAction::isectForestTree(f, tree); }, r)) destroyHit = true;
  return r;
}

void eZubAttackIsectAction::afterNodeHit(eNode* node) {
  if (forest) sphere->notifyForestContact(forest, treeIndex, centre);
  eGeometry* geo = node->instanceOf(&eGeometry::_TypeInfo) ? static_cast<eGeometry*>(node) : nullptr;
  if (isDestroyable(geo)) {
    destroyHit = true;
    if (notifier) notifier->sendv(node, "destroy");
  } else if (allowBreak && actorDepth == 0 && breaks(contactNormal, heroForward)) {
    breakHit = true;
  }
}

int eZubAttackIsectAction::isectCylNode(eCylNode* node) {
  if (!forest && actorDepth == 0 && !allowBreak) return kGoOn;
  int r = kGoOn;
  if (hitBy(*this, [&] { return eSphereIsectAction::isectCylNode(node); }, r)) afterNodeHit(node);
  return r;
}

int eZubAttackIsectAction::isectSphNode(eSphNode* node) {
  if (!forest && actorDepth > 0 && !allowBreak) return kGoOn;
  int r = kGoOn;
  if (hitBy(*this, [&] { return eSphereIsectAction::isectSphNode(node); }, r)) afterNodeHit(node);
  return r;
}

int eZubAttackIsectAction::isectMesh(eTriMesh* mesh) {
  if (actorDepth == 0 && !allowBreak) return kGoOn;
  // The static world is not touched: no notifier while it is tested.
  eNode* const keep = notifier;
  if (actorDepth == 0) notifier = nullptr;
  const int r = eSphereIsectAction::isectMesh(mesh);
  notifier = keep;
  if (meshHit) afterNodeHit(mesh);
  return r;
}

// ---- The gadget ----

E_FEATURES(kAttackSphereFeatures)
  E_SPROP("bone", eAttackSphere, bone, ""),
  E_FPROP("sphere.R", eAttackSphere, radius, 0.0f),
  E_BPROP("scale", eAttackSphere, scale, false),
  E_BPROP("allowBreakMsg", eAttackSphere, allowBreakMsg, false),
  E_FPROP("localOffset.x", eAttackSphere, localOffset.x, 0.0f),
  E_FPROP("localOffset.y", eAttackSphere, localOffset.y, 0.0f),
  E_FPROP("localOffset.z", eAttackSphere, localOffset.z, 0.0f),
  E_EVENT("enemyContact"),
  E_EVENT("breakAttack"),
E_FEATURES_END

E_TABLE_HANDLER(eAttackSphere, eObject, kAttackSphereFeatures)

int eAttackSphere::ForestCollector::action(eNode* node) {
  if (node->instanceOf(&eForest::_TypeInfo)) _Forests.add(static_cast<eForest*>(node));
  return kContinue;
}

void eAttackSphere::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  killer = static_cast<eEnemyKiller*>(a->findGadget(&eEnemyKiller::_TypeInfo));
  if (!killer) error("eAttackSphere needs an eEnemyKiller on its actor.");
  contactSent = false;
  if (_BeginCount++ == 0)
    if (eScene* scene = eScene::current()) {
      ForestCollector collect;
      scene->traverse(collect);
    }
  if (bone.length() == 0)
    error("Gadget eAttackSphere without bone in state: %s", *gadgetActorLink().stateName(a, s));
  eNode* node = bone == "." ? a : a->findNode(bone);
  if (!node || !node->instanceOf(&eTransform::_TypeInfo)) error("no bone named : '%s'.", *bone);
  boneNode = static_cast<eTransform*>(node);
}

void eAttackSphere::end(Actor* a, State* s) {
  if (--_BeginCount == 0) _Forests.empty();
  Gadget::end(a, s);
}

void eAttackSphere::update(eAnimate*) {
  if (killer->isAttacking() && killer->isInAttackTime()) checkEnemies();
}

int eAttackSphere::sampleCount(float distance, float r) {
  // A radius of 0 spreads a swing over the most steps; no swing and no
  // radius (0 / 0) takes one.
  const float steps = std::ceil(distance / r);
  return (!(steps >= 1.0f) ? 1 : steps > 3.0f ? 3 : static_cast<int>(steps)) + 1;
}

int eAttackSphere::checkEnemies() {
  eALBox* box = actor->getALBox();
  if (!box) return 0;
  const eSRP& now = boneNode->getWorldSRP();
  const eSRP& before = boneNode->getPrevWorldSRP();
  const float r = scale ? radius * std::fabs(now.scale) : radius;
  const ePoint3 c = now.position + now.rotation * localOffset;
  const ePoint3 p = before.position + before.rotation * localOffset;
  const int samples = sampleCount((p - c).length(), r);
  const ePoint3 step = samples > 1 ? (p - c) * (1.0f / static_cast<float>(samples - 1)) : ePoint3(0, 0, 0);

  eZubAttackIsectAction action;
  action.radius = r;
  action.centre = c;
  action.attackType = killer->getAttackType();
  action.sphere = this;
  action.collectAll = 1;
  action.setNotifier(actor);
  action.heroForward = actor->getWorldSRP().rotation * ePoint3(0, -1, 0);
  action.setNoCollideMask(kNoCollideMask);
  for (int k = 0; k < samples; ++k) {
    action.heroTouched = action.responseHit = action.destroyHit = false;
    action.hitFlag = action.currentHit = 0;
    action.forest = nullptr;
    action.allowBreak = allowBreakMsg;
    action.centre = c + step * static_cast<float>(k);
    action.iterateColliders(box);
    if (!action.isCollision()) continue;
    if (!contactSent &&
        ((action.responseHit && (killer->enemyHit || action.heroTouched) && killer->notifyLeader) || action.destroyHit)) {
      sendv(actor, "enemyContact");
      contactSent = true;
    }
    if (action.breakHit) sendv(actor, "breakAttack");
    return k + 1;
  }
  return samples;
}

void eAttackSphere::notifyForestContact(eForest* forest, int tree, const ePoint3& point) {
  forest->notifyContact(tree, point);
  if (!theMPGame.isMPServer()) return;
  const int f = _Forests.find(forest);
  if (f < 0) errorf("eForest '%s' not found.", *forest->getFullName());
  if (f >= kMaxForests) errorf("%s: too many eForests.", *forest->getFullName());
  if (tree >= kMaxTrees) errorf("%s: too many trees.", *forest->getFullName());
  eRef<eFloatTriple> where = new eFloatTriple(point.x, point.y, point.z);
  theReplicator.record(actor, this, tree + f * kMaxTrees, where, RPL_GADGET_EVENT);
}

int eAttackSphere::dispatch(int code, eObject* param) {
  const int f = code / kMaxTrees;
  const eFloatTriple* where = param && param->instanceOf(&eFloatTriple::_TypeInfo) ? static_cast<eFloatTriple*>(param) : nullptr;
  if (code < 0 || f >= _Forests.length() || !where) {
    std::cout << ered << "eAttackSphere: a replayed forest contact " << code << " names no forest of the "
              << _Forests.length() << " here; ignored" << enormal << eendl;
    return 1;
  }
  _Forests[f]->notifyContact(code % kMaxTrees, static_cast<ePoint3>(*where));
  return 1;
}
