#include "game/hero/eParentLink.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "engine/anim/eTrack.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/collision/eZone.h"
#include "foundation/console.h"
#include "foundation/eGeom.h"
#include "game/hero/eHistory.h"
#include "game/hero/sceneStep.h"
#include "game/powerups/ePowerUpManager.h"
#include "script/runtime/Actor.h"
#include "script/model/eModelCache.h"
#include "script/runtime/gadgets/Anim.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/NodeRefLinker.h"
#include "script/runtime/Script.h"
#include "script/runtime/State.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eParentListener, Gadget, 0x2CDF);
E_REGISTER(eHeroParent, Gadget, 0x2CDE);

namespace {
constinit eParentNaviLink installedParentNaviLink{};
}  // namespace

const eParentNaviLink& parentNaviLink() { return installedParentNaviLink; }
void setParentNaviLink(const eParentNaviLink& link) { installedParentNaviLink = link; }

namespace {

const eRefCounter* paramOf(eMsg* msg) {
  return msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
}

// The number a message carries: a boxed float or int, or a value message.
bool numberOf(eMsg* msg, float& out) {
  const eRefCounter* p = paramOf(msg);
  if (p && p->instanceOf(&eFloat::_TypeInfo)) return out = static_cast<const eFloat*>(p)->value, true;
  if (p && p->instanceOf(&eInt::_TypeInfo)) return out = float(static_cast<const eInt*>(p)->value), true;
  if (msg->instanceOf(&eFloatMsg::_TypeInfo)) return out = static_cast<eFloatMsg*>(msg)->value, true;
  if (msg->instanceOf(&eIntMsg::_TypeInfo)) return out = float(static_cast<eIntMsg*>(msg)->value), true;
  return false;
}

const eString* textOf(eMsg* msg) {
  const eRefCounter* p = paramOf(msg);
  if (p && p->instanceOf(&eString2::_TypeInfo)) return &static_cast<const eString2*>(p)->value;
  if (msg->instanceOf(&eStringMsg::_TypeInfo)) return &static_cast<eStringMsg*>(msg)->value;
  return nullptr;
}

// The child's track with the four parameters the parent's track was played with.
ParentAnim currentPlay(const Anim* anim, int track) {
  return {track, anim->playedBlend, anim->playedOffset, anim->playedEaseIn, anim->playedEaseOut};
}

// The heading part of a rotation, as a turn about Z.
eQuat yawOf(const eQuat& q) { return buildQuat(0, 0, 1, computeYaw(q)); }

const struct {
  const char* name;
  int value;
} kDieTypes[] = {
    {"DEATH_NORMAL", 1}, {"DEATH_HURT_GROUND", 2}, {"DEATH_LAVA", 3},
    {"DEATH_WATER", 4},  {"DEATH_PRECIPICE", 5},   {"DEATH_SNOWBOARD", 7},
};

}  // namespace

// ---- eParentListener ----

E_FEATURES(kListenerFeatures)
  E_MSG("attach"),
  E_MSG("detach"),
  E_EVENT("linkToParent"),
  E_EVENT("unlink"),
  E_EVENT("throwBoomerang"),
  E_EVENT("acquireTarget"),
  E_EVENT("unacquireTarget"),
  E_EVENT("getKilled"),
  E_EVENT("jumpToParentNavi"),
  E_MSG("playParentAnim"),
  E_MSG("playParentAnim", eFloat),
  E_STATUS("jumpToNavi"),
  E_BPROP("pressOtoUseEnabled", eParentListener, pressOtoUseEnabled, false),
  E_BPROP("ignoreParentAnim", eParentListener, ignoreParentAnim, false),
  E_STATUS("isParentKindOf", eString2),
  E_EVENT("forcedJump"),
E_FEATURES_END

