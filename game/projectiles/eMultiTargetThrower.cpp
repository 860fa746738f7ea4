#include "game/projectiles/eMultiTargetThrower.h"

#include <cmath>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/anim/eTrack.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eObserver.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCollisionMgr.h"
#include "engine/scene/collision/eTracer.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eStaticSwitch.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/eFactory.h"
#include "foundation/eGeom.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/projectiles/eEggTarget.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/Actor.h"

E_REGISTER(eMultiTargetThrower, eActorThrower, 0x3bf54ddf);
E_REGISTER(ePowerArrowGadget, Gadget, 0xfab13333);

eArray<eEggTarget*> eMultiTargetThrower::_Targets;

namespace {

constinit eThrowerHeroLink installedThrowerHeroLink{};

eMultiTargetThrower* throwerOf(eObject* self) { return static_cast<eMultiTargetThrower*>(self); }

constexpr float kCursorReach = 64.0f;  // virtual 2D units around the 2D cursor
constexpr float kCursorLift = 120.0f;  // the actor's point a cannon cursor shows

// The node or transform a script passes: the value of an object message.
eObject* valueOf(eMsg* msg) { return paramOf(msg); }

// The actor and every ancestor up to the root are visible and enabled.
bool shownUpToTheRoot(const eNode* n) {
  for (; n; n = n->getParent())
    if (!n->hasFlags(eNode::kVisible) || !n->hasFlags(eNode::kEnabled)) return false;
  return true;
}

// A transform of the actor's subtree named by the state's property; the
// actor itself for an empty optional name.
eTransform* findBone(Gadget* g, State* s, const char* property, bool required) {
  const eString name = s ? s->getStringProp(g, property, eString()) : eString();
  if (name.isEmpty()) {
    if (required) g->error("property '%s.%s' should be specified", *g->getName(), property);
    return g->actor;
  }
  eNode* n = g->actor->findNode(name);
  if (!n) g->error("%s.%s: no bone named '%s'", *g->getName(), property, *name);
  eTransform* t = objectAs<eTransform>(n);
  if (!t) g->error("%s.%s: bone '%s' in not a eTransform", *g->getName(), property, *name);
  return t;
}

// A static switch of that name in the current scene, made when missing.
eStaticSwitch* staticSwitch(const eString& name) {
  eScene* scene = eScene::current();
  if (!scene) return nullptr;
  if (eStaticSwitch* found = objectAs<eStaticSwitch>(scene->findNode(name))) return found;
  eStaticSwitch* made = new eStaticSwitch;
  made->setName(name);
  made->attachTo(scene, -1);
  return made;
}

eCollisionMgr* collisionMgr() {
  eScene* scene = eScene::current();
  return scene ? &scene->getCollisionMgr() : nullptr;
}

}  // namespace

const eThrowerHeroLink& throwerHeroLink() { return installedThrowerHeroLink; }
void setThrowerHeroLink(const eThrowerHeroLink& link) { installedThrowerHeroLink = link; }

void eMultiTargetThrower::addTarget(eEggTarget* target) {
  if (_Targets.find(target) < 0) _Targets.add(target);
}

void eMultiTargetThrower::removeTarget(eEggTarget* target) {
  _Targets.removeSwap(target);
  if (_Targets.length() == 0) _Targets.empty();
}

