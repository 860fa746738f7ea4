// navidisc: adds the navigation caches to a test disc.
//
//   navidisc <disc folder>
//
// For every level "levels.ini" names whose archive "build/levels/<name>.ar"
// the disc holds, loads it as the game does, generates its navigation world
// from its "naviMesh" ground (a level without any gets an empty world) and
// writes "build/naviMeshes/<name>.enw" under the media path, which the game
// reads at the level's load. Runs after the tools that build the levels.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/navigation/eNaviWorld.h"
#include "ai/navigation/eNaviWriter.h"
#include "foundation/eFactory.h"
#include "main/links.h"
#include "script/compiler/Context.h"
#include "tools/discTool.h"

namespace {

// The level names of levels.ini in order: a line's first word, without
// "mp:"; comments (';' on) and chapter lines left out.
std::vector<std::string> levelNames(const std::filesystem::path& ini) {
  std::vector<std::string> names;
  std::ifstream in(ini);
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find(';'));
    std::istringstream words(line);
    std::string name;
    if (!(words >> name) || name.rfind("chapter", 0) == 0) continue;
    if (name.rfind("mp:", 0) == 0) name = name.substr(3);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  installLinks();
  namespace fs = std::filesystem;
  fs::path media;
  if (int code = discTool::mediaFolder("navidisc", argc, argv, media)) return code;
  discTool::openDisc(argv[1]);
  for (const std::string& name : levelNames(media / "levels.ini")) {
    const std::string archive = std::string(*eFS::getBuildPath()) + "levels/" + name + ".ar";
    if (!eFS::exists(archive.c_str())) continue;
    eCurrentSceneKeeper keep;
    std::string starts;
    eRef<eScene> scene = discTool::loadLevel("navidisc", name.c_str(), starts);
    if (!scene) return 1;
    scene->setAsCurrent();
    theNaviWorld.freeMeshes();
    theNaviWorld.genData(false, eString(name.c_str()));
    const eString cache = eNaviWorld::cachePath(eString(name.c_str()));
    if (!discTool::write("navidisc", media / *cache, naviCacheBytes(theNaviWorld))) return 1;
    int triangles = 0;
    for (const eRef<eNaviMesh>& m : theNaviWorld.meshes) triangles += m->getTriCount();
    std::printf("navidisc: %s: %i navigation mesh(es), %i triangle(s)\n", *cache,
                static_cast<int>(theNaviWorld.meshes.size()), triangles);
    theNaviWorld.freeMeshes();
  }
  theFactory.purge();
  Context::freeStaticData();  // the compiled scripts' types, as the game's exit frees them
  return 0;
}
