// cameraKit: fixtures of the camera tests. A disc that holds the camera
// shake track (every eGameCamera loads it), a follow controller double whose
// eye a test sets, placed cameras and straight camera paths.
//
//   cameraKit::ShakeDisc disc;                       // before any eGameCamera
//   eGameCamera cam("$observer");
//   eRef<cameraKit::ProbeFollow> follow = new cameraKit::ProbeFollow({0, -300, 200});
//   cam.setFollowCtrl(follow, true, false);
//   eRef<eCamera> placed = cameraKit::fixedCamera({500, 0, 100});
//   cam.blendTo(placed, PST_NONE);
#pragma once
#include <string>
#include <vector>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eScene.h"
#include "foundation/platform/gle.h"
#include "foundation/tests/archive_bytes.h"
#include "game/camera/eFollowCameraCtrl.h"
#include "game/camera/ePathCamCtrl.h"
#include "sdk/host/tests/tempdir.h"

namespace cameraKit {

// Writes the camera shake track into the disc folder under tmp ("disc"):
// "media/build/fx/shaking_camera_offset.ar".
void writeShakeTrack(TempDir& tmp);

// The test disc with "build/fx/shaking_camera_offset.ar", current while the
// object lives; the resource cache is emptied before and after.
struct ShakeDisc {
  ShakeDisc();
  ~ShakeDisc();
  TempDir tmp;
  std::string saved;
};

// A follow controller whose eye is what the test sets; its camera-target
// side looks at targetPos + lookAtH without an actor. Counts its calls.
class ProbeFollow : public eCameraTarget, public eCameraCtrl2 {
 public:
  explicit ProbeFollow(const ePoint3& eye = {0, 0, 0}) : eye(eye) {}
  void setCameraZonePacket(eCameraZonePacket* p, eTransform* node) override {
    packet = p;
    zoneNode = node;
    ++zoneCalls;
  }
  bool makeBlend() override { return ++blends, blendAnswer; }
  void makeCut() override { ++cuts; }
  void resetTarget() override { ++targetResets; }
  void eval(float dt) override { steps.push_back(dt); }
  bool canSteerX() override { return true; }
  bool canSteerY() override { return true; }
  bool isInSubjectiveView() override { return subjective; }
  bool canShowIcon() override { return false; }
  bool canUseR2ToFB() override { return false; }
  ePoint3 getFinalEye() override { return eye; }
  ePoint3 getLookAtPt() override { return eCameraTarget::getLookAtPt(); }
  float getFovYAngle() override { return fovY; }
  float getRollAngle() override { return roll; }
  void notifyCutToOtherCamera(eCamera*) override {}
  void* queryInterface(const eTypeInfo* type) override {
    return type == &eCameraTarget::_TypeInfo && asTarget ? static_cast<eCameraTarget*>(this) : nullptr;
  }

  ePoint3 eye;
  float fovY = 1.0f, roll = 0.0f;
  bool asTarget = true;  // answers queryInterface with its camera-target side
  bool blendAnswer = true;
  bool subjective = false;
  eCameraZonePacket* packet = nullptr;
  eTransform* zoneNode = nullptr;
  int zoneCalls = 0, blends = 0, cuts = 0, targetResets = 0;
  std::vector<float> steps;
};

// The cameras' developer output while the object lives: the labels of the
// user curves they fill (their overlay lines go nowhere on this platform), the
// keys ')' and backslash set by the test (both back to 0 at the end).
//
//   cameraKit::DeveloperOutput out;
//   out.keys(true, 5);                  // overlay on, plot page 5
//   ... run a camera ...
//   out.curves();
struct DeveloperOutput {
  DeveloperOutput();
  ~DeveloperOutput();
  DeveloperOutput(const DeveloperOutput&) = delete;
  DeveloperOutput& operator=(const DeveloperOutput&) = delete;
  // Sets the keys and forgets what was published.
  void keys(bool overlay, int plotCount);
  // The labels of the curves filled since keys(), in the order Y B G R P W T.
  std::vector<std::string> curves() const;
};

// A placed camera standing at eye (its world position too), with a fixed
// (pathless) ePathCamCtrl that looks at target when given, else along -Z.
eRef<eCamera> fixedCamera(const ePoint3& eye, eTransform* target = nullptr);

// A spline node under root: a straight line from a to b through `knots`
// evenly spaced knots, so that the parameter runs evenly along it.
eBezierSplineNode* straightPath(eGroup* root, const ePoint3& a, const ePoint3& b, int knots = 2);

// A placed camera whose position rides path (an eSRPCombineCtrl with an
// ePathConstrainCtrl), with its ePathCamCtrl attached.
eRef<eCamera> pathCamera(eGroup* root, eBezierSplineNode* path);
inline ePathCamCtrl* pathCtrl(eCamera* c) { return static_cast<ePathCamCtrl*>(c->ctrl.get()); }

// A path controller whose reserved reference (the second word of its record,
// after its master) is itself: refused, with the message's end.
inline std::vector<u8> pathCtrlDroppingItself() {
  return ArBytes{saveToMemory(eRef<ePathCamCtrl>(new ePathCamCtrl), eScene::AR_VERSION_CURRENT)}.set(24, 2).v;
}
constexpr const char* kPathCtrlDropsItself = "a ePathCamCtrl drops a ePathCamCtrl that is still being read.";

}  // namespace cameraKit
