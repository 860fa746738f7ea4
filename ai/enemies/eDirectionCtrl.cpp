#include "ai/enemies/eDirectionCtrl.h"

#include <cmath>
#include <string_view>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "engine/render/eObserver.h"
#include "foundation/angleUnits.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/combat/eZubKiller.h"
#include "game/progress/eLevelList.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"

E_REGISTER(eDirectionCtrl, Gadget, 0xfebe);

namespace {

constexpr float kAttackHeight = 128.0f, kAttackRange = 800.0f;

// The statuses of the side test: the name, the bits that answer it, and
// whether it asks about the camera.
struct SideStatus {
  const char* name;
  int bit;
  bool camera;
};
constexpr SideStatus kSides[] = {
    {"isLeft", eDirectionCtrl::kLeft, false},          {"isRight", eDirectionCtrl::kRight, false},
    {"isFront", eDirectionCtrl::kFront, false},        {"isBack", eDirectionCtrl::kBack, false},
    {"isTop", eDirectionCtrl::kTop, false},            {"isBottom", eDirectionCtrl::kBottom, false},
    {"isCameraOnLeft", eDirectionCtrl::kLeft, true},   {"isCameraOnRight", eDirectionCtrl::kRight, true},
    {"isCameraOnFront", eDirectionCtrl::kFront, true}, {"isCameraOnBack", eDirectionCtrl::kBack, true},
    {"isCameraOnTop", eDirectionCtrl::kTop, true},     {"isCameraOnBottom", eDirectionCtrl::kBottom, true},
};

float numberOf(const eObject* p, bool& ok) {
  ok = true;
  if (p && p->instanceOf(&eFloat::_TypeInfo)) return static_cast<const eFloat*>(p)->value;
  if (p && p->instanceOf(&eInt::_TypeInfo)) return static_cast<float>(static_cast<const eInt*>(p)->value);
  ok = false;
  return 0.0f;
}

bool enabled(eNode* n) { return n && n->hasFlags(eNode::kEnabled); }

float distance(eTransform* a, eTransform* b) {
  return (a->getWorldSRP().position - b->getWorldSRP().position).length();
}

}  // namespace

E_FEATURES(kDirectionFeatures)
  E_STATUS("isLeft"),
  E_STATUS("isRight"),
  E_STATUS("isFront"),
  E_STATUS("isBack"),
  E_STATUS("isTop"),
  E_STATUS("isBottom"),
  E_STATUS("isCameraOnLeft"),
  E_STATUS("isCameraOnRight"),
  E_STATUS("isCameraOnFront"),
  E_STATUS("isCameraOnBack"),
  E_STATUS("isCameraOnTop"),
  E_STATUS("isCameraOnBottom"),
  E_STATUS("isLeftOverDistant", eFloat),
  E_STATUS("isRightOverDistant", eFloat),
  E_STATUS("isCameraOnLeftOverDistant", eFloat),
  E_STATUS("isCameraOnRightOverDistant", eFloat),
  E_STATUS("isFrontOverDistant", eFloat),
  E_STATUS("isBackOverDistant", eFloat),
  E_STATUS("isTopOverDistant", eFloat),
  E_STATUS("isInDistant", eFloat),
  E_STATUS("isPimbraxInDistant", eFloat),
  E_STATUS("heroUnder", eFloat),
  E_STATUS("heroAtHeight", eFloat),
  E_STATUS("heroInside", eFloat),
  E_STATUS("heroInsight", eFloat),
  E_STATUS("meInsight", eFloat),
  E_STATUS("trackerInside", eFloat),
  E_STATUS("isPlayerMyEnemyAndIsInAttackRange", Actor),
  E_STATUS("trackerIsLastAttacker"),
  E_BPROP("useLocalSRP", eDirectionCtrl, useLocalSRP, true),
  E_BPROP("useLastAttackerInsteadOfHero", eDirectionCtrl, useLastAttackerInsteadOfHero, false),
  E_SIMPLE_PROC("isLeaderInDistant", eDirectionCtrl, isLeaderInDistant),
E_FEATURES_END

E_TABLE_HANDLER(eDirectionCtrl, eObject, kDirectionFeatures)

void eDirectionCtrl::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  killer = static_cast<eZubKiller*>(findGadget(s, &eZubKiller::_TypeInfo));
}

void eDirectionCtrl::enter(State*) {
  if (useLastAttackerInsteadOfHero && !killer)
    warn("eDirectionCtrl::useLastAttackerInsteadOfHero = true needs eZubKiller gadget!");
}

eTransform* eDirectionCtrl::defaultTarget() {
  if (useLastAttackerInsteadOfHero && killer && killer->lastAttacker) return killer->lastAttacker;
  return scriptGameLink().getHero();
}

eTransform* eDirectionCtrl::heroTarget() {
  if (useLastAttackerInsteadOfHero && killer) return killer->lastAttacker;
  return scriptGameLink().getHero();
}

Actor* eDirectionCtrl::trackerActor() {
  const int p = theGame.getPersistentFloat(PF_LEADER) == -1.0f ? 1 : 0;
  return p < theMPGame.getPlayerCount() ? theMPGame.getPlayer(p) : nullptr;
}

