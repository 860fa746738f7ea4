#include "ai/look/eSkyColorModyfier.h"

#include <algorithm>

#include "ai/look/lookAngles.h"
#include "engine/anim/eAnimate.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/unitByte.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eSkyColorModyfier, Gadget, 0xfba23123);
E_REGISTER(eVertexColorModyfier, eModifier, 0x5012223);

namespace {

ePoint4 mix(const ePoint4& effect, const ePoint4& base, float t) {
  return {effect.x * t + base.x * (1 - t), effect.y * t + base.y * (1 - t), effect.z * t + base.z * (1 - t),
          effect.w * t + base.w * (1 - t)};
}

bool same(const ePoint4& a, const ePoint4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

void turn(eTransform* t, float degrees) {
  eSRP l = t->getLocalSRP();
  l.rotation = angleQuat({0, 0, 1}, degrees);
  t->setLocalSRP(l);
  t->dirtySphBound();
}

}  // namespace

const eSkyColorModyfier::Preset eSkyColorModyfier::kPresets[4] = {
    {"setPotionColor", {1, 1, 1, 1}, {0.2f, 0.4f, 0.2f, 1}, {1, 1, 1, 0.8f}, {0, 1, 0, 0.7f}},
    {"setTwisterColor", {0.2f, 0.4f, 0.2f, 1}, {0.21f, 0.1f, 0.03f, 0.7f}, {0, 1, 0, 0.7f}, {0.62f, 0.3f, 0.1f, 1}},
    {"setSphereColor", {0.2f, 0.4f, 0.2f, 1}, {0.9f, 0.1f, 0.9f, 0.7f}, {0, 1, 0, 0.7f}, {0.47f, 0.69f, 0.7f, 1}},
    {"setMenhirRainColor", {0.2f, 0.4f, 0.2f, 1}, {0.55f, 0.15f, 0, 1}, {0, 1, 0, 0.7f}, {1, 0.35f, 0, 1}},
};

// ---- eVertexColorModyfier ----

void eVertexColorModyfier::evalState(eGeoSet* gs) {
  if (same(colour, lastColour)) return;
  if (eGeoArray<eRGBAColor>* colours = gs ? gs->getColorArray() : nullptr) {
    const eRGBAColor c{byteWrapped(colour.x), byteWrapped(colour.y), byteWrapped(colour.z), byteWrapped(colour.w)};
    for (int i = 0; i < colours->length(); ++i)
      if (colours->data[i].a > 0) colours->data[i] = c;
  }
  lastColour = colour;
}

// ---- eSkyColorModyfier ----

E_FEATURES(kSkyColorFeatures)
  E_MSG("enableEffect"),
  E_MSG("disableEffect"),
  E_MSG("setPotionColor"),
  E_MSG("setTwisterColor"),
  E_MSG("setSphereColor"),
  E_MSG("setMenhirRainColor"),
  E_MSG("setNormalColor"),
E_FEATURES_END

int eSkyColorModyfier::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSkyColorFeatures, self, eObject::handler);
  auto* g = static_cast<eSkyColorModyfier*>(self);
  if (!g) return eObject::handler(self, msg);
  if (msg->equals("enableEffect")) return g->enableEffect(), 1;
  if (msg->equals("disableEffect")) return g->disableEffect(), 1;
  if (msg->equals("setNormalColor")) return g->setNormalColor(), 1;
  for (const Preset& p : kPresets)
    if (msg->equals(p.message)) return g->setPreset(p), 1;
  return eObject::handler(self, msg);
}

eSkyColorModyfier::~eSkyColorModyfier() = default;

void eSkyColorModyfier::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  cloudsTransform = new eTransform;
  cloudsTransform->setName("+UUUcloudsTransform");
  skyTransform = new eTransform;
  skyTransform->setName("+XXXkyTransform");
  eRef<eNode> clouds = a ? findNode(a, eString("+chmurki")) : nullptr;
  if (!clouds) error("Cannot find object +clouds !");
  eRef<eNode> sky = findNode(a, eString("+niebo"));
  if (!sky) error("Cannot find object +niebo !");
  cloudsTransform->attachChild(clouds, -1);
  skyTransform->attachChild(sky, -1);
  a->attachChild(cloudsTransform, -1);
  a->attachChild(skyTransform, -1);
  eNode* cloudsMesh = findNode(clouds, &eTriMesh::_TypeInfo);
  if (!cloudsMesh) error("Cannot find trimMesh under +chmurki");
  // The sky is repainted the same way, so it needs a mesh just as much.
  eNode* skyMesh = findNode(sky, &eTriMesh::_TypeInfo);
  if (!skyMesh) error("Cannot find trimMesh under +niebo");
  cloudsModifier = new eVertexColorModyfier;
  static_cast<eTriMesh*>(cloudsMesh)->setModifier(cloudsModifier);
  skyModifier = new eVertexColorModyfier;
  static_cast<eTriMesh*>(skyMesh)->setModifier(skyModifier);
}

void eSkyColorModyfier::restart() {
  setPreset(kPresets[0]);
  timer = 0.0f;
  angle = 0.0f;
  enabled = true;
  active = false;
}

void eSkyColorModyfier::enableEffect() {
  enabled = active = true;
  timer = 0.0f;
}

void eSkyColorModyfier::disableEffect() {
  enabled = false;
  timer = kFadeFrames;
  skyBase = {1, 1, 1, 1};
  cloudsBase = {1, 1, 1, 0.8f};
}

void eSkyColorModyfier::setPreset(const Preset& p) {
  skyBase = p.skyBase, skyEffect = p.skyEffect, cloudsBase = p.cloudsBase, cloudsEffect = p.cloudsEffect;
}

void eSkyColorModyfier::setNormalColor() {
  skyBase = kPresets[0].skyBase;
  cloudsBase = kPresets[0].cloudsBase;
}

void eSkyColorModyfier::update(eAnimate* anim) { advance(anim ? anim->delta : 0.0f); }

void eSkyColorModyfier::advance(float dt) {
  if (!cloudsModifier || !skyModifier) return;
  if (!active) {
    cloudsModifier->colour = cloudsBase;
    skyModifier->colour = skyBase;
    return;
  }
  float t;
  if (enabled) {
    t = std::min(timer / kFadeFrames, 1.0f);
    timer += dt;
  } else {
    t = timer / kFadeFrames;
    if (t <= 0.0f) t = 0.0f, active = false;
    timer -= dt;
  }
  angle += kTurnPerFrame * t * dt;
  turn(cloudsTransform, angle);
  turn(skyTransform, -angle);
  cloudsModifier->colour = mix(cloudsEffect, cloudsBase, t);
  skyModifier->colour = mix(skyEffect, skyBase, t);
}
