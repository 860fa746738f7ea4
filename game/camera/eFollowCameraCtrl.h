// eFollowCameraCtrl: the third-person camera of the game, a gadget on the
// actor the camera follows. It is an eCameraTarget (the followed point and
// the final placement) and the eCameraCtrl2 that the game camera runs: once
// made current ("makeCurrent", or "scheduleCurrent" to wait for a later
// activation) it offers itself to the game camera of its player's viewport,
// which then calls eval once per update sub-step and reads getFinalEye.
//
// The eye is held in polar form around the followed point T: a horizontal
// distance currentR and a height currentH above T, both moving at rStep and
// hStep per frame towards the optimal values: "setOptimalRH" or a camera
// zone first, then defaultOptimalR and defaultOptimalH (280, 180).
//
//   follow->makeCurrent(false);            // the game camera cuts to it
//   follow->handler(follow, &setRH);       // "setOptimalRH" (400, 250)
//   camera->evalAttachedCtrl(1, 0);        // currentR, currentH move 6 a frame
//
// Each update (update(dt), one game-camera sub-step) moves the distance and
// height towards the optimum, applies the player's steering (the game
// camera's filtered sticks), limits how fast the line of sight turns while T
// moves (5 degrees a frame), turns the eye behind the actor ("forceCameraBehind",
// yawStep), towards zone hints, second targets and the strafe centre, frees a
// cornered camera by an automatic yaw rotation, lifts the eye over a target
// walking into it, and finally runs the deflectors and the collision
// response (cameraCDR.h). eval smooths the result with the viewer filter.
//
// The subjective view (button 13 or forceSubjectiveView, while
// "enableSubjectiveView" allows it) glides the eye into the look-at point over
// svInterpTotal frames, hides the hero, shows the binoculars and zooms with
// the forward/back input; releasing glides back and turns the hero to where
// the player looked.
//
// Cuts (cut, makeCut) place the eye behind the actor at the optimal distance
// and pitch (turned by forceViewYaw when set) and settle it against the level;
// makeBlend keeps the current camera position when the wanted eye is within
// 1024 of it, collision-safe and in sight of it, and cuts otherwise.
//
// eCameraZonePacket carries a zone's settings (optimal distance, height and
// a direction hint); setCameraZonePacket switches to it and blends the hint
// ratio in over 30 frames (out over 30 when the zone is left).
#pragma once
#include <vector>

#include "game/camera/eCameraResponder.h"
#include "game/camera/eCameraTarget.h"
#include "game/camera/eGameCamera.h"
#include "game/camera/eJitterFilter3.h"
#include "game/camera/eViewerFilter.h"
#include "game/camera/eCameraIsectAction.h"

class eBinoculars;
class eSecondCameraTarget;
class eNode;
class eStrafeTarget;

// A camera zone's settings, stored in level archives.
class eCameraZonePacket : public eRefCounter {
 public:
  E_CLASS(eCameraZonePacket)
  static constexpr int kVersionHint = 128;

  eCameraZonePacket() = default;
  eCameraZonePacket(eCameraZonePacket& source, eCloner& cloner)
      : eRefCounter(source, cloner),
        hintMode(source.hintMode),
        optimalH(source.optimalH),
        optimalR(source.optimalR),
        hintVector(source.hintVector) {}
  eObject* clone(eCloner& cloner) override { return new eCameraZonePacket(*this, cloner); }
  void serialize(eArchive& ar) override;

  u32 hintMode = 0;  // 0 none, 2 look towards, 3 a direction, else place the eye towards
  float optimalH = 0;
  float optimalR = 0;
  ePoint3 hintVector{0, 0, 0};  // in the zone node's coordinates
};

class eFollowCameraCtrl : public eCameraTarget, public eCameraCtrl2 {
 public:
  E_CLASS(eFollowCameraCtrl)
  E_HANDLER()
  static constexpr float kUnset = -19770210.0f;
  static constexpr float kZoneBlend = 30;

  eFollowCameraCtrl();

  void begin(Actor* actor, State* state) override;
  void restart() override;

  // ---- eCameraTarget ----
  float getSphBoundRadius() override;
  float getSphBoundOffset() override;
  void applyLookAtPoint(eGameCamera* camera, ePoint3 lookAt, float roll) override;
  ePoint3 getLookAtPt() override { return eCameraTarget::getLookAtPt(); }
  bool wasUpdated() override { return updated; }