int eDirectionCtrl::checkSide(eTransform* target, float& side) {
  side = 0.0f;
  if (!target) return 0;
  const eSRP& me = useLocalSRP ? actor->getLocalSRP() : actor->getWorldSRP();
  const ePoint3& t = useLocalSRP ? target->getLocalSRP().position : target->getWorldSRP().position;
  const ePoint3 d = t - me.position;
  const float sx = me.rotation * ePoint3(1, 0, 0) % d;
  const float sy = me.rotation * ePoint3(0, 1, 0) % d;
  const float sz = me.rotation * ePoint3(0, 0, 1) % d;
  side = std::fabs(sx);
  frontDistance = sy;
  height = sz;
  return (sx >= 0.0f ? kLeft : kRight) | (sy < 0.0f ? kFront : kBack) | (sz > 0.0f ? kTop : kBottom);
}

bool eDirectionCtrl::inSight(eTransform* looker, eTransform* seen, float v) {
  if (!looker || !seen) return false;
  const ePoint3 f = looker->getLocalSRP().rotation * ePoint3(0, -1, 0);
  const ePoint3 d = seen->getLocalSRP().position - looker->getLocalSRP().position;
  const float af = std::atan2(f.y, f.x) * kDegreesPerRadianFromPi, ad = std::atan2(d.y, d.x) * kDegreesPerRadianFromPi;
  const float diff = std::fabs(ad - af);
  return diff < v || diff > 360.0f - v;
}

bool eDirectionCtrl::isLeaderInDistant(float v) {
  Actor* hero = scriptGameLink().getHero();
  return hero && (actor->getWorldSRP().position - hero->getLocalSRP().position).length() < v;
}

bool eDirectionCtrl::numberStatus(const eString& name, float v) {
  const std::string_view n(*name);
  float side = 0.0f;
  const bool camera = n.starts_with("isCameraOn");
  if (n.ends_with("OverDistant")) {
    eTransform* target = defaultTarget();
    if (camera) {
      eObserver* observer = eApplication::_Current ? eApplication::_Current->getObserver() : nullptr;
      if (observer) target = observer;
    }
    const int bits = checkSide(target, side);
    if (n == "isLeftOverDistant" || n == "isCameraOnLeftOverDistant") return (bits & kLeft) && side > v;
    if (n == "isRightOverDistant" || n == "isCameraOnRightOverDistant") return (bits & kRight) && side > v;
    if (n == "isFrontOverDistant") return (bits & kFront) && std::fabs(frontDistance) < v;
    if (n == "isBackOverDistant") return (bits & kBack) && std::fabs(frontDistance) < v;
    if (n == "isTopOverDistant") return (bits & kTop) && std::fabs(height) < v;
  }
  if (n == "isInDistant") {
    for (int i = 0; i < theMPGame.getPlayerCount(); ++i)
      if (Actor* p = theMPGame.getPlayer(i); enabled(p) && distance(p, actor) < v) return true;
    return false;
  }
  if (n == "isPimbraxInDistant") {
    Actor* p = theMPGame.getPlayerCount() > 0 ? theMPGame.getPlayer(0) : nullptr;
    return enabled(p) && distance(p, actor) < v;
  }
  if (n == "trackerInside") {
    Actor* t = trackerActor();
    return t && distance(t, actor) <= v;
  }
  eTransform* target = heroTarget();
  if (!target) return false;
  const float dz = target->getWorldSRP().position.z - actor->getWorldSRP().position.z;
  if (n == "heroUnder") return dz < v;
  if (n == "heroAtHeight") return std::fabs(dz) < v;
  if (n == "heroInside") return distance(target, actor) <= v;
  if (n == "heroInsight") return inSight(actor, target, v);
  if (n == "meInsight") return inSight(target, actor, v);
  return false;
}

bool eDirectionCtrl::getStatus(const eString& name, eObject* param) {
  for (const SideStatus& s : kSides) {
    if (name != s.name) continue;
    eTransform* target = defaultTarget();
    if (s.camera)
      if (eObserver* o = eApplication::_Current ? eApplication::_Current->getObserver() : nullptr) target = o;
    float side = 0.0f;
    return checkSide(target, side) & s.bit;
  }
  if (name == "isPlayerMyEnemyAndIsInAttackRange") {
    Actor* a = param && param->instanceOf(&Actor::_TypeInfo) ? static_cast<Actor*>(param) : nullptr;
    if (!enabled(a) || isActorPair(a, actor)) return false;
    if (std::fabs(a->getWorldSRP().position.z - actor->getWorldSRP().position.z) > kAttackHeight) return false;
    return distance(a, actor) < kAttackRange;
  }
  if (name == "trackerIsLastAttacker") return killer && killer->lastAttacker != scriptGameLink().getHero();
  bool ok = false;
  const float v = numberOf(param, ok);
  if (ok) {
    static constexpr const char* kNumbered[] = {
        "isLeftOverDistant", "isRightOverDistant", "isCameraOnLeftOverDistant", "isCameraOnRightOverDistant",
        "isFrontOverDistant", "isBackOverDistant", "isTopOverDistant", "isInDistant", "isPimbraxInDistant",
        "heroUnder", "heroAtHeight", "heroInside", "heroInsight", "meInsight", "trackerInside"};
    for (const char* n : kNumbered)
      if (name == n) return numberStatus(name, v);
  }
  return Gadget::getStatus(name, param);
}