E_FEATURES(kThrowerFeatures)
  FeatureDecl::sprop("linkBoneName", 0, ""),  // read from the state at begin
  FeatureDecl::sprop("directionBoneName", 0, ""),
  E_SPROP("gunXformName", eMultiTargetThrower, gunXformName, ""),
  E_FPROP("linkedBoneLocalOffset.x", eMultiTargetThrower, linkedBoneLocalOffsetX, 0.0f),
  E_FPROP("linkedBoneLocalOffset.y", eMultiTargetThrower, linkedBoneLocalOffsetY, 0.0f),
  E_FPROP("linkedBoneLocalOffset.z", eMultiTargetThrower, linkedBoneLocalOffsetZ, 0.0f),
  E_GPROP("parentListenerGadget", eMultiTargetThrower, parentListenerGadget, Gadget),
  E_BPROP("findTargetUsing2DProjection", eMultiTargetThrower, findTargetUsing2DProjection, false),
  E_FPROP("waitToThrowTime", eMultiTargetThrower, waitToThrowTime, 40.0f),
  E_FPROP("waitToShowTime", eMultiTargetThrower, waitToShowTime, 40.0f),
  E_BPROP("autoTargetSearching", eMultiTargetThrower, autoTargetSearching, true),
  E_FPROP("coneH", eMultiTargetThrower, coneH, 32.0f),
  E_FPROP("coneV", eMultiTargetThrower, coneV, 40.0f),
  E_FPROP("minStrafeTargetDistance", eMultiTargetThrower, minStrafeTargetDistance, 2000.0f),
  E_FPROP("minAutoTargetDistance", eMultiTargetThrower, minAutoTargetDistance, 1000.0f),
  E_FPROP("maxTargetingDist", eMultiTargetThrower, maxTargetingDist, 2000.0f),
  E_BPROP("autoRetarget", eMultiTargetThrower, autoRetarget, false),
  E_BPROP("multiFactory", eMultiTargetThrower, multiFactory, false),
  E_GPROP("factory", eMultiTargetThrower, factory, eEggsFactory),
  E_BPROP("attachToSceneRoot", eMultiTargetThrower, attachToSceneRoot, false),
  E_BPROP("autoShow", eMultiTargetThrower, autoShow, false),
  E_SPROP("sightArName", eMultiTargetThrower, sightArName, ""),
  E_BPROP("sightEnabled", eMultiTargetThrower, sightEnabled, true),
  E_BPROP("recalcWorldSRPDuringThrow", eMultiTargetThrower, recalcWorldSRPDuringThrow, false),
  E_FPROP("maxThrowDistant", eMultiTargetThrower, maxThrowDistant, 2500.0f),
  E_FPROP("minThrowDistant", eMultiTargetThrower, minThrowDistant, 762.0f),
  E_BPROP("useOrientationFromCamera", eMultiTargetThrower, useOrientationFromCamera, false),
  E_BPROP("usePositionFromActor", eMultiTargetThrower, usePositionFromActor, false),
  E_BPROP("enableMultiTargetDisplay", eMultiTargetThrower, enableMultiTargetDisplay, false),
  E_GPROP("powerArrowGadget", eMultiTargetThrower, powerArrowGadget, ePowerArrowGadget),
  E_MSG("throw"),
  E_MSG("showAtBone"),
  E_MSG("reparentAll"),
  E_MSG("tryToAcquireCannontarget"),
  E_MSG("discardTarget"),
  E_MSG("getNextTarget"),
  E_MSG("setDirectionBone", eTransform),
  E_MSG("forward", eString2),
  E_MSG("forwardToAll", eString2),
  E_MSG("forwardToThrown", eString2),
  E_MSG("setForwardParam", eObject),
  E_MSG("set2DCursorX", eFloat),
  E_MSG("set2DCursorY", eFloat),
  E_STATUS("isCarryingEgg"),
  E_STATUS("canShow"),
  E_STATUS("canThrow"),
  E_STATUS("areMyEggsReleased"),
  E_EVENT("newTargetAcquired"),
  E_EVENT("thereAreStillTargets"),
E_FEATURES_END

int eMultiTargetThrower::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kThrowerFeatures, self, eObject::handler);
  eMultiTargetThrower* t = throwerOf(self);
  const eString2* text = objectAs<eString2>(valueOf(msg));
  if (msg->equals("throw")) {
    t->throwRequested = true;
    t->throwTimer = 0;
  } else if (msg->equals("showAtBone")) {
    if (!t->autoShow) t->showObjectAtBone();
  } else if (msg->equals("reparentAll")) {
    t->reparentAll();
  } else if (msg->equals("tryToAcquireCannontarget")) {
    t->tryToAcquireCannontarget();
  } else if (msg->equals("discardTarget")) {
    t->discardTarget();
  } else if (msg->equals("getNextTarget")) {
    t->getNextTarget();
  } else if (msg->equals("setDirectionBone")) {
    t->directionBone = objectAs<eTransform>(valueOf(msg));
  } else if (msg->equals("forward")) {
    if (text) t->sendForward(text->value, msg->getSender());
  } else if (msg->equals("forwardToAll")) {
    if (text && t->pool) {
      eRef<eMsg> plain = new eMsg(text->value);
      t->pool->forwardMsgToAll(plain);
    }
  } else if (msg->equals("forwardToThrown")) {
    return text ? t->forwardToThrown(text->value) : -1;
  } else if (msg->equals("setForwardParam")) {
    t->forwardParam = objectAs<eRefCounter>(valueOf(msg));
  } else if (msg->equals("set2DCursorX") || msg->equals("set2DCursorY")) {
    const eFloat* f = objectAs<eFloat>(valueOf(msg));
    (msg->equals("set2DCursorX") ? t->cursor2D.x : t->cursor2D.y) = f ? f->value : 0.0f;
  } else {
    return eObject::handler(self, msg);
  }
  return 1;
}

