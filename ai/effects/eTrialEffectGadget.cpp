#include "ai/effects/eTrialEffectGadget.h"

#include <cmath>

#include "ai/effects/eOneShaft.h"
#include "engine/anim/eAnimate.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eScene.h"
#include "foundation/unitByte.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eTrialEffectGadget, Gadget, 0xFAC14443);

// ---- Modifier ----

eEnemyBulletModyfier::~eEnemyBulletModyfier() = default;

eGeoSet* eEnemyBulletModyfier::createGeoSet() {
  eGeoSet* gs = new eGeoSet;
  gs->setVertexCount(8);
  gs->setNumTexCoordArrays(1);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kTexCoords | eGeoSet::kColors);
  gs->setPointArray(new e3fXArray(8));
  gs->setTexCoordArray(0, new eGeoArray<ePoint2>(8));
  gs->setColorArray(new eGeoArray<eRGBAColor>(8));
  auto* lengths = new eGeoArray<u16>(2);
  lengths->data[0] = lengths->data[1] = 4;
  gs->setStripArray(lengths);
  gs->endEdit();
  gs->addFlags(eGeoSet::kOwnVertices);
  const ePoint2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int v = 0; v < 8; ++v) {
    const ePoint4& p = v % 4 < 2 ? tailPt : headPt;
    gs->getPointArray()->data[v] = ePoint3(p.x, p.y, p.z);
    gs->getTexCoordArray(0)->data[v] = uv[v % 4];
    gs->getColorArray()->data[v] = {255, 255, 255, 255};
  }
  return gs;
}

void eEnemyBulletModyfier::evalState(eGeoSet* gs) {
  e3fXArray* pts = gs ? gs->getPointArray() : nullptr;
  eGeoArray<eRGBAColor>* colours = gs ? gs->getColorArray() : nullptr;
  if (!pts || !colours || pts->count < 8 || colours->count < 8) return;
  const ePoint3 tail(tailPt.x, tailPt.y, tailPt.z), head(headPt.x, headPt.y, headPt.z);
  const ePoint3 d = (head - tail).normalize();
  const ePoint3 side1(d.y, -d.x, 0.0f);
  const ePoint3 side2 = d ^ side1;
  const ePoint3 sides[2] = {side1, side2};
  for (int k = 0; k < 2; ++k) {
    const ePoint3 s = sides[k] * width;
    pts->data[4 * k] = tail - s;
    pts->data[4 * k + 1] = tail + s;
    pts->data[4 * k + 2] = head - s * 2.0f;
    pts->data[4 * k + 3] = head + s * 2.0f;
  }
  const u8 grey = byteWrapped(alpha);
  for (int v = 0; v < 8; ++v) colours->data[v] = {grey, grey, grey, 255};
}

// ---- Gadget ----

E_FEATURES(kTrialEffectFeatures)
  E_SPROP("textureName", eTrialEffectGadget, textureName, "\\particle\\TEXTURES\\crossboweffect.tga"),
  E_MSG("startTrial"),
  E_MSG("stopTrial"),
E_FEATURES_END

int eTrialEffectGadget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kTrialEffectFeatures, self, eObject::handler);
  if (self && msg->equals("startTrial")) return static_cast<eTrialEffectGadget*>(self)->start(), 1;
  if (self && msg->equals("stopTrial")) return static_cast<eTrialEffectGadget*>(self)->stop(), 1;
  return eObject::handler(self, msg);
}

eTrialEffectGadget::~eTrialEffectGadget() {
  trailGroup = nullptr;
  mesh = nullptr;
  modifier = nullptr;
}

void eTrialEffectGadget::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  modifier = new eEnemyBulletModyfier;
  mesh = new eTriMesh;
  modifier->width = 5.0f;
  modifier->tailPt = modifier->headPt = ePoint4(0, 0, 0, 0);
  mesh->setGeoSet(modifier->createGeoSet());
  mesh->setModifier(modifier);
  modifier->alpha = 1.0f;

  eRef<eBitmap> bitmap = eBitmap::get(textureName);
  eRef<eMaterial> material = new eMaterial(bitmap.get());
  if (eTexture* t = material->getMap(0)) t->setWrap(eTexture::WRAP_CLAMP);
  material->setTwoSided(true);
  material->setTranspMode(eMaterial::TM_ADDITIVE);
  mesh->setMaterial(material);
  mesh->setNoCollisionFlags(0xFF);
  mesh->setFlags(eNode::kBoxBoundStatic, true);
  mesh->setSphBoundStatic(true);
  mesh->setALBox(nullptr);
  mesh->setName("enemyBullets");

  trailGroup = sceneGroup("$trialEffectGroup");
  if (!trailGroup) trailGroup = new eGroup;
  trailGroup->attachChild(mesh, -1);
  mesh->setFlags(eNode::kEnabled, false);
}

ePoint3 eTrialEffectGadget::actorPosition() const {
  return actor ? actor->getWorldSRP().position : ePoint3(0, 0, 0);
}

void eTrialEffectGadget::start() {
  if (mesh) mesh->setFlags(eNode::kEnabled, true);
  tailPos = headPos = actorPosition();
  age = 0.0f;
  running = true;
  updates = 0;
}

void eTrialEffectGadget::stop() {
  if (mesh) mesh->setFlags(eNode::kEnabled, false);
}

void eTrialEffectGadget::update(eAnimate* anim) { advance(anim ? anim->delta : 0.0f); }

void eTrialEffectGadget::advance(float d) {
  if (!running || !modifier || !mesh) return;
  if (age == 0.0f) tailPos = actorPosition();
  age += d;
  headPos = actorPosition();
  if (updates == 1) tailPos = tailPos + (headPos - tailPos).normalize() * kTailStep;
  modifier->tailPt = ePoint4(tailPos.x, tailPos.y, tailPos.z, 0);
  modifier->headPt = ePoint4(headPos.x, headPos.y, headPos.z, 0);
  modifier->alpha = updates == 0 ? 0.0f : std::fmax(0.0f, 0.6f * (1.0f - age / kLife));
  modifier->width = 6.0f * age / kLife;
  setSpanBounds(mesh, tailPos, headPos, kBoundMargin);
  if (age > kLife) {
    running = false;
    age = 0.0f;
  }
  ++updates;
}

void eTrialEffectGadget::restart() {
  running = false;
  if (mesh) mesh->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
}
