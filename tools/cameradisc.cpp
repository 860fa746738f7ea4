// cameradisc: adds the camera shake track to a test disc.
//
//   cameradisc <disc folder>
//
// Writes "build/fx/shaking_camera_offset.ar" under the disc's media path
// with the engine's archive writer, then loads it back as every game camera
// does; a track the game would refuse stops the tool with the game's message.
#include <cstdio>
#include <filesystem>

#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "game/camera/eGameCamera.h"
#include "game/camera/cameraShakeArchive.h"
#include "main/links.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "tools/discTool.h"

int main(int argc, char** argv) {
  installLinks();
  namespace fs = std::filesystem;
  fs::path media;
  if (int code = discTool::mediaFolder("cameradisc", argc, argv, media)) return code;
  const fs::path file = media / "build/fx" / eGameCamera::kShakeArchive;
  if (!discTool::write("cameradisc", file, shakingCameraOffsetArchive())) return 1;

  host::settings().discDir = argv[1];
  DVDInit();
  eFS::setLocalCommonPath("media/");
  {
    eGameCamera camera("$observer");
    std::printf("cameradisc: %s: a shake moves the camera by %g at frame 2\n", eGameCamera::kShakeArchive,
                camera.shakeOffsetCtrl->getValue(2.0f).length());
  }
  theFactory.purge();
  return 0;
}
