#include "minigames/flow/eGamePointsManager.h"

#include <algorithm>
#include <iostream>

#include "engine/render/eEnvironment.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/createMesh.h"
#include "engine/scene/geometry/eBillboard.h"
#include "foundation/console.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eCloner.h"
#include "foundation/eFS.h"
#include "foundation/eStringW.h"
#include "foundation/natives/eEnumMsg.h"
#include "ui/text/eFont.h"
#include "ui/text/eTextField.h"

E_REGISTER(eGamePointsManager, Gadget, 0x26062007);

eGamePointsManager theGamePointsManager;

namespace {

constexpr int kTextLetters = 5;
const ePoint4 kWhite(1, 1, 1, 1);
const ePoint4 kReddish(1, 0.2f, 0.2f, 1);

// A quarter turn about (-1, 0, 0): the bubble stands up facing -y.
eQuat standingRotation() { return eQuat(eAxisAngle(ePoint3(-1, 0, 0), 0x4000)); }
// ... then a half turn about z: it faces the camera of a full billboard.
eQuat facingRotation() { return standingRotation() * eQuat(eAxisAngle(ePoint3(0, 0, 1), 0x8000)); }

// A transform's own world position, else its parent transform's.
ePoint3 worldPosition(eNode* n) {
  if (!n) return ePoint3(0, 0, 0);
  if (n->instanceOf(&eTransform::_TypeInfo)) return static_cast<eTransform*>(n)->getWorldSRP().position;
  eTransform* t = n->getParentTransform();
  return t ? t->getWorldSRP().position : ePoint3(0, 0, 0);
}

float lineHeight(const eFont* font) {
  const eFontGlyph& g = font->glyph(0);
  return g.dv * float(g.texHeight);
}

void showBillboard(eBillboard* b, bool on) {
  if (on)
    b->setFlags(eNode::kEnabled, true);
  else
    b->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
}

}  // namespace

// ---- eGamePoint ----

void eGamePoint::create(eGroup* parent, eMaterial* bubble) {
  eCloner cloner;
  eMaterial* own = cloner.clone(bubble);
  xform = new eTransform;
  xform->setName("GamePoint xform");
  textXform = new eTransform;
  textXform->setName("GamePoint text xform");
  billboard = new eBillboard("GamePoint billboard");
  billboard->setMode(eBillboard::kZAxis);
  parent->attachChild(billboard.get(), -1);
  billboard->attachChild(xform.get(), -1);
  xform->setRot(standingRotation());
  xform->setScl(-1.0f);
  rise = ePoint3(0, 0, eGamePointsManager::kRise);
  mesh = createMeshWH(own, 128, 128);
  xform->attachChild(mesh.get(), -1);
  xform->attachChild(textXform.get(), -1);
  textField = new eTextField(kTextLetters);
  textXform->attachChild(textField.get(), -1);
  lifetime = 0.0f;
  age = 0.0f;
}

void eGamePoint::setAlpha(float alpha) {
  mesh->setAlpha(alpha);
  const ePoint4* c = textField->letterColors();
  textField->setColor(ePoint4(c[0].x, c[0].y, c[0].z, alpha), -1);
}

void eGamePoint::place(float t) {
  setAlpha(t < 0.75f ? 1.0f : 1.0f - std::clamp(4.0f * (t - 0.75f), 0.0f, 1.0f));
  billboard->setPos(start + (end - start) * t);
}

void eGamePoint::stop() {
  active = false;
  showBillboard(billboard.get(), false);
  age = 0.0f;
}

// ---- eGamePointsManager ----

eGamePointsManager::eGamePointsManager() {
  setName(eString("theGamePointsManager"));
  if (this == &theGamePointsManager) mkRef();  // the static object is never freed
}

eGamePointsManager::~eGamePointsManager() {
  if (scene) scene->removePostUpdateCallback(this);
  freePoints();
}

void eGamePointsManager::freePoints() {
  for (eGamePoint* p : points) delete p;
  points.empty();
  material = nullptr;
  group = nullptr;
}

