// particledisc: adds the test level's particle effects to a test disc, built
// from code.
//
//   particledisc <disc folder>
//
// Under the disc's media path it writes, with the engine's record writers,
// the archives that the level's "particle" proxies load:
//   particle/smoke.ar   a looping smoke emitter (the cellar's)
//   particle/snow.ar    a snow field (the hall's)
//   particle/lineSparks.ar, planeMotes.ar, sphereSparks.ar, forestFlakes.ar
//                       the effects wing's emitter kinds and flake field
// and what the level's effects load: the beams' crackle and pictures, the
// projectile streak's picture, the water rings' mesh, splash burst and
// splash model, and the bursts of the mini-games' bars (the music and
// cooking bars' "particle/fx/noteonRed.ar" and "noteonGreen.ar", the falling
// symbol bar's "symbolGood.ar" and "symbolFire.ar"). Then it loads each back as the game does (the resource
// cache and the scene archive, fx object and bitmap loaders, by the names
// the game asks for) and checks that it holds the effect; one the game
// would refuse stops the tool with the reason.
#include <cstdio>
#include <filesystem>

#include "engine/render/eBitmap.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/geometry/eTriMesh.h"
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
  for (const particleEffects::FxObject& o : particleEffects::kFxObjects) {
    eCurrentSceneKeeper keep;
    eRef<eRefCounter> loaded = theFactory.clone(o.name, loadFxObjectProxy);
    if (!loaded || !loaded->instanceOf(&eTriMesh::_TypeInfo)) {
      std::fprintf(stderr, "particledisc: 'fx/%s' holds no mesh\n", o.name);
      return 1;
    }
    std::printf("particledisc: fx/%s\n", o.name);
  }
  for (const particleEffects::Picture& p : particleEffects::kPictures) {
    eRef<eBitmap> loaded = eBitmap::get(p.gameName);
    if (!loaded || loaded->width != 16) {
      std::fprintf(stderr, "particledisc: '%s' holds no picture\n", p.file);
      return 1;
    }
    std::printf("particledisc: %s\n", p.file);
  }
  theFactory.purge();
  return 0;
}