eMultiTargetThrower::~eMultiTargetThrower() {
  if (postUpdateScene) postUpdateScene->removePostUpdateCallback(this);
}

void eMultiTargetThrower::registerPostUpdate() {
  eScene* scene = eScene::current();
  if (postUpdateScene || !scene) return;
  scene->addPostUpdateCallback(this);
  postUpdateScene = scene;
}

void eMultiTargetThrower::begin(Actor* a, State* s) {
  eActorThrower::begin(a, s);
  theActorThrowerMgr.registerThrower(this);
  linkBone = findBone(this, s, "linkBoneName", true);
  directionBone = s && !s->getStringProp(this, "directionBoneName", eString()).isEmpty()
                      ? findBone(this, s, "directionBoneName", false)
                      : nullptr;
  if (!throwGroup) {
    eGroup* parent = attachToSceneRoot ? findGlobalEnvIfPresentOrGetScene() : linkBone;
    const eString groupName("#MultiTargetThrower group");
    if (parent) {
      throwGroup = objectAs<eGroup>(parent->getChild(groupName));
      if (!throwGroup) throwGroup = new eGroup(groupName, parent);
    }
  }
  if (!sight && !sightArName.isEmpty()) {
    eRef<eNode> made = theMPGame.activeViewport >= 0 && theNetMgr._enabled
                           ? Actor::load("?actor sight { prop misc.xref = true } ")
                           : eRef<eNode>(new ePivot);
    if (ePivot* p = objectAs<ePivot>(made.get())) p->getPlayer().quartz(0, 0);
    made->setName(eString("#water_target_sight"));
    eRef<eRefCounter> look = theFactory.clone(sightArName, loadFxObjectProxy);
    if (eNode* n = objectAs<eNode>(look.get())) n->attachTo(objectAs<eGroup>(made.get()), -1);
    if (eGroup* g = objectAs<eGroup>(made.get())) removeALBoxes(g, false);
    made->setFlags(eNode::kVisible, false);
    made->setName(a->getName() + "_sight");
    if (eStaticSwitch* sw = staticSwitch(eString("#eMultiTargetThrower_staticSwitch") + getName()))
      made->attachTo(sw, -1);
    made->setFlags(eNode::kVisible | eNode::kEnabled | eNode::kEnabledAtBegin, false);
    sight = made;
    registerPostUpdate();
  }
  carrying = false;
  pool = factory ? factory : static_cast<eEggsFactory*>(findGadget(s, &eEggsFactory::_TypeInfo));
  if (!pool) error("gadget eMultiTargetThrower needs eEggsFactory in actor %s", *a->getName());
  hasTarget = false;
  activeTargetIndex = -1;
  throwRequested = false;
  eBox3 box;
  if ((linkBone || pooled) && pool->getEggALBoxBoxTo(box)) {
    if (eCollisionMgr* mgr = collisionMgr()) {
      AxisListEntryRequest* request = new AxisListEntryRequest;  // the manager's queue holds it
      request->creator = this;
      request->entryNode = pooled ? nullptr : linkBone;
      request->bounds = box;
      pool->createBulletALBoxes(request);
      mgr->createAxisListEntry(request);
    }
  }
  lastThrown = nullptr;
  if (pooled && pool->eggs.length() > 0) {
    const int first = theActors.find(pool->eggs[0].get()), own = theActors.find(a);
    if (first >= 0 && own > first) {
      for (int i = own; i > first; --i) theActors[i] = theActors[i - 1];
      theActors[first] = a;
    }
  }
  if (enableMultiTargetDisplay) {
    eScene* scene = eScene::current();
    eGroup* ortho = scene ? objectAs<eGroup>(scene->findNode(eString("OrthoNode"))) : nullptr;
    if (!ortho) error("Cannot find ortho node !");
    eGroup* cursors = new eGroup(eString("cannonSightGroup"), ortho);
    cursorXforms.empty();
    for (int i = 0; i < kMaxCannonTargets; ++i) {
      eTransform* x = new eTransform(eString("cannonSighXform"), cursors);
      x->setPos(ePoint3(100.0f + 20.0f * i, 50.0f + 20.0f * i, 0));
      createMeshWH("menu\\UserInterface\\cannonCursor_frame.tga", 64, 64)->attachTo(x, -1);
      x->setFlags(eNode::kEnabled, false);
      cursorXforms.add(x);
    }
    sightArName = eString();
    registerPostUpdate();
  }
  gunXform = nullptr;
  pad = nullptr;
  if (!gunXformName.isEmpty()) {
    eObserver* observer = getObserverFromActor(a);
    gunXform = observer ? objectAs<eTransform>(observer->findNode(gunXformName)) : nullptr;
    if (!gunXform) error("Cannot find child under the observer %s", *gunXformName);
    const eTypeInfo* padType = installedThrowerHeroLink.padType;
    pad = padType ? findGadget(s, padType) : nullptr;
    if (!pad) error("Need ePadGadget...");
  }
}

