#include "game/hero/eHistory.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/geometry/eGeoEdge.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/collision/eZone.h"
#include "foundation/console.h"
#include "foundation/errors.h"
#include "game/camera/eCameraTarget.h"
#include "game/collision/checkers.h"
#include "game/collision/eHShape.h"
#include "game/collision/zEzadoVE.h"
#include "game/combat/eEnemyKiller.h"
#include "game/combat/eZubKiller.h"
#include "game/eGameApplication.h"
#include "game/hero/ePadGadget.h"
#include "game/hero/eParentLink.h"
#include "game/hero/sceneStep.h"
#include "game/projectiles/eMultiTargetThrower.h"
#include "script/model/eModel.h"
#include "script/model/eModelCache.h"
#include "script/runtime/Actor.h"
#include "script/runtime/State.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/eReplicator.h"
#include "foundation/eRnd.h"
#include "sound/eSndEmiter.h"
#include "sound/eSoundDevice.h"

E_REGISTER(eHistory, Gadget, 0x2DFC4);

eArray<eGeoEdge*> eHistory::_EdgeSets;
int eHistory::_BeginCount = 0;

namespace {

constexpr eSurfaceEvents kSurfaces[] = {
    {0x00000000, "ground_normal", "ceil_normal"},
    {0x00000001, "ground_ice", "ceil_ice"},
    {0x00000002, "ground_climb", "ceil_climb"},
    {0x00000003, "ground_ear", "ceil_ear"},
    {0x40000004, "ground_swampFloor", "ceil_swampFloor"},
    {0x40000005, "ground_swampWall", "ceil_swampWall"},
    {0x20000006, "ground_hurtGround", "ceil_hurtGround"},
    {0x20000007, "ground_hurtObject", "ceil_hurtObject"},
    {0x40000008, "ground_swampRamp", "ceil_swampRamp"},
    {0x30000009, "ground_killWater", "ceil_killWater"},
    {0x1000000A, "ground_giraffeWater", "ceil_giraffeWater"},
    {0x0000000B, "ground_iceJump", "ceil_iceJump"},
    {0x4000000C, "ground_swampSlow", "ceil_swampSlow"},
    {0x2000000D, "ground_hurtLava", "ceil_hurtLava"},
    {0x2000000E, "ground_killObject", "ceil_killObject"},
    {static_cast<s32>(0x80000000u), "ground_destroyable", "ceil_destroyable"},
    {0x20000010, "ground_hurtNoResponse", "ceil_hurtNoResponse"},
    {0x40000011, "ground_swampSpeed", "ceil_swampSpeed"},
    {0x00000012, "ground_precipice", "ceil_precipice"},
    {0x20000013, "ground_killLava", "ceil_killLava"},
    {0x00000014, "ground_marquise", "ceil_marquise"},
    {0x00000015, "ground_fat", "ceil_fat"},
    {0x00000016, "ground_slim", "ceil_slim"},
    {0x00000017, "ground_nmeshB", "ceil_nmeshB"},
    {0x00000018, "ground_nmeshC", "ceil_nmeshC"},
    {-1, "ground_noGround", "ceil_noGround"},
};

const char* const kSeparator = "// ----------------------------------------------------------------------------";

std::ostream& vec(std::ostream& os, const ePoint3& v) { return os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

class EdgeNumbering : public eTraverseAction {
 public:
  int action(eNode* node) override {
    if (node->instanceOf(&eGeoEdge::_TypeInfo)) {
      eGeoEdge* e = static_cast<eGeoEdge*>(node);
      e->edgeSetIndex = eHistory::_EdgeSets.length();
      eHistory::_EdgeSets.add(e);
    }
    return kContinue;
  }
};

// The first node of the class below root (root included), or null.
eNode* findFirstOf(eNode* root, const eTypeInfo* cls) {
  if (!root) return nullptr;
  struct Finder : eTraverseAction {
    const eTypeInfo* cls;
    eNode* found = nullptr;
    int action(eNode* n) override {
      if (!n->instanceOf(cls)) return kContinue;
      found = n;
      return kStop;
    }
  } finder;
  finder.cls = cls;
  root->traverse(finder);
  return finder.found;
}

Actor* nearestActorAbove(eNode* node) {
  for (eGroup* p = node ? node->getParent() : nullptr; p; p = p->getParent())
    if (p->instanceOf(&Actor::_TypeInfo)) return static_cast<Actor*>(p);
  return nullptr;
}

// The heading of q applied to (1, 1, 1) as a rotation about Z.
eQuat yawOf(const eQuat& q) {
  const ePoint3 v = q * ePoint3(1, 1, 1);
  return eQuat(eAxisAngle(ePoint3(0, 0, 1), static_cast<s32>(std::atan2(v.x, v.y) * 65536.0f / 6.2831853f), true));
}

}  // namespace

const eSurfaceEvents* surfaceEventsOf(s32 code) {
  for (const eSurfaceEvents& s : kSurfaces)
    if (s.code == code) return &s;
  return nullptr;
}

E_FEATURES(kHistoryFeatures)
  E_EVENT("ground_noGround"),
  E_EVENT("ground_normal"), E_EVENT("ground_ice"), E_EVENT("ground_climb"), E_EVENT("ground_ear"),
  E_EVENT("ground_swampFloor"), E_EVENT("ground_swampWall"), E_EVENT("ground_hurtGround"),
  E_EVENT("ground_hurtObject"), E_EVENT("ground_swampRamp"), E_EVENT("ground_killWater"),
  E_EVENT("ground_giraffeWater"), E_EVENT("ground_iceJump"), E_EVENT("ground_swampSlow"), E_EVENT("ground_hurtLava"),
  E_EVENT("ground_killObject"), E_EVENT("ground_destroyable"), E_EVENT("ground_hurtNoResponse"),
  E_EVENT("ground_swampSpeed"), E_EVENT("ground_precipice"), E_EVENT("ground_killLava"), E_EVENT("ground_marquise"),
  E_EVENT("ground_fat"), E_EVENT("ground_slim"), E_EVENT("ground_nmeshB"), E_EVENT("ground_nmeshC"),
  E_EVENT("ceil_normal"), E_EVENT("ceil_ice"), E_EVENT("ceil_climb"), E_EVENT("ceil_ear"),
  E_EVENT("ceil_swampFloor"), E_EVENT("ceil_swampWall"), E_EVENT("ceil_hurtGround"), E_EVENT("ceil_hurtObject"),
  E_EVENT("ceil_swampRamp"), E_EVENT("ceil_killWater"), E_EVENT("ceil_giraffeWater"), E_EVENT("ceil_iceJump"),
  E_EVENT("ceil_swampSlow"), E_EVENT("ceil_hurtLava"), E_EVENT("ceil_killObject"), E_EVENT("ceil_destroyable"),
  E_EVENT("ceil_hurtNoResponse"), E_EVENT("ceil_swampSpeed"), E_EVENT("ceil_precipice"), E_EVENT("ceil_killLava"),
  E_EVENT("ceil_marquise"), E_EVENT("ceil_fat"), E_EVENT("ceil_slim"), E_EVENT("ceil_nmeshB"), E_EVENT("ceil_nmeshC"),
  E_STATUS("ground_normal"), E_STATUS("ground_ice"), E_STATUS("ground_climb"), E_STATUS("ground_ear"),
  E_STATUS("ground_swampFloor"), E_STATUS("ground_swampWall"), E_STATUS("ground_hurtGround"),
  E_STATUS("ground_hurtObject"), E_STATUS("ground_swampRamp"), E_STATUS("ground_killWater"),
  E_STATUS("ground_giraffeWater"), E_STATUS("ground_iceJump"), E_STATUS("ground_swampSlow"),
  E_STATUS("ground_hurtLava"), E_STATUS("ground_killObject"), E_STATUS("ground_destroyable"),
  E_STATUS("ground_hurtNoResponse"), E_STATUS("ground_swampSpeed"), E_STATUS("ground_precipice"),
  E_STATUS("ground_killLava"), E_STATUS("ground_marquise"), E_STATUS("ground_fat"), E_STATUS("ground_slim"),
  E_STATUS("ground_nmeshB"), E_STATUS("ground_nmeshC"), E_STATUS("ground_noGround"),
  E_STATUS("ceil_normal"), E_STATUS("ceil_ice"), E_STATUS("ceil_climb"), E_STATUS("ceil_ear"),
  E_STATUS("ceil_swampFloor"), E_STATUS("ceil_swampWall"), E_STATUS("ceil_hurtGround"), E_STATUS("ceil_hurtObject"),
  E_STATUS("ceil_swampRamp"), E_STATUS("ceil_killWater"), E_STATUS("ceil_giraffeWater"), E_STATUS("ceil_iceJump"),
  E_STATUS("ceil_swampSlow"), E_STATUS("ceil_hurtLava"), E_STATUS("ceil_killObject"), E_STATUS("ceil_destroyable"),
  E_STATUS("ceil_hurtNoResponse"), E_STATUS("ceil_swampSpeed"), E_STATUS("ceil_precipice"),
  E_STATUS("ceil_killLava"), E_STATUS("ceil_marquise"), E_STATUS("ceil_fat"), E_STATUS("ceil_slim"),
  E_STATUS("ceil_nmeshB"), E_STATUS("ceil_nmeshC"),
  E_STATUS("isUnderKillWater"), E_STATUS("isUnderGiraffeWater"), E_STATUS("edge"), E_STATUS("isLinked"),
  E_EVENT("intoGiraffeWaterFall"), E_EVENT("outofGiraffeWater"), E_EVENT("intoKillingWaterFall"),
  E_EVENT("intoWaterFall"), E_EVENT("outofWaterFall"), E_EVENT("intoPrecipiceFall"), E_EVENT("wall_hurtLava"),
  E_EVENT("wall_hurtObject"), E_EVENT("wall_killObject"), E_EVENT("forceStandbyState"),
  FeatureDecl::sprop("landingSound0", kPropUndelivered, ""),
  FeatureDecl::sprop("landingSound1", kPropUndelivered, ""),
  FeatureDecl::sprop("intoWaterFallingSound", kPropUndelivered, ""),
  E_IPROP("landingSoundID", eHistory, landingSoundID, -1),
  E_SPROP("waterPointName", eHistory, waterPointName, ""),
  E_FPROP("detectWaterStart", eHistory, detectWaterStart, 0.0f),
  E_FPROP("detectWaterEnd", eHistory, detectWaterEnd, 110.0f),
  E_FPROP("ceilingHeight", eHistory, ceilingHeight, 70.0f),
  E_FPROP("actorHeight", eHistory, actorHeight, 100.0f),
  E_FPROP("maxSlopeTime", eHistory, maxSlopeTime, 30.0f),
  E_BPROP("skipWater", eHistory, skipWater, true),
  E_BPROP("skipHurtObject", eHistory, skipHurtObject, false),
  E_BPROP("putOnTracePointEnabled", eHistory, putOnTracePointEnabled, true),
  E_BPROP("isSwimming", eHistory, isSwimming, false),
  E_BPROP("permuteActivePlayersOnly", eHistory, permuteActivePlayersOnly, false),
  E_FPROP("safeAreaRadius", eHistory, safeAreaRadius, 1024.0f),
  E_SIMPLE_PROC("unlinkFromParent", eHistory, unlinkFromParent),
  E_FPROP("lowerConeH", eHistory, lowerConeH, 25.0f),
  E_FPROP("cyliderH", eHistory, cyliderH, 55.0f),
  E_FPROP("upperConeH", eHistory, upperConeH, 20.0f),
  E_FPROP("traceH", eHistory, traceH, 15.0f),
  E_FPROP("shapeR", eHistory, shapeR, 30.0f),
  E_LISTENER("setPos", &eHistory::onSetPos, eTransform),
  E_LISTENER("jumpToNaviPoint", &eHistory::onJumpToNaviPoint, eTransform),
E_FEATURES_END

int eHistory::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kHistoryFeatures, self, eObject::handler);
  eHistory* h = static_cast<eHistory*>(self);
  if (msg->equals("disablePuttingOnTracePoint")) {
    h->putOnTracePointEnabled = false;
    return 1;
  }
  if (msg->equals("setPos")) return onSetPos(self, msg);
  return eObject::handler(self, msg);
}

