// eGliderCameraCtrl: the camera of the balloon-glider race. The eye rides on
// the tube curve "rura_spline" targetDist (1600) from the glider's tube
// point, behind it after a restart; eye and look-at point both follow the
// glider across the tube by four tenths of its offset from the axis (an
// offset along the tube moves nothing):
//
//   state race { gadget eGliderPhysics physics; gadget eGliderCameraCtrl cam; }
//   cam.targetDist = 2000;        // read by the next frame's search
//
// The state must hold an eGliderPhysics ("eGliderPhysics required.") and the
// level a "rura_spline" of exactly one subspline.
#pragma once
#include "game/camera/eSnowCameraCtrl.h"

class eBezierSplineNode;
class eGliderPhysics;

class eGliderCameraCtrl : public eSnowCameraCtrl {
 public:
  E_CLASS(eGliderCameraCtrl)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void restart() override;
  void applyLookAtPoint(eGameCamera* camera, ePoint3 point, float roll) override;
  ePoint3 getLookAtPt() override { return _lookAt; }
  bool isLowPassFilterEnabled() override { return false; }
  bool findFloor() override;
  using eSnowCameraCtrl::update;
  void update(float dt) override;

  eGliderPhysics* _glider = nullptr;
  eBezierSplineNode* _spline = nullptr;
  float _splineTime = 0.0f;
  float targetDist = 1600.0f;
  ePoint3 _lookAt{0, 0, 0};
};

extern u32 eGliderCameraCtrl_ClassID;
