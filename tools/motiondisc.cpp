// motiondisc: adds what the motion gadgets load to a test disc, built from
// code.
//
//   motiondisc <disc folder>
//
// Under the disc's media path it writes the archives that eAddNode loads by
// type and a carrier for the parent links and the object linker:
//   build/objects/lantern.ar  an object (one mesh)
//   build/fx/glow.ar          an effect object (one mesh)
//   particle/sparks.ar        a particle effect: a one-shot burst of sparks
//   build/actors/mount.ar     a carrier: a pivot "mount" with the tracks
//                             "idle" and "gallop", a bone "+zub" that carries
//                             the rider and an "env" node
//   build/actors/rider.ar     a rider: a pivot "rider" with the same tracks
// Then it loads each back with the game's own loaders; one the game would
// refuse stops the tool with the reason.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/eTrack.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/ePivot.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "main/links.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "tools/discTool.h"
#include "tools/particleEffects.h"

namespace {

namespace fs = std::filesystem;

// A pivot with the tracks both the carrier and the rider play.
ePivot* animated(const char* name, eGroup* parent) {
  ePivot* p = new ePivot(eString(name), parent);
  p->getPlayer().addTrack(new eTrack(eString("idle"), 0, 20, REPEAT));
  p->getPlayer().addTrack(new eTrack(eString("gallop"), 0, 12, REPEAT));
  return p;
}

struct Entry {
  const char* path;     // under the media path
  const char* loadAs;   // the name the game's loader takes
  eFactory::Loader loader;
  std::function<void(eScene*)> fill;
};

const Entry kEntries[] = {
    {"build/objects/lantern.ar", "lantern.ar", loadObjectProxy,
     [](eScene* s) { s->attachChild1(storedQuad("lantern", 10, 30, {230, 200, 90, 255})); }},
    {"build/fx/glow.ar", "glow.ar", loadFxObjectProxy,
     [](eScene* s) { s->attachChild1(storedQuad("glow", 20, 20, {255, 240, 160, 255})); }},
    {"particle/sparks.ar", "particle/sparks.ar", loadArchive,
     [](eScene* s) { s->attachChild1(particleEffects::sparks()); }},
    {"build/actors/mount.ar", "mount.ar", loadActorObjectProxy,
     [](eScene* s) {
       ePivot* mount = animated("mount", s);
       (new eTransform(eString("+zub"), mount))->setPos(ePoint3(0, 0, 120));
       new eTransform(eString("env"), mount);
       mount->attachChild1(storedQuad("body", 80, 60, {120, 80, 40, 255}));
     }},
    {"build/actors/rider.ar", "rider.ar", loadActorObjectProxy, [](eScene* s) { animated("rider", s); }},
};

}  // namespace

int main(int argc, char** argv) {
  installLinks();
  fs::path media;
  if (int code = discTool::mediaFolder("motiondisc", argc, argv, media)) return code;
  for (const Entry& e : kEntries) {
    eCurrentSceneKeeper keep;
    eRef<eScene> root = new eScene;
    e.fill(root);
    if (!discTool::write("motiondisc", media / e.path, sceneArchiveBytes(root))) return 1;
  }

  host::settings().discDir = argv[1];
  DVDInit();
  eFS::setLocalCommonPath("media/");
  for (const Entry& e : kEntries) {
    eCurrentSceneKeeper keep;
    if (!e.loader(e.loadAs)) {
      std::fprintf(stderr, "motiondisc: '%s' holds nothing the game loads\n", e.path);
      return 1;
    }
    std::printf("motiondisc: %s\n", e.path);
  }
  theFactory.purge();
  return 0;
}