eHistory::eHistory() = default;
eHistory::~eHistory() = default;

// ---- Life ----

void eHistory::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  if (!waterPointName.isEmpty()) {
    waterTop = a->findNode(waterPointName);
    if (!waterTop) error(" no water top xform named: '%s'", *waterPointName);
  }
  cameraTarget = static_cast<eCameraTarget*>(a->findGadget(&eCameraTarget::_TypeInfo));
  sndEmiterNode = static_cast<eSndEmiter*>(a->findNode(&eSndEmiter::_TypeInfo));
  for (int which = 0; which < 3; ++which) {
    eString& sample = const_cast<eString&>(*landingSample(which));
    static const char* const kNames[] = {"landingSound0", "landingSound1", "intoWaterFallingSound"};
    if (getSndEmiter() && s) {
      sample = s->getStringProp(this, kNames[which], eString());
      if (!sample.isEmpty()) createSmpl(sample, false, false);
    } else {
      sample = eString();
    }
  }
  slopeTimer = 2.0f * maxSlopeTime;
  wedged = false;
  platformVelocity = ePoint3(0, 0, 0);
  eALBox* box = a->getALBox();
  if (!box) error("Need eALBox. use 'prop misc.radius = 300'");
  if (eScene* scene = eScene::current()) {
    AxisListEntryRequest* request = new AxisListEntryRequest;  // the manager's queue holds it
    request->creator = this;
    request->entryNode = a;
    request->bounds = box->getBounds();
    scene->getCollisionMgr().createAxisListEntry(request);
  }
  enemyKiller = static_cast<eEnemyKiller*>(a->findGadget(&eEnemyKiller::_TypeInfo));
  naviPoint = nullptr;
  gadgetIndex = a->gadgets.find(eRef<Gadget>(this));
  if (theMPGame.findPlayer(a) >= 0) {
    theNetMgr.setPlayerHistory(theMPGame.findPlayer(a), this);
    if (theMPGame.activeViewport >= 0) {
      if (a->modelCache)
        a->modelCache->setMultiSoundCtrlHistory(&soundCtrlHistory);
      else if (sndEmiterNode)
        sndEmiterNode->soundTracks.history = &soundCtrlHistory;
    }
    if (ePadGadget* pad = static_cast<ePadGadget*>(a->findGadget(&ePadGadget::_TypeInfo))) attachRplClient(pad);
  }
  if (_BeginCount++ == 0) collectAndNumerizeEdges(eScene::current());
}

