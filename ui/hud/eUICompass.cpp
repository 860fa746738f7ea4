#include "ui/hud/eUICompass.h"

#include "engine/render/eObserver.h"
#include "foundation/eAxisAngle.h"
#include "foundation/eQuat.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/eGameApplication.h"
#include "script/runtime/Actor.h"
#include "ui/hud/hudItemKit.h"

E_REGISTER(eUICompass, eUIItemBase, 0x20061219);

eUICompass::eUICompass() = default;
eUICompass::~eUICompass() = default;

void eUICompass::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  node->setName(eString("eUICompass"));
  root = new eTransform(eString("The Compass"), node);
  root->setPos(ePoint3(500, 0, 0));
  auto part = [this](const eString& name, eGroup* parent) {
    eTriMesh* mesh = hudItemKit::quad(name, bmpWidth, bmpHeight);
    if (mesh) parent->attachChild(mesh, -1);
    return mesh;
  };
  backgroundMesh = part(filenameBackground, root);
  scaleNode = new eTransform(eString("Compass Scale"), root);
  scaleMesh = part(filenameScale, scaleNode);
  pointerNode = new eTransform(eString("Compass Pointer"), root);
  pointerMesh = part(filenamePointer, pointerNode);
  frameMesh = part(filenameFrame, root);
  if (!filenameGlass.isEmpty()) {
    eMaterial* glass = createMaterial(*hudItemKit::picture(filenameGlass), eMaterial::TM_ADDITIVE,
                                      eTexture::WRAP_CLAMP, false);
    glassMesh = createMeshWH(glass, bmpWidth, bmpHeight);
    root->attachChild(glassMesh, -1);
  }
}

void eUICompass::registerTransform(eNode* target) {
  if (!target || !root) return;
  Target t;
  t.marker = hudItemKit::quad(filenameTarget, tgtWidth, tgtHeight);
  t.at = new eTransform(eString("compassTarget"), root);
  if (t.marker) t.at->attachChild(t.marker, -1);
  t.node = target;
  targets.add(t);
}

void eUICompass::unregisterTransform(eNode* target) {
  for (int i = 0; i < targets.length(); ++i) {
    if (targets[i].node.get() != target) continue;
    targets[i].at->detach();
    targets[i] = targets[targets.length() - 1];
    targets.pop();
    return;
  }
}

namespace {

eNode* nodeOf(const Cell& c) {
  eObject* o = c.o;
  return o && o->instanceOf(&eNode::_TypeInfo) ? static_cast<eNode*>(o) : nullptr;
}

// The world position of a node: its own for a transform, else its parent transform's.
ePoint3 worldPos(eNode* n) {
  if (n->instanceOf(&eTransform::_TypeInfo)) return static_cast<eTransform*>(n)->getWorldSRP().position;
  eTransform* t = n->getParentTransform();
  return t ? t->getWorldSRP().position : ePoint3(0, 0, 0);
}

}  // namespace

Cell* eUICompass::registerTransformT(Cell* top) {
  registerTransform(nodeOf(top[-1]));
  return top - 1;
}

Cell* eUICompass::unregisterTransformT(Cell* top) {
  unregisterTransform(nodeOf(top[-1]));
  return top - 1;
}

void eUICompass::update(eAnimate* player) {
  eUIItemBase::update(player);
  eGameApplication* app = eGameApplication::current();
  eObserver* observer = app ? app->getObserver() : nullptr;
  Actor* hero = app ? app->getHero() : nullptr;
  if (observer && hero) track(observer->yaw, hero->getWorldSRP().position);
  show();
}

void eUICompass::track(float yaw, const ePoint3& hero) {
  if (!root) return;
  const float A = 180.0f - yaw;
  const int units = static_cast<int>(static_cast<long long>(A * 65536.0f / 360.0f) % 65536);
  const eQuat R(eAxisAngle(ePoint3(0, 0, -1), units, true));
  eQuat dial, needle;
  dial.slerp(scaleNode->getWorldSRP().rotation, R, 0.3f);
  scaleNode->setRot(dial);
  needle.slerp(pointerNode->getWorldSRP().rotation, R, 0.1f);
  pointerNode->setRot(needle);
  const float k = radarSize / 2 - 16.0f;
  for (const Target& t : targets) {
    const ePoint3 at = worldPos(t.node);
    ePoint3 d(hero.x - at.x, hero.y - at.y, 0.0f);
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len > radarRadius) d = ePoint3(d.x * radarRadius / len, d.y * radarRadius / len, 0.0f);
    const ePoint3 p = R * d;
    t.at->setPos(ePoint3(-p.x / radarRadius * k, p.y / radarRadius * k, 0.0f));
  }
}

E_FEATURES(kCompassFeatures)
  E_SPROP("filenameBackground", eUICompass, filenameBackground, ""),
  E_SPROP("filenameScale", eUICompass, filenameScale, ""),
  E_SPROP("filenameGlass", eUICompass, filenameGlass, ""),
  E_SPROP("filenamePointer", eUICompass, filenamePointer, ""),
  E_SPROP("filenameFrame", eUICompass, filenameFrame, ""),
  E_SPROP("filenameTarget", eUICompass, filenameTarget, ""),
  E_FPROP("bmpWidth", eUICompass, bmpWidth, 64.0f),
  E_FPROP("bmpHeight", eUICompass, bmpHeight, 64.0f),
  E_FPROP("tgtWidth", eUICompass, tgtWidth, 16.0f),
  E_FPROP("tgtHeight", eUICompass, tgtHeight, 16.0f),
  E_FPROP("radarRadius", eUICompass, radarRadius, 1000.0f),
  E_FPROP("radarSize", eUICompass, radarSize, 128.0f),
  E_STACK_PROC("registerTransform", eUICompass, registerTransformT, T_VOID, T_NODE),
  E_STACK_PROC("unregisterTransform", eUICompass, unregisterTransformT, T_VOID, T_NODE),
E_FEATURES_END

E_TABLE_HANDLER(eUICompass, eUIItemBase, kCompassFeatures)
