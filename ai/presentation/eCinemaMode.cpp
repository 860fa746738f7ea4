#include "ai/presentation/eCinemaMode.h"

#include <algorithm>
#include <cmath>

#include "ai/presentation/eCredits.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/postLoadActions.h"
#include "foundation/angleUnits.h"
#include "foundation/eCloner.h"
#include "foundation/eMsg.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/gle.h"
#include "game/camera/eBinoculars.h"

E_REGISTER(eCinemaMode, Gadget, 0x394321f4);

int eCinemaMode::_ActiveCount = 0;

namespace {


// One bar's ease after a scene update: in toward 90, out toward 0 (hidden
// and disabled on reaching it); the bar's distance into the frame.
float moveBar(eTransform* bar, bool in, bool out, float& angle, float inSpeed, float outSpeed, float step,
              float height) {
  if (in && angle < 90.0f) {
    angle += inSpeed * step;
  } else if (out) {
    // A bar sent out while hidden is done at once: it would otherwise stay
    // enabled at 0 and keep isAnyActive true for good.
    angle -= outSpeed * step;
    if (angle <= 0.0f) bar->setFlags(eNode::kEnabled, false);
  }
  angle = std::clamp(angle, 0.0f, 90.0f);
  return height * std::sin(angle * kRadiansPerDegree);
}

void place(eTransform* t, float y) {
  const ePoint3 at = t->getLocalSRP().position;
  t->setPos(ePoint3(at.x, y, at.z));
}

}  // namespace

eCinemaMode::~eCinemaMode() {
  if (registeredWith) registeredWith->removeWatchingCallback(this);
  for (eTransform* t : {topCurtain.get(), bottomCurtain.get()})
    if (t) t->detach();
}

void eCinemaMode::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eScene* scene = eScene::current();
  userInterface = scene ? scene->findNode(eString("UserInterfaceGadget")) : nullptr;
  eNode* orthoNode = scene ? scene->findNode(&eOrtho2D::_TypeInfo) : nullptr;
  if (!orthoNode) error("eCinemaMode: the scene has no 2D group");
  eGroup* ortho = static_cast<eGroup*>(orthoNode);
  // A black bar 128 high, a little wider than the frame: black opaque vertex
  // colours under the plain white material (a mesh without one is not drawn).
  eRef<eMaterial> black = createWhiteMaterial();
  eRef<egeo::Plane> bar = createRectangle(black, ePoint4(0, 0, 0, 1), ORTHO_W + 2.0f, kBarHalfHeight);
  bar->setName(eString("cinema courtin"));
  topCurtain = new eTransform;
  topCurtain->setPos(ePoint3(0.0f, -kBarHalfHeight, 0.0f));
  topCurtain->setScl(-1.0f);
  topCurtain->attachChild(bar, -1);
  compileScene(topCurtain);
  convertDrawPass1ToDrawPass2(topCurtain);
  ortho->attachChild(topCurtain, 0);
  bottomCurtain = new eTransform;
  bottomCurtain->setPos(ePoint3(0.0f, kBarHalfHeight + ORTHO_H, 0.0f));
  bottomCurtain->setScl(-1.0f);
  eCloner cloner;
  bottomCurtain->attachChild(static_cast<eNode*>(cloner.cloneObject(bar.get())), -1);  // a plain mesh copy
  compileScene(bottomCurtain);
  convertDrawPass1ToDrawPass2(bottomCurtain);
  ortho->attachChild(bottomCurtain, 0);
  stripify(ortho);
  deindexGeometry(ortho);
  active = false;
  restart();
  if (scene && !registeredWith) {
    scene->addWatchingCallback(this);  // the actor may outlive the scene
    registeredWith = scene;
  }
}

void eCinemaMode::uncount() {
  if (active) --_ActiveCount;
  if (_ActiveCount < 0) errorf("Cinema mode _ActiveCount  < 0");
  active = false;
}