int eParentListener::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kListenerFeatures, self, Gadget::handler);
  auto* l = static_cast<eParentListener*>(self);
  if (!l) return Gadget::handler(self, msg);
  if (msg->equals("attach")) {
    static bool told = false;
    if (!told) std::cout << "attach is deprecated." << eendl;
    told = true;
    return 1;
  }
  if (msg->equals("detach")) {
    l->detach();
    return 1;
  }
  if (msg->equals("playParentAnim")) {
    float blend;
    if (numberOf(msg, blend)) {
      l->saved.blend = blend;
      l->saved.start = 0.0f;
    }
    l->playParentAnim();
    return 1;
  }
  if (msg->equals("enableSteering") || msg->equals("disableSteering")) {
    l->steering = msg->equals("enableSteering");
    return -1;
  }
  return Gadget::handler(self, msg);
}

void eParentListener::begin(Actor* a, State* state) {
  Gadget::begin(a, state);
  parent = nullptr;
  linkNode = nullptr;
  linked = false;
  childAnim = static_cast<Anim*>(a->findGadget(&Anim::_TypeInfo));
  if (!childAnim) error("confused: no anim gadget found in actor.");
  lastState = state;
  history = static_cast<eHistory*>(findGadget(state, &eHistory::_TypeInfo));
  sweepNeedsInit = true;
  jumpToNavi = false;
  steering = true;
}

bool eParentListener::getStatus(const eString& name, eObject* param) {
  if (name == "jumpToNavi") return jumpToNavi;
  if (name == "isParentKindOf") {
    const bool named = param && param->instanceOf(&eString2::_TypeInfo);
    return parent && named && parent->isKindOf(*static_cast<eString2*>(param)->value);
  }
  return Gadget::getStatus(name, param);
}

void eParentListener::enter(State* state) {
  if (!parent) lastState = state;
}

void eParentListener::restart() {
  saved = ParentAnim{0, 0, 0, 0, 0};
  parent = nullptr;
  linkNode = nullptr;
  linked = false;
  pending.track = -1;
  steering = true;
  unlinkBlend = -1.0f;
}

void eParentListener::activate() {
  linked = true;
  linkStartPos = actor->getLocalSRP().position;
  linkStartRot = actor->getLocalSRP().rotation;
  linkBlendTime = 0.0f;
  if (history) {
    linkStartPos += history->motionV * actor->getPlayer().delta;
    linkBlendDuration = kBlendFrames;
  } else {
    linkBlendDuration = 0.0f;
  }
  sweep.ignoredNode = parent;
  sendv(actor, "linkToParent");
}

void eParentListener::detach() {
  linkNode = nullptr;
  parent = nullptr;
  linked = false;
}

void eParentListener::playParentAnim() {
  if (parent && linked) pending = saved;
}

void eParentListener::update(eAnimate*) {
  const float step = sceneStep();
  if (linked && linkNode) {
    followLink(step);
  } else if (!linked && unlinkBlend >= 0.0f) {
    fadeTilt(step);
  }
}

void eParentListener::followLink(float step) {
  if (sweepNeedsInit && history) {
    sweep.initialize(actor);
    sweepNeedsInit = false;
  }
  actor->getPlayer().setRate(1.0f, 0.0f);
  if (pending.track >= 0) {
    if (!ignoreParentAnim)
      childAnim->playTrack(pending.track, pending.blend, pending.start, pending.easeIn, pending.easeOut);
    pending.track = -1;
  }
  float b = 1.0f;
  if (linkBlendDuration > 0.0f) {
    linkBlendTime += step;
    b = linkBlendTime / linkBlendDuration;
  }
  const eSRP& target = linkNode->getWorldSRP();
  const ePoint3 old = actor->getLocalSRP().position;
  if (linkInterpolation && b < 1.0f) {
    const float s = ease(b, 0.5f, 0.5f);
    eQuat rot;
    rot.slerp(linkStartRot, target.rotation, s);
    actor->setPos(linkStartPos + (target.position - linkStartPos) * s);
    actor->setRot(rot);
  } else {
    actor->setPos(target.position);
    actor->setRot(target.rotation);
  }
  actor->dirtySphBound();
  if (history && step > 0.0f) history->motionV = (target.position - old) / step;
  if (history && checkPowerUps) sweepTo(old, target.position);
}