void eMultiTargetThrower::end(Actor* a, State* s) {
  detachSight();
  if (sight) sight->detach();
  sight = nullptr;
  if (postUpdateScene) postUpdateScene->removePostUpdateCallback(this);
  postUpdateScene = nullptr;
  if (throwerIndex != kUnregistered) theActorThrowerMgr.unregisterThrower(this);
  eActorThrower::end(a, s);
  carried = nullptr;
  lastThrown = nullptr;
}

void eMultiTargetThrower::restart() {
  carrying = false;
  if (eEggTarget* t = activeTarget(); t && hasTarget) t->setAsCurrentTarget(false);
  hasTarget = false;
  activeTargetIndex = -1;
  if (carried) {
    // Let go of; its pool slot stays taken until the pool parks it.
    carried->detach();
    carried = nullptr;
  }
  throwRequested = false;
  throwTimer = showTimer = 0;
  lastThrown = nullptr;
  detachSight();
  forwardParam = nullptr;
  cursor2D = ePoint3(0, 0, 0);
}

bool eMultiTargetThrower::getStatus(const eString& name, eObject* param) {
  if (name == "isCarryingEgg") return autoShow || carrying;
  if (name == "canShow") return showTimer >= waitToShowTime;
  if (name == "canThrow") return !throwRequested && (autoShow ? showTimer >= waitToShowTime : true);
  if (name == "areMyEggsReleased") return areMyEggsReleased();
  return Gadget::getStatus(name, param);
}

bool eMultiTargetThrower::areMyEggsReleased() {
  if (!pool) error(" No eggs factory in MutitargetThrower in Actor %s", actor ? *actor->getName() : "");
  for (int i = 0; i < pool->eggs.length(); ++i)
    if (i < pool->freeFlags.length() && pool->freeFlags[i] == 0 && pool->eggs[i]->getOwner() == actor) return false;
  return true;
}

void eMultiTargetThrower::update(eAnimate* player) {
  const float dt = player ? player->delta : 0.0f;
  showTimer += dt;
  throwTimer += dt;
  if (throwTimer >= waitToThrowTime && throwRequested) {
    throwRequested = false;
    if (autoShow) showObjectAtBone();
    throwObject();
  }
  updateActiveTarget();
}

// ---- Showing and attaching ----

void eMultiTargetThrower::showObjectAtBone() {
  if (autoShow && carried) return;
  carried = pool ? pool->getNextEgg() : nullptr;
  if (!carried) return;
  attachObject(carried);
  sendv(carried, "beLinked");
  carrying = true;
  throwTimer = 0;
}

// Makes the collision entry thrown objects go under (the actor's box when
// pooled, else the link bone's) the active one; false, with the warning, when
// that entry is detached.
bool eMultiTargetThrower::enterThrowEntry(eCollisionMgr*& mgr) {
  eALBox* entry = pooled ? actor->getALBox() : (linkBone ? linkBone->getALBox() : nullptr);
  if (entry && !entry->isAttached()) {
    warn("attachObject(): Can't attach BULLET to detached ENTRY.");
    return false;
  }
  mgr = collisionMgr();
  if (mgr) mgr->setActiveEntryPoint(entry);
  return true;
}

void eMultiTargetThrower::attachObject(Actor* projectile) {
  if (throwGroup) throwGroup->setFlags(eNode::kUpdated, true);
  eCollisionMgr* mgr = nullptr;
  if (!enterThrowEntry(mgr)) return;
  if (throwGroup) projectile->attachTo(throwGroup, -1);
  if (mgr) mgr->setActiveEntryPoint(nullptr);
  projectile->setOwnerTag(static_cast<s16>(throwerIndex));
  projectile->owner = actor;
  if (theMPGame.isMPClient()) return;
  projectile->setFlags(eNode::kInheritTransform, true);
  eSRP local(eCtorIDENTITY);
  if (attachToSceneRoot) {
    local = (usePositionFromActor || !linkBone ? static_cast<eTransform*>(actor) : linkBone)->getWorldSRP();
    local.position = local.position + actor->getWorldSRP().rotation *
                                          ePoint3(linkedBoneLocalOffsetX, linkedBoneLocalOffsetY, linkedBoneLocalOffsetZ);
  }
  if (ePivot* p = objectAs<ePivot>(projectile)) p->setInitialSRP(eSRP(eCtorIDENTITY));
  projectile->setLocalSRP(local);
  const eTransform* parent = throwGroup ? throwGroup->getParentTransform() : nullptr;
  projectile->setWorldSRP(parent ? local + parent->getWorldSRP() : local);
  if (eALBox* box = projectile->getALBox()) box->setPos(projectile->getWorldSRP().position);
}

