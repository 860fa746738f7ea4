#include "ai/world/eMagnet.h"

#include <algorithm>
#include <cstdio>

#include "app/eMPGame.h"
#include "engine/anim/eAnimate.h"
#include "engine/anim/eExtraPosMultiCtrl.h"
#include "engine/scene/collision/eTracer.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/collision/eExtraAlbox.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/world/viewCone.h"
#include "script/runtime/Actor.h"

E_REGISTER(eMagnet, Gadget, 0xfa013121);

namespace {

constexpr float kMagnetTraceLift = 64.0f;
constexpr u32 kMagnetTraceMask = 0x38;

// Sends a plain message without payload.
void sendPlain(eObject* from, eObject* to, const char* name) {
  eMsg m(name);
  from->send(to, &m);
}

}  // namespace

int eMagnetIA::processActor(ePivot* a) {
  if (const int skip = eIsectAction::processActor(a)) return skip;
  Actor* other = a->isActor() ? static_cast<Actor*>(a) : nullptr;
  if (!other || !owner || !checkIfActorInCone(owner, other, eMagnet::kConeYaw, nullptr, -1.0f)) return 1;
  if (a->isKindOf("Medal")) return 0;
  for (const char* armed : {"Mine", "Skorpion", "AutoMissile", "BombaRzucana", "PowerGlove"})
    if (a->isKindOf(armed)) {
      sendPlain(a, a, "dissarm");
      return 0;
    }
  return 1;
}

E_FEATURES(kMagnetFeatures)
  E_GPROP("extraAlbox", eMagnet, extraAlbox, eExtraAlbox),
  E_GPROP("eggsFactory", eMagnet, eggsFactory, eEggsFactory),
E_FEATURES_END

E_TABLE_HANDLER(eMagnet, eObject, kMagnetFeatures)

eMagnet::~eMagnet() = default;

void eMagnet::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  if (!extraAlbox) error("prop .extraAlbox not configured.");
  if (!eggsFactory) error("prop .eggsFactory not configured.");
  ownerPlayer = -1;
  const int players = std::min(theMPGame.getPlayerCount(), 4);
  for (int i = 0; i < players; ++i) {
    Actor* p = theMPGame.getPlayer(i);
    Gadget* mgr = p ? p->findGadget(&ePowerUpManagerMP::_TypeInfo) : nullptr;
    if (!mgr) error("Cannot find ePowerUpManagerMP gadget in hero %s", p ? *p->getName() : "(none)");
    powerUpMgr[i] = static_cast<ePowerUpManagerMP*>(mgr);
    if (p == a) ownerPlayer = i;
  }
  if (ownerPlayer == -1) error("Fatal error !");
  if (eggsFactory->eggs.isEmpty() || !eggsFactory->eggs[eggsFactory->eggs.length() - 1])
    error("prop .eggsFactory: the projectile pool holds no horn actor.");
  findChain(eggsFactory->eggs[eggsFactory->eggs.length() - 1]);
}

void eMagnet::findChain(Actor* horn) {
  chainNodes.empty();
  chainCtrls.empty();
  for (int k = 0; k < kChain; ++k) {
    char name[32];
    if (k == 0)
      std::snprintf(name, sizeof name, "+Traba");
    else
      std::snprintf(name, sizeof name, "+BoneTraba1_%.2d", k);
    eNode* n = horn->findNode(eString(name));
    if (!n || !n->instanceOf(&eTransform::_TypeInfo)) error("Cannot find xfrom %s!", name);
    eTransform* node = static_cast<eTransform*>(n);
    eExtraPosMultiCtrl* ctrl = nullptr;
    attachMultiPosController(&node, &ctrl);
    ctrl->scaleMode = false;
    ctrl->offset = ePoint3(0, 0, 0);
    chainNodes.add(node);
    chainCtrls.add(ctrl);
  }
}

float eMagnet::measureReach() {
  eALBox* box = extraAlbox ? extraAlbox->getBox() : nullptr;
  if (!box) return kMaxReach;
  const eSRP& at = actor->getWorldSRP();
  const ePoint3 lift(0, 0, kMagnetTraceLift);
  eClosestDistanceTracer tracer(kMagnetTraceMask);
  return tracer.perform(box, at.position + lift, at.position + at.rotation * ePoint3(0, -kMaxReach, 0) + lift);
}

void eMagnet::pullChain(float reach) {
  if (chainNodes.length() < kChain) return;
  const float c = reach < kMaxReach ? 1.0f - reach / kMaxReach : 0.0f;
  const float w = c * c;
  // Each node's place without its extra offset, as of the last scene update.
  ePoint3 bare[kChain];
  for (int k = 0; k < kChain; ++k) bare[k] = chainNodes[k]->getWorldSRP().position - chainCtrls[k]->offset;
  ePoint3 acc(0, 0, 0);
  for (int k = 0; k + 1 < kChain; ++k) {
    acc = (acc + bare[k] - bare[k + 1]) * w;
    chainCtrls[k + 1]->offset = acc;
    chainCtrls[k + 1]->scaleFactor = 1.0f - 0.6f * w;
  }
}

void eMagnet::drainPlayers(float reach, float step) {
  cooldown = std::max(0.0f, cooldown - step);
  if (cooldown != 0.0f) return;
  const ePoint3 p = actor->getWorldSRP().position;
  const int players = std::min(theMPGame.getPlayerCount(), 4);
  for (int i = 0; i < players; ++i) {
    Actor* v = theMPGame.getPlayer(i);
    if (!v || v == actor || !v->hasFlags(eNode::kEnabled)) continue;
    const ePoint3 at = v->getWorldSRP().position;
    if (!((at - p).length() < reach) || !checkIfActorInCone(actor, v, kConeYaw, nullptr, -1.0f)) continue;
    if (!powerUpMgr[i]) continue;
    cooldown = kDrainPause;
    const ePoint3 u = ePoint3(p.x - at.x, p.y - at.y, 0).normalize();
    powerUpMgr[i]->throwOneCoin(ePoint3(14.0f * u.x, 14.0f * u.y, 16.1f));
    if (powerUpMgr[i]->getEnergy() > 0) {
      powerUpMgr[i]->setLastTouchSender(actor);
      sendPlain(this, v, "magnetTakeEnergy");
      sendPlain(this, actor, "magnetGiveEnergy");
    }
  }
}

void eMagnet::update(eAnimate* anim) {
  if (!actor) return;
  const float reach = measureReach();
  pullChain(reach);
  if (theMPGame.isMPClient()) return;
  if (ownerPlayer < 0 || !powerUpMgr[ownerPlayer] || !powerUpMgr[ownerPlayer]->isMagnetActive()) return;
  if (eALBox* box = extraAlbox ? extraAlbox->getBox() : nullptr) {
    eMagnetIA ia;
    ia.radius = reach;
    ia.centre = actor->getWorldSRP().position;
    ia.collectAll = 1;
    ia.setNotifier(actor);
    ia.owner = actor;
    ia.iterateColliders(box);
  }
  drainPlayers(reach, anim ? anim->delta : 1.0f);
}
