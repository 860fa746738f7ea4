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

#include "foundation/eFactory.h"
#include "game/levels/heroBaysLevel.h"
#include "main/links.h"
#include "script/compiler/Context.h"
#include "tools/discTool.h"

int main(int argc, char** argv) {
  installLinks();
  namespace fs = std::filesystem;
  fs::path media;
  if (int code = discTool::mediaFolder("leveldisc", argc, argv, media)) return code;
  const fs::path file = media / heroBays::kArchivePath;
  if (!discTool::write("leveldisc", file, heroBays::archive())) return 1;

  discTool::openDisc(argv[1]);
  {
    eCurrentSceneKeeper keep;
    std::string starts;
    eRef<eScene> scene = discTool::loadLevel("leveldisc", heroBays::kLevelName, starts);
    if (!scene) return 1;
    std::printf("leveldisc: levels/%s.ar: hero starts%s", heroBays::kLevelName, starts.c_str());
    std::printf("; the checkpoint %s, the platform %s\n", scene->findNode(eString("checkpoint01")) ? "loaded" : "missing",
                scene->findNode(eString("platform")) ? "loaded" : "missing");
  }
  // The loaded objects and scripts, and the compiler's tables, as the game's
  // end frees them.
  theFactory.purge();
  Context::freeStaticData();
  return 0;
}
