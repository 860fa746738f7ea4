#include "ui/hud/eUIItemBase.h"

#include <cmath>
#include <iostream>

#include "engine/anim/eAnimate.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/createMesh.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"
#include "foundation/eFactory.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "game/projectiles/targeting.h"
#include "script/runtime/Actor.h"
#include "ui/hud/eUIManager.h"

E_REGISTER(eUIItemBase, Gadget, 0x11112222);

namespace {

constexpr float kQuarterTurn = 90.0f * 0.017453292f;  // radians
constexpr float kStick = 0.85f;

eRef<eRefCounter> loadActor(const char* name) { return eRef<eRefCounter>(Actor::load(name).get()); }

// The rotation of a quarter turn about X.
eQuat quarterTurnX() { return eQuat(std::sin(kQuarterTurn / 2), 0.0f, 0.0f, std::cos(kQuarterTurn / 2)); }

ePoint3 lerp(const ePoint3& a, const ePoint3& b, float t) { return a * (1.0f - t) + b * t; }

}  // namespace

eUIItemBase::eUIItemBase() = default;

eUIItemBase::~eUIItemBase() {
  if (registered) theUIManager.unregisterUIItem(this);
}

// ---- Lifecycle ----

void eUIItemBase::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eGroup* group = theUIManager.getUIGroup(actor, useCommonGroup);
  if (!group) error("HUD item: the UI manager has no UI groups (it has not begun).");
  node = new eTransform(eString("eUIItemBase"), group);
  node->setPos(screenPos);
  node->setScl(scale);
  theUIManager.registerUIItem(this);
  registered = true;
  typeWasZero[0] = typeWasZero[1] = false;
  eGroup* playerGroup = theUIManager.getUIGroup(actor, false);
  const eString* names[2] = {&onScreenPowerUpName0, &onScreenPowerUpName1};
  for (int n = 0; n < 2; ++n)
    for (int i = 0; i < maxNumOnScreenPowerups; ++i) {
      eOnScreenPowerup* entry = new eOnScreenPowerup;
      if (!dummyPowerUp) {
        if (names[n]->isEmpty()) errorf("onScreenPowerUpName%d property not set.", n);
        eRef<eRefCounter> copy = theFactory.clone(*names[n], loadActor);
        Actor* copyActor = copy && copy->instanceOf(&Actor::_TypeInfo) ? static_cast<Actor*>(copy.get()) : nullptr;
        if (!copyActor) error("onScreenPowerUpName%d: '%s' is no actor.", n, **names[n]);
        copyActor->attachTo(playerGroup, -1);
        copyActor->setRot(quarterTurnX());
        turnCollisionOff(copyActor, false, false);
        entry->actor = copyActor;
      }
      onScreen[n].add(entry);
    }
  shrinkStep = (maxGrowScl - scale) / numFramesShrink;
}

void eUIItemBase::end(Actor* a, State* s) {
  Gadget::end(a, s);
  // The item stays registered until the level is freed (unregisterAllItems):
  // the manager keeps calling it, and with no node it counts as hidden.
  for (eArray<eRef<eOnScreenPowerup>>& copies : onScreen) {
    for (eOnScreenPowerup* entry : copies)
      if (entry->actor) entry->actor->detach();
    copies.empty();
  }
  node = nullptr;
}

void eUIItemBase::restart() {
  hideDirection = hideDirectionProp != -1 ? hideDirectionProp : nearestEdge();
  for (eArray<eRef<eOnScreenPowerup>>& copies : onScreen)
    for (eOnScreenPowerup* entry : copies) {
      entry->active = false;
      entry->start = ePoint3(0.0f, 0.0f, 0.0f);
      if (entry->actor) entry->actor->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
    }
  if (node) node->setScl(scale);
  growing = shrinking = false;
  growFramesLeft = shrinkFramesLeft = 0;
  show();
}