void eHistory::end(Actor* a, State* s) {
  if (theMPGame.findPlayer(a) >= 0) theNetMgr.setPlayerHistory(theMPGame.findPlayer(a), nullptr);
  // Nothing keeps pointing at the footstep history once the gadget is gone
  // (the model's emitter takes the cache's at its next update).
  eMultiSoundCtrlHistory* const mine = &soundCtrlHistory;
  if (a && a->modelCache && a->modelCache->sndHistory == mine) a->modelCache->setMultiSoundCtrlHistory(nullptr);
  if (sndEmiterNode && sndEmiterNode->soundTracks.history == mine) sndEmiterNode->soundTracks.history = nullptr;
  if (_BeginCount > 0 && --_BeginCount == 0) _EdgeSets.empty();
  Gadget::end(a, s);
}

void eHistory::collectAndNumerizeEdges(eNode* root) {
  _EdgeSets.empty();
  if (!root) return;
  EdgeNumbering numbering;
  root->traverse(numbering);
}

void eHistory::restart() {
  wedged = locked = false;
  platformVelocity = lastGroundPoint = motionV = ePoint3(0, 0, 0);
  lastEnvState = envState = 0;
  parentGeo = prevParentGeo = nullptr;
  parentActor = prevParentActor = nullptr;
  yawRate = 0.0f;
  pitchRate = rollRate = waterTopZ = 0.0f;
  if (actor) {
    restartPos = actor->getWorldSRP().position;
    restartRot = actor->getWorldSRP().rotation;
  }
  groundType = reportedGroundType = 0;
  naviPoint = nullptr;
  naviPointSender = nullptr;
  soundCtrlHistory.reset();
  if (putOnTracePointEnabled) putActorAtGround();
}

