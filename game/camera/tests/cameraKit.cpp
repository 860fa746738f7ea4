#include "game/camera/tests/cameraKit.h"

#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/ePathConstrainCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "foundation/eFS.h"
#include "engine/scene/eKeyToggles.h"
#include "foundation/eFactory.h"
#include "foundation/platform/gle.h"
#include "game/camera/cameraShakeArchive.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"

namespace cameraKit {

namespace {

const char** const kCurveNames[] = {&userYName, &userBName, &userGName, &userRName,
                                    &userPName, &userWName, &userTName};
float* const kCurveData[] = {&userYData, &userBData, &userGData, &userRData, &userPData, &userWData, &userTData};

}  // namespace

DeveloperOutput::DeveloperOutput() { keys(false, 0); }

DeveloperOutput::~DeveloperOutput() { keys(false, 0); }

void DeveloperOutput::keys(bool overlay, int plotCount) {
  esetKeyToggleCount(')', overlay ? 1 : 0);
  esetKeyToggleCount('\\', static_cast<unsigned char>(plotCount));
  for (const char** name : kCurveNames) *name = nullptr;
  for (float* data : kCurveData) *data = 0;
}

std::vector<std::string> DeveloperOutput::curves() const {
  std::vector<std::string> labels;
  for (const char** name : kCurveNames)
    if (*name) labels.emplace_back(*name);
  return labels;
}

void writeShakeTrack(TempDir& tmp) {
  static const std::vector<u8> track = shakingCameraOffsetArchive();
  tmp.write(std::string("disc/media/build/fx/") + eGameCamera::kShakeArchive,
            std::string_view(reinterpret_cast<const char*>(track.data()), track.size()));
}

ShakeDisc::ShakeDisc() : saved(host::settings().discDir) {
  host::settings().discDir = (tmp.path / "disc").string();
  writeShakeTrack(tmp);
  DVDInit();
  host::dvd::refresh();
  eFS::setLocalCommonPath("media/");
  theFactory.purge();
}

ShakeDisc::~ShakeDisc() {
  theFactory.purge();
  host::settings().discDir = saved;
  host::dvd::refresh();
}

eRef<eCamera> fixedCamera(const ePoint3& eye, eTransform* target) {
  eRef<eCamera> cam = new eCamera;
  cam->setPos(eye);
  cam->postLoadLocalSRP();
  if (target) {
    cam->useGameTarget = false;
    cam->target = target;
  }
  cam->attachCtrl(new ePathCamCtrl(cam));
  return cam;
}

eBezierSplineNode* straightPath(eGroup* root, const ePoint3& a, const ePoint3& b, int knots) {
  auto* node = new eBezierSplineNode;
  auto* s = new eSpline3D;
  const ePoint3 handle = (b - a) * (1.0f / (3.0f * float(knots - 1)));
  for (int i = 0; i < knots; ++i) {
    const ePoint3 p = a + (b - a) * (float(i) / float(knots - 1));
    s->knots.add(eSplineKnot{p, p + handle, p - handle, ""});
  }
  node->splines.add(s);
  root->attachChild(node, -1);
  return node;
}

eRef<eCamera> pathCamera(eGroup* root, eBezierSplineNode* path) {
  eRef<eCamera> cam = new eCamera;
  auto* along = new ePathConstrainCtrl;
  along->path = path;
  auto* combined = new eSRPCombineCtrl;
  combined->posCtrl = along;
  cam->setSRPCtrl(combined);
  root->attachChild(cam, -1);
  cam->attachCtrl(new ePathCamCtrl(cam));
  return cam;
}

}  // namespace cameraKit
