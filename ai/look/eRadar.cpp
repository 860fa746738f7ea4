#include "ai/look/eRadar.h"

#include <cstddef>

#include "ai/look/lookAngles.h"
#include "app/eMPGame.h"
#include "engine/render/eObserver.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/gle.h"
#include "script/runtime/Actor.h"
#include "ui/hud/eUIManager.h"

E_REGISTER(eRadar, Gadget, 0xf001a032);

namespace {

// The blendable floats are reached by offset, as the feature tables do.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
const std::size_t kPosX = offsetof(eRadar, radarPosX);
const std::size_t kPosY = offsetof(eRadar, radarPosY);
_Pragma("GCC diagnostic pop")

int routeToRadar(eObject* self, eMsg* msg) { return eRadar::handler(self, msg); }

void release(eNode* n) {
  if (n && n->getParent()) n->detach();
}

}  // namespace

E_FEATURES(kRadarFeatures)
  E_FPROP("radarSize", eRadar, radarSize, 128.0f),
  E_FPROP("targetSize", eRadar, targetSize, 16.0f),
  E_FPROP("maxRadarRange", eRadar, maxRadarRange, 2048.0f),
  E_IPROP("maxNumTargets", eRadar, maxNumTargets, 16),
  E_MSG("addTarget", eTransform),
  E_MSG("removeTarget", eTransform),
  E_MSG("showRadar"),
  E_MSG("hideRadar"),
  E_LISTENER("addTarget", routeToRadar, eTransform),
  E_LISTENER("removeTarget", routeToRadar, eTransform),
  E_LISTENER("hideRadar", routeToRadar),
  E_LISTENER("showRadar", routeToRadar),
  E_SIMPLE_PROC("setScl", eRadar, setScl),
  E_SPROP("radarIconName", eRadar, radarIconName, "menu\\ui\\radar.tga"),
  E_SIMPLE_PROC("reloadIcon", eRadar, reloadIcon),
E_FEATURES_END

int eRadar::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) {
    eFloatValue::handler(self, kPosX, "radarPosX", msg, 612.0f);
    eFloatValue::handler(self, kPosY, "radarPosY", msg, 20.0f);
    return e->declare(kRadarFeatures, self, eObject::handler);
  }
  auto* r = static_cast<eRadar*>(self);
  if (!r) return eObject::handler(self, msg);
  if (msg->equals("addTarget")) return r->addTarget(objectAs<eTransform>(paramOf(msg))), 1;
  if (msg->equals("removeTarget")) return r->removeTarget(objectAs<eTransform>(paramOf(msg))), 1;
  if (msg->equals("showRadar") || msg->equals("hideRadar")) {
    if (r->radarXform) r->radarXform->setFlags(eNode::kEnabled, msg->equals("showRadar"));
    return 1;
  }
  if (eFloatValue::handler(self, kPosX, "radarPosX", msg, 612.0f) == 1) return 1;
  if (eFloatValue::handler(self, kPosY, "radarPosY", msg, 20.0f) == 1) return 1;
  return eObject::handler(self, msg);
}

eRadar::~eRadar() {
  release(radarXform);
}

void eRadar::addTarget(eTransform* t) {
  if (!t || targets.find(t) >= 0) return;
  // The last slot is never filled.
  if (targets.length() >= maxNumTargets - 1) error("too many targets in radar !");
  targets.add(t);
}

void eRadar::removeTarget(eTransform* t) {
  const int i = targets.find(t);
  if (i >= 0) targets.removeOrdered(t);
}

void eRadar::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  radarPosX.restart(a ? &a->getPlayer() : nullptr);
  radarPosY.restart(a ? &a->getPlayer() : nullptr);
  eGroup* hud = theUIManager.getUIGroup(a, false);
  release(radarXform);
  radarXform = new eTransform;
  radarXform->setName("_radarXform");
  if (hud) hud->attachChild(radarXform, -1);
  reloadIcon(radarIconName);
  targetIcons.empty();
  targetXforms.empty();
  for (int i = 0; i < maxNumTargets; ++i) {
    eRef<eTransform> slot = new eTransform;
    slot->setName("_targetXforms");
    targetXforms.add(slot);
    radarXform->attachChild(slot, -1);
    slot->setFlags(eNode::kEnabled, false);
    eRef<eTriMesh> marker = createMesh(kTargetIcon, targetSize, true);
    targetIcons.add(marker);
    slot->attachChild(marker, -1);
    slot->setPos({0, 0, 0});
  }
  place(0.0f);
}

void eRadar::end(Actor* a, State* s) {
  Gadget::end(a, s);
  if (radarIcon) release(radarIcon), radarIcon = nullptr;
  if (radarXform) release(radarXform), radarXform = nullptr;
  for (int i = 0; i < targetXforms.length(); ++i) {
    release(targetIcons[i]);
    release(targetXforms[i]);
  }
  // Emptied, not only cleared: a second begin builds the slots again.
  targetIcons.empty();
  targetXforms.empty();
}

void eRadar::place(float centre) {
  if (!radarXform) return;
  radarXform->setPos({ORTHO_W / 640.0f * radarPosX.computeValue() - 128.0f + centre,
                      radarPosY.computeValue() + centre, 0.0f});
}

void eRadar::update(eAnimate*) {
  if (!actor || !radarXform) return;
  place(radarSize / 2.0f);
  for (eRef<eTransform>& slot : targetXforms) slot->setFlags(eNode::kEnabled, false);
  // The first viewport's camera for its own player, else the second's; where
  // the second viewport has no camera, the first's.
  const auto cameraOf = [](int v) { return v < theMPGame.viewportCount ? theMPGame.getObserver(v) : nullptr; };
  const bool first = theMPGame.viewportCount > 0 && theMPGame.getPlayer(0) == actor;
  eObserver* camera = first ? cameraOf(0) : cameraOf(1);
  if (!camera) camera = cameraOf(0);
  const eQuat turn = angleQuat({0, 0, 1}, camera ? camera->yaw : 0.0f).inverse();
  const ePoint3& at = actor->getWorldSRP().position;
  const float k = radarSize / 2.0f - 16.0f;
  for (int i = 0; i < targets.length() && i < targetXforms.length(); ++i) {
    eTransform* t = targets[i];
    if (!t->hasFlags(eNode::kEnabled)) continue;
    const ePoint3& p = t->getWorldSRP().position;
    ePoint3 d(at.x - p.x, at.y - p.y, 0.0f);
    const float len = d.length();
    if (len > maxRadarRange) d = d * (maxRadarRange / len);
    const ePoint3 sv = (turn * d) / maxRadarRange;
    targetXforms[i]->setFlags(eNode::kEnabled, true);
    targetXforms[i]->setPos({-sv.x * k + 2.0f, sv.y * k, 0.0f});
  }
}

void eRadar::setScl(float s) {
  if (!radarXform) return;
  radarXform->setScl(s);
  radarXform->dirtySphBound();
}

void eRadar::reloadIcon(const eString& name) {
  if (radarIcon) release(radarIcon);
  radarIcon = createMesh(*name, radarSize, true);
  if (radarXform) radarXform->attachChild(radarIcon, -1);
}