  // ---- eCameraCtrl2 ----
  void setCameraZonePacket(eCameraZonePacket* packet, eTransform* zoneNode) override;
  bool makeBlend() override;
  void makeCut() override;
  void resetTarget() override { resetTargetCT(); }
  void eval(float dt) override;
  bool canSteerX() override { return rsActive && rsXDegsPerFrame != 0 && !hasDirectionHint(); }
  bool canSteerY() override { return rsActive && rsYDegsPerFrame != 0; }
  bool isInSubjectiveView() override { return svBlend != 1; }
  bool isSubjectiveViewPossible() const;
  void svUpdate(bool allowInput);
  void svReset(bool quiet);
  bool canShowIcon() override { return rsCanShowIcon; }
  bool canUseR2ToFB() override { return useR2ToFB; }
  ePoint3 getFinalEye() override { return finalEye; }
  float getFovYAngle() override;
  float getRollAngle() override { return 0; }
  void notifyCutToOtherCamera(eCamera*) override { svReset(false); }
  void* queryInterface(const eTypeInfo* type) override;

  // One sub-step of the follow camera.
  virtual void update(float dt);
  // The developer overlay and plot of the sub-step (los: the line of sight).
  void publishUpdate(const ePoint3& los);
  // The gadget's frame: on the multiplayer server, with forceSubjectiveView,
  // the actor turns about the vertical to face where its player's camera
  // looks (its clients see it face that way).
  void update(eAnimate*) override;
  // The last hook on the line of sight before the wanted eye is formed.
  virtual void applyLimitToLOS(ePoint3&) {}
  // The point the collision response aims at (cdrOffset above it): never
  // below the actor, 5 below a known ceiling.
  virtual ePoint3 getCDRTargetPt(const ePoint3& T);
  void makeCurrent(bool scheduled);

  // ---- Cuts and blends ----
  void cut();
  void resetCameraPosition();
  ePoint3 recomputeOptimalOrigin();
  bool isDistLT(const ePoint3& a, const ePoint3& b, float limit);
  bool isSafe(const ePoint3& p);
  bool canTrace(const ePoint3& a, const ePoint3& b);

  // ---- Update helpers ----
  // Turns los towards the yaw by at most maxStep; the angle turned.
  static float rotateLOS(ePoint3& los, float yaw, float maxStep);
  // Turns los at most 5 degrees x dt away from n (horizontally).
  static void applyRotationLimits(ePoint3& los, const ePoint3& n, float dt);
  void startAutoYR(float angle, float duration) {
    autoYRAngle = angle;
    autoYRElapsed = 0;
    autoYRDuration = duration;
  }
  // The wanted eye W deflected sideways and capped by the registered deflectors.
  ePoint3 responseDeflector(ePoint3 target, float offset, const ePoint3& W, float dt);
  void setPerspFov(float f) { perspFov = f; }
  // The actor's world position (the followed point without an actor).
  ePoint3 actorWorldPos() const;
  eALBox* colliderBox() const;
  // The game camera's broadphase box becomes the cube around the actor
  // that reaches p.
  void boxAround(const ePoint3& p);
  bool collisionApplies() const { return useCollision && collisionsOn && !noCollideZone; }

  float getOptimalR() const;
  float getOptimalH() const;
  float getTargetDist() const;
  float getOptimalPitch() const;
  float computeCurrentDist() const;
  bool hasDirectionHint() const { return zonePacket && zonePacket->hintMode != 0; }
  void setOptimalRH(float r, float h);
  void setDefaultRH();
  void updateCameraZoneInterpRatio();
  void finishPendingCameraZoneSettingsInterpolation();

  eGameCamera* camera = nullptr;  // not owned
  float dt = 1;
  eCameraZonePacket* zonePacket = nullptr;  // not counted
  eTransform* zoneNode = nullptr;
  float zoneElapsed = 0, zoneTotal = 0, zoneRatio = 0;
  eCameraZonePacket* prevZonePacket = nullptr;
  eTransform* prevZoneNode = nullptr;
  bool noCollideZone = false;
  bool isFrozen = false;
  bool frozen = false;
  ePoint3 eye{0, 0, 0};
  ePoint3 finalEye{0, 0, 0};
  float currentR = 280, currentH = 180;
  float defaultOptimalR = 280, defaultOptimalH = 180;
  float optimalROverride = kUnset, optimalHOverride = kUnset;
  float rAtChange = 280, hAtChange = 180;
  bool allowInterp = false;
  eFloatValue rStep, hStep, yawStep, secondTargetInfluence, fov;
  float perspFov = 75, tpFov = 75;
  bool useFovX = false;
  float svBlend = 1;
  bool svEnabled = false;
  bool updated = false;
  bool collisionsOn = true;
  bool zBlendOffOnce = false;
  bool forceBehind = false;
  float yawOffset = 0, cutYawOffset = kUnset;
  eStrafeTarget* strafeTarget = nullptr;  // not owned
  eNode* throwNode = nullptr;             // not owned: "+throwR" with a box