void eParentListener::sweepTo(const ePoint3& from, const ePoint3& to) {
  eALBox* box = actor->getALBox();
  if (!box) return;
  const ePoint3 d = to - from;
  const int n = std::clamp(static_cast<int>(d.length() / 10.0f), 1, 5);
  for (int i = 1; i <= n; ++i) {
    sweep.setPosition(from + d * (static_cast<float>(i) / static_cast<float>(n)));
    sweep.beginIsect();
    sweep.iterateColliders(box);
    sweep.closeIsect(0);
  }
}

void eParentListener::fadeTilt(float step) {
  unlinkBlend -= step;
  const float w = std::max(unlinkBlend / kBlendFrames, 0.0f);
  eQuat tilt;
  tilt.slerp(eQuat(0, 0, 0, 1), unlinkTilt, w);
  actor->setRot(tilt * yawOf(actor->getLocalSRP().rotation));
}

// ---- eHeroParent ----

E_FEATURES(kHeroParentFeatures)
  E_SPROP("linkBone", eHeroParent, linkBone, "+zub"),
  E_SPROP("childName", eHeroParent, childName, "hero"),
  E_BPROP("checkPowerUps", eHeroParent, checkPowerUps, true),
  E_BPROP("playAnims", eHeroParent, playAnims, true),
  E_BPROP("checkRanges", eHeroParent, checkRanges, true),
  E_BPROP("warnIfNoAnims", eHeroParent, warnIfNoAnims, true),
  E_BPROP("lnkInterpEnabled", eHeroParent, lnkInterpEnabled, false),
  E_BPROP("isHeroInvisibleForEnemies", eHeroParent, isHeroInvisibleForEnemies, false),
  E_BPROP("enableNoCollide", eHeroParent, enableNoCollide, false),
  E_MSG("linkToMe"),
  E_MSG("detachFromMe"),
  E_MSG("forceJump"),
  E_MSG("decreaseEnergy", eFloat),
  E_MSG("kill"),
  E_MSG("throwBoomerang"),
  E_MSG("acquireTarget"),
  E_MSG("unacquireTarget"),
  E_MSG("enableOutNavi"),
  E_MSG("enableInNavi"),
  E_MSG("disableNavi"),
  E_MSG("setDieType", eString2),
  E_MSG("reactivateZone"),
  E_STATUS("pressOToUse"),
  E_MSG("setHeroImmortal", eFloat),
  E_IPROP("expect", eHeroParent, expect, -1),
  E_MSG("forward", eString2),
  E_BPROP("autoLink", eHeroParent, autoLink, false),
  E_MSG("forceReattach"),
  E_BPROP("skipSRPSetupWhenReataching", eHeroParent, skipSRPSetupWhenReataching, false),
E_FEATURES_END

int eHeroParent::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kHeroParentFeatures, self, Gadget::handler);
  auto* p = static_cast<eHeroParent*>(self);
  if (!p) return Gadget::handler(self, msg);
  if (msg->equals("waitForOOn")) {
    eObject* sender = msg->getSender();
    if (sender && sender->instanceOf(&eZone::_TypeInfo)) p->zone = static_cast<eZone*>(sender);
    return -1;
  }
  if (msg->equals("#setParentChild")) {
    eRefCounter* o = const_cast<eRefCounter*>(paramOf(msg));
    if (o && o->instanceOf(&Actor::_TypeInfo)) {
      p->child = static_cast<Actor*>(o);
      p->childSet = true;
      p->listener = static_cast<eParentListener*>(p->child->findGadget(&eParentListener::_TypeInfo));
    }
    return -1;
  }
  if (msg->equals("setModel")) {
    float model;
    if (p->child && p->child->modelCache && numberOf(msg, model))
      p->child->modelCache->setModel(static_cast<int>(model));
    return -1;
  }
  if (msg->equals("forward")) {
    const eString* name = textOf(msg);
    if (p->child && name) p->sendv(p->child, **name);
    return Gadget::handler(self, msg);
  }
  if (p->act(msg)) return 1;
  return Gadget::handler(self, msg);
}

