// cameradisc: adds the camera shake track to a test disc.
//
//   cameradisc <disc folder>
//
// Writes "build/fx/shaking_camera_offset.ar" under the disc's media path
// with the engine's archive writer, then loads it back as every game camera
// does; a track the game would refuse stops the tool with the game's message.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "game/GameCamera.h"
#include "game/cameraShakeArchive.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 2) {
    std::fprintf(stderr, "usage: cameradisc <disc folder>\n");
    return 2;
  }
  const fs::path media = fs::path(argv[1]) / "media";
  if (!fs::is_directory(media)) {
    std::fprintf(stderr, "cameradisc: '%s' is no disc: it has no media folder\n", argv[1]);
    return 1;
  }
  const fs::path file = media / "build/fx" / eGameCamera::kShakeArchive;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const std::vector<u8> bytes = shakingCameraOffsetArchive();
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out.good()) {
    std::fprintf(stderr, "cameradisc: cannot write '%s'\n", file.string().c_str());
    return 1;
  }
  out.close();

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
