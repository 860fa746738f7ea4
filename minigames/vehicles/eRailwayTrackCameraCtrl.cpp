#include "minigames/vehicles/eRailwayTrackCameraCtrl.h"

#include "engine/anim/eBezierSplineNode.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/world/splineUtils.h"
#include "minigames/vehicles/cameraSpline.h"

E_REGISTER(eRailwayTrackCameraCtrl, eSnowCameraCtrl, 0x7021615);

E_FEATURES(kRailCameraFeatures)
  E_FPROP("targetDist", eRailwayTrackCameraCtrl, targetDist, 1600.0f),
  E_BPROP("use2DSolver", eRailwayTrackCameraCtrl, use2DSolver, false),
E_FEATURES_END

int eRailwayTrackCameraCtrl::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kRailCameraFeatures, self, eSnowCameraCtrl::handler);
  return eSnowCameraCtrl::handler(self, msg);
}

void eRailwayTrackCameraCtrl::begin(Actor* a, State* s) {
  eFollowCameraCtrl::begin(a, s);
  _physics = static_cast<eRailwayTrackPhysics*>(findGadget(s, &eRailwayTrackPhysics::_TypeInfo));
  if (!_physics) error("eRailwayTrackPhysics required.");
  _cameraSpline = findCameraSpline(this, "spline_kamera", false);
  if (_cameraSpline) _physics->_cameraListener = this;
}

void eRailwayTrackCameraCtrl::end(Actor* a, State* s) { Gadget::end(a, s); }

void eRailwayTrackCameraCtrl::restart() {
  _splineTime = 0.0f;
  eSnowCameraCtrl::restart();
}

void eRailwayTrackCameraCtrl::applyLookAtPoint(eGameCamera* camera, ePoint3 lookAt, float roll) {
  eFollowCameraCtrl::applyLookAtPoint(camera, lookAt, roll);
}

bool eRailwayTrackCameraCtrl::findFloor() {
  if (!_physics) return eSnowCameraCtrl::findFloor();
  tracePoint = _physics->getSplinePt();
  return floorFound = true;
}

void eRailwayTrackCameraCtrl::makeCut() { eSnowCameraCtrl::makeCut(); }

void eRailwayTrackCameraCtrl::update(float dt) {
  if (!_cameraSpline || !_physics) {
    eFollowCameraCtrl::update(dt);
    return;
  }
  eSpline3D* s = _cameraSpline->getSpline();
  const bool looped = s && s->isLooped();
  const ePoint3 p = _physics->getSplinePt();
  if (use2DSolver)
    cyclicSplineSphere2DBackIntegrate(_splineTime, _cameraSpline, p, targetDist, 1e-6f, looped, 0);
  else
    cyclicSplineSphere3DIntegrate(_splineTime, _cameraSpline, p, targetDist, 1e-6f, looped, 0);
  eye = _cameraSpline->getWSPoint(_splineTime);
}