void eMultiTargetThrower::reparentAll() {
  if (theMPGame.isMPClient() || !pool) return;
  pool->gc();
  eCollisionMgr* mgr = nullptr;
  if (!enterThrowEntry(mgr)) return;
  for (eRef<Actor>& egg : pool->eggs) {
    if (!egg->hasFlags(eNode::kVisible) || !egg->hasFlags(eNode::kInheritTransform)) continue;
    egg->setLocalSRP(egg->getWorldSRP());
    egg->setFlags(eNode::kInheritTransform, false);
    egg->dirtySphBound();
    if (throwGroup) egg->attachTo(throwGroup, -1);
    egg->setOwnerTag(static_cast<s16>(throwerIndex));
    egg->owner = actor;
  }
  if (mgr) mgr->setActiveEntryPoint(nullptr);
}

// ---- Throwing ----

void eMultiTargetThrower::throwObject() {
  if (!carried) return;
  eRef<Actor> projectile = carried;
  carrying = false;
  projectile->setOwnerTag(static_cast<s16>(throwerIndex));
  projectile->owner = actor;
  if (!theMPGame.isMPClient()) {
    projectile->setFlags(eNode::kInheritTransform, false);
    if (recalcWorldSRPDuringThrow) projectile->setLocalSRP(projectile->getWorldSRP());
    eEggTarget* target = nullptr;
    if (findTargetUsing2DProjection) {
      if (cannonTargets.length() > 0) {
        target = cannonTargets[0];
        cannonTargets.removeOrdered(target);
        if (cannonTargets.length() > 0) sendv(actor, "thereAreStillTargets");
      } else {
        const int under = isTargetInsideCannonCursor();
        target = under >= 0 ? _Targets[under] : nullptr;
      }
    } else if (hasTarget) {
      target = activeTarget();
    } else if (autoTargetSearching) {
      target = getBestTarget();
    }
    sendr(projectile, "eagle", actor);
    if (directionBone) {
      eRef<eTransform> aim;
      if (useOrientationFromCamera) {
        aim = cameraAim(projectile);
      } else if (eNode* ridden = parentListenerGadget ? installedThrowerHeroLink.linkedParent(parentListenerGadget)
                                                      : nullptr) {
        aim = objectAs<eTransform>(ridden);
      }
      sendr(projectile, "orientation", aim ? aim.get() : directionBone);
    }
    if (linkBone && !useOrientationFromCamera) sendr(projectile, "position", linkBone);
    if (target) target->setBullet(projectile);
    sendr(projectile, "aim_to", target);
    if (powerArrowGadget) {
      sendf(projectile, "powerL", minThrowDistant + (maxThrowDistant - minThrowDistant) * powerArrowGadget->power / 30.0f);
      sendf(projectile, "powerZ", 0.0f);
    }
    sendv(projectile, "startFly");
  }
  lastThrown = projectile;
  carried = nullptr;
  showTimer = 0;
}

eRef<eTransform> eMultiTargetThrower::cameraAim(Actor* projectile) {
  eRef<eTransform> aim = new eTransform;
  eObserver* camera = getObserverFromActor(actor);
  if (!camera || !gunXform) return aim;
  const ePoint3 p = installedThrowerHeroLink.pointer(pad);
  const float aspect = theMPGame.getAspect() * 4.0f / 3.0f;
  const ePoint3& forward = camera->dir;
  const ePoint3& right = camera->right;
  const ePoint3& up = camera->up;
  const ePoint3 heading = forward * (0.5f / std::tan(camera->fov * 0.017453292f / 2.0f)) +
                          right * (aspect * (p.x - 0.5f)) - up * (p.y - 0.5f);
  const ePoint3 from = camera->getWorldSRP().position;
  const ePoint3 to = from + buildFullQuatFromHeadingVec3D(heading) * ePoint3(0, -3000, 0);
  eClosestDistanceTracer tracer(56);
  const float d = actor->getALBox() ? tracer.perform(actor->getALBox(), from, to) : 3000.0f;
  const ePoint3 hitPoint = from + (to - from).normalize() * d;
  const ePoint3 gun = gunXform->getWorldSRP().position;
  eSRP srp(eCtorIDENTITY);
  srp.rotation = buildFullQuatFromHeadingVec3D(hitPoint - gun);
  srp.position = gun;
  aim->setLocalSRP(srp);
  aim->setWorldSRP(srp);
  eSRP w = projectile->getWorldSRP();
  w.position = gun;
  projectile->setWorldSRP(w);
  eSRP l = projectile->getLocalSRP();
  l.position = gun;
  projectile->setLocalSRP(l);
  if (eALBox* box = projectile->getALBox()) box->setPos(gun);
  return aim;
}