bool eHistory::getStatus(const eString& name, eObject* param) {
  for (const eSurfaceEvents& s : kSurfaces) {
    if (name == s.ground) return reportedGroundType == s.code;
    if (name == s.ceil) return reportedCeilType == s.code;
  }
  if (name == "isUnderKillWater") return lastEnvState & kInKillWater;
  if (name == "isUnderGiraffeWater") return lastEnvState & kInGiraffeWater;
  if (name == "edge") return lastEnvState & kAtEdge;
  if (name == "isLinked") return false;
  return Gadget::getStatus(name, param);
}

// ---- Update and events ----

void eHistory::resetHurtGround(int& code) const {
  if (code == kNoSurface || code == kNoGroundAlt || !(code & ePhysicProp::kHurt)) return;
  if (!(code & ePhysicProp::kWater) || skipWater) code = 0;
}

void eHistory::update(eAnimate* player) {
  eTransform* T = parentGeo ? parentGeo->getParentTransform() : nullptr;
  const float step = sceneStep();
  if (T && step != 0.0f) {
    platformVelocity = (T->getWorldSRP().position - T->getPrevWorldSRP().position) / step;
  } else if (!T) {
    platformVelocity = platformVelocity * std::exp(-0.02f * (player ? player->delta : 0.0f));
  }
  lastEnvState &= ~kWallBits;
  resetHurtGround(reportedGroundType);
  envState &= ~kWallBits;
  resetHurtGround(groundType);
  if (slopeTimer <= maxSlopeTime) {
    slopeTimer -= step;
    if (slopeTimer < 0.0f) slopeTimer = -1.0f;
  }
}

