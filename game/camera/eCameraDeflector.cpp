#include "game/camera/eCameraDeflector.h"

#include <cmath>

#include "app/eApplication.h"
#include "engine/scene/eGroup.h"
#include "foundation/eGeom.h"
#include "game/camera/eGameCamera.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eCameraDeflector, Gadget, 0xc3a0002);

E_FEATURES(kDeflectorFeatures)
  E_FPROP("r1", eCameraDeflector, r1, 470.0f),
  E_FPROP("h1", eCameraDeflector, h1, 180.0f),
  E_FPROP("h12", eCameraDeflector, h12, -30.0f),
  E_FPROP("r2", eCameraDeflector, r2, 750.0f),
  E_FPROP("h2", eCameraDeflector, h2, 500.0f),
E_FEATURES_END

E_TABLE_HANDLER(eCameraDeflector, eObject, kDeflectorFeatures)

void eCameraDeflector::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eObserver* observer = eApplication::_Current ? eApplication::_Current->getObserver() : nullptr;
  if (observer && observer->instanceOf(&eGameCamera::_TypeInfo))
    static_cast<eGameCamera*>(observer)->registerDeflector(this);
  _faceNodeWood = a ? a->findNode(eString("!invisibleface / !invisibleface_wood")) : nullptr;
  _faceNode = a ? a->findNode(eString("!invisibleface / !invisibleface")) : nullptr;
}

void eCameraDeflector::end(Actor* a, State* s) {
  eObserver* observer = eApplication::_Current ? eApplication::_Current->getObserver() : nullptr;
  if (observer && observer->instanceOf(&eGameCamera::_TypeInfo))
    static_cast<eGameCamera*>(observer)->unregisterDeflector(this);
  Gadget::end(a, s);
}

void eCameraDeflector::restart() {
  _extraHeight = 0;
  _insideTime = 0;
  targetIsOutside(true);
}

void eCameraDeflector::setFaceBit(bool on) {
  for (eNode* n : {_faceNodeWood, _faceNode})
    if (n) n->setNoCollisionFlags(on ? n->getNoCollisionFlags() | kCameraBit : n->getNoCollisionFlags() & ~kCameraBit);
}

void eCameraDeflector::targetIsOutside(bool release) {
  _insideTime = kOutside;
  if (release) setFaceBit(false);
}

void eCameraDeflector::targetIsInside(float dt, float excess) {
  if (!isInside()) {
    _extraHeight = excess;
    _extraDuration = 15.0f + std::fmin(excess / 10.0f, 30.0f);
    _insideTime = 0;
    setFaceBit(true);
  }
  _insideTime += dt;
}

float eCameraDeflector::getExtraHeight() const {
  if (!isInside() || _extraHeight <= 0) return 0;
  const float r = _insideTime / _extraDuration;
  if (r >= 1) return 0;
  return _extraHeight * (1.0f - ease(r, 0.5f, 0.5f));
}
