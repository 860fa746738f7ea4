// objectdisc: adds the level objects to a test disc, built from code.
//
//   objectdisc <disc folder>
//
// Under the disc's media path it writes the object archives that levels name
// in their geoproxies, as "build/objects/<name>.ar": "rock.ar" (one mesh, so
// it loads as that mesh) and "bush.ar" (two meshes, so it loads as a group),
// each mesh an upright quad of one colour.
// Then it loads each object as a geoproxy's with the game's own loaders, reads
// the disc's degradation database with the game's reader, and prints the
// distance at which each object starts to fade; a database the game would
// refuse stops the tool with the game's message.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "main/links.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "tools/discTool.h"

namespace {

namespace fs = std::filesystem;

// One object: its quads.
struct Part {
  const char* name;
  float w, h;
  eRGBAColor colour;
};
struct Object {
  const char* file;
  std::vector<Part> parts;
};

const Object kObjects[] = {
    {"rock.ar", {{"rock", 60, 40, {115, 107, 102, 255}}}},
    {"bush.ar", {{"leaves", 30, 30, {50, 140, 40, 255}}, {"stem", 4, 12, {100, 64, 25, 255}}}},
};

// The object as an archive: a scene holding its meshes.
std::vector<u8> archive(const Object& o) {
  eCurrentSceneKeeper keep;
  eRef<eScene> root = new eScene;
  for (const Part& p : o.parts) root->attachChild1(storedQuad(p.name, p.w, p.h, p.colour));
  return sceneArchiveBytes(root);
}

}  // namespace

int main(int argc, char** argv) {
  installLinks();
  fs::path media;
  if (int code = discTool::mediaFolder("objectdisc", argc, argv, media)) return code;
  for (const Object& o : kObjects)
    if (!discTool::write("objectdisc", media / "build/objects" / o.file, archive(o))) return 1;

  host::settings().discDir = argv[1];
  DVDInit();
  eFS::setLocalCommonPath("media/");
  eProxy::loadDegradationDb();
  for (const Object& o : kObjects) {
    eRef<eRefCounter> object = loadObjectProxy(o.file);
    if (!object) {
      std::fprintf(stderr, "objectdisc: '%s' holds no object\n", o.file);
      return 1;
    }
    eRef<eProxy> p = new eProxy;
    p->setTargetName(o.file);
    p->attachChild1(static_cast<eNode*>(object.get()));
    p->setupDegradation();
    const float d = p->getDegradationDistance();
    if (d > 0) std::printf("objectdisc: %s fades out from %g\n", o.file, d);
    else std::printf("objectdisc: %s never fades\n", o.file);
  }
  eProxy::freeDegradationDb();
  theFactory.purge();
  return 0;
}
