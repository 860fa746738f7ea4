// assetdisc: builds the test disc's asset sources into the engine's files.
//
//   assetdisc <disc folder>
//
// Writes the PNG pictures of the text pictures under "<disc>/sources", the
// levels of "sources/levels/*.gltf" as "build/levels/<name>.ar" and the
// models of "sources/actors/*.gltf" as "build/actors/<name>.ar" and the
// effect objects of "sources/fx/*.gltf" as "build/fx/<name>.ar" and the level
// objects of "sources/objects/*.gltf" as "build/objects/<name>.ar" under the
// disc's media path (tools/asset/assetDisc.h). Then it reads every level and
// model back with the game's own readers and prints what they hold; a source
// the builder refuses stops the tool with the file and the reason.
#include <cstdio>
#include <filesystem>

#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "main/links.h"
#include "script/model/eModel.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "tools/asset/assetDisc.h"
#include "tools/asset/picture.h"
#include "tools/discTool.h"

int main(int argc, char** argv) {
  installLinks();
  namespace fs = std::filesystem;
  fs::path media;
  if (int code = discTool::mediaFolder("assetdisc", argc, argv, media)) return code;
  const fs::path disc = argv[1];
  std::vector<fs::path> written;
  try {
    written = asset::buildDisc(disc);
  } catch (const asset::SourceError& e) {
    std::fprintf(stderr, "assetdisc: %s\n", e.what());
    return 1;
  }

  host::settings().discDir = argv[1];
  DVDInit();
  eFS::setLocalCommonPath("media/");
  for (const fs::path& p : written) {
    if (p.extension() != ".ar") continue;
    const std::string kind = p.parent_path().filename().string(), name = p.stem().string();
    if (kind == "levels") {
      eCurrentSceneKeeper keep;
      eArchive ar;
      eRef<eObject> root = ar.load(eFS::getBuildPath() + ("levels/" + name + ".ar").c_str(), eScene::AR_VERSION_MINIMAL,
                                   eScene::AR_VERSION_CURRENT, false);
      eScene* level = root && root->instanceOf(&eScene::_TypeInfo) ? static_cast<eScene*>(root.get()) : nullptr;
      if (!level) {
        std::fprintf(stderr, "assetdisc: levels/%s.ar holds no scene\n", name.c_str());
        return 1;
      }
      std::printf("assetdisc: level %s: %d rooms, %d portals\n", name.c_str(), level->visSets.length(),
                  level->portals.length());
      level->discard();
    } else if (kind == "actors") {
      eRef<eModel> model = new eModel;
      model->load(name.c_str(), nullptr);
      std::printf("assetdisc: model %s: %d transforms, %d meshes, %d tracks\n", name.c_str(), model->xforms.length(),
                  model->meshes.length(), model->tracks.length());
    }
  }
  theFactory.purge();
  return 0;
}