void eGamePointsManager::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  scene = eScene::current();
  if (!scene) return;
  group = scene->findNode(eString(kGroupName));
  if (!group) {
    eEnvironment* env = new eEnvironment(eString(kGroupName));
    group = env;
    scene->attachChild(env, -1);
    // A disc without the bubble (one the flow tool has not filled) shows no
    // points rather than stopping the level.
    const bool bubble = eFS::exists(kBubbleArchive);
    if (!bubble) std::cout << "WARNING: no '" << kBubbleArchive << "' on the disc: no floating points" << eendl;
    else material = createMaterial(kBubble, eMaterial::TM_BLEND, eTexture::WRAP_CLAMP, false);
    for (int i = 0; bubble && i < kPoints; ++i) {
      eGamePoint* p = new eGamePoint;
      p->create(env, material.get());
      p->stop();
      points.add(p);
    }
    turnCollisionOff(env, false, false);
  }
  scene->addPostUpdateCallback(this);
}

void eGamePointsManager::end(Actor* a, State* s) {
  Gadget::end(a, s);
  if (group) freePoints();
  if (scene) scene->removePostUpdateCallback(this);
  scene = nullptr;
}

void eGamePointsManager::restart() {
  for (eGamePoint* p : points) p->stop();
}

void eGamePointsManager::postUpdate() {
  const float step = scene ? scene->getPlayer().delta : 0.0f;
  for (eGamePoint* p : points) {
    if (!p->active) continue;
    p->place(p->age / p->lifetime);
    if (p->age + step <= p->lifetime)
      p->age += step;
    else
      p->stop();
  }
}

void eGamePointsManager::rotateBillboard(bool faceCamera) {
  eObserver* observer = faceCamera ? eObserver::current() : nullptr;
  for (eGamePoint* p : points) {
    p->xform->setRot(faceCamera ? facingRotation() : standingRotation());
    p->rise = faceCamera ? (observer ? observer->up : ePoint3(0, 0, 1)) * kCameraRise : ePoint3(0, 0, kRise);
    p->xform->setScl(-1.0f);
    p->billboard->setMode(faceCamera ? eBillboard::kFull : eBillboard::kZAxis);
  }
}

void eGamePointsManager::showPoints(const ePoint3& from, int value, float lifetime, float scale) {
  // No time to fly over: nothing to show (and no age / lifetime to divide).
  if (!(lifetime > 0.0f)) return;
  auto idle = std::find_if(points.begin(), points.end(), [](const eGamePoint* p) { return !p->active; });
  if (idle == points.end()) return;
  eGamePoint& p = **idle;
  p.lifetime = lifetime;
  p.start = from;
  p.end = from + p.rise;
  p.billboard->setPos(from);
  p.billboard->setScl(scale);
  const eStringW text(eString::printf("%i", value));
  p.textField->scale = 1.0f;
  p.textField->setText(*text, false);
  p.textField->setColor(value >= 0 ? kWhite : kReddish, -1);
  const float width = theFont ? theFont->getTextScreenWidth(*text, 1.0f) : 0.0f;
  const float height = theFont ? lineHeight(theFont.get()) : 0.0f;
  p.textXform->setPos(ePoint3(-0.5f * width, -0.5f * height, 0));
  p.active = true;
  showBillboard(p.billboard.get(), true);
  p.age = 0.0f;
}

Cell* eGamePointsManager::showPointsT(Cell* top) {
  float lifetime = 0, scale = 0;
  int value = 0;
  eObject* node = nullptr;
  top = popCell(top, scale);
  top = popCell(top, lifetime);
  top = popCell(top, value);
  top = popCell(top, node);
  showPoints(worldPosition(node && node->instanceOf(&eNode::_TypeInfo) ? static_cast<eNode*>(node) : nullptr), value,
             lifetime, scale);
  return top;
}

Cell* eGamePointsManager::showPointsPt3fT(Cell* top) {
  float lifetime = 0, scale = 0;
  int value = 0;
  ePoint3 from;
  top = popCell(top, scale);
  top = popCell(top, lifetime);
  top = popCell(top, value);
  top = popCell(top, from);
  showPoints(from, value, lifetime, scale);
  return top;
}

E_FEATURES(kGamePointsFeatures)
  E_SIMPLE_PROC("rotateBillboard", eGamePointsManager, rotateBillboard),
  E_STACK_PROC("showPoints", eGamePointsManager, showPointsT, T_VOID, T_NODE, T_INT, T_FLOAT, T_FLOAT),
  E_STACK_PROC("showPointsPt3f", eGamePointsManager, showPointsPt3fT, T_VOID, T_PT3F, T_INT, T_FLOAT, T_FLOAT),
E_FEATURES_END

E_TABLE_HANDLER(eGamePointsManager, eObject, kGamePointsFeatures)
