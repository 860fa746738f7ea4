// particledisc: adds the test level's particle effects to a test disc, built
// from code.
//
//   particledisc <disc folder>
//
// Under the disc's media path it writes, with the engine's record writers,
// the archives that the level's "particle" proxies load:
//   particle/smoke.ar   a looping smoke emitter (the cellar's)
//   particle/snow.ar    a snow field (the hall's)
// Then it loads each back as a proxy does (the resource cache and the scene
// archive loader) and checks that it holds the effect; one the game would
// refuse stops the tool with the reason.
#include <cstdio>
#include <filesystem>

#include "engine/scene/content/eProxy.h"
#include "foundation/eFactory.h"
#include "fx/particleRegistration.h"
#include "main/links.h"
#include "tools/discTool.h"
#include "tools/particleEffects.h"

int main(int argc, char** argv) {
  installLinks();
  particleRegistration();
  std::filesystem::path media;
  if (int code = discTool::mediaFolder("particledisc", argc, argv, media)) return code;
  if (!particleEffects::writeLevelEffects("particledisc", media)) return 1;

  discTool::openDisc(argv[1]);
  for (const particleEffects::LevelEffect& e : particleEffects::kLevelEffects) {
    eCurrentSceneKeeper keep;
    eRef<eRefCounter> loaded = theFactory.clone(e.path, loadArchive);
    if (!loaded || !loaded->instanceOf(e.type)) {
      std::fprintf(stderr, "particledisc: '%s' holds no %s\n", e.path, e.type->getName());
      return 1;
    }
    std::printf("particledisc: %s\n", e.path);
  }
  theFactory.purge();
  return 0;
}