bool eHeroParent::act(eMsg* msg) {
  eParentListener* l = child ? listener : nullptr;
  float value = 0.0f;
  if (msg->equals("linkToMe")) {
    sendLinkMsgs();
  } else if (msg->equals("detachFromMe")) {
    detachListener();
  } else if (msg->equals("forceJump")) {
    if (l) l->sendv(child, "forcedJump");
  } else if (msg->equals("decreaseEnergy")) {
    if (child && numberOf(msg, value)) {
      sendi(child, "death_type", dieType);
      sendi(child, "decrease_energy", static_cast<int>(value));
    }
  } else if (msg->equals("kill")) {
    if (l && l->linked && l->parent == actor) {
      sendi(child, "death_type", dieType);
      l->sendv(child, "getKilled");
    }
  } else if (msg->equals("throwBoomerang") || msg->equals("acquireTarget") || msg->equals("unacquireTarget")) {
    if (l) l->sendv(child, *msg->name);
  } else if (msg->equals("enableInNavi")) {
    if (l) setNavi(linkNode->getWorldSRP().position);
  } else if (msg->equals("enableOutNavi")) {
    if (l && hasOutNavi) setNavi(outNaviPos);
  } else if (msg->equals("disableNavi")) {
    if (l) {
      l->jumpToNavi = false;
      l->naviNoCollide = nullptr;
    }
  } else if (msg->equals("setDieType")) {
    if (const eString* name = textOf(msg)) setDieType(*name);
  } else if (msg->equals("reactivateZone")) {
    zone = nullptr;
  } else if (msg->equals("setHeroImmortal")) {
    if (child && numberOf(msg, value)) {
      if (auto* m = objectAs<ePowerUpManager>(child->findGadget(&ePowerUpManager::_TypeInfo))) m->setImmortal(value);
    }
  } else if (msg->equals("forceReattach")) {
    forceReattach();
  } else {
    return false;
  }
  return true;
}

void eHeroParent::setNavi(const ePoint3& target) {
  listener->naviTarget = target;
  listener->jumpToNavi = true;
  listener->naviNoCollide = enableNoCollide ? actor : nullptr;
  listener->sendv(child, "jumpToParentNavi");
}

void eHeroParent::setDieType(const eString& name) {
  for (const auto& d : kDieTypes)
    if (name == d.name) {
      dieType = d.value;
      return;
    }
  warn("unknown death type");
  dieType = 1;
}

void eHeroParent::begin(Actor* a, State* state) {
  Gadget::begin(a, state);
  if (linkBone.length() == 0) {
    linkNode = a;
  } else {
    eNode* bone = a->findNode(linkBone);
    if (!bone || !bone->instanceOf(&eTransform::_TypeInfo)) error("no bone named '%s' found.", *linkBone);
    linkNode = static_cast<eTransform*>(bone);
  }
  if (!childSet) {
    child = nullptr;
    if (childName == "hero") {
      child = scriptGetHero();
    } else {
      eScene* scene = eScene::current();
      eNode* n = scene ? scene->findNode(childName) : nullptr;
      if (n && n->instanceOf(&Actor::_TypeInfo))
        child = static_cast<Actor*>(n);
      else if (NodeRefLinker::_LinkMode == 0)
        error("no node named '%s' found in scene.", *childName);
    }
  }
  parentAnim = static_cast<Anim*>(a->findGadget(&Anim::_TypeInfo));
  if (!parentAnim) error("no Anim in parent.");
  listener = nullptr;
  if (child) {
    listener = static_cast<eParentListener*>(child->findGadget(&eParentListener::_TypeInfo));
    if (!listener) error("no parentListener in child: '%s'.", *child->getName());
    buildTranslation();
  }
  wasLinked = false;
  if (eScene* scene = eScene::current()) scene->addCommitable(this);
  hasOutNavi = installedParentNaviLink.findNaviPoint(a, outNaviPos);
  dieType = 1;
  zone = nullptr;
}

