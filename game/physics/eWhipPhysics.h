// eWhipPhysics: cracking a whip around a whip point of the level and
// swinging on it. Whip points are the eNaviPoint nodes of the scene whose
// names start with "+whipPoint"; the hand is the actor's "+IK_leftArm" node.
//
// Two levels of motion:
//   - the rope: 11 mass points joined by springs (neighbours, second and
//     third neighbours), point 0 pinned at the whip point, point 10 the hand
//     end, the only point with gravity; integrated every frame, it defines a
//     moving rope frame (its third axis from the hand end back up the rope);
//   - the body: a rigid spherical pendulum of radius 170 hanging from the
//     hand end, its azimuth _relTeta and polar angle _relFi measured in the
//     rope frame and driven by the frame's rotation, the pull along the rope
//     and its own gravity term.
// The stick pumps the hand end; after the first 50 frames it only acts
// against the hand's acceleration, and it turns the character towards the
// hand's motion. The jump's collision response runs on the displacement.
//
//   state whip { gadget eWhipPhysics physics;
//     on enter { physics.startWhip(); if (physics.noWhip()) goto fall; } }
//
// A spring between coincident points and the rope frame of a rope of length
// 0 give no force, so the rope stays finite; the pendulum never divides by a
// sine below 0.01. A rope hanging straight down keeps the rope frame of the
// frame before (or the world axes before the first).
#pragma once
#include "foundation/eArray.h"
#include "game/physics/eJumpPhysics.h"

class eNaviPoint;
class eTransform;

class eWhipPhysics : public eJumpPhysics {
 public:
  E_CLASS(eWhipPhysics)
  E_HANDLER()

  static constexpr int kPoints = 11;
  static constexpr float kBodyRadius = 170.0f;

  ~eWhipPhysics() override;

  void begin(Actor* actor, State* state) override;
  void restart() override;
  ePoint3 padResponse() override;

  void startWhip();
  bool noWhip() { return noWhipFlag; }
  // The whip point nearest (horizontally, within 500) to 500 ahead of the
  // character along the stick, or its facing when the stick rests.
  eNaviPoint* findBestNaviPt();
  // One rope step; `starting` takes the rope's azimuth as the reference.
  void computeSpringPos(bool starting);
  // current turned one step of the history's turning rate towards target,
  // both compared in the rope frame.
  eQuat integrateRot(eQuat current, eQuat target);
  // Angles about Y, about X and about the vertical axis.
  static ePoint3 computeEuler(const eQuat& q);
  static float rsqrtf(float x);

  eNaviPoint* _naviPt = nullptr;
  eTransform* leftArm = nullptr;
  eArray<eNaviPoint*> whipPoints;
  float ropeLength = 0.0f;
  ePoint3 chainPos[kPoints];
  ePoint3 chainVel[kPoints];
  ePoint3 prevOmega{0, 0, 0}, omega{0, 0, 0}, omegaAcc{0, 0, 0};
  float _relTeta = 0.0f, _relFi = 0.0f, _relVelTeta = 0.0f, _relVelFi = 0.0f;
  ePoint3 ropeAxes[3];
  ePoint3 heroAxes[3];
  eQuat ropeRot = eQuat::identityQuat;
  float handEnd[4] = {0, 0, 0, 1};
  float ropeYawRef = 0.0f;
  bool noWhipFlag = false;
  float swingTime = 0.0f;
  ePoint3 prevHandVel{0, 0, 0};

 private:
  void clearSwing();
  ePoint3 stickForce() const;
};

extern u32 eWhipPhysics_ClassID;
