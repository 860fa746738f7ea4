// What the disc tools share: each runs as "<tool> <disc folder>" from
// `make run` and writes its files into the disc's media folder.
//
//   int main(int argc, char** argv) {
//     std::filesystem::path media;
//     if (int code = discTool::mediaFolder("objectdisc", argc, argv, media)) return code;
//     if (!discTool::write("objectdisc", media / "objects/crate.ar", bytes)) return 1;
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engineRegistration.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "game/gameRegistration.h"
#include "minigames/dorvoRegistration.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sound/eDspWriter.h"
#include "ui/hud/eUIManager.h"

namespace discTool {

// The media folder of the disc named on the command line, and 0; else a
// message and the exit code (2 for a wrong command line, 1 for no disc).
inline int mediaFolder(const char* tool, int argc, char** argv, std::filesystem::path& media) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <disc folder>\n", tool);
    return 2;
  }
  media = std::filesystem::path(argv[1]) / "media";
  if (std::filesystem::is_directory(media)) return 0;
  std::fprintf(stderr, "%s: '%s' is no disc: it has no media folder\n", tool, argv[1]);
  return 1;
}

// Writes bytes to path, making its folders; false after a message.
inline bool write(const char* tool, const std::filesystem::path& path, const std::vector<u8>& bytes) {
  if (writeHostFile(path.string(), bytes)) return true;
  std::fprintf(stderr, "%s: cannot write '%s'\n", tool, path.string().c_str());
  return false;
}

// Reads the disc as the game does from here on: its media folder is the
// media path.
inline void openDisc(const char* disc) {
  host::settings().discDir = disc;
  DVDInit();
  eFS::setLocalCommonPath("media/");
}

// The level "levels/<name>.ar" of the build path loaded as the game loads
// it (its proxies uploaded, their actors' scripts compiled) and the names of
// its hero proxies, each as " '<name>'"; null after a message. Keep the
// current scene around the call.
inline eRef<eScene> loadLevel(const char* tool, const char* name, std::string& heroStarts) {
  // The actors' scripts name the engine's globals (theMeshInstanceMgr), the
  // game's, the HUD's (theUIManager) and the mini-games'
  // (theGamePointsManager).
  engineRegistration();
  gameRegistration();
  hudRegistration();
  dorvoRegistration();
  eArchive ar;
  eObject* root = ar.load(eFS::getBuildPath() + "levels/" + name + ".ar", eScene::AR_VERSION_MINIMAL,
                          eScene::AR_VERSION_CURRENT, false);
  if (!root || !root->instanceOf(&eScene::_TypeInfo)) {
    std::fprintf(stderr, "%s: 'levels/%s.ar' holds no scene\n", tool, name);
    return nullptr;
  }
  eRef<eScene> scene = static_cast<eScene*>(root);
  eProxy::uploadProxies(scene, 0xFFFFFFFF, true);
  struct Names : eTraverseAction {
    std::string* out;
    int action(eNode* n) override {
      if (n->instanceOf(&eProxy::_TypeInfo) && static_cast<eProxy*>(n)->getCategory() == eProxy::kHero)
        *out += std::string(" '") + *n->getName() + "'";
      return kContinue;
    }
  } names;
  names.out = &heroStarts;
  scene->traverse(names);
  return scene;
}

}  // namespace discTool
