// Two look-at gadgets that set their bone's target rotation themselves.
//
// ePadRot turns a bone (turret, cannon, head) by the left stick of the
// actor's pad gadget: yaw about pitchAxis and pitch about secondAxis, in
// degrees, yawStep / pitchStep per frame at full stick (twice that after
// "enableSpeed"), held within minYaw..maxYaw and minPitch..maxPitch (the
// lower limit tested first). It shares one sight, a 32 x 32 picture in the
// middle of the scene's 2D overlay, with every other pad rotation of the
// scene; "showSight" and "hideSight" show and hide it.
//
// eSetRotation turns its bone about pitchAxis to the angle a "setRotation"
// message gives, linearly over maxTime frames from the angle reached;
// asking for the angle it already has makes one full turn.
//
// Both write the target rotation whether the bone is bound through a
// controller or through the model cache, and a disabled one leaves the bone
// turned as it is (no easing back). The bone approaches each new target at
// the interpolation factor.
#pragma once
#include <vector>

#include "game/hero/eLookAtCtrl.h"

class ePadGadget;

class ePadRot : public eLookAtCtrl {
 public:
  E_CLASS(ePadRot)
  E_HANDLER()
  static constexpr const char* kSightPicture = "menu/interfejs3/celownik.tga";
  static constexpr const char* kSightRoot = "ortho sight root";

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;
  // Shows or hides the shared sight.
  void showSightNode(bool on);

  ePadGadget* _padGadget = nullptr;  // not counted
  float maxYaw = 45.0f, minYaw = -45.0f;
  float maxPitch = 15.0f, minPitch = -15.0f;
  float _yaw = 0.0f, _pitch = 0.0f;
  float yawStep = 10.0f, pitchStep = 10.0f;
  s32 secondAxis = 0;
  bool _speed = false;
  bool allowPadManipulation = false;
  bool showSight = false;  // for scripts; the gadget does not read it
  eRef<eTransform> _sightRoot;

 private:
  // The scene's sight, built under its 2D overlay on first use.
  void bindSight();
};

class eSetRotation : public eLookAtCtrl {
 public:
  E_CLASS(eSetRotation)
  E_HANDLER()
  static constexpr float kIdle = 999.0f;  // _time after begin and restart

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;
  // A turn from the angle reached to degrees.
  void turnTo(float degrees);

  float _startAngle = 0.0f, _targetAngle = 0.0f, _angle = 0.0f;
  float _time = kIdle;
  float maxTime = 10.0f;
};

// The sight picture's bitmap archive, as the disc holds it beside the ".tga"
// name (a white cross hair with a ring on a transparent field).
std::vector<u8> sightPictureArchive();

extern u32 ePadRot_ClassID;
extern u32 eSetRotation_ClassID;