void eMultiTargetThrower::throwActor(Actor* a) {
  carried = a;
  attachObject(a);
  throwObject();
  if (pool) pool->markEggAsFreeChecked(a, false);
}

void eMultiTargetThrower::detachActor(Actor* a) {
  a->detach();
  a->setOwnerTag(eEggsFactory::kHeldByNone);
  if (pool) pool->markEggAsFreeChecked(a, true);
}

// ---- Forwarding ----

void eMultiTargetThrower::sendForward(const eString& name, eObject* sender) {
  if (!carried) {
    warn("no object attached.");
    return;
  }
  eRef<eMsg> plain = new eMsg(name);
  (sender ? sender : this)->send(carried, plain);
}

int eMultiTargetThrower::forwardToThrown(const eString& name) {
  if (!lastThrown) {
    warn("no object was released. msg: '%s'.", *name);
    return -1;
  }
  if (forwardParam) {
    eRef<eRefCounter> param = forwardParam;
    forwardParam = nullptr;
    return sendr(lastThrown, *name, param);
  }
  return sendv(lastThrown, *name);
}

// ---- Targets ----

eEggTarget* eMultiTargetThrower::activeTarget() const {
  return activeTargetIndex >= 0 && activeTargetIndex < _Targets.length() ? _Targets[activeTargetIndex] : nullptr;
}

bool eMultiTargetThrower::isCandidate(eEggTarget* t) const {
  Actor* a = t ? t->actor : nullptr;
  return a && a->hasFlags(eNode::kEnabled) && t->enabled && a != actor && shownUpToTheRoot(a);
}

int eMultiTargetThrower::findNextTargetInCameraCone(int, bool useCamera) {
  float best = kNoBound;
  int found = -1;
  for (int i = 0; i < _Targets.length(); ++i) {
    eEggTarget* t = _Targets[i];
    if (!isCandidate(t) || isActorPair(actor, t->actor)) continue;
    t->setAsCurrentTarget(false);
    const float cost = calculateTargetCost(actor, t->getTargetPos(), useCamera, maxTargetingDist);
    if (cost < 0.0f || cost >= best) continue;
    best = cost;
    found = i;
  }
  return found;
}

bool eMultiTargetThrower::checkCone(float& value, const ePoint3& d, float yaw, float polar) const {
  const float a = std::fabs(std::atan2(d.y, d.x) * kDegreesPerRadianFromPi - yaw);
  const float b = std::fabs(std::atan2(std::sqrt(d.x * d.x + d.y * d.y), d.z) * kDegreesPerRadianFromPi - polar);
  if (!((a < coneH || a > 360.0f - coneH) && (b < coneV || b > 360.0f - coneV))) return false;
  const float a1 = a > 360.0f - coneH ? a - (360.0f - coneH) : a;
  const float b1 = b > 360.0f - coneV ? b - (360.0f - coneV) : b;
  value = a1 > b1 ? a1 / coneH : b1 / coneV;
  return true;
}

