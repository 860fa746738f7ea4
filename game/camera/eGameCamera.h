// eGameCamera: the camera a player sees the level through. It owns no
// viewpoint logic: every frame it evaluates the controllers of its blend
// queue and mixes their eyes, look-at points, rolls and fields of view,
// oldest first, each newer entry pulled in by its eased weight. The player's
// follow controller (an eCameraCtrl2, usually an eFollowCameraCtrl that is
// also the eCameraTarget supplying look-at points) offers itself with
// setFollowCtrl; placed cameras (eCamera) enter by cutTo and blendTo, which
// scripts reach through the cut and blend messages.
//
//   eGameCamera cam("$observer");                // loads the shake track
//   cam.setFollowCtrl(follow, true, false);      // the first change cuts
//   cam.blendTo(placed, PST_FWD);                // 45-frame blend to a path camera
//   cam.evalAttachedCtrl(1, 0);                  // one frame: 1..3 sub-steps
//
// The queue is a ring of eight entries; a cut resets it to one entry, a blend
// appends one, and once a newer entry has blended in fully the older ones
// retire. A ninth live blend retires the oldest entry. On top of the mix come
// three shake slots and a vector shake (offsets from the track in
// "shaking_camera_offset.ar", fatal when missing), the stack of camera hint
// zones, and the steering values read from the active pad's sticks.
#pragma once
#include "foundation/eArray.h"
#include "game/camera/eCamera.h"

namespace host {
struct OptionTable;
}
class eCameraTarget;
class eCameraZonePacket;
class eCameraDeflector;
class eTypeInfo;

// What the game camera asks of a follow controller. Every operation is the
// controller's own; queryInterface with eCameraTarget's type gives the
// object's camera-target side.
class eCameraCtrl2 {
 public:
  virtual ~eCameraCtrl2() = default;
  virtual void setCameraZonePacket(eCameraZonePacket* packet, eTransform* zoneNode) = 0;
  // Takes over smoothly: false when it cut instead.
  virtual bool makeBlend() = 0;
  virtual void makeCut() = 0;
  virtual void resetTarget() = 0;
  virtual void eval(float dt) = 0;
  virtual bool canSteerX() = 0;
  virtual bool canSteerY() = 0;
  virtual bool isInSubjectiveView() = 0;
  virtual bool canShowIcon() = 0;
  virtual bool canUseR2ToFB() = 0;
  virtual ePoint3 getFinalEye() = 0;
  virtual ePoint3 getLookAtPt() = 0;
  virtual float getFovYAngle() = 0;
  virtual float getRollAngle() = 0;
  virtual void notifyCutToOtherCamera(eCamera* camera) = 0;
  virtual void* queryInterface(const eTypeInfo* type) = 0;
};

class eGameCamera : public eCamera {
 public:
  E_CLASS(eGameCamera)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()
  static constexpr int kQueueSize = 8;
  static constexpr int kShakeSlots = 3;
  static constexpr const char* kShakeArchive = "shaking_camera_offset.ar";
  static constexpr const char* kShakeDummy = "+Dummy01";

  struct BlendQueueEntry {
    ePoint3 targetPt{0, 0, 0};
    ePoint3 eye{0, 0, 0};
    float weight = -1;
    float startTime = 0;
    float blendTime = 0;
    eCameraCtrl2* originCtrl = nullptr;   // for a placed camera its eCameraCtrl, as an identity
    const void* originId = nullptr;       // what originCtrl or the camera's controller is
    eCameraTarget* targetCtrl = nullptr;
    eCamera* camera = nullptr;
    float roll = 0;
    float fovY = 0;

    void set(eCameraCtrl2* follow, eCameraTarget* target, eCamera* cam, float start, float time);
    void recomputeWeight(float now);
  };
  struct Hint {
    eCameraZonePacket* packet;
    eNode* zone;
  };

  // Set by the option "-fp=" (0 until then); the level's settings, read by begin.
  static float _CmdLineFarPlane, _MiscIniNearPlane, _MiscIniFarPlane;

