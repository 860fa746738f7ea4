// eCameraTarget: the gadget that makes its actor something a camera follows.
// It turns the actor's position into a steady point to look at, and turns a
// wanted look-at point into the game camera's final direction and position.
//
// The followed point T (getTargetPos) is, with the trace point in use (the
// default), the actor's x and y at the height of the floor that a vertical
// probe (eCameraVerticalTrace) finds under it: a jump does not lift the
// camera. A rise of the floor is hidden by an offset that eases back to zero
// over min(5 ln(1 + step), 2 step) frames (times offsetInterpMult); a fall is
// followed once the actor is gravityZDist below, with gravity, never below
// the floor; T never rises more than 400 above the actor over a walkable
// floor. The fixed pivot point (enableAndSetFixedPivotPt) pins T's height
// while x and y follow the actor.
//
// The game camera drives it every frame:
//
//   target->preUpdate();                        // one probe per frame
//   for (int i = 1; i <= n; ++i) {
//     target->preEval(dt / n, float(i) / n);    // T for the sub-step
//     ePoint3 at = target->getLookAtPt();       // lookAtH above T
//     target->applyLookAtPoint(camera, at, 0);  // filtered over the last samples
//   }
//   target->postUpdate();
//
// applyLookAtPoint keeps a sphere around the actor inside the vertical view
// and averages the last numFilterSamples placements; the plain target is
// never "updated" (wasUpdated false), so its window is one sample.
#pragma once
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "game/collision/checkers.h"
#include "foundation/natives/Gadget.h"
#include "script/runtime/eFloatValue.h"

class eALBox;
class eGameCamera;

// The camera target's floor probe.
class eCameraVerticalTrace : public eVerticalTrace {};

class eCameraTarget : public Gadget {
 public:
  E_CLASS(eCameraTarget)
  E_HANDLER()

  static constexpr s32 kHurtLava = 0x2000000D;
  static constexpr s32 kWaterFlag = 0x10000000;
  static constexpr int kMaxSamples = 8;
  // Replicated events.
  enum : int { kEventZChange = 1, kEventPivotOn = 2, kEventPivotOff = 3 };

  struct Sample {
    ePoint3 lookAt{0, 0, 0};
    float pitch = 0;
    float hDist = 0;
    ePoint3 eye{0, 0, 0};
  };

  eCameraTarget();

  void begin(Actor* actor, State* state) override;
  void restart() override;
  int dispatch(int kind, eObject* param) override;

  virtual void resetTargetCT();
  virtual ePoint3 getTargetPos();
  virtual eQuat getTargetRot();
  virtual eString getTargetName();
  virtual void preUpdate();
  virtual void preEval(float dt, float t);
  virtual void postUpdate();
  virtual bool isTracePointUsed() { return tracePointUsed; }
  virtual float getSphBoundRadius() { return sphBoundRadius; }
  virtual float getSphBoundOffset() { return sphBoundOffset; }
  virtual void applyLookAtPoint(eGameCamera* camera, ePoint3 lookAt, float roll);
  virtual ePoint3 getLookAtPt();
  virtual void notifyChange(const ePoint3& from, const ePoint3& to);
  virtual bool wasUpdated() { return false; }
  virtual bool isLowPassFilterEnabled() { return true; }
  virtual void resetTargetPos();
  virtual bool findFloor();
  virtual float notifyHChange(float h) { return h; }
  virtual int getNumFilterSamples() { return numFilterSamples; }

  void enableAndSetFixedPivotPt(const ePoint3& p);
  void disableFixedPivotPt();
  void resetSamples() { sampleCount = 0; }
  void resetGravity() { gravityTime = 0; }
  float computeGravityMovement(float dt);
  void recomputeOffset(float x);
  bool isTargetOnGround() const;
  void updatePosRotALBox();
  void resetFloor();

  // ---- Properties ----
  bool useTracePoint = true;
  bool keepTracePointMode = false;
  bool rotateLookAtH = false;
  float lookAtH = 120;
  float sphBoundRadius = 80;
  float sphBoundOffset = 70;
  float slopeEpsilon = 1;
  float maxZVelocity = 3;
  float offsetInterpMult = 1;
  float offsetEaseFrom = 10;
  float offsetEaseTo = 40;
  float gravityAccel = 2;
  float gravityZDist = 20;
  int numFilterSamples = 8;
  float slaveCameraBlendTime = 45;
  bool canBlendOnChange = false;
  eFloatValue offsetH, offsetZ;

  // ---- State ----
  bool tracePointUsed = true;
  s32 groundType = -1;
  bool floorFound = false;
  ePoint3 tracePoint{0, 0, 0};
  bool isFixedPivotPt = false;
  float offsetDuration = -1;
  float offsetElapsed = 0;
  float offsetDiff = 0;
  float offsetValue = 0;
  ePoint3 targetPos{0, 0, 0};
  ePoint3 floorNormal{0, 0, 1};
  float gravityTime = 0;
  bool sphBoundOn = true;
  bool ceilingValid = false;
  ePoint3 ceilingPoint{0, 0, 0};
  ePoint3 prevActorPos{0, 0, 0};
  ePoint3 actorPos{0, 0, 0};
  float zChangePending = 0;
  float zChangeApplied = 0;
  ePoint3 tracePointBefore{0, 0, 0};
  ePoint3 tracePointAfter{0, 0, 0};
  Sample samples[kMaxSamples];
  int sampleCount = 0;
  int gadgetIndex = -1;
  eALBox* alBox = nullptr;  // not owned

 private:
  // The followed point for the sub-step (the body of preEval).
  void followTargetPos(float dt, float t);
  void printTargetOverlay();
};

extern u32 eCameraTarget_ClassID;
