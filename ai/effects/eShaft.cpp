#include "ai/effects/eShaft.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/eMPGame.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eTracer.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/angleUnits.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/collision/eExtraAlbox.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
#include "game/powerups/findGadgetIndex.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/Actor.h"

E_REGISTER(eShaft, Gadget, 0xFA013235);

namespace {

constexpr float kTraceLift = 64.0f;
constexpr u32 kTraceMask = 0x38;
constexpr float kSpawnUntil = 20.0f;

const char* const kHeroBones[] = {"+p_nadgar_end", "+l_nadgar_end", "+chicken", "root-move",
                                  "+wnyki",        "root-move",     "ogon5"};
const char* const kOtherBones[] = {"+prawy_silnik", "+lewy_silnik"};

void sendPlain(eObject* from, eObject* to, const char* name) {
  eMsg m(name);
  from->send(to, &m);
}

// (r3 - 0.5, r2 - 0.5, r1 - 0.5) for draws r1, r2, r3, normalised.
ePoint3 randomDirection() {
  const float r1 = eRnd::ranf(), r2 = eRnd::ranf(), r3 = eRnd::ranf();
  return ePoint3(r3 - 0.5f, r2 - 0.5f, r1 - 0.5f).normalize();
}

ePoint3 worldOf(const eTransform* t) { return t->getWorldSRP().position; }

eTransform* boneOf(Actor* a, const eString& name) {
  eNode* n = findNodeByNameAndType(a, name, &eTransform::_TypeInfo);
  return n ? static_cast<eTransform*>(n) : nullptr;
}

}  // namespace

// ---- Animal query ----

int eShaftEffectIA::processActor(ePivot* a) {
  if (const int skip = eIsectAction::processActor(a)) return skip;
  if (!a->isActor() || !centreNode) return 1;
  if ((worldOf(a) - worldOf(centreNode)).length() >= range) return 1;
  if (!a->isKindOf("Pigeon") && !a->isKindOf("Boar")) return 1;
  Actor* animal = static_cast<Actor*>(a);
  if (victims) victims->add(animal);
  sendPlain(animal, animal, "dieByTheElectricity");
  return 0;
}

// ---- Gadget ----

E_FEATURES(kShaftFeatures)
  E_FPROP("hurtRange", eShaft, hurtRange, 300.0f),
  E_FPROP("freeShaftRange", eShaft, freeShaftRange, 300.0f),
  E_FPROP("shaftTime", eShaft, shaftTime, 400.0f),
  E_GPROP("extraAlbox", eShaft, extraAlbox, eExtraAlbox),
  E_SPROP("bonesToAttach", eShaft, bonesToAttach, ""),
  E_SPROP("textureName", eShaft, textureName, "particle//textures//shaft.bmp"),
  E_BPROP("isPotionShaft", eShaft, isPotionShaft, false),
  E_IPROP("numSegmentsSmallShaft", eShaft, numSegmentsSmallShaft, 12),
  E_MSG("activate"),
  E_MSG("activateRandomShaftsToTheSky"),
  E_MSG("deactivate"),
  E_EVENT("shaftActive"),
  E_EVENT("shaftInactive"),
  E_EVENT("shaftTouching"),
  E_EVENT("shaftAttack"),
E_FEATURES_END

int eShaft::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kShaftFeatures, self, eObject::handler);
  if (!self) return eObject::handler(self, msg);
  eShaft* g = static_cast<eShaft*>(self);
  if (msg->equals("activate")) {
    g->randomToSky = false;
    return g->activate(), 1;
  }
  if (msg->equals("activateRandomShaftsToTheSky")) {
    g->randomToSky = true;
    return g->activate(), 1;
  }
  if (msg->equals("deactivate")) return g->deactivate(), 1;
  return eObject::handler(self, msg);
}

eShaft::~eShaft() {
  if (registeredWith) registeredWith->removePostUpdateCallback(this);
}