void eHistory::sendEnviromentEvents() {
  eSndEmiter* emitter = getSndEmiter();
  if (emitter && groundType >= 0 && groundMaterial) emitter->setMaterialType(groundMaterial->materialKind);
  if (groundType == 0 && (reportedGroundType == kNoSurface || reportedGroundType == kNoGroundAlt) &&
      landingSoundID >= 0)
    emitLandingSound(landingSoundID);
  if (actor) {
    for (const eSurfaceEvents& s : kSurfaces)
      if (groundType == s.code && reportedGroundType != s.code) sendv(actor, s.ground);
    for (const eSurfaceEvents& s : kSurfaces)
      if (ceilType == s.code && reportedCeilType != s.code) sendv(actor, s.ceil);
    if (wasEnvFlagToggledOn(kWallKillObject)) sendv(actor, "wall_killObject");
    if (wasEnvFlagToggledOn(kWallHurtLava)) sendv(actor, "wall_hurtLava");
    if (wasEnvFlagToggledOn(kWallHurtObject)) sendv(actor, "wall_hurtObject");
    if (wasEnvFlagToggledOn(kInGiraffeWater)) sendv(actor, "intoGiraffeWaterFall");
    if (wasEnvFlagToggledOff(kInGiraffeWater)) sendv(actor, "outofGiraffeWater");
    if (wasEnvFlagToggledOn(kInKillWater)) sendv(actor, "intoKillingWaterFall");
    if (wasEnvFlagToggledOn(kOverPrecipice)) sendv(actor, "intoPrecipiceFall");
    if (wasEnvFlagToggledOn(kInWater)) {
      if (!intoWaterFallingSound.isEmpty()) emitLandingSound(2);
      sendv(actor, "intoWaterFall");
    }
    if (wasEnvFlagToggledOff(kInWater)) sendv(actor, "outofWaterFall");
  }
  reportedGroundType = groundType;
  reportedCeilType = ceilType;
  lastEnvState = envState;
  envState = 0;
}

// ---- Moving parents ----

void eHistory::setParent(eGeometry* geo) {
  parentGeo = geo;
  if (!geo) {
    parentActor = nullptr;
  } else if (Actor* a = nearestActorAbove(geo)) {
    parentActor = a;
  }
}

void eHistory::setPrevParent(eGeometry* geo) {
  prevParentGeo = geo;
  prevParentActor = parentActor;
}

void eHistory::linkToParent(eSRP& srp) {
  if (eTransform* T = parentGeo ? parentGeo->getParentTransform() : nullptr) {
    const eQuat qc = T->getWorldSRP().rotation, qp = T->getPrevWorldSRP().rotation;
    const ePoint3 pc = T->getWorldSRP().position, pp = T->getPrevWorldSRP().position;
    const ePoint3 old = srp.position;
    srp.position = pc + qc * (eQuat(-qp.x, -qp.y, -qp.z, qp.w) * (old - pp));
    if (cameraTarget) cameraTarget->notifyChange(old, srp.position);
    const eQuat d = yawOf(qc) / yawOf(qp);
    srp.rotation = srp.rotation * d;
    srp.rotation.unify();
  }
  if (parentGeo != prevParentGeo && eisKeyToggled('L')) {
    const eMaterial* m = parentGeo ? parentGeo->getMaterial() : nullptr;
    std::cout << "stand on : " << (parentGeo ? *parentGeo->getName() : "null") << " "
               << (m ? *m->physicProp().toName() : "null") << eendl;
  }
  if (parentActor != prevParentActor && actor) {
    if (prevParentActor) actor->sendf(prevParentActor, "derid_stepped_out", motionV.z);
    if (parentActor) actor->sendf(parentActor, "derid_stepped_onto", motionV.z);
  }
}

void eHistory::unlinkFromParent() {
  if (prevParentActor && actor) actor->sendf(prevParentActor, "derid_stepped_out", motionV.z);
  parentGeo = prevParentGeo = nullptr;
  parentActor = prevParentActor = nullptr;
}

// ---- Probes and placement ----

eHistory::VerticalHits eHistory::checkVerticalBounding(const ePoint3& pt, Actor* ignore, eCVBTriInfo* triInfo) const {
  eHeroVerticalTrace t;
  t.setPtFromToRef(pt, -2500.0f, 600.0f, ceilingHeight);
  t.setNoCollideMask(0x20);
  t.skipWaterGround = skipWater;
  t.skipHurtGround = enemyKiller && enemyKiller->isAttacking();
  t.ignoredNode = ignore;
  if (eALBox* box = actor ? actor->getALBox() : nullptr) t.iterateColliders(box);
  VerticalHits h;
  h.ceilType = t.ceilType, h.ceilPoint = t.ceilPoint, h.ceilNormal = t.ceilNormal;
  h.groundType = t.groundType, h.groundPoint = t.groundPoint, h.groundNormal = t.groundNormal;
  if (triInfo) *triInfo = {t.groundGeo, t.groundTriID};
  return h;
}

