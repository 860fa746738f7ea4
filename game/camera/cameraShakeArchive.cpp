#include "game/camera/cameraShakeArchive.h"

#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "game/camera/eGameCamera.h"

std::vector<u8> shakingCameraOffsetArchive() {
  eCurrentSceneKeeper keep;
  eRef<eScene> root = new eScene;
  eTransform* dummy = new eTransform(eGameCamera::kShakeDummy, root);
  eRef<eLeafCtrl<ePoint3Key>> track = new eLeafCtrl<ePoint3Key>;
  // A swing from side to side and up and down, halving every 4 frames.
  float size = 4.0f;
  for (int frame = 0; frame <= 20; frame += 2) {
    const float side = (frame / 2) % 2 ? -size : size;
    const ePoint3 at = frame == 0 || frame == 20 ? ePoint3(0, 0, 0) : ePoint3(side, 0.5f * side, 0);
    track->keys.add(ePoint3Key(float(frame), at, {0, 0, 0}, {0, 0, 0}));
    size *= 0.84f;
  }
  eRef<eSRPCombineCtrl> combined = new eSRPCombineCtrl;
  combined->posCtrl = track.get();
  dummy->setSRPCtrl(combined);
  return sceneArchiveBytes(root);
}
