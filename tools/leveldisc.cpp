// leveldisc: adds the hero bays level to a test disc, built from code.
//
//   leveldisc <disc folder>
//
// Writes "build/levels/bays.ar" under the disc's media path with the
// engine's archive writer, then loads it back as the game loads a level
// (its proxies uploaded, their actors' scripts compiled) and lists its start
// points; a level the game would refuse stops the tool with the game's
// message.
#include <cstdio>
#include <filesystem>

#include "engine/scene/eProxy.h"
#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "game/heroBaysLevel.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "tools/discTool.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path media;
  if (int code = discTool::mediaFolder("leveldisc", argc, argv, media)) return code;
  const fs::path file = media / heroBays::kArchivePath;
  if (!discTool::write("leveldisc", file, heroBays::archive())) return 1;

  host::settings().discDir = argv[1];
  DVDInit();
  eFS::setLocalCommonPath("media/");
  {
    eCurrentSceneKeeper keep;
    eArchive ar;
    eObject* root = ar.load(eFS::getBuildPath() + "levels/" + heroBays::kLevelName + ".ar",
                            eScene::AR_VERSION_MINIMAL, eScene::AR_VERSION_CURRENT, false);
    if (!root || !root->instanceOf(&eScene::_TypeInfo)) {
      std::fprintf(stderr, "leveldisc: '%s' holds no scene\n", file.string().c_str());
      return 1;
    }
    eRef<eScene> scene = static_cast<eScene*>(root);
    eProxy::uploadProxies(scene, 0xFFFFFFFF, true);
    struct Names : eTraverseAction {
      int action(eNode* n) override {
        if (n->instanceOf(&eProxy::_TypeInfo) && static_cast<eProxy*>(n)->getCategory() == eProxy::kHero)
          std::printf(" '%s'", *n->getName());
        return kContinue;
      }
    } names;
    std::printf("leveldisc: levels/%s.ar: hero starts", heroBays::kLevelName);
    scene->traverse(names);
    std::printf("; the checkpoint %s, the platform %s\n", scene->findNode(eString("checkpoint01")) ? "loaded" : "missing",
                scene->findNode(eString("platform")) ? "loaded" : "missing");
  }
  theFactory.purge();
  return 0;
}
