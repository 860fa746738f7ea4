#include "minigames/vehicles/eDogCartCameraCtrl.h"

#include "engine/anim/eBezierSplineNode.h"
#include "foundation/eGeom.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/camera/eGameCamera.h"
#include "game/world/splineUtils.h"
#include "minigames/vehicles/cameraSpline.h"
#include "minigames/vehicles/eDogCartPhysics.h"
#include "script/runtime/Actor.h"

E_REGISTER(eDogCartCameraCtrl, eSnowCameraCtrl, 0x7051510);

E_FEATURES(kDogCartCameraFeatures)
  E_FPROP("targetDist", eDogCartCameraCtrl, targetDist, 1600.0f),
E_FEATURES_END

int eDogCartCameraCtrl::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kDogCartCameraFeatures, self, eSnowCameraCtrl::handler);
  return eSnowCameraCtrl::handler(self, msg);
}

void eDogCartCameraCtrl::begin(Actor* a, State* s) {
  eFollowCameraCtrl::begin(a, s);
  _physics = static_cast<eDogCartPhysics*>(findGadget(s, &eDogCartPhysics::_TypeInfo));
  if (!_physics) error("eDogCartPhysics required.");
  _cameraSpline = findCameraSpline(this, "spline_kamera", true);
}

void eDogCartCameraCtrl::restart() {
  _eyeSplineTime = _cartSplineTime = 0.0f;
  _lookAt = ePoint3(0, 0, 0);
  eSnowCameraCtrl::restart();
}

void eDogCartCameraCtrl::applyLookAtPoint(eGameCamera* cam, ePoint3, float roll) {
  cam->setDirRoll((_lookAt - cam->getLocalSRP().position).normalize(), roll);
}

bool eDogCartCameraCtrl::findFloor() {
  tracePoint = actor->getLocalSRP().position;
  return true;
}

void eDogCartCameraCtrl::update(float) {
  if (!_physics->_dogActor) return;
  const eSpline3D* s = _cameraSpline->getSpline();
  const bool looped = s && s->isLooped();
  const ePoint3 D = _physics->dogPosition();
  cyclicSplineSphere3DBackIntegrate(_eyeSplineTime, _cameraSpline, D, targetDist, 1e-6f, looped, 0);
  const ePoint3 E = _cameraSpline->getWSPoint(_eyeSplineTime);
  const ePoint3 cart = actor->getLocalSRP().position;
  cyclicSplinePlaneIntegrate(_cartSplineTime, _cameraSpline, cart, 1e-6f, looped, 0);
  const ePoint3 S = _cameraSpline->getValue(_cartSplineTime);
  const ePoint3 T = _cameraSpline->derivative(_cartSplineTime).normalize();
  const ePoint3 side = (ePoint3(0, 0, 1) ^ T).normalize();
  const ePoint3 up = (T ^ side).normalize();
  const ePoint3 offset = side * (0.7f * ((cart - S) % side)) + up * lookAtH;
  _lookAt = S + offset;
  eye = E + offset;
}