void eShaft::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  group = sceneGroup(eString("shaftsGroup") + (a ? a->getName() : eString()));
  eRef<eParticleEmiter> emitter = loadEmitter(kEmitter);
  if (!extraAlbox) error("eShaft::extraAlbox not set up correctly ");
  // A small beam of fewer than two points cannot be drawn.
  if (numSegmentsSmallShaft < 2) error("eShaft: numSegmentsSmallShaft %i is below 2", numSegmentsSmallShaft);
  eRef<eMaterial> material = shaftMaterial(textureName);
  beams.empty();
  for (int k = 0; k < kBeams; ++k) {
    eRef<eOneShaft> beam = new eOneShaft;
    beams.add(beam);
    if (k < kSmallBeams) {
      beam->create(material, emitter, numSegmentsSmallShaft, group);
      if (isPotionShaft) beam->setWidth(150.0f);
    } else {
      beam->create(material, emitter, 20, group);
    }
  }
  eScene* scene = eScene::current();
  if (scene && !registeredWith) {
    scene->addPostUpdateCallback(this);
    registeredWith = scene;
  }
  hideGroup();
  for (int i = 0; i < kPlayers; ++i) {
    Actor* player = i < theMPGame.getPlayerCount() ? theMPGame.getPlayer(i) : nullptr;
    powerUpMgr[i] = player ? static_cast<ePowerUpManagerMP*>(player->findGadget(&ePowerUpManagerMP::_TypeInfo)) : nullptr;
  }
}

void eShaft::end(Actor* a, State* s) {
  Gadget::end(a, s);
  if (registeredWith) registeredWith->removePostUpdateCallback(this);
  registeredWith = nullptr;
}

void eShaft::hideGroup() {
  if (group) group->setFlags(eNode::kVisible | eNode::kEnabled | eNode::kEnabledAtBegin, false);
}

void eShaft::addBonesFromString(int list, const eString& names) { addBones(actor, list, names); }

void eShaft::addBones(Actor* owner, int list, const eString& names) {
  if (list < 0) return;
  if (static_cast<int>(boneLists.size()) <= list) boneLists.resize(list + 1);
  const char* text = *names;
  for (const char* from = text;;) {
    const char* semi = std::strchr(from, ';');
    const int n = semi ? static_cast<int>(semi - from) : -1;
    const eString bone = trimString(eString(from), n);
    eTransform* t = owner ? boneOf(owner, bone) : nullptr;
    if (!t) error("eTransform '%s' not found.", *bone);
    boneLists[list].push_back(t);
    if (!semi) break;
    from = semi + 1;
  }
}

void eShaft::restart() {
  if (!bonesBuilt) {
    bonesBuilt = true;
    const int players = std::min(theMPGame.getPlayerCount(), kPlayers);
    const bool single = players <= 1 && theMPGame.activeViewport == eMPGame::kGrid;
    boneLists.clear();
    ownPlayer = 0;
    if (!bonesToAttach.isEmpty() && single) {
      addBonesFromString(0, bonesToAttach);
    } else {
      for (int i = 0; i < players; ++i) {
        Actor* player = theMPGame.getPlayer(i);
        if (player == actor) ownPlayer = i;
        boneLists.resize(i + 1);
        if (!player) continue;
        if (!bonesToAttach.isEmpty()) {
          const int at = findGadgetIndex(player, &eShaft::_TypeInfo);
          if (at >= 0) {
            auto* other = static_cast<eShaft*>(player->gadgets[at].get());
            addBones(player, i, other->bonesToAttach);
          }
          continue;
        }
        if (powerUpMgr[0]) {
          for (const char* bone : kHeroBones)
            if (eTransform* t = boneOf(player, bone)) boneLists[i].push_back(t);
            else error("eTransform '%s' not found.", bone);
        } else {
          for (const char* bone : kOtherBones)
            if (eTransform* t = boneOf(player, bone)) boneLists[i].push_back(t);
            else error("eTransform '%s' not found.", bone);
        }
      }
    }
    if (static_cast<int>(boneLists.size()) <= ownPlayer) boneLists.resize(ownPlayer + 1);
  }
  for (int i = 0; i < kPlayers; ++i) {
    inRange[i] = false;
    attackTimer[i] = cooldown[i] = 0.0f;
  }
  active = false;
  timer = -1.0f;
  for (eRef<eOneShaft>& b : beams) b->restart();
  struck.empty();
}

void eShaft::activate() {
  active = true;
  timer = shaftTime;
  for (int i = 0; i < kPlayers; ++i) {
    inRange[i] = false;
    attackTimer[i] = cooldown[i] = 0.0f;
  }
  // Shown as well as enabled: begin and the inactive updates hide the group,
  // and a hidden group's beams would never be drawn.
  if (group) group->setFlags(eNode::kVisible | eNode::kEnabled, true);
  if (actor) sendv(actor, "shaftActive");
  spawnTimer = 0.0f;
}