int eMultiTargetThrower::findNextTargetInPlayerCone() {
  ePoint3 facing;
  if (cameraCone) {
    eObserver* camera = getObserverFromActor(actor);
    if (!camera && eApplication::_Current) camera = eApplication::_Current->getObserver();
    const eTransform* t = camera;
    facing = t ? t->getWorldSRP().rotation * ePoint3(0, 0, -1) : ePoint3(0, -1, 0);
  } else {
    const eTransform* bone = directionBone ? directionBone : actor;
    facing = bone->getWorldSRP().rotation * ePoint3(0, -1, 0);
  }
  const float yaw = std::atan2(facing.y, facing.x) * kDegreesPerRadianFromPi;
  const float polar = std::atan2(std::sqrt(facing.x * facing.x + facing.y * facing.y), facing.z) * kDegreesPerRadianFromPi;
  const ePoint3 apex = actor->getWorldSRP().position;
  float best = 1000000.0f;
  int found = -1;
  for (int i = 0; i < _Targets.length(); ++i) {
    eEggTarget* t = _Targets[i];
    if (!isCandidate(t)) continue;
    t->setAsCurrentTarget(false);
    const ePoint3 d = t->getTargetPos() - apex;
    if (d.length() > maxTargetingDist) continue;
    const float h = coneLength != 0.0f ? d.length() / coneLength : 2.0f;
    float value = 0;
    if (!(h < 1.0f) || !checkCone(value, d, yaw, polar)) continue;
    const float score = (value + 1.0f - h) / t->scoreDivisor;
    if (score >= best) continue;
    best = score;
    found = i;
  }
  return found;
}

void eMultiTargetThrower::getNextTarget() {
  cameraCone = true;
  coneLength = minStrafeTargetDistance;
  activeTargetIndex = findNextTargetInCameraCone(activeTargetIndex, true);
  eEggTarget* t = activeTarget();
  if (!t) {
    showSight(false);
    hasTarget = false;
    sendr(actor, "strafe_center", nullptr);
    return;
  }
  sendr(actor, "strafe_center", t);
  t->setAsCurrentTarget(true);
  hasTarget = true;
}

eEggTarget* eMultiTargetThrower::getBestTarget() {
  cameraCone = false;
  coneLength = minAutoTargetDistance;
  const bool network = theMPGame.activeViewport >= 0;
  const int i = network ? findNextTargetInCameraCone(-1, false) : findNextTargetInPlayerCone();
  return i >= 0 ? _Targets[i] : nullptr;
}

void eMultiTargetThrower::discardTarget() {
  if (!hasTarget) return;
  if (eEggTarget* t = activeTarget()) t->setAsCurrentTarget(false);
  hasTarget = false;
  activeTargetIndex = -1;
  sendr(actor, "strafe_center", nullptr);
  showSight(false);
}

void eMultiTargetThrower::updateActiveTarget() {
  eEggTarget* t = activeTarget();
  if (!t || t->enabled) return;
  discardTarget();
  if (!autoRetarget) return;
  getNextTarget();
  sendv(actor, "newTargetAcquired");
}

int eMultiTargetThrower::isTargetInsideCannonCursor() {
  for (int i = 0; i < _Targets.length(); ++i) {
    eEggTarget* t = _Targets[i];
    if (!isCandidate(t)) continue;
    ePoint3 p = t->actor->getWorldSRP().position + ePoint3(0, 0, kCursorLift);
    if (!convert3DPointInto2DScreenSpace(p, 0.95f)) continue;
    if ((p - cursor2D).length() < kCursorReach) return i;
  }
  return -1;
}

void eMultiTargetThrower::tryToAcquireCannontarget() {
  if (cannonTargets.length() >= kMaxCannonTargets) return;
  const int i = isTargetInsideCannonCursor();
  if (i >= 0 && cannonTargets.find(_Targets[i]) < 0) cannonTargets.add(_Targets[i]);
}

// ---- The sight and the cursors ----

void eMultiTargetThrower::showSight(bool on) {
  if (!sight || !sightEnabled) return;
  sight->setFlags(eNode::kVisible | eNode::kEnabled, on);
}

void eMultiTargetThrower::detachSight() {
  if (sight && sightEnabled) sight->setFlags(eNode::kVisible | eNode::kEnabled | eNode::kEnabledAtBegin, false);
}

void eMultiTargetThrower::postUpdate() {
  eEggTarget* t = activeTarget();
  if (hasTarget && t && sightEnabled && sight) {
    const bool onePlayer = theMPGame.getPlayerCount() <= 1 && theMPGame.activeViewport < 0;
    const bool near = (t->getTargetPos() - actor->getWorldSRP().position).length() <= maxTargetingDist;
    showSight(!onePlayer || (near && shownUpToTheRoot(t->actor)));
    if (eTransform* x = objectAs<eTransform>(sight.get())) x->setPos(t->getTargetPos());
  }
  if (!enableMultiTargetDisplay) return;
  for (eRef<eTransform>& x : cursorXforms) x->setFlags(eNode::kEnabled, false);
  for (int i = 0; i < cannonTargets.length();) {
    ePoint3 p = cannonTargets[i]->actor->getWorldSRP().position + ePoint3(0, 0, kCursorLift);
    if (!convert3DPointInto2DScreenSpace(p, 0.95f)) {
      eEggTarget* gone = cannonTargets[i];
      cannonTargets.removeOrdered(gone);
      continue;
    }
    if (i < cursorXforms.length()) {
      cursorXforms[i]->setFlags(eNode::kEnabled, true);
      cursorXforms[i]->setPos(p);
    }
    ++i;
  }
}

