// eCamera: a camera node that level designers place in a scene archive. It is
// an observer with an animated horizontal field of view and roll, an optional
// target node and usually an ePathCamCtrl that rides a spline. Nothing draws
// from it: scripts send it cut and blend messages, which it forwards with
// itself as the object to the application's observer, the player's
// eGameCamera; that camera then evaluates this camera's controller on itself.
//
//   cam->sendv(cam, "blend_to_camera_fwd_search");   // reaches the game camera as
//                                                    // "blend_to_camera_fwd_search" + cam
//   float fovY = cam->getCurrentFovY();              // for the fixed 4/3 aspect
//
// useGameTarget (default true) makes the game camera aim this camera at the
// player's follow target; "setTarget" clears it and names the camera's own
// target node. The record follows the observer's; rollCtrl and fovX are
// stored from version 145 on (older archives read 75 degrees and no roll).
// eCamera is also the base of eGameCamera, which inherits its record.
#pragma once
#include "engine/render/eObserver.h"

// How a path camera finds its first position on a cut or blend.
enum ePathSearchType : s32 { PST_NONE = 0, PST_BIDIR = 1, PST_FWD = 2, PST_BKW = 3 };

// The vertical field of view for a horizontal one and an aspect (radians).
float computeFovYFromFovX(float fovX, float aspect);

class eCamera : public eObserver {
 public:
  E_CLASS(eCamera)
  E_HANDLER()
  static constexpr int kVersionFovRoll = 145;

  eCamera();
  eCamera(eCamera& source, eCloner& cloner);
  ~eCamera() override;

  void serialize(eArchive& ar) override;
  eObject* clone(eCloner& cloner) override;
  // The observer's update, then roll and fovX from their tracks.
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void restart(eAnimate* anim) override;
  void setLookAtTarget(ePivot* target) override;
  // A placed camera's controller runs only on the game camera.
  void evalAttachedCtrl(float, float) override {}

  float getCurrentFovY() const { return computeFovYFromFovX(fovX, 4.0f / 3.0f); }

  bool useGameTarget = true;
  eRef<eTransform> target;
  eRef<eCtrl<float>> fovCtrl;
  float fovX = 1.3089969f;  // 75 degrees
  eRef<eCtrl<float>> rollCtrl;
  float roll = 0.0f;  // not stored
  float reserved80 = 80.0f;
  float optimalDist = 600.0f;
  float reserved0 = 0.0f;
  float maxPathSpeed = 200.0f;
};

extern u32 eCamera_ClassID;