int eUIItemBase::nearestEdge() const {
  const float x = screenPos.x, y = screenPos.y, right = ORTHO_W - x, bottom = ORTHO_H - y;
  if (x < y && x < right && x < bottom) return HIDE_LEFT;
  if (right < x && right < y && right < bottom) return HIDE_RIGHT;
  if (bottom < x && bottom < y && bottom < right) return HIDE_BOTTOM;
  return HIDE_TOP;
}

ePoint3 eUIItemBase::getHiddenPos(ePoint3 p) const {
  switch (hideDirection) {
    case HIDE_LEFT: p.x = -200.0f; break;
    case HIDE_RIGHT: p.x = 900.0f; break;
    case HIDE_TOP: p.y = -200.0f; break;
    case HIDE_BOTTOM: p.y = 600.0f; break;
    default: break;
  }
  return p;
}

// ---- Showing ----

void eUIItemBase::updateCount(float, float, int) { show(); }

void eUIItemBase::show() {
  if (permanentlyVisible) {
    showPhase = kShown;
    showTimer = kForEver;
    if (node) {
      node->setFlags(eNode::kEnabled, true);
      node->setPos(screenPos);
    }
    return;
  }
  switch (showPhase) {
    case kHidden:
      showPhase = kSlidingIn;
      showTimer = showTime;
      break;
    case kSlidingOut: showPhase = kSlidingIn; break;
    case kShown: showTimer = timeOnScreen == -1.0f ? kForEver : timeOnScreen; break;
    default: break;
  }
}

void eUIItemBase::hide() {
  if (permanentlyVisible) {
    showPhase = kHidden;
    showTimer = 0.0f;
    return;
  }
  if (showPhase == kShown) {
    showPhase = kSlidingOut;
    showTimer = showTime;
  } else if (showPhase == kSlidingIn) {
    showPhase = kSlidingOut;
  }
}

void eUIItemBase::forceHide() {
  std::cout << (actor ? *actor->getName() : "") << " eUIItemBase::forceHide() " << eendl;
  if (node) node->setPos(getHiddenPos(screenPos));
  showPhase = kHidden;
}

void eUIItemBase::placeBetween(float w) { node->setPos(lerp(screenPos, getHiddenPos(screenPos), w)); }

void eUIItemBase::updateItemPos(float step) {
  if (!node) return;  // ended: nothing to move
  flyCopies();
  if (showPhase == kHidden) {
    node->setFlags(eNode::kEnabled, false);
    return;
  }
  showTimer -= step;
  // The fraction of the slide left; a slide of no length is over at once.
  const auto left = [this] {
    const float u = showTime > 0.0f ? showTimer / showTime : 0.0f;
    return u > 0.0f ? u : 0.0f;
  };
  if (showPhase == kSlidingIn) {
    node->setFlags(eNode::kEnabled, true);
    const float u = left();
    if (u <= 0.0f) {
      showPhase = kShown;
      showTimer = timeOnScreen == -1.0f ? kForEver : timeOnScreen;
    }
    placeBetween(1.0f - std::cos(kQuarterTurn * u));
  }
  if (showPhase == kShown && showTimer < 0.0f) {
    showPhase = kSlidingOut;
    showTimer = showTime;
  }
  if (showPhase == kSlidingOut) {
    const float u = left();
    if (u <= 0.0f) showPhase = kHidden;
    placeBetween(1.0f - std::cos(kQuarterTurn * (1.0f - u)));
  }
}

// ---- Flying copies and the pulse ----

void eUIItemBase::flyCopies() {
  for (eArray<eRef<eOnScreenPowerup>>& copies : onScreen)
    for (int i = 0; i < maxNumOnScreenPowerups && i < copies.length(); ++i) {
      eOnScreenPowerup* e = copies[i];
      if (!e->active || !(dummyPowerUp || (e->actor && e->actor->hasFlags(eNode::kVisible)))) continue;
      float t = 1.0f;
      if (!dummyPowerUp) {
        t = std::sin(kQuarterTurn * static_cast<float>(e->frame) / static_cast<float>(framesToFly));
        ++e->frame;
        e->actor->setPos(lerp(e->start, screenPos, t));
        e->actor->setScl(e->startScale * (1.0f - t) + t);
      }
      if (t >= 1.0f) {
        growing = true;
        shrinking = false;
        growFramesLeft = numFramesGrow;
        shrinkFramesLeft = 0;
        growStep = (maxGrowScl - node->getWorldSRP().scale) / numFramesGrow;
        e->active = false;
        if (e->actor) e->actor->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
      }
    }
}

