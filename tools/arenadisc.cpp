// arenadisc: adds the network duel's arena and the lobby's pictures to a
// test disc.
//
//   arenadisc <disc folder>
//
// Writes "build/levels/arena.ar" (the arena with a stone thrower in the
// ring, "scripts/arenaThrower.def", its arm "hand" reaching back towards the
// centre, and the pillars around the ring that each player of a local duel
// sees by a key light of its own) and the match keeper under its floor
// ("scripts/arenaMatch.def": the clock, the points and the end of the duel),
// the duel's avatar "build/actors/duelist.ar", its magnet horn
// "build/actors/magnetHorn.ar", its decoy "build/actors/decoy.ar" and the
// grass the other player sees in the decoy's place
// "build/objects/trawka_maskujaca.ar", the water gun's particle pictures
// ("particle/textures/sopel" and "banka_2") and effects
// ("particle/fx/waterGunEffect.ar", "waterGunGroundEffect.ar") under the
// disc's media path with the engine's archive writer, the item selector's pictures the
// avatars show (tools/weaponPictures.h), the background of the match's pages
// on the mini-game screen ("menu/UserInterface/tutorials/arena/backgr.tga"),
// and each text picture of
// "sources/menu/uiMP/CharacterSel" as the bitmap archive the game reads for
// "menu/uiMP/CharacterSel/<name>.tga". Then it loads both back as the game
// does (the level's proxies uploaded, their actors' scripts compiled; the
// pictures through the bitmap loader) and lists what it found; anything the
// game would refuse stops the tool with the game's message.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/eBitmap.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "foundation/angleUnits.h"
#include "foundation/eFactory.h"
#include "game/levels/arenaLevel.h"
#include "game/levels/levelGeometry.h"
#include "main/links.h"
#include "minigames/flow/flowPictures.h"
#include "script/compiler/Context.h"
#include "script/runtime/Actor.h"
#include "tools/asset/picture.h"
#include "tools/discTool.h"
#include "tools/particleEffects.h"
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

// A drawn, non-colliding mesh of the box's faces, each cut into n x n quads
// (the lights reach the vertices), of one colour, with normals, for a
// material the lights reach.
eTriMesh* litBox(const char* name, eGroup* parent, const ePoint3& lo, const ePoint3& hi, int n, eRGBAColor colour,
                 eMaterial* material) {
  const ePoint3 d = hi - lo;
  struct Face {
    ePoint3 corner, u, v;
  };
  const ePoint3 x{d.x, 0, 0}, y{0, d.y, 0}, z{0, 0, d.z};
  const Face faces[6] = {{lo, y, x}, {lo + z, x, y}, {lo, x, z}, {lo + y, z, x}, {lo, z, y}, {lo + x, y, z}};
  const int quads = 6 * n * n;
  eStoredGeoSet* gs = new eStoredGeoSet;
  gs->setNumTexCoordArrays(0);
  gs->setVertexCount(4 * quads);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kNormals | eGeoSet::kColors);
  gs->setVertexCount(4 * quads);
  gs->setTriangleCount(2 * quads);
  static const int kCorners[6] = {0, 1, 2, 0, 2, 3};
  int q = 0;
  for (const Face& f : faces) {
    const ePoint3 u = f.u * (1.0f / float(n)), v = f.v * (1.0f / float(n));
    ePoint3 normal = f.u ^ f.v;
    normal = normal * (1.0f / normal.length());
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i, ++q) {
        const ePoint3 c = f.corner + u * float(i) + v * float(j);
        const ePoint3 at[4] = {c, c + u, c + u + v, c + v};
        for (int k = 0; k < 4; ++k) {
          gs->getPointArray()->data[4 * q + k] = at[k];
          gs->getNormalArray()->data[4 * q + k] = normal;
          gs->getColorArray()->data[4 * q + k] = colour;
        }
        for (int k = 0; k < 6; ++k) gs->getIndexArray()->data[6 * q + k] = u16(4 * q + kCorners[k]);
      }
  }
  gs->endEdit();
  eTriMesh* mesh = new eTriMesh;
  mesh->setName(name);
  mesh->setGeoSet(gs);
  mesh->setMaterial(material);
  mesh->setFlags(eNode::kVisible | eNode::kEnabled, true);
  parent->attachChild(mesh, -1);
  mesh->dirtyBoxBound();
  mesh->dirtySphBound();
  return mesh;
}

