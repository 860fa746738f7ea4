// Look-at gadgets of the AI: they turn one bone of their character toward
// something through the extra rotation their base, eLookAtCtrl, keeps on that
// bone (its boneName, enabled flag, pitch axis and controller).
//
// eNeckCtrl turns a head or neck toward its target point: a transform given
// with "setTarget", else the hero (optionally offset in the hero's own frame,
// only while the hero moves 5 units or more per update with
// targetOffsetApliedOnTargetMove), else the camera. From the reference bone
// (or the actor) it computes a horizontal turn about the base's pitch axis
// and a vertical turn about yawAxis, each multiplied by its whole-number
// multiplier and clamped to its limits in degrees; allowPitch and allowYaw
// say which it applies (neither by default). With lookAtNegZ the bone's
// minus Z points straight at the target instead. An idle motion of the given
// scale and tempo may be added to both turns.
//
//   state watch { eNeckCtrl neck { boneName = "Bip01 Head"; enabled = true; allowPitch = true; } }
//
// eBoneMPAutoTargeting turns its bone (in world space) toward the first other
// player of a multiplayer game, within 160 degrees of its heading; without
// one the bone returns to angle 0. Both pause while deactivated.
#pragma once
#include "foundation/ePoint.h"
#include "game/hero/eLookAtCtrl.h"

class eTransform;

class eNeckCtrl : public eLookAtCtrl {
 public:
  E_CLASS(eNeckCtrl)
  E_HANDLER()
  static constexpr float kMovedEnough = 5.0f;  // units per update for the offset to apply

  // The base's begin, then the neck and reference bones (fatal when missing).
  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;
  void restart() override;
  bool getStatus(const eString& name, eObject* param) override;

  // The point the neck turns toward.
  ePoint3 getTargetPos();
  // The hero within limit degrees of the neck bone's facing (false without a hero).
  bool heroInsight(float limit);

  s32 yawAxis = 1;
  bool yawPostRotated = false;
  float yawMaxAngle = 45.0f, yawMinAngle = -45.0f;
  float pitchMaxAngle = 45.0f, pitchMinAngle = -45.0f;
  eString referenceBone;
  float yawMult = 1.0f, pitchMult = 1.0f;
  eTransform* neck = nullptr;       // not counted
  eTransform* reference = nullptr;  // not counted
  bool active = false;
  float refOffsetX = 0.0f, refOffsetY = 0.0f, refOffsetZ = 0.0f;
  float localTargetOffsetX = 0.0f, localTargetOffsetY = 0.0f, localTargetOffsetZ = 0.0f;
  bool targetOffsetApliedOnTargetMove = false;
  bool pitchEnabled = true;
  bool useProceduralAnimation = false;
  float proceduralAnimationScale = 0.3f;
  float proceduralAnimationTempo = 1.0f;
  float proceduralTime = 0.0f;
  bool allowPitch = false, allowYaw = false;
  bool lookAtNegZ = false;
  eTransform* targetNode = nullptr;  // not counted; "setTarget"

 private:
  // The extra rotation's target multiplied by q after (post) or before it.
  void multiply(const eQuat& q, bool post);
};

class eBoneMPAutoTargeting : public eLookAtCtrl {
 public:
  E_CLASS(eBoneMPAutoTargeting)
  E_HANDLER()
  static constexpr float kYawLimit = 160.0f;

  // The base's begin; the bone's rotation applies in world space.
  void begin(Actor* actor, State* state) override;
  void update(eAnimate* anim) override;

  Actor* targetActor = nullptr;  // not counted; chosen at the last update
  bool active = false;
};

extern u32 eNeckCtrl_ClassID;
extern u32 eBoneMPAutoTargeting_ClassID;