void eUIItemBase::showOnScreenPowerUp(eSRP srp, int type) {
  ePoint3 p = srp.position;
  convert3DPointInto2DScreenSpace(p, 0.95f);
  const int n = type == powerupType0 ? 0 : type == powerupType1 ? 1 : 0;
  for (int i = 0; i < maxNumOnScreenPowerups && i < onScreen[n].length(); ++i) {
    eOnScreenPowerup* e = onScreen[n][i];
    if (e->active) continue;
    e->start = p;
    e->startScale = 0.1f;
    e->active = true;
    e->frame = 0;
    if (e->actor) e->actor->setFlags(eNode::kEnabled, true);
    return;
  }
}

void eUIItemBase::showOnScreenPowerUp() { showOnScreenPowerUp(eSRP(eCtorIDENTITY), powerupType0); }

void eUIItemBase::pulse() {
  if (growing) {
    node->setScl(node->getWorldSRP().scale + growStep);
    if (--growFramesLeft <= 0) {
      growing = false;
      shrinking = true;
      shrinkFramesLeft = numFramesShrink;
    }
  } else if (shrinking) {
    node->setScl(node->getWorldSRP().scale - shrinkStep);
    if (--shrinkFramesLeft <= 0) shrinking = false;
  }
}

void eUIItemBase::update(eAnimate*) {
  if (!node) return;
  if (permanentlyVisible && !isHidden()) show();
  const int types[2] = {powerupType0, powerupType1};
  for (int n = 0; n < 2; ++n) {
    if (types[n] < 0) continue;
    const bool zero = theUIManager.getCount(types[n], actor) == 0.0f;
    if (zero == typeWasZero[n]) continue;
    typeWasZero[n] = zero;
    if (zero && actor) sendv(actor, n == 0 ? "powerupType0Finished" : "powerupType1Finished");
  }
  pulse();
  if (positionTuning) {
    ePoint3 p = node->getWorldSRP().position;
    const ePoint3 was = p;
    const float lx = eInputManager::getLX(), ly = eInputManager::getLY();
    if (lx > kStick) p.x += 1.0f;
    if (lx < -kStick) p.x -= 1.0f;
    if (ly > kStick) p.y -= 1.0f;
    if (ly < -kStick) p.y += 1.0f;
    if (p.x != was.x || p.y != was.y) {
      node->setPos(p);
      std::cout << "New root position: " << p.x << "," << p.y << "," << p.z << "," << eendl;
    }
    show();
  }
}

// ---- Setters and meshes ----

void eUIItemBase::setScl(float s) {
  scale = s;
  if (node) node->setScl(s);
}

void eUIItemBase::setAlpha(float a) {
  if (node) node->setAlpha(a);
}

Cell* eUIItemBase::setScreenPosT(Cell* top) {
  screenPos.x = top[-2].f;
  screenPos.y = top[-1].f;
  return top - 2;
}

void eUIItemBase::attachFrontPane() {
  if (frontPane) frontPane->detach();
  frontPane = nullptr;
  if (frontPaneFileName.isEmpty() || !node) return;
  const eString path = eString(kHudPictures) + frontPaneFileName;
  frontPane = createMeshWH(*path, frontPaneSize.x, frontPaneSize.y);
  frontPane->attachTo(node, -1);
}

void eUIItemBase::setupTriMeshFlags(eTriMesh* mesh, eMaterial* material, bool vertexAlpha, eModifier* modifier,
                                    const eString& name) {
  mesh->setALBox(nullptr);
  mesh->setName(name);
  mesh->dirtyBoxBound();
  mesh->dirtySphBound();
  mesh->setFlags(eNode::kVisible | eNode::kEnabled, true);
  mesh->setModifier(modifier);
  mesh->setVertexAlphaEnable(vertexAlpha);
  if (material) material->setTwoSided(true);
  mesh->setMaterial(material);
}