// The arena's lighting, one setup for each player of a local duel: eight
// grey stone pillars stand around the ring, drawn twice, each time under an
// environment of its own, both with a dim fill from above:
//   "arenaWarmEnv"  lit by the warm key light "arenaWarmLamp", low over
//                   the west half of the far side;
//   "arenaColdEnv"  lit by the cold key light "arenaColdLamp", low over the
//                   east half; its pillars a little larger, so that where
//                   both are drawn (one screen for all) they hide the
//                   others' instead of fighting them.
// The level actor "arenaLights" (scripts/arenaLights.def) puts the warm
// setup under viewport 0 and the cold one under viewport 1.
void addLights(eScene* level, eTransform* ring) {
  // Only the pillars' material takes the lights: a dim ambient under them.
  for (int i = 0; i < 3; ++i) level->globalAmbient[i] = 0.1f;
  level->globalAmbient[3] = 1.0f;
  eRef<eMaterial> stone = new eMaterial;
  stone->setMaterialState(new eMaterialState);
  stone->getMaterialState()->setA3DEnabled(true);
  struct Setup {
    const char* name;
    ePoint3 at;
    ePoint4 colour;
    float half, height;
  };
  const Setup setups[2] = {{"arenaWarm", {-450, -500, 160}, {1.0f, 0.62f, 0.25f, 1}, 40, 320},
                           {"arenaCold", {450, -500, 160}, {0.3f, 0.55f, 1.0f, 1}, 42, 324}};
  for (const Setup& s : setups) {
    const std::string name = s.name;
    eEnvironment* env = new eEnvironment((name + "Env").c_str());
    env->setName((name + "Env").c_str());
    level->attachChild(env, -1);
    eDirectionalLight* fill = new eDirectionalLight;
    fill->setName((name + "Fill").c_str());
    fill->direction = ePoint3(0.3f, 0.4f, 1.0f) * (1.0f / ePoint3(0.3f, 0.4f, 1.0f).length());
    fill->diffuse = ePoint4(0.15f, 0.15f, 0.15f, 1);
    fill->ambient = ePoint4(0.08f, 0.08f, 0.08f, 1);
    env->attachChild(fill, -1);
    env->lights.add(fill);
    eOmniLight* key = new eOmniLight;
    key->setName((name + "Lamp").c_str());
    key->position = s.at;
    key->diffuse = s.colour;
    key->ambient = ePoint4(0, 0, 0, 1);
    // Full strength up close, down to a fifth about 500 away.
    key->attenuation[0] = 0.8f;
    key->attenuation[2] = 0.000017f;
    env->attachChild(key, -1);
    env->lights.add(key);
    for (int i = 0; i < 8; ++i) {
      const float a = 2.0f * ePI * (float(i) + 0.5f) / 8.0f;
      const ePoint3 c{(arena::kRadius + 90) * std::cos(a), (arena::kRadius + 90) * std::sin(a), 0};
      const std::string pillar = "pillar" + std::to_string(i + 1);
      litBox(pillar.c_str(), env, c + ePoint3(-s.half, -s.half, 0), c + ePoint3(s.half, s.half, s.height), 6,
             {110, 110, 105, 255}, stone);
    }
  }
  levelGeometry::proxy(ring, "arenaLights", eProxy::kObject, "scripts/arenaLights.def", {0, 0, 0});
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

// The water gun's particles: a soft cyan drop for its stream and a
// bubble's rim for the bubbles along it.
constexpr const char* kStreamDrop = "particle/textures/sopel.ebt";
constexpr const char* kBubble = "particle/textures/banka_2.ebt";

std::vector<u8> streamDrop() {
  return flowPictures::bitmapBytes(16, 16, [](float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f, r = std::sqrt(dx * dx + dy * dy) * 2.0f;
    return flowPictures::Rgba{40, 230, 255, u8(r < 1.0f ? 255 * std::min(1.0f, 2.0f * (1.0f - r)) : 0)};
  });
}

std::vector<u8> bubble() {
  return flowPictures::bitmapBytes(16, 16, [](float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f, r = std::sqrt(dx * dx + dy * dy) * 2.0f;
    const u8 rim = r > 0.7f && r < 1.0f ? 200 : 0;
    return flowPictures::Rgba{rim, rim, rim, rim};
  });
}

// The water gun's effects: a looping spray of pale blue drops at the muzzle
// and a looping splash of white drops where the stream lands, each still
// until the gun opens.
constexpr const char* kMuzzleEffect = "particle/fx/waterGunEffect.ar";
constexpr const char* kGroundEffect = "particle/fx/waterGunGroundEffect.ar";

std::vector<u8> waterGunEffect(const char* name, float spread, e3fKey from, e3fKey to) {
  using particleEffects::keyed;
  eRef<ePointEmiter> e = particleEffects::pointEffect(
      name, spread, true,
      {3, 10, 32, keyed({{0, 2}, {1, 0.5f}}), keyed({{0, 2}, {1, 4}}), keyed({{0, 0.9f}, {1, 0}}), from, to,
       eMaterial::TM_BLEND});
  // Still until the gun opens.
  e->setPausedDefault(true);
  return sceneArchiveBytes(e);
}

// The duelist's decoy (scripts/decoy.def, "misc.mesh = decoy") as its
// thrower sees it: an actor "decoy" holding a red box 30 wide and 30 tall.
constexpr const char* kDecoyPath = "build/actors/decoy.ar";
constexpr eRGBAColor kDecoyRed{220, 40, 40, 255};
// What the other players see in its place (the pseudo-mesh's default
// disguise): a flat green patch 60 wide.
constexpr const char* kGrassPath = "build/objects/trawka_maskujaca.ar";
constexpr eRGBAColor kGrassGreen{60, 190, 50, 255};

// One drawn box of one colour that collides with nothing, under an actor of
// that name (an actor's look) or, without a name, straight in the scene (an
// object's).
std::vector<u8> boxArchive(const char* actorName, const ePoint3& lo, const ePoint3& hi, eRGBAColor colour) {
  eCurrentSceneKeeper keep;
  eRef<eScene> scene = new eScene;
  eRef<eMaterial> paint = new eMaterial;
  paint->setTwoSided(true);
  eGroup* holder = scene;
  if (actorName) {
    Actor* actor = new Actor;
    actor->setName(actorName);
    scene->attachChild(actor, -1);
    holder = actor;
  }
  eTriMesh* box = storedMesh("box", levelGeometry::corners(levelGeometry::box(lo, hi)), colour, paint);
  box->setNoCollisionFlags(0xFF);
  holder->attachChild(box, -1);
  return sceneArchiveBytes(scene);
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
  addLights(level, rim);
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
  if (!discTool::write("arenadisc", media / kDecoyPath, boxArchive("decoy", {-15, -15, -15}, {15, 15, 15}, kDecoyRed)))
    return 1;
  if (!discTool::write("arenadisc", media / kGrassPath, boxArchive(nullptr, {-30, -30, -15}, {30, 30, -5}, kGrassGreen)))
    return 1;
  if (!discTool::write("arenadisc", media / kStreamDrop, streamDrop())) return 1;
  if (!discTool::write("arenadisc", media / kBubble, bubble())) return 1;
  if (!discTool::write("arenadisc", media / kMuzzleEffect,
                       waterGunEffect("waterGunEffect", 10, {0, 0.8f, 0.9f, 1}, {1, 0.6f, 0.75f, 1})))
    return 1;
  if (!discTool::write("arenadisc", media / kGroundEffect,
                       waterGunEffect("waterGunGroundEffect", 50, {0, 0.95f, 0.97f, 1}, {1, 0.7f, 0.8f, 0.95f})))
    return 1;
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