void eShaft::deactivate() {
  if (!active) return;
  if (timer > kFadeOut) timer = kFadeOut;
  if (actor) sendv(actor, "shaftInactive");
}

eTransform* eShaft::pickBone(int list, bool firstTwo) {
  const float r = eRnd::ranf();
  if (list < 0 || list >= static_cast<int>(boneLists.size()) || boneLists[list].empty()) return nullptr;
  const int n = static_cast<int>(boneLists[list].size());
  const int i = static_cast<int>(firstTwo ? 2.0f * r : r * static_cast<float>(n));
  return boneLists[list][std::clamp(i, 0, n - 1)];
}

eALBox* eShaft::box() const { return extraAlbox ? extraAlbox->getBox() : nullptr; }

void eShaft::fire(eOneShaft* beam, eTransform* start, const ePoint3& end, float life) {
  beam->setStartPoint(start);
  beam->setEndPoint(end);
  beam->setTimeOut(life);
}

bool eShaft::calculateTracePoints(eTransform** start, ePoint3& end) {
  eTransform* bone = pickBone(ownPlayer, true);
  *start = bone;
  const ePoint3 target = worldOf(actor) + randomDirection() * freeShaftRange;
  end = target;
  if (!bone) return false;
  const ePoint3 from = worldOf(bone);
  const float L = (target - from).length();
  eClosestDistanceTracer tracer(kTraceMask);
  const float h = tracer.perform(box(), from, target);
  if (h < 100.0f || std::fabs(h - L) < 1.0f) return false;
  end = from + (target - from) * ((h - 16.0f) / L);
  return true;
}

bool eShaft::calculateShortShaft(eTransform** start, ePoint3& end) {
  *start = pickBone(ownPlayer, true);
  end = worldOf(actor) + randomDirection() * 150.0f;
  return *start != nullptr;
}

bool eShaft::checkForTarget(int player) {
  Actor* other = theMPGame.getPlayer(player);
  if (!other || !actor) return false;
  const ePoint3 from = worldOf(actor) + ePoint3(0, 0, kTraceLift), to = worldOf(other) + ePoint3(0, 0, kTraceLift);
  eClosestDistanceTracer tracer(kTraceMask);
  return std::fabs(tracer.perform(box(), from, to) - (to - from).length()) < 1.0f;
}

void eShaft::spawnSmallBeams(float dt) {
  for (int i = 0; i < kSmallBeams && i < beams.length(); ++i) {
    eOneShaft* beam = beams[i];
    if (!beam->isFree()) continue;
    eTransform* start = nullptr;
    ePoint3 end;
    const bool found = calculateTracePoints(&start, end);
    spawnTimer += dt;
    if (randomToSky) {
      if (spawnTimer <= 40.0f) continue;
      eTransform* first = boneLists.empty() || boneLists[0].empty() ? nullptr : boneLists[0][0];
      const float R = 512.0f * eRnd::ranf() + 256.0f;
      const eQuat turn(eAxisAngle(ePoint3(0, 0, 1), unitsOfDegrees(360.0f * eRnd::ranf()), true));
      const ePoint3 v = turn * ePoint3(0, R, 0);
      if (first) {
        fire(beam, first, worldOf(actor) + ePoint3(v.x, v.y, 1000.0f), 2.0f * eRnd::ranf() + 2.0f);
        beam->setBlendFactor(0.4f);
        beam->invertAxis(true);
        beam->setTimeScale(1.0f);
        beam->setRadius(100.0f);
        beam->setWidth(50.0f);
      }
      spawnTimer = 0.0f;
    } else if (isPotionShaft) {
      const eSRP& w = actor->getWorldSRP();
      eTransform* from = i == 0 ? start : actor;
      const ePoint3 to = i == 0 ? w.position + w.rotation * ePoint3(-500, 0, 500) : w.position + ePoint3(0, 0, 500);
      beam->setWidth(150.0f);
      beam->setRadius(50.0f);
      if (from) {
        beam->setStartPoint(from);
        beam->setEndPoint(to);
        beam->setBlendFactor(0.9f);
        beam->setTimeOut(6.0f * eRnd::ranf() + 15.0f);
        beam->invertAxis(true);
      }
      spawnTimer = 0.0f;
    } else {
      bool fireIt = found;
      if (!found) {
        spawnTimer += dt;
        if (spawnTimer > 15.0f) fireIt = calculateShortShaft(&start, end);
      }
      if (fireIt && start) {
        fire(beam, start, end, 6.0f * eRnd::ranf() + 6.0f);
        spawnTimer = 0.0f;
      }
    }
  }
}