void eHeroParent::buildTranslation() {
  translation.empty();
  if (!playAnims) return;
  const eAnimate& mine = actor->getPlayer();
  const eAnimate& theirs = child->getPlayer();
  const int n = mine.numTracks();
  eArray<u8> marks;
  for (int i = 0; i < n; ++i) {
    translation.add(theirs.getAnimByName(mine.getTrack(i)->name));
    marks.add(0);
  }
  Anim::MarkRequiredTracks mark(marks, parentAnim, actor);
  actor->script->traverse(mark);

  static const char kLoopLetters[] = "SRQ";
  int missing = 0;
  std::string list;
  for (int i = 0; i < n; ++i) {
    if (!marks[i]) continue;
    const eTrack* p = mine.getTrack(i);
    if (translation[i] < 0) {
      if (!warnIfNoAnims) continue;
      if (expect >= 0)
        list += std::to_string(++missing) + ": " + *p->name + "\n";
      else
        warn("no animation %s in actor %s.", *p->name, *child->getName());
      continue;
    }
    const eTrack* c = theirs.getTrack(translation[i]);
    if (checkRanges && p->length() != c->length())
      warn("Inconsistent anim range in anim \"%s\". parent:[%5.2f], child:[%5.2f] ", *p->name, p->length(),
           c->length());
    if (checkRanges && p->loopType != c->loopType)
      warn("Inconsistent loop type in anim \"%s\". parent: %c, child: %c.", *p->name,
           kLoopLetters[std::clamp<int>(p->loopType, 0, 2)], kLoopLetters[std::clamp<int>(c->loopType, 0, 2)]);
  }
  if (expect >= 0 && missing > expect)
    error("More than %i animation(s) not found in actor '%s'.\nMissing animation(s) list:\n\n%s", expect,
          *child->getName(), list.c_str());
}

void eHeroParent::end(Actor* a, State* state) {
  Gadget::end(a, state);
  if (eScene* scene = eScene::current()) scene->removeCommitable(this);
}

bool eHeroParent::getStatus(const eString& name, eObject* param) {
  if (name == "pressOToUse") return child && listener && listener->pressOtoUseEnabled && listener->steering;
  return Gadget::getStatus(name, param);
}

void eHeroParent::sendLinkMsgs() {
  if (!listener) return;
  listener->linkInterpolation = reattachPending ? false : lnkInterpEnabled;
  listener->parent = actor;
  listener->linkNode = linkNode;
  listener->checkPowerUps = checkPowerUps;
  if (!hasOutNavi) {
    listener->jumpToNavi = false;
    listener->naviNoCollide = nullptr;
  }
  listener->activate();
  if (isHeroInvisibleForEnemies) sendv(child, "beginInvisibleForEnemyMode");
}

void eHeroParent::detachListener() {
  if (!listener) return;
  if (isHeroInvisibleForEnemies) sendv(child, "endInvisibleForEnemyMode");
  if (zone) {
    sendv(zone, "emptyInsideInfo");
    zone = nullptr;
  }
  listener->detach();
  listener->sendv(child, "unlink");
  const eQuat& rot = child->getLocalSRP().rotation;
  listener->unlinkTilt = rot / yawOf(rot);
  listener->unlinkBlend = eParentListener::kBlendFrames;
}

void eHeroParent::enter(State* state) {
  if (!playAnims || !listener || !parentAnim) return;
  const int track = parentAnim->getTrackID(state);
  if (track < 0 || track >= translation.length() || translation[track] < 0) return;
  if (!listener->linked || !listener->parent) return;
  listener->pending = currentPlay(parentAnim, translation[track]);
  listener->saved = listener->pending;
}

void eHeroParent::update(eAnimate*) {
  if (!listener) return;
  if (autoLink && !listener->linked) sendLinkMsgs();
  if (reattachPending) {
    sendv(actor, "startRide");
    reattachPending = false;
  }
}

void eHeroParent::commit() { wasLinked = listener && listener->linked && listener->parent == actor; }

void eHeroParent::restart() {
  dieType = 1;
  zone = nullptr;
  if (wasLinked)
    forceReattach();
  else
    reattachPending = false;
}

void eHeroParent::forceReattach() {
  reattachPending = true;
  if (skipSRPSetupWhenReataching) return;
  Actor* hero = scriptGetHero();
  if (!hero) return;
  actor->setLocalSRP(hero->getInitialSRP());
  actor->setWorldSRP(hero->getInitialSRP());
}