  eGameCamera() : eGameCamera("Observer") {}
  explicit eGameCamera(const eString& name);
  ~eGameCamera() override;

  // Only the observer's record while the debug camera key's count is 3
  // modulo 4; otherwise the placed camera's.
  void serialize(eArchive& ar) override;
  void commit() override { eTransform::commit(); }
  void begin() override;
  void end() override;
  void restart(eAnimate* anim) override;
  void preRestart() override;
  void attachCtrl(eCameraCtrl*) override {}
  void detachCtrl() override {}
  // A marker that only says "controlled": compare it with null, never call it.
  eCameraCtrl* getCtrl() override;
  void evalAttachedCtrl(float dt, float) override;

  void cutTo(eCamera* camera, ePathSearchType type);
  void blendTo(eCamera* camera, ePathSearchType type);
  eCamera* getSlaveCamera() const;
  void addBlend(eCameraCtrl2* origin, eCameraTarget* target, eCamera* camera, float startTime, float blendTime);
  void setFollowCtrl(eCameraCtrl2* ctrl, bool activate, bool force);
  void checkFollowCtrlChange();
  void resetSlaveCameraPathCtrl(eCamera* camera, ePathSearchType type);
  void postQuickSaveLoad();
  void updateBlendQueue(float step, float frac);

  // dir need not be of unit length; a zero dir keeps the current direction.
  void setDirRoll(const ePoint3& dir, float roll);
  void setDir(const ePoint3& dir) { setDirRoll(dir, 0); }
  // The vectors as given (right negated); the rotation from dir alone, its
  // pitch and yaw cut to whole 1/65536 turns. orient is overwritten.
  void setDirUpRightOrient(const ePoint3& dir, const ePoint3& up, const ePoint3& right, const eQuat& orient);
  void registerDeflector(eCameraDeflector* d) { deflectors.add(d); }
  // Deflectors and second targets that end leave the lists.
  void unregisterDeflector(eCameraDeflector* d);
  void removeSecondTarget(eObject* o);
  void setActivePad(int player);
  void forceDebugCamera();
  void forceGameCamera();
  void updateMouseExclusive() {}

  // ---- Shakes, hints, steering ----
  eRef<eCtrl<ePoint3>> loadShakingCameraOffsetCtrl();
  void shake(float strength);
  void startVectorShake(const ePoint3& v);
  void updateShakers(float dt);
  void enterHint(eCameraZonePacket* packet, eNode* zone);
  void leaveHint(eNode* zone);
  int disableHintZone();
  void updateSteering(float dt);

  // Entry k of the queue, k = 0 the oldest.
  BlendQueueEntry& entry(int k) { return blendQueue[(blendHead + k) % kQueueSize]; }

  int blendCount = 0;
  BlendQueueEntry blendQueue[kQueueSize];
  int blendHead = 0;
  float blendClock = 0;
  eCameraCtrl2* followCtrl = nullptr;
  eCameraCtrl2* pendingFollowCtrl = nullptr;
  bool pendingActivate = false;
  eCameraTarget* followTarget = nullptr;
  eArray<eObject*> secondTargets;
  eArray<eCameraDeflector*> deflectors;
  eRef<eCtrl<ePoint3>> shakeOffsetCtrl;
  float shakeDuration = 20;
  float shakeTime[kShakeSlots] = {40, 40, 40};
  float shakeStrength[kShakeSlots] = {1, 1, 1};
  ePoint3 vectorShake{0, 0, 0};
  float vectorShakeVel = 0;
  float vectorShakeAmp = 0;
  eArray<Hint> hintStack;
  bool firstUpdate = false;
  float steerYaw = 0, steerPitch = 0, steerAux = 0;
  float yawStickVel = 0;
  float pitchSamples[4] = {}, auxSamples[4] = {};
  bool steerButtonHeld = false;
  int activePad = 0;
  bool ignoreCuts = false;

 private:
  // Evaluates an entry's eye source; true when a path camera may let go.
  bool updateOriginCtrl(BlendQueueEntry& e, float step);
  void notifyHint();
};

extern u32 eGameCamera_ClassID;
