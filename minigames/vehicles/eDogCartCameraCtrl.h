// eDogCartCameraCtrl: the camera of the dog-cart race. The eye rides on the
// level's camera spline "spline_kamera" targetDist (1600) behind the dogs;
// eye and look-at point follow the cart sideways by seven tenths of its
// offset from that spline and sit lookAtH above it; the camera looks at the
// spline point beside the cart:
//
//   state race { gadget eDogCartPhysics physics; gadget eDogCartCameraCtrl cam; }
//
// The state must hold an eDogCartPhysics ("eDogCartPhysics required.") and
// the level a "spline_kamera" of exactly one subspline.
#pragma once
#include "game/camera/eSnowCameraCtrl.h"

class eBezierSplineNode;
class eDogCartPhysics;

class eDogCartCameraCtrl : public eSnowCameraCtrl {
 public:
  E_CLASS(eDogCartCameraCtrl)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void restart() override;
  void applyLookAtPoint(eGameCamera* camera, ePoint3 point, float roll) override;
  ePoint3 getLookAtPt() override { return _lookAt; }
  bool isLowPassFilterEnabled() override { return false; }
  bool findFloor() override;
  using eSnowCameraCtrl::update;
  void update(float dt) override;

  eDogCartPhysics* _physics = nullptr;
  eBezierSplineNode* _cameraSpline = nullptr;
  float _eyeSplineTime = 0.0f;
  float _cartSplineTime = 0.0f;
  float targetDist = 1600.0f;
  ePoint3 _lookAt{0, 0, 0};
};

extern u32 eDogCartCameraCtrl_ClassID;
