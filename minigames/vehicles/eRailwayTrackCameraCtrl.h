// eRailwayTrackCameraCtrl: the camera of the rail-cart race. Declared after
// the cart's eRailwayTrackPhysics in the same state, it runs its eye along
// the level's camera path "spline_kamera" (one subspline), targetDist from
// the cart's point on the rails, and aims at the rails under the cart:
//
//   gadget eRailwayTrackPhysics physics;
//   gadget eRailwayTrackCameraCtrl cam;   // targetDist 1600, use2DSolver false
//
// With use2DSolver the distance is measured in plan, behind the cart. The
// cart tells the camera (movedBack) when it is placed on the rails without
// driving there, and the eye follows at once. Without a camera path it is a
// snow camera whose floor is the cart's rail point.
#pragma once
#include "game/camera/eSnowCameraCtrl.h"
#include "minigames/vehicles/eRailwayTrackPhysics.h"

class eBezierSplineNode;

class eRailwayTrackCameraCtrl : public eSnowCameraCtrl, public eMovedBackListener {
 public:
  E_CLASS(eRailwayTrackCameraCtrl)
  E_HANDLER()

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void applyLookAtPoint(eGameCamera* camera, ePoint3 lookAt, float roll) override;
  bool isLowPassFilterEnabled() override { return false; }
  bool findFloor() override;
  void makeCut() override;
  void update(float dt) override;
  using eFollowCameraCtrl::update;
  void movedBack() override { update(1.0f); }

  eRailwayTrackPhysics* _physics = nullptr;
  eBezierSplineNode* _cameraSpline = nullptr;
  float _splineTime = 0.0f;
  float targetDist = 1600.0f;
  bool use2DSolver = false;
};

extern u32 eRailwayTrackCameraCtrl_ClassID;