eOneShaft* eShaft::idleAttackBeam() {
  for (int k = kSmallBeams; k < beams.length(); ++k)
    if (beams[k]->isFree()) return beams[k];
  return nullptr;
}

void eShaft::strike() {
  struck.empty();
  eShaftEffectIA ia;
  ia.radius = hurtRange;
  ia.centre = worldOf(actor);
  ia.collectAll = 1;
  ia.setNotifier(actor);
  ia.centreNode = actor;
  ia.range = hurtRange;
  ia.victims = &struck;
  if (eALBox* b = box()) ia.iterateColliders(b);
  for (Actor* animal : struck) {
    eOneShaft* beam = idleAttackBeam();
    if (!beam) continue;
    const float life = 4.0f * eRnd::ranf() + 5.0f;
    eTransform* start = pickBone(ownPlayer, false);
    if (!start) continue;
    beam->setStartPoint(start);
    beam->setEndXForm(animal);
    beam->setTimeOut(life);
    beam->setParticleScl(0.4f);
  }
}

void eShaft::attack(float dt) {
  const int players = std::min(theMPGame.getPlayerCount(), kPlayers);
  for (int i = 0; i < players; ++i) {
    Actor* other = theMPGame.getPlayer(i);
    if (i == ownPlayer || !other || !other->hasFlags(eNode::kEnabled) || isActorPair(actor, other)) continue;
    if ((worldOf(other) - worldOf(actor)).length() >= hurtRange && !inRange[i]) continue;
    attackTimer[i] += dt;
    if (attackTimer[i] > 40.0f) continue;
    if (!checkForTarget(i)) continue;
    if (cooldown[i] < 0.0f) {
      if (eOneShaft* beam = idleAttackBeam()) {
        const float r = eRnd::ranf();
        if (r < 0.7f) {
          eTransform* from = pickBone(ownPlayer, false);
          eTransform* to = pickBone(i, false);
          if (from && to) {
            beam->setStartPoint(from);
            beam->setEndXForm(to);
            beam->setParticleScl(0.4f);
            beam->setTimeOut(3.0f * r + 3.0f);
          }
          if (cooldown[i] < -2.0f) cooldown[i] = 0.0f;
          cooldown[i] += 2.2f * eRnd::ranf();
        } else {
          eTransform* from = pickBone(ownPlayer, false);
          const float r1 = eRnd::ranf(), r2 = eRnd::ranf(), r3 = eRnd::ranf();
          const ePoint3 miss = worldOf(other) + ePoint3(r3 - 0.5f, r2 - 0.5f, r1 - 0.5f) * 300.0f;
          if (from) fire(beam, from, miss, 5.0f * r + 7.0f);
          cooldown[i] = 0.0f;
        }
      }
    }
    if (!inRange[i]) {
      if (powerUpMgr[i]) powerUpMgr[i]->setLastTouchSender(actor);
      sendv(other, "shaftTouching");
      sendv(actor, "shaftAttack");
    }
    inRange[i] = true;
  }
  for (int i = 0; i < kPlayers; ++i) {
    cooldown[i] -= dt;
    if (inRange[i] && attackTimer[i] > 60.0f) {
      inRange[i] = false;
      attackTimer[i] = 0.0f;
    }
  }
}

void eShaft::postUpdate() {
  if (!active) {
    if (group && group->hasFlags(eNode::kEnabled)) hideGroup();
    return;
  }
  eScene* scene = eScene::current();
  const float dt = scene ? scene->getPlayer().delta : 1.0f;
  timer -= dt;
  if (timer < 0.0f) {
    if (actor) sendv(actor, "shaftInactive");
    active = false;
    return;
  }
  if (timer > kSpawnUntil && actor) {
    spawnSmallBeams(dt);
    strike();
    attack(dt);
  }
  for (eRef<eOneShaft>& b : beams) b->update(dt);
}
