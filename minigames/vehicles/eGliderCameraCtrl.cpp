#include "minigames/vehicles/eGliderCameraCtrl.h"

#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eTrash.h"
#include "foundation/eGeom.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/camera/eGameCamera.h"
#include "game/world/splineUtils.h"
#include "minigames/vehicles/cameraSpline.h"
#include "minigames/vehicles/eGliderPhysics.h"
#include "script/runtime/Actor.h"

E_REGISTER(eGliderCameraCtrl, eSnowCameraCtrl, 0x7041710);

E_FEATURES(kGliderCameraFeatures)
  E_FPROP("targetDist", eGliderCameraCtrl, targetDist, 1600.0f),
E_FEATURES_END

E_TABLE_HANDLER(eGliderCameraCtrl, eSnowCameraCtrl, kGliderCameraFeatures)

void eGliderCameraCtrl::begin(Actor* a, State* s) {
  eFollowCameraCtrl::begin(a, s);
  _glider = static_cast<eGliderPhysics*>(findGadget(s, &eGliderPhysics::_TypeInfo));
  if (!_glider) error("eGliderPhysics required.");
  _spline = findCameraSpline(this, "rura_spline", true);
}

void eGliderCameraCtrl::restart() {
  _splineTime = 0.0f;
  _lookAt = ePoint3(0, 0, 0);
  eSnowCameraCtrl::restart();
}

void eGliderCameraCtrl::applyLookAtPoint(eGameCamera* cam, ePoint3, float roll) {
  cam->setDirRoll((_lookAt - cam->getLocalSRP().position).normalize(), roll);
  theTrash.lockAll();
  theTrash.unlockAll();
}

bool eGliderCameraCtrl::findFloor() {
  tracePoint = actor->getLocalSRP().position;
  return true;
}

void eGliderCameraCtrl::update(float) {
  const ePoint3 c = _glider->_tubePoint;
  const ePoint3 T = _glider->_tubeDir;
  const eSpline3D* s = _spline->getSpline();
  cyclicSplineSphere3DIntegrate(_splineTime, _spline, c, targetDist, 1e-6f, s && s->isLooped(), 0);
  const ePoint3 e = _spline->getWSPoint(_splineTime);
  // Across the tube: world up x T, and the tube's own up.
  const ePoint3 side = ePoint3(-T.y, T.x, 0).normalize();
  const ePoint3 up = (T ^ side).normalize();
  const ePoint3 rel = actor->getLocalSRP().position - c;
  const ePoint3 lat = up * (0.4f * (rel % up)) + side * (0.4f * (rel % side));
  _lookAt = c + lat;
  eye = e + lat;
  theTrash.lockAll();
  theTrash.unlockAll();
}
