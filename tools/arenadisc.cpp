// arenadisc: adds the network duel's arena and the lobby's pictures to a
// test disc.
//
//   arenadisc <disc folder>
//
// Writes "build/levels/arena.ar" (the arena with a stone thrower in the
// ring, "scripts/arenaThrower.def", its arm "hand" reaching back towards the
// centre) and the match keeper under its floor ("scripts/arenaMatch.def":
// the clock, the points and the end of the duel), the duel's avatar
// "build/actors/duelist.ar"
// and its magnet horn "build/actors/magnetHorn.ar" under the disc's media
// path with the engine's archive writer, the item selector's pictures the
// avatars show (tools/weaponPictures.h), the background of the match's pages
// on the mini-game screen ("menu/UserInterface/tutorials/arena/backgr.tga"),
// and each text picture of
// "sources/menu/uiMP/CharacterSel" as the bitmap archive the game reads for
// "menu/uiMP/CharacterSel/<name>.tga". Then it loads both back as the game
// does (the level's proxies uploaded, their actors' scripts compiled; the
// pictures through the bitmap loader) and lists what it found; anything the
// game would refuse stops the tool with the game's message.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/eBitmap.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/eFactory.h"
#include "game/levels/arenaLevel.h"
#include "game/levels/levelGeometry.h"
#include "main/links.h"
#include "minigames/flow/flowPictures.h"
#include "script/compiler/Context.h"
#include "tools/asset/picture.h"
#include "tools/discTool.h"
#include "tools/weaponPictures.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLobbyPictures = "menu/uiMP/CharacterSel";
constexpr const char* kMatchBackground = "menu/UserInterface/tutorials/arena/backgr.ebt";

// The bitmap archive of a text picture.
std::vector<u8> pictureArchive(const fs::path& source) {
  std::ifstream in(source, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const asset::Picture p = asset::readTextPicture(text.str(), source.string());
  eRef<eBitmap> b = new eBitmap(p.width, p.height, eBitmap::RGBA8);
  std::copy(p.rgba.begin(), p.rgba.end(), b->pixels);
  return sceneArchiveBytes(b);
}

// The match keeper: a proxy under the floor at the ring's centre, out of
// every player's way (the mini-game screen it carries moves it to the
// origin anyway).
void addMatchKeeper(eTransform* rim) {
  levelGeometry::proxy(rim, "arenaMatch", eProxy::kObject, "scripts/arenaMatch.def", {0, 0, -100});
}

// The background of the match's pages: the ring's rim on its sand under an
// evening sky.
std::vector<u8> matchBackground() {
  return flowPictures::bitmapBytes(64, 64, [](float x, float y) {
    const float dx = (x - 0.5f) / 0.4f, dy = (y - 0.75f) / 0.12f, r = dx * dx + dy * dy;
    if (r > 0.8f && r < 1.0f) return flowPictures::Rgba{120, 90, 70, 255};
    if (y > 0.62f) return flowPictures::Rgba{210, 180, 120, 255};
    return flowPictures::Rgba{u8(200 - 80 * y), u8(110 + 40 * y), u8(150 + 60 * y), 255};
  });
}

// The arena with the stone thrower: a post at (380, 330) that marks where
// its stone lands, the end of its arm at (180, 180, 100) where the stone
// leaves from; away from the heroes' starts, the swarm and the mover's
// track. The spot lies on the floor's first triangle: the ring's meshes are
// stored without a tree of boxes, so a sphere query tests only that one.
std::vector<u8> arenaWithThrower() {
  eCurrentSceneKeeper keep;
  eRef<eScene> level = arena::level();
  eNode* ring = level->findNode(eString("ring"));
  if (!ring || !ring->instanceOf(&eTransform::_TypeInfo)) return {};
  eTransform* rim = static_cast<eTransform*>(ring);
  eProxy* post = levelGeometry::proxy(rim, "stoneThrower", eProxy::kObject, "scripts/arenaThrower.def", {380, 330, 0});
  eTransform* hand = new eTransform(eString("hand"), post);
  hand->setPos(ePoint3(-200, -150, 100));
  addMatchKeeper(rim);
  const eSRP root(eCtorIDENTITY);
  rim->update(nullptr, 0, 0, &root, false);
  return sceneArchiveBytes(level);
}

}  // namespace

int main(int argc, char** argv) {
  installLinks();
  fs::path media;
  if (int code = discTool::mediaFolder("arenadisc", argc, argv, media)) return code;
  if (!discTool::write("arenadisc", media / arena::kArchivePath, arenaWithThrower())) return 1;
  if (!discTool::write("arenadisc", media / arena::kDuelistPath, arena::duelistArchive())) return 1;
  if (!discTool::write("arenadisc", media / arena::kHornPath, arena::hornArchive())) return 1;
  if (!weaponPictures::write("arenadisc", media)) return 1;
  if (!discTool::write("arenadisc", media / kMatchBackground, matchBackground())) return 1;
  std::vector<std::string> pictures;
  const fs::path sources = fs::path(argv[1]) / "sources" / kLobbyPictures;
  std::error_code ec;
  if (fs::is_directory(sources, ec))
    for (const auto& e : fs::directory_iterator(sources))
      if (e.path().extension() == ".picture") pictures.push_back(e.path().stem().string());
  std::sort(pictures.begin(), pictures.end());
  try {
    for (const std::string& name : pictures)
      if (!discTool::write("arenadisc", media / kLobbyPictures / (name + ".ebt"),
                           pictureArchive(sources / (name + ".picture"))))
        return 1;
  } catch (const asset::SourceError& e) {
    std::fprintf(stderr, "arenadisc: %s\n", e.what());
    return 1;
  }

  discTool::openDisc(argv[1]);
  {
    eCurrentSceneKeeper keep;
    std::string starts;
    eRef<eScene> scene = discTool::loadLevel("arenadisc", arena::kLevelName, starts);
    if (!scene) return 1;
    std::printf("arenadisc: levels/%s.ar: hero starts%s; the mover %s\n", arena::kLevelName, starts.c_str(),
                scene->findNode(eString("mover")) ? "loaded" : "missing");
  }
  for (const std::string& name : pictures) {
    eRef<eBitmap> b = eBitmap::load((std::string(kLobbyPictures) + "/" + name + ".tga").c_str());
    std::printf("arenadisc: %s/%s.tga: %dx%d\n", kLobbyPictures, name.c_str(), b ? b->width : 0, b ? b->height : 0);
  }
  Context::freeStaticData();
  theFactory.purge();
  return 0;
}