eHistory::VerticalHits eHistory::checkVerticalBoundingForTracker(const ePoint3& pt) const {
  eVerticalTrace t;
  t.setPtFromToRef(pt, -150.0f, 1128.0f, ceilingHeight);
  if (eALBox* box = actor ? actor->getALBox() : nullptr) t.iterateColliders(box);
  VerticalHits h;
  h.ceilType = t.ceilType, h.ceilPoint = t.isCeil() ? t.ceilPoint : pt;
  h.groundType = t.groundType, h.groundPoint = t.isGround() ? t.groundPoint : pt;
  return h;
}

void eHistory::putActorAtGround() {
  if (!actor) return;
  const ePoint3 at = actor->getInitialSRP().position;
  if (eALBox* box = actor->getALBox()) box->setPos(at);
  const VerticalHits h = checkVerticalBounding(at, nullptr);
  if (h.groundType != kNoSurface && std::fabs(h.groundPoint.z - at.z) < 512.0f) actor->setPos(h.groundPoint);
}

void eHistory::putMeOnTracePoint() {
  if (!putOnTracePointEnabled || !actor) return;
  const ePoint3 at = actor->getLocalSRP().position;
  if (eALBox* box = actor->getALBox(); box && ((box->getBounds().min + box->getBounds().max) * 0.5f - at).length() > 1.0f) box->setPos(at);
  const VerticalHits h = checkVerticalBounding(at, nullptr);
  if (h.groundType == kNoSurface) return;
  motionV = ePoint3(0, 0, 0);
  actor->setPos(h.groundPoint);
  eSRP world = actor->getWorldSRP();
  world.position = h.groundPoint;
  actor->setWorldSRP(world);
}

void eHistory::setPos(eTransform* node) {
  if (!actor || !node) return;
  const eSRP& w = node->getWorldSRP();
  actor->setPos(w.position);
  actor->setRot(w.rotation);
  eSRP world = actor->getWorldSRP();
  world.position = w.position;
  world.rotation = w.rotation;
  actor->setWorldSRP(world);
  putMeOnTracePoint();
  sendv(actor, "forceStandbyState");
}

int eHistory::onSetPos(eObject* self, eMsg* msg) {
  eHistory* h = static_cast<eHistory*>(self);
  if (msg->instanceOf(&eRefMsg::_TypeInfo)) {
    eRefCounter* p = static_cast<eRefMsg*>(msg)->getParam();
    if (p && p->instanceOf(&eTransform::_TypeInfo)) h->setPos(static_cast<eTransform*>(p));
  }
  return 1;
}

int eHistory::onJumpToNaviPoint(eObject* self, eMsg* msg) {
  eHistory* h = static_cast<eHistory*>(self);
  if (msg->instanceOf(&eRefMsg::_TypeInfo)) {
    eRefCounter* p = static_cast<eRefMsg*>(msg)->getParam();
    if (!p || !p->instanceOf(&eNode::_TypeInfo)) return -1;
    h->naviPoint = static_cast<eNode*>(p);
    h->naviPointSender = msg->getSender();
    std::cout << "jumpToNaviPoint: " << *h->naviPoint->getFullName() << eendl;
    return -1;
  }
  eObject* sender = msg->getSender();
  if (!sender || !sender->instanceOf(&eBoxZone::_TypeInfo))
    h->error("jumpToNaviPoint: sender not a 'eBoxZone' (got '%s').\n",
             sender ? sender->getType()->getName() : "null");
  eBoxZone* zone = static_cast<eBoxZone*>(sender);
  eNode* navi = findFirstOf(zone->getParent(), &eNaviPoint::_TypeInfo);
  if (!navi) h->error("jumpToNaviPoint: eNaviPoint not found bellow eBoxZone '%s'.", *zone->getFullName());
  h->naviPoint = navi;
  h->naviPointSender = nullptr;
  std::cout << "jumpToNaviPoint: " << *navi->getFullName() << " at ";
  const ePoint3 p = navi->instanceOf(&eTransform::_TypeInfo) ? static_cast<eTransform*>(navi)->getWorldSRP().position
                                                             : ePoint3(0, 0, 0);
  std::cout << "(" << p.x << ", " << p.y << ", " << p.z << ")" << eendl;
  return -1;
}

