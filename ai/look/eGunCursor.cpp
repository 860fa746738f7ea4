#include "ai/look/eGunCursor.h"

#include "ai/look/lookAngles.h"
#include "engine/anim/eTrack.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eFactory.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/look/eAlternativeProjection.h"
#include "game/camera/eBinoculars.h"
#include "game/hero/ePadGadget.h"
#include "game/projectiles/targeting.h"

E_REGISTER(eGunCursor, Gadget, 0xfab14422);

namespace {

// The pivot's rest place in front of the camera.
const ePoint3 kGunPos{128.0f, -100.0f, -64.0f};

}  // namespace

E_FEATURES(kGunCursorFeatures)
  E_BPROP("isEnabled", eGunCursor, isEnabled, false),
  E_SPROP("weaponArName", eGunCursor, weaponArName, "crossBow.ar"),
  E_FPROP("cursorX", eGunCursor, cursorX, 90.0f),
  E_FPROP("cursorOffsetX", eGunCursor, cursorOffsetX, -65.0f),
  E_FPROP("cursorY", eGunCursor, cursorY, -40.0f),
  E_FPROP("cursorOffsetY", eGunCursor, cursorOffsetY, 5.0f),
  E_FPROP("fovY", eGunCursor, fovY, 35.0f),
  E_SIMPLE_PROC("getGun", eGunCursor, getGun),
  E_STACK_PROC("setPivotPos", eGunCursor, setPivotPosT, T_VOID, T_FLOAT, T_FLOAT, T_FLOAT),
  E_STACK_PROC("setCursorValues", eGunCursor, setCursorValuesT, T_VOID, T_FLOAT, T_FLOAT, T_FLOAT, T_FLOAT),
  E_FPROP("viewportScaleLo.x", eGunCursor, scaleLoX, 0.0f),
  E_FPROP("viewportScaleLo.y", eGunCursor, scaleLoY, 0.0f),
  E_FPROP("viewportScaleHi.x", eGunCursor, scaleHiX, 1.0f),
  E_FPROP("viewportScaleHi.y", eGunCursor, scaleHiY, 1.0f),
E_FEATURES_END

E_TABLE_HANDLER(eGunCursor, eObject, kGunCursorFeatures)

eGunCursor::~eGunCursor() {
  if (gunPivot && gunPivot->getParent()) gunPivot->detach();
  if (projection && projection->getParent()) projection->detach();
}

void eGunCursor::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eObserver* camera = getObserverFromActor(a);
  if (!camera) error("eGunCursor needs a player with a camera");
  build(camera);
  pad = static_cast<ePadGadget*>(findGadget(s, &ePadGadget::_TypeInfo));
  if (!pad) error("Need ePadGadget...");
}

void eGunCursor::build(eObserver* camera) {
  eRef<eRefCounter> loaded = theFactory.clone(weaponArName, loadActorObjectProxy);
  if (!loaded || !loaded->instanceOf(&eNode::_TypeInfo)) error("Cannot load weapon '%s'", *weaponArName);
  gun = static_cast<eNode*>(loaded.get());
  gun->setName(kGunName);
  convertDrawPass1ToDrawPass2(gun);
  // Cloned after the level's meshes were compiled: its display lists are
  // built here, or it would never be drawn.
  compileScene(gun);

  if (projection && projection->getParent()) projection->detach();
  projection = new eAlternativeProjection;
  projection->setAltFovYDegs(fovY);
  camera->attachChild(projection, -1);
  projection->setClearDepthEnabled(true);
  projection->setName(kProjectionName);

  if (gunPivot && gunPivot->getParent()) gunPivot->detach();
  gunPivot = new ePivot;
  gunPivot->setName(kPivotName);
  eAnimate& player = gunPivot->getPlayer();
  player.addTrack(new eTrack("default", 0.0f, 16.0f, QUARTZ));
  player.play(0, 0.0f, 0.0f, 0.0f);
  const eSRP identity(eQuat(0, 0, 0, 1), ePoint3(0, 0, 0), 1.0f);
  gunPivot->setInitialSRP(identity);
  gunPivot->setLocalSRP(identity);
  gunPivot->attachChild(gun, -1);
  setPivotPos(kGunPos);
  projection->attachChild(gunPivot, -1);
}

void eGunCursor::end(Actor* a, State* s) {
  if (gunPivot) {
    if (gunPivot->getParent()) gunPivot->detach();
    gunPivot = nullptr;
  }
  // The projection clears the depth buffer wherever it hangs: it goes too.
  if (projection) {
    if (projection->getParent()) projection->detach();
    projection = nullptr;
  }
  Gadget::end(a, s);
}

eQuat eGunCursor::aim(float px, float py) const {
  float u = 0.5f, v = 0.5f;
  if (isEnabled) {
    u = scaleLoX + px * (scaleHiX - scaleLoX);
    v = 1.0f - (scaleLoY + py * (scaleHiY - scaleLoY));
  }
  const float pitch = cursorY * v + cursorOffsetY;
  const float yaw = cursorX * u + cursorOffsetX;
  return angleQuat({1, 0, 0}, pitch) * angleQuat({0, 1, 0}, yaw);
}

void eGunCursor::update(eAnimate*) {
  if (!gunPivot) return;
  float px = 0.5f, py = 0.5f;
  if (isEnabled && pad) px = pad->getCursorPosX(), py = pad->getCursorPosY();
  eSRP l = gunPivot->getLocalSRP();
  l.rotation = aim(px, py);
  gunPivot->setLocalSRP(l);
  gunPivot->dirtySphBound();
}

void eGunCursor::setPivotPos(const ePoint3& p) {
  if (!gunPivot) return;
  eSRP l = gunPivot->getLocalSRP();
  l.position = p;
  gunPivot->setLocalSRP(l);
  gunPivot->dirtySphBound();
}

void eGunCursor::setCursorValues(float x, float offsetX, float y, float offsetY) {
  cursorX = x, cursorOffsetX = offsetX, cursorY = y, cursorOffsetY = offsetY;
}

Cell* eGunCursor::setPivotPosT(Cell* top) {
  setPivotPos({top[-3].f, top[-2].f, top[-1].f});
  return top - 3;
}

Cell* eGunCursor::setCursorValuesT(Cell* top) {
  setCursorValues(top[-4].f, top[-3].f, top[-2].f, top[-1].f);
  return top - 4;
}