void eCinemaMode::end(Actor* a, State* s) {
  if (registeredWith) registeredWith->removeWatchingCallback(this);
  registeredWith = nullptr;
  uncount();
  Gadget::end(a, s);
}

void eCinemaMode::restart() {
  uncount();
  for (eTransform* t : {topCurtain.get(), bottomCurtain.get()})
    if (t) t->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
  topIn = topOut = bottomIn = bottomOut = false;
  topAngle = bottomAngle = 0.0f;
}

void eCinemaMode::tellUserInterface(const char* name) {
  if (!userInterface) return;
  eMsg msg{eString(name)};
  send(userInterface, &msg);
}

void eCinemaMode::enableCinemaMode() {
  topIn = bottomIn = true;
  topOut = bottomOut = false;
  topCurtain->setFlags(eNode::kEnabled, true);
  bottomCurtain->setFlags(eNode::kEnabled, true);
  if (!active) {
    ++_ActiveCount;
    active = true;
  }
  tellUserInterface("uihideUI");
  tellUserInterface("disableUI");
}

void eCinemaMode::disableCinemaMode() {
  topIn = bottomIn = false;
  topOut = bottomOut = true;
  topCurtain->setFlags(eNode::kEnabled, true);
  bottomCurtain->setFlags(eNode::kEnabled, true);
  uncount();
  tellUserInterface("enableUI");
}

void eCinemaMode::enableHint() {
  topIn = false;
  topOut = true;
  bottomIn = true;
  bottomOut = false;
  bottomCurtain->setFlags(eNode::kEnabled, true);
  if (!active) {
    ++_ActiveCount;
    active = true;
  }
}

void eCinemaMode::postUpdate() {
  const float step = registeredWith ? registeredWith->getPlayer().delta : 1.0f;
  if (topCurtain && topCurtain->hasFlags(eNode::kEnabled)) {
    const float reach = moveBar(topCurtain, topIn, topOut, topAngle, inSpeed, outSpeed, step, curtainUpHeight);
    place(topCurtain, -kBarHalfHeight + reach);
  }
  if (bottomCurtain && bottomCurtain->hasFlags(eNode::kEnabled)) {
    const float reach =
        moveBar(bottomCurtain, bottomIn, bottomOut, bottomAngle, inSpeed, outSpeed, step, curtainDownHeight);
    place(bottomCurtain, kBarHalfHeight + ORTHO_H - reach);
  }
}

bool eCinemaMode::isAnyActive() const {
  if ((topCurtain && topCurtain->hasFlags(eNode::kEnabled)) ||
      (bottomCurtain && bottomCurtain->hasFlags(eNode::kEnabled)))
    return true;
  return _ActiveCount != 0;
}

bool eCinemaMode::getStatus(const eString& name, eObject* param) {
  if (name == "isAnyActive") return isAnyActive();
  return Gadget::getStatus(name, param);
}

E_FEATURES(kCinemaModeFeatures)
  E_MSG("enableCinemaMode"),
  E_MSG("disableCinemaMode"),
  E_MSG("enableHint"),
  E_STATUS("isAnyActive"),
  E_FPROP("inSpeed", eCinemaMode, inSpeed, 3.0f),
  E_FPROP("outSpeed", eCinemaMode, outSpeed, 3.0f),
  E_FPROP("curtainDownHeight", eCinemaMode, curtainDownHeight, 60.0f),
  E_FPROP("curtainUpHeight", eCinemaMode, curtainUpHeight, 60.0f),
E_FEATURES_END

int eCinemaMode::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kCinemaModeFeatures, self, eObject::handler);
  auto* g = static_cast<eCinemaMode*>(self);
  if (!g || !g->topCurtain) return eObject::handler(self, msg);
  if (msg->equals("enableCinemaMode")) {
    g->enableCinemaMode();
  } else if (msg->equals("disableCinemaMode")) {
    g->disableCinemaMode();
  } else if (msg->equals("enableHint")) {
    g->enableHint();
  } else {
    return eObject::handler(self, msg);
  }
  return 1;
}