void eHistory::chooseStartPoint() {
  if (!actor) return;
  char name[16];
  std::snprintf(name, sizeof name, "zub%02i", theMPGame.findPlayer(actor) + 1);
  eGameApplication* app = eGameApplication::current();
  const int i = app ? app->findStartPoint(eString(name)) : -1;
  if (i < 0) errorf("startPoint '%s' not found.", name);
  std::cout << egreen << "startPoint: " << name << " - " << *actor->getFullName() << enormal << eendl;
  const eSRP& w = app->startPoints[i]->getWorldSRP();
  actor->setPos(w.position);
  actor->setRot(w.rotation);
  actor->setWorldSRP(actor->getLocalSRP());
}

// ---- Sounds ----

eSndEmiter* eHistory::getSndEmiter() const {
  if (actor && actor->modelCache) return actor->modelCache->model ? actor->modelCache->model->sndEmiter.get() : nullptr;
  return sndEmiterNode;
}

const eString* eHistory::landingSample(int which) const {
  switch (which) {
    case 0: return &landingSound0;
    case 1: return &landingSound1;
    case 2: return &intoWaterFallingSound;
    default: return nullptr;
  }
}

void eHistory::emitLandingSound(int which) {
  if (theMPGame.isMPClient()) return;
  const float v = motionV.z;
  if (std::fabs(v) < 0.01f) return;
  const float volume = 0.3f + 0.7f * std::clamp(-v / 35.0f, 0.0f, 1.0f);
  emitLandingSound(which, volume);
  if (theMPGame.isMPServer() && actor) {
    eRef<eFloat> value = new eFloat(which + 0.5f * volume);
    theReplicator.record(actor, this, 1, value, RPL_GADGET_EVENT);
  }
}

void eHistory::emitLandingSound(int which, float volume) {
  eSndEmiter* emitter = getSndEmiter();
  if (!emitter || !actor) return;
  emitter->setWorldSRP(emitter->getLocalSRP() + actor->getWorldSRP());
  // The pitch is drawn whenever there is an emitter, so the shared random
  // sequence moves on alike on every machine; an unset (or out of range)
  // sound has no sample to load and plays nothing.
  const float pitch = 0.9f + 0.2f * eRnd::ranf();
  const eString* sample = landingSample(which);
  if (!sample || sample->isEmpty()) return;
  emitter->play(createSmpl(*sample, false, false), volume, pitch, 0.0f, nullptr);
}

int eHistory::dispatch(int kind, eObject* value) {
  if (kind != 1) return -1;
  const eFloat* f = objectAs<eFloat>(value);
  const float v = f ? f->value : 0.0f;
  const int n = static_cast<int>(v);
  // Only the three sample names can be played.
  if (n >= 0 && n <= 2) emitLandingSound(n, 2.0f * (v - static_cast<float>(n)));
  return 1;
}

// ---- Replication ----

bool eHistory::attachRplClient(eReplicationClient* client) {
  if (rplClientCount >= kMaxClients) {
    warn("attachRplClient: the table of %i clients is full", kMaxClients);
    return false;
  }
  rplClients[rplClientCount++] = client;
  return true;
}

int eHistory::edgeSetIndex() const {
  if (!edgeOwner) return 0xFFFF;
  const int i = _EdgeSets.find(edgeOwner);
  return i >= 0 && i < 0xFFFF ? i : 0xFFFF;
}

int eHistory::packBytes(u8* out) {
  u8* p = rpl::putVec(out, motionV);
  p = rpl::putF32(p, yawRate);
  p = rpl::putU32(p, static_cast<u32>(ceilType));
  p = rpl::putU32(p, static_cast<u32>(groundType));
  p = rpl::putU32(p, envState);
  const int edge = edgeSetIndex();
  p = rpl::putU16(p, static_cast<u16>(edge));
  if (edge != 0xFFFF) {
    for (const ePoint3* v : {&edgeNormal, &edgeNavyPoint, &edgeLocalBegin, &edgeLocalEnd}) p = rpl::putVec(p, *v);
  }
  for (int i = 0; i < rplClientCount; ++i) {
    const int n = rplClients[i]->packBytes(p + 1);
    p[0] = static_cast<u8>(n);
    p += 1 + n;
  }
  return static_cast<int>(p - out);
}

