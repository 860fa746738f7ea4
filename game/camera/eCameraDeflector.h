// eCameraDeflector: a gadget on an actor that stands in the camera's way (a
// large plant, a column). Near it the follow camera slides sideways around
// it and stays below a height cap (the follow controller's
// responseDeflector does the deflecting); while the hero is within r2 the
// actor's two invisible-face meshes stop blocking the camera (no-collision
// bit 8, which the camera collision query skips).
//
// Cap height above the actor's base: h1 inside r1, then changing by h12 up
// to r2 (r2 > r1). On coming within r2 with the eye above the cap, the excess
// is allowed at first and fades over 15 + min(excess / 10, 30) frames.
//
//   deflector->begin(actor, state);          // registers with the game camera
//   d->targetIsInside(dt, excess);            // the controller, each update
//   float allowance = d->getExtraHeight();
#pragma once
#include "foundation/natives/Gadget.h"

class eNode;

class eCameraDeflector : public Gadget {
 public:
  E_CLASS(eCameraDeflector)
  E_HANDLER()
  static constexpr float kOutside = -3.37e38f;
  static constexpr u32 kCameraBit = 8;

  void begin(Actor* actor, State* state) override;
  void end(Actor* actor, State* state) override;
  void restart() override;
  void update(eAnimate*) override {}
  void debugDraw() {}

  // Leaves; with release, the face meshes block the camera again.
  void targetIsOutside(bool release);
  void targetIsInside(float dt, float excess);
  float getExtraHeight() const;
  bool isInside() const { return _insideTime != kOutside; }

  float r1 = 470, h1 = 180, h12 = -30, r2 = 750, h2 = 500;
  float _insideTime = kOutside;
  float _extraHeight = 0;
  float _extraDuration = 0;
  eNode* _faceNodeWood = nullptr;  // not owned
  eNode* _faceNode = nullptr;      // not owned

 private:
  void setFaceBit(bool on);
};

extern u32 eCameraDeflector_ClassID;
