// eSnowCameraCtrl: the follow camera of a hero sliding down snowy slopes, and
// the base of the vehicle cameras (they rely on exactly its virtual
// operations, restart, makeCut and its message handler).
//
// It changes how the followed point finds its floor and where the camera
// looks:
// - the floor comes from one vertical trace through the hero (no-collide mask
//   0x10, 10000 up and down, limits 10 above the hero), smoothed by taking
//   the ground triangle as a curved PN triangle (eNPatchTess) built from its
//   vertex normals; "disableNPatchTess" takes the flat hit;
// - under a water surface the point hangs lookAtH below it, never below the
//   ground;
// - under geometry marked for the camera (no-collision bit 0x20 without 0x10)
//   the floor height is held and the cover time runs; past 10 it stays frozen
//   until the next cut or restart;
// - the look-at target blends from the low point (the lowest point the hero
//   reached during a tracked drop, else the trace point) towards the hero by
//   traceToTargetRatio, so drops and jumps do not jerk the view;
// - "enableRelativeSteering" (until "disableRelativeSteering" or a restart)
//   and cover make it look at the plain trace point.
//
//   actor script:  eSnowCameraCtrl cam;  cam.traceToTargetRatio = 0.6;
//   cam->makeCurrent(false);            // as any follow controller
#pragma once
#include "game/camera/eFollowCameraCtrl.h"

// The curved PN triangle through P[0..2] with normals N[0..2]: the point of
// the patch at the barycentric coordinates of p in the triangle's plane (not
// clamped). A triangle without area has no coordinates: p itself.
struct eNPatchTess {
  static ePoint3 eval(const ePoint3 P[3], const ePoint3 N[3], const ePoint3& p);
};

class eSnowCameraCtrl : public eFollowCameraCtrl {
 public:
  E_CLASS(eSnowCameraCtrl)
  E_HANDLER()
  static constexpr u16 kCoverFlag = 0x20;
  static constexpr u16 kNoCollideFlag = 0x10;
  static constexpr float kFrozenCover = 10;
  static constexpr float kDropLimit = 50;

  eSnowCameraCtrl();

  void restart() override;
  ePoint3 getTargetPos() override;
  void preEval(float dt, float t) override;
  bool isTracePointUsed() override;
  bool isLowPassFilterEnabled() override { return false; }
  void resetTargetPos() override;
  bool findFloor() override;
  void makeCut() override;
  ePoint3 getCDRTargetPt(const ePoint3& T) override;

  ePoint3 _lowPos{0, 0, 0};
  int _lowTrack = -1;
  bool relativeSteering = false;
  bool disableNPatchTess = false;
  eFloatValue traceToTargetRatio;
  float pathDirAmount = 0.5f;
  float _coverTime = 0;

 private:
  // The ground point on the N-patch of the trace's ground triangle.
  ePoint3 nPatchPoint(const eVerticalTrace& probe);
};

extern u32 eSnowCameraCtrl_ClassID;