namespace {

// The layout of a received history record, checked before anything is taken.
struct RecordLayout {
  bool ok = false;
  int edge = 0xFFFF;
  int clientAt = 0;  // where the first client's length byte lies
  const char* why = "";
};

RecordLayout layoutOf(const u8* in, int length, int clients) {
  RecordLayout l;
  if (!in || length < eHistory::kRecordSize) {
    l.why = "shorter than its fixed fields";
    return l;
  }
  l.edge = rpl::getU16(in + 28);
  l.clientAt = eHistory::kRecordSize;
  if (l.edge != 0xFFFF) {
    if (l.edge >= eHistory::_EdgeSets.length()) {
      l.why = "edge-set index beyond the level's edges";
      return l;
    }
    l.clientAt += eHistory::kEdgeRecordSize;
    if (length < l.clientAt) {
      l.why = "edge vectors cut short";
      return l;
    }
  }
  int at = l.clientAt;
  for (int i = 0; i < clients; ++i) {
    if (at >= length || at + 1 + in[at] > length) {
      l.why = "a client record runs past the end";
      return l;
    }
    at += 1 + in[at];
  }
  l.ok = true;
  return l;
}

}  // namespace

bool eHistory::unpackBytes(const u8* in, int length) {
  const RecordLayout l = layoutOf(in, length, rplClientCount);
  if (!l.ok) {
    warn("history record of %i bytes refused: %s", length, l.why);
    return false;
  }
  // The clients check their own records first: when one refuses, those
  // before it take back the records they had, and all stays as it was.
  std::vector<u8> before(static_cast<size_t>(rplClientCount) * eReplicationClient::kMaxRecord);
  std::vector<int> beforeLength(rplClientCount);
  int at = l.clientAt;
  for (int i = 0; i < rplClientCount; ++i) {
    u8* saved = before.data() + static_cast<size_t>(i) * eReplicationClient::kMaxRecord;
    beforeLength[i] = rplClients[i]->packBytes(saved);
    if (!rplClients[i]->unpackBytes(in + at + 1, in[at])) {
      for (int j = 0; j < i; ++j)
        rplClients[j]->unpackBytes(before.data() + static_cast<size_t>(j) * eReplicationClient::kMaxRecord,
                                   beforeLength[j]);
      warn("history record refused: client %i refused its record", i);
      return false;
    }
    at += 1 + in[at];
  }
  motionV = rpl::getVec(in);
  yawRate = rpl::getF32(in + 12);
  ceilType = static_cast<s32>(rpl::getU32(in + 16));
  groundType = static_cast<s32>(rpl::getU32(in + 20));
  envState = rpl::getU32(in + 24);
  reportedCeilType = ceilType;
  reportedGroundType = groundType;
  lastEnvState = envState;
  if (l.edge != 0xFFFF) {
    edgeOwner = _EdgeSets[l.edge];
    edgeNormal = rpl::getVec(in + 30);
    edgeNavyPoint = rpl::getVec(in + 42);
    edgeLocalBegin = rpl::getVec(in + 54);
    edgeLocalEnd = rpl::getVec(in + 66);
  } else {
    edgeOwner = nullptr;
  }
  if (eisKeyToggled('i')) {
    std::ostream& os = std::cout;
    os << kSeparator << eendl;
    dumpBytes(os, in, length);
    os << kSeparator << eendl;
    esetKeyToggleCount('i', 0);
  }
  return true;
}

void eHistory::dumpBytes(std::ostream& os, const u8* in, int length) {
  const RecordLayout l = layoutOf(in, length, rplClientCount);
  if (!l.ok) {
    os << "history: bad record of " << length << " bytes (" << l.why << ")" << std::endl;
    return;
  }
  vec(os << "history.motionV    = ", rpl::getVec(in)) << std::endl;
  os << "history.yawRate    = " << rpl::getF32(in + 12) << std::endl;
  os << std::hex;
  os << "history.ceilType   = " << rpl::getU32(in + 16) << std::endl;
  os << "history.groundType = " << rpl::getU32(in + 20) << std::endl;
  os << "history.envState   = " << rpl::getU32(in + 24) << std::endl;
  os << std::dec;
  if (l.edge != 0xFFFF) {
    os << "history.edgeOwner      = " << *_EdgeSets[l.edge]->getFullName() << std::endl;
    vec(os << "history.edgeNormal     = ", rpl::getVec(in + 30)) << std::endl;
    vec(os << "history.edgeNavyPoint  = ", rpl::getVec(in + 42)) << std::endl;
    vec(os << "history.edgeLocalBegin = ", rpl::getVec(in + 54)) << std::endl;
    vec(os << "history.edgeLocalEnd   = ", rpl::getVec(in + 66)) << std::endl;
  } else {
    os << "history.edgeOwner = <null>" << std::endl;
  }
  int at = l.clientAt;
  for (int i = 0; i < rplClientCount; ++i) {
    rplClients[i]->dumpBytes(os, in + at + 1, in[at]);
    at += 1 + in[at];
  }
}