// ---- The power arrow ----

namespace {

ePowerArrowGadget* arrowOf(eObject* self) { return static_cast<ePowerArrowGadget*>(self); }

}  // namespace

E_FEATURES(kPowerArrowFeatures)
  E_MSG("showPowerArrow"),
  E_MSG("hidePowerArrow"),
E_FEATURES_END

int ePowerArrowGadget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kPowerArrowFeatures, self, eObject::handler);
  if (msg->equals("showPowerArrow") || msg->equals("hidePowerArrow")) {
    arrowOf(self)->show(msg->equals("showPowerArrow"));
    return 1;
  }
  return eObject::handler(self, msg);
}

ePowerArrowGadget::~ePowerArrowGadget() {
  if (postUpdateScene) postUpdateScene->removePostUpdateCallback(this);
}

void ePowerArrowGadget::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eStaticSwitch* sw = staticSwitch(eString("#eMultiTargetThrower_PowerArrowStaticSwitch_") + getName());
  eRef<eNode> made = Actor::load("?simulated actor powerArrow {} ");
  arrow = objectAs<Actor>(made.get());
  if (!arrow) {
    arrow = new Actor;  // no compiler: a bare actor stands in
  }
  arrow->setName(eString("powerArrow"));
  eRef<eRefCounter> look = theFactory.clone(eString("pointer.ar"), loadFxObjectProxy);
  if (eNode* n = objectAs<eNode>(look.get())) n->attachTo(arrow, -1);
  if (sw) {
    eEnvironment* env = new eEnvironment(eString("UntitledEnvironment"));
    env->attachTo(sw, -1);
    arrow->attachTo(env, -1);
  }
  eAnimate& player = arrow->getPlayer();
  player.addTrack(new eTrack(eString("default"), 0, 30, SINGLE));
  player.play(player.numTracks() - 1, 0, 0, 0);
  player.pause();
  arrow->setInitialSRP(eSRP(eCtorIDENTITY));
  arrow->setFlags(eNode::kInheritTransform, false);
  arrow->setFlags(eNode::kVisible | eNode::kEnabled, false);
  if (eScene* scene = eScene::current(); scene && !postUpdateScene) {
    scene->addPostUpdateCallback(this);
    postUpdateScene = scene;
  }
}

void ePowerArrowGadget::show(bool on) {
  if (!arrow) return;
  arrow->setFlags(eNode::kVisible | eNode::kEnabled, on);
  if (!on) return;
  arrow->restart(&arrow->getPlayer());
  eAnimate& player = arrow->getPlayer();
  if (player.numTracks() > 0) player.play(player.numTracks() - 1, 0, 0, 0);
  power = 0;
}

void ePowerArrowGadget::postUpdate() {
  if (!arrow || !arrow->hasFlags(eNode::kEnabled) || !actor) return;
  const eSRP& own = actor->getWorldSRP();
  const eQuat& q = arrow->getWorldSRP().rotation;
  const eQuat& r = own.rotation;
  const float dot = q.x * r.x + q.y * r.y + q.z * r.z + q.w * r.w;
  const float sign = dot < 0.0f ? -0.5f : 0.5f;
  eQuat mid(q.x * 0.5f + r.x * sign, q.y * 0.5f + r.y * sign, q.z * 0.5f + r.z * sign, q.w * 0.5f + r.w * sign);
  const float n = std::sqrt(mid.x * mid.x + mid.y * mid.y + mid.z * mid.z + mid.w * mid.w);
  if (n > 0.0f) mid = mid * (1.0f / n);
  eSRP srp(mid, own.position, own.scale);
  arrow->setLocalSRP(srp);
  arrow->setWorldSRP(srp);
  power += eScene::current() ? eScene::current()->getPlayer().delta : 0.0f;
}

void ePowerArrowGadget::restart() {
  power = 0;
  if (arrow) arrow->setFlags(eNode::kVisible, false);
}

void ePowerArrowGadget::end(Actor* a, State* s) {
  if (arrow) arrow->detach();
  arrow = nullptr;
  if (postUpdateScene) postUpdateScene->removePostUpdateCallback(this);
  postUpdateScene = nullptr;
  Gadget::end(a, s);
}