// ---- Script interface ----

E_FEATURES(kItemFeatures)
  E_FPROP("screenPos.x", eUIItemBase, screenPos.x, 100.0f),
  E_FPROP("screenPos.y", eUIItemBase, screenPos.y, 100.0f),
  E_FPROP("screenPos.z", eUIItemBase, screenPos.z, 0.0f),
  E_FPROP("timeOnScreen", eUIItemBase, timeOnScreen, 120.0f),
  E_FPROP("showTime", eUIItemBase, showTime, 20.0f),
  E_FPROP("scale", eUIItemBase, scale, 1.0f),
  E_FPROP("maxGrowScl", eUIItemBase, maxGrowScl, 2.0f),
  E_IPROP("numFramesGrow", eUIItemBase, numFramesGrow, 3),
  E_IPROP("numFramesShrink", eUIItemBase, numFramesShrink, 10),
  E_IPROP("framesToFly", eUIItemBase, framesToFly, 40),
  E_FPROP("powerupRadius", eUIItemBase, powerupRadius, 150.0f),
  E_IPROP("hideDirectionProp", eUIItemBase, hideDirectionProp, -1),
  E_BPROP("permanentlyVisible", eUIItemBase, permanentlyVisible, false),
  E_BPROP("positionTuning", eUIItemBase, positionTuning, false),
  E_BPROP("showOnDemand", eUIItemBase, showOnDemand, true),
  E_IPROP("maxNumOnScreenPowerups", eUIItemBase, maxNumOnScreenPowerups, 0),
  E_BPROP("dummyPowerUp", eUIItemBase, dummyPowerUp, false),
  E_SPROP("frontPaneFileName", eUIItemBase, frontPaneFileName, ""),
  E_FPROP("frontPaneSize.x", eUIItemBase, frontPaneSize.x, 128.0f),
  E_FPROP("frontPaneSize.y", eUIItemBase, frontPaneSize.y, 128.0f),
  E_SPROP("onScreenPowerUpName0", eUIItemBase, onScreenPowerUpName0, ""),
  E_SPROP("onScreenPowerUpName1", eUIItemBase, onScreenPowerUpName1, ""),
  E_IPROP("powerupType0", eUIItemBase, powerupType0, -1),
  E_IPROP("powerupType1", eUIItemBase, powerupType1, -1),
  E_SIMPLE_PROC("show", eUIItemBase, show),
  E_SIMPLE_PROC("hide", eUIItemBase, hide),
  E_SIMPLE_PROC("forceHide", eUIItemBase, forceHide),
  FeatureDecl::simpleProc<static_cast<void (eUIItemBase::*)()>(&eUIItemBase::showOnScreenPowerUp)>(
      "showOnScreenPowerUp"),
  E_SIMPLE_PROC("setScl", eUIItemBase, setScl),
  E_SIMPLE_PROC("setAlpha", eUIItemBase, setAlpha),
  E_STACK_PROC("setScreenPos", eUIItemBase, setScreenPosT, T_VOID, T_FLOAT, T_FLOAT),
  E_ICONST("HIDE_LEFT", eUIItemBase::HIDE_LEFT),
  E_ICONST("HIDE_RIGHT", eUIItemBase::HIDE_RIGHT),
  E_ICONST("HIDE_TOP", eUIItemBase::HIDE_TOP),
  E_ICONST("HIDE_BOTTOM", eUIItemBase::HIDE_BOTTOM),
  E_EVENT("powerupType0Finished"),
  E_EVENT("powerupType1Finished"),
E_FEATURES_END

int eUIItemBase::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kItemFeatures, self, Gadget::handler);
  if (self && msg->equals("show")) {
    static_cast<eUIItemBase*>(self)->show();
    return 1;
  }
  if (self && msg->equals("hide")) {
    static_cast<eUIItemBase*>(self)->hide();
    return 1;
  }
  return Gadget::handler(self, msg);
}
