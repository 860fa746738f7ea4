// The game camera's frame: a follow controller, a placed camera riding a
// 64-knot path and a third entry blending in, so that every frame mixes
// three entries and runs the path camera's per-frame search (its target
// walks along the path, so the search moves each frame). "frames/s" counts
// whole evaluations (one to three sub-steps each; here one step of 1/5
// frame, so one sub-step). "bytes/camera" is the game camera's own size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/anim/ePathConstrainCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/scene/eScene.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "game/camera/eFollowCameraCtrl.h"
#include "game/camera/ePathCamCtrl.h"
#include "game/camera/cameraShakeArchive.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace {

// A follow controller standing still behind its target.
class StillFollow : public eCameraTarget, public eCameraCtrl2 {
 public:
  void setCameraZonePacket(eCameraZonePacket*, eTransform*) override {}
  bool makeBlend() override { return true; }
  void makeCut() override {}
  void resetTarget() override {}
  void eval(float) override {}
  bool canSteerX() override { return true; }
  bool canSteerY() override { return true; }
  bool isInSubjectiveView() override { return false; }
  bool canShowIcon() override { return false; }
  bool canUseR2ToFB() override { return false; }
  ePoint3 getFinalEye() override { return getTargetPos() + ePoint3(0, 280, 180); }
  ePoint3 getLookAtPt() override { return eCameraTarget::getLookAtPt(); }
  float getFovYAngle() override { return 1.0f; }
  float getRollAngle() override { return 0; }
  void notifyCutToOtherCamera(eCamera*) override {}
  void* queryInterface(const eTypeInfo* type) override {
    return type == &eCameraTarget::_TypeInfo ? static_cast<eCameraTarget*>(this) : nullptr;
  }
};

struct World {
  TempDir tmp;
  eRef<eScene> scene;
  eRef<eGameCamera> cam;
  eRef<StillFollow> follow = new StillFollow;
  eRef<eCamera> path, fixed;

  World() {
    const std::vector<u8> track = shakingCameraOffsetArchive();
    tmp.write("disc/media/build/fx/shaking_camera_offset.ar",
              std::string_view(reinterpret_cast<const char*>(track.data()), track.size()));
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
    scene = new eScene;
    cam = new eGameCamera("$observer");
    cam->preRestart();

    // A winding path of 64 knots along +X.
    auto* node = new eBezierSplineNode;
    auto* s = new eSpline3D;
    for (int i = 0; i < 64; ++i) {
      const ePoint3 p(100.0f * float(i), 300.0f * std::sin(0.3f * float(i)), 200);
      const ePoint3 t(33, 0, 0);
      s->knots.add(eSplineKnot{p, p + t, p - t, ""});
    }
    node->splines.add(s);
    scene->attachChild(node, -1);
    path = new eCamera;
    auto* along = new ePathConstrainCtrl;
    along->path = node;
    auto* combined = new eSRPCombineCtrl;
    combined->posCtrl = along;
    path->setSRPCtrl(combined);
    scene->attachChild(path, -1);
    path->attachCtrl(new ePathCamCtrl(path));
    fixed = new eCamera;
    fixed->setPos({3000, -900, 400});
    fixed->attachCtrl(new ePathCamCtrl(fixed));

    follow->sphBoundOn = false;
    cam->setFollowCtrl(follow, true, false);
    cam->checkFollowCtrlChange();
    cam->blendTo(path, PST_FWD);
    cam->blendTo(fixed, PST_NONE);
  }
};

void BM_GameCameraFrame(benchmark::State& state) {
  World w;
  float x = 0;
  for (auto _ : state) {
    x = x > 6000 ? 0 : x + 4;
    w.follow->targetPos = {x, 0, 0};
    // Keep three entries: the blends never finish.
    w.cam->blendClock = 10;
    w.cam->evalAttachedCtrl(0.2f, 0);
  }
  benchmark::DoNotOptimize(w.cam->getLocalSRP().position);
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["entries"] = w.cam->blendCount;
  state.counters["bytes/camera"] = double(sizeof(eGameCamera));
}
BENCHMARK(BM_GameCameraFrame);

}  // namespace
