// eXXXPadCamera: a free-flying camera controller steered by the active pad.
// The left stick moves the observer across and along its view, logical
// buttons 14 and 12 raise and lower it, 15 and 11 change the speed by a
// tenth, 18/21 and 20/19 turn it, and the right stick turns it too. Every
// amount is per update, whatever the step: the controller keeps only its
// speed, the observer holds position and orientation.
//
//   observer->attachCtrl(new eXXXPadCamera);   // evaluated every update
//
// The controller cannot be copied: cloning an observer that holds one is a
// fatal error of the cloner.
#pragma once
#include "engine/render/eObserver.h"

class eXXXPadCamera : public eCameraCtrl {
 public:
  E_CLASS(eXXXPadCamera)

  static constexpr float kDeadZone = 0.2f;

  void eval(eObserver* observer, float step, float time) override;
  void setTarget(ePivot*) override {}
  void reset(eObserver*) override {}

  float speed = 5.0f;  // distance per update at full deflection
};

extern u32 eXXXPadCamera_ClassID;
