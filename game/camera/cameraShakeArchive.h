// The camera shake track as the disc holds it: the scene archive
// "shaking_camera_offset.ar" (under the build folder's "fx/"), a transform
// "+Dummy01" whose eSRPCombineCtrl has a point track for its position: a
// camera-space offset for strength 1 that swings and dies away over the 20
// frames of a shake. The disc tool writes it; tests put it on their discs.
//
//   put(media / "build/fx" / eGameCamera::kShakeArchive, shakingCameraOffsetArchive());
#pragma once
#include <vector>

#include "sdk/types.h"

std::vector<u8> shakingCameraOffsetArchive();