  // Update state.
  eCameraResponseContext responseContext;
  eViewerFilter viewerFilter;
  eJitterFilter3 jitterFilter;
  eCameraResponder responder;
  ePoint3 prevTargetPos{0, 0, 0};
  ePoint3 prevCdrTarget{0, 0, 0};
  ePoint3 lastActorPos{0, 0, 0};
  bool zLocked = false;
  ePoint3 zLockTarget{0, 0, 0};
  float closeTime = 0;
  int rdCount = 0;
  float autoYRAngle = 0, autoYRElapsed = 9999, autoYRDuration = 0;
  bool autoYRRequest = false;
  float behindElapsed = -1, behindDuration = -1, behindSign = 0, behindAngle = 0, behindDone = 0;
  bool fastViewerFilter = false;
  bool secondTargetActive = false;
  float svPitchSum = 0;
  // Cuts.
  eQuat referenceRot{0, 0, 0, 1};
  float cutDist = 0, cutPitch = 0, cutMaxDist = 0;
  // Subjective view.
  float svTime = 0;
  bool svActorShown = true;
  bool svOverlayShown = false;
  float svFov = 75;
  eBinoculars* svBinoculars = nullptr;  // not owned

  // Properties.
  bool useCollision = true, skipWater = true, forceSubjectiveView = false, useTargetPitch = false;
  float forceViewYaw = -1;
  float svInterpTotal = 30, svToggleTime = 15, svEaseFrom = 25, svEaseTo = 25;
  float svPitchLerpBgn = 2, svPitchSpeed = 4, svYawSpeed = 5, initialSubjectiveViewFov = -1, svOffsetZ = 0;
  bool keepDirection = false;
  float rsXDegsPerFrame = 7, rsYDegsPerFrame = 1, rsYMaxPitch = 60, rsYMinPitch = -15;
  bool rsActive = true, rsXActive = true, rsYActive = true, rsCanShowIcon = true;
  float cdrOffset = 120;
  bool backPropagation = true, allowAutoYR = false, useDummyTargetForResponse = true;
  bool disableViewerFilter = false, useR2ToFB = false, allowZLocking = true, allowRedundantChanges = false;
  float precipiceZLimit = 800;

 private:
  // ---- The steps of update, in their order; L is the line of sight from
  // T, the followed point, to the eye ----
  // Over a precipice the eye freezes (z-locked); true ends the sub-step.
  bool freezeOverPrecipice(const ePoint3& T);
  // currentR and currentH towards the optimum while interpolating.
  void approachOptimalRH();
  // The camera's second targets into targets; the first that counts at full
  // yaw step snaps the yaw, without collision if it says so.
  void findSecondTargets(std::vector<eSecondCameraTarget*>& targets, bool& c, bool& verticalBarred, bool& snap,
                         float& snapAngle);
  // The player's pitch steering (sy) within the pitch limits, and the
  // distance (z).
  void steerPitchAndDistance(float sy, float z, float minPitch, float maxPitch, bool verticalBarred, bool subjective,
                             bool& steered);
  // A target rising close to the eye lifts it.
  void liftOverRisingTarget(const ePoint3& A);
  // The line of sight turns at most 5 degrees a frame while T moves (kept
  // horizontally with keepDirection).
  void limitTurnWhileTargetMoves(ePoint3& L, bool keep, float minPitch, float maxPitch);
  // A move of T (M) pulls the distance towards the optimum; L takes
  // currentR and currentH.
  void backPropagate(ePoint3& L, const ePoint3& M, float sy);
  // Turn behind the actor ("forceCameraBehind"), eased over a few frames.
  void turnBehind(ePoint3& L, bool hint, bool& steered);
  // A cornered camera turns away to the side with more room.
  void turnCorneredCamera(ePoint3& L, const ePoint3& T, eALBox* box);
  // Direction: zone hints, the strafe centre, second targets, behind the actor.
  void turnTowardsDirection(ePoint3& L, const ePoint3& T, const ePoint3& A, bool strafing, float frontYaw,
                            float turnRate, const std::vector<eSecondCameraTarget*>& targets, bool snap,
                            float snapAngle);
  // The actor turns about the vertical to face along d's horizontal part,
  // own and world rotation (its bounds dirty); a vertical or empty d turns
  // nothing.
  void faceAlong(const ePoint3& d);
  // A target walking into the camera: the eye W rolls up over it.
  ePoint3 rollOverApproachingTarget(ePoint3 W, const ePoint3& M, const ePoint3& A, const ePoint3& T);
  // The deflectors and the collision response move the wanted eye W to out.
  void respondToCollision(ePoint3& out, ePoint3 W, const ePoint3& P, const ePoint3& T, eALBox* box, bool steered,
                          bool subjective);
};

extern u32 eFollowCameraCtrl_ClassID;
extern u32 eCameraZonePacket_ClassID;
