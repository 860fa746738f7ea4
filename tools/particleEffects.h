// The particle effects of the test disc, built from code with the engine's
// classes: a looping smoke plume and a burst of sparks (point emitters, one
// set each), a snow field and rain with what its splashes load (the drop
// burst, the splash mesh), the beams' crackle and pictures, the projectile
// streak's picture, what the water's rings load (the ring, the splash
// burst and model), the effects wing's line, plane and sphere emitters and
// flake field, and the mini-games' screen bursts. Materials are
// untextured: the particles take their vertex colours. particledisc writes
// the test level's effects, motiondisc the sparks.
#pragma once
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "fx/ambient/eFlakes.h"
#include "fx/ambient/eRain.h"
#include "fx/ambient/eSnow.h"
#include "fx/particles/eParticleEmiter.h"
#include "fx/particles/eParticleSet.h"
#include "tools/discTool.h"

namespace particleEffects {

inline eLinearCtrl keyed(std::initializer_list<eLinearKey> keys) { return eLinearCtrl(keys); }

inline eMaterial* untextured(eMaterial::TranspMode mode) {
  eMaterial* m = new eMaterial;
  m->setTranspMode(mode);
  m->setTwoSided(true);
  return m;
}

// One stored mesh of the corners' triangles, of one colour, untextured, in a
// group (the objects and fx folders' form: the group's one child is the object).
inline eGroup* meshGroup(const char* name, const std::vector<ePoint3>& corners, eRGBAColor colour,
                         eMaterial::TranspMode mode) {
  eGroup* root = new eGroup;
  root->attachChild(storedMesh(name, corners, colour, untextured(mode)), -1);
  return root;
}

struct SetLook {
  float rate, lifetime;
  int maxCount;
  eLinearCtrl speed, size, alpha;
  e3fKey from, to;  // colour at birth and at death
  eMaterial::TranspMode mode;
};

// The emitter e named `name` going up (spread within spreadX of +z), with
// one set; loop: it runs period after period, else once.
template <class Emitter>
Emitter* effect(Emitter* e, const char* name, float spreadX, bool loop, const SetLook& look) {
  e->setName(name);
  e->setSpreadX(spreadX);
  eGlobalCtrl& g = e->globalCtrl;
  for (eLinearCtrl* c : {&g.emissionCurve, &g.alphaCurve, &g.sizeCurve, &g.speedCurve}) *c = keyed({{0, 1}, {1, 1}});
  g.setLifetime(100);
  g.loop = loop;
  e->setPausedDefault(!loop);
  eParticleSet* s = new eParticleSet;
  s->rate = look.rate;
  s->lifetime = look.lifetime;
  s->maxCount = look.maxCount;
  s->loop = loop;
  s->sizeVariation = 0.3f;
  s->speedVariation = 0.2f;
  s->lifetimeVariation = 0.2f;
  s->posCtrl->speedCurve = look.speed;
  s->posCtrl->gravityCurve = keyed({{0, 0}, {1, 0}});
  s->posCtrl->sizeCurve = look.size;
  s->colorCtrl->alphaCurve = look.alpha;
  s->colorCtrl->colorCurve.addKey(look.from);
  s->colorCtrl->colorCurve.addKey(look.to);
  s->setMaterial(untextured(look.mode));
  s->setTotalCount(look.maxCount);
  e->attachChild1(s);
  return e;
}

// A point emitter (see effect).
inline ePointEmiter* pointEffect(const char* name, float spreadX, bool loop, const SetLook& look) {
  return effect(new ePointEmiter, name, spreadX, loop, look);
}

// Grey smoke rising slowly, growing and fading.
inline ePointEmiter* smoke() {
  return pointEffect("smoke", 12, true,
                     {0.5f, 90, 64, keyed({{0, 1.2f}, {1, 0.4f}}), keyed({{0, 6}, {1, 24}}),
                      keyed({{0, 0}, {0.2f, 0.6f}, {1, 0}}), {0, 0.45f, 0.45f, 0.5f}, {1, 0.75f, 0.75f, 0.75f},
                      eMaterial::TM_BLEND});
}

// A one-shot burst of yellow sparks.
inline ePointEmiter* sparks() {
  return pointEffect("sparks", 60, false,
                     {4, 20, 40, keyed({{0, 4}, {1, 1}}), keyed({{0, 3}, {1, 1}}), keyed({{0, 1}, {1, 0}}),
                      {0, 1, 0.9f, 0.4f}, {1, 1, 0.5f, 0.1f}, eMaterial::TM_ADDITIVE});
}

// The mini-games' bursts drawn over the screen: their emitters hang under HUD
// items, whose 2D frame keeps depths within -1 to 1, so the particles stay
// where they are born (a moving one would leave the frame's depth at once)
// and swell as they fade: a flash of about 30 units, one-shot and additive,
// of one colour each. A note hit on the music bars (red for the left hand,
// green for the right, also what the cooking bar eats), a symbol drawn right
// on the falling bar (gold) and a symbol burnt in its fire (orange to dark
// red, larger and longer).
inline ePointEmiter* screenBurst(const char* name, e3fKey from, e3fKey to, float size, float lifetime) {
  return pointEffect(name, 0, false,
                     {2, lifetime, 8, keyed({{0, 0}, {1, 0}}), keyed({{0, size * 0.3f}, {1, size}}),
                      keyed({{0, 1}, {1, 0}}), from, to, eMaterial::TM_ADDITIVE});
}
inline ePointEmiter* noteRed() { return screenBurst("noteonRed", {0, 1, 0.3f, 0.25f}, {1, 0.6f, 0.1f, 0.1f}, 16, 12); }
inline ePointEmiter* noteGreen() { return screenBurst("noteonGreen", {0, 0.4f, 1, 0.4f}, {1, 0.1f, 0.6f, 0.1f}, 16, 12); }
inline ePointEmiter* symbolGood() { return screenBurst("symbolGood", {0, 1, 0.95f, 0.5f}, {1, 0.9f, 0.7f, 0.1f}, 20, 12); }
inline ePointEmiter* symbolFire() { return screenBurst("symbolFire", {0, 1, 0.6f, 0.1f}, {1, 0.5f, 0.05f, 0}, 28, 20); }

// An ambient field of the class with its own settings, untextured, drawn in
// the mode.
template <class Field>
Field* field(eMaterial::TranspMode mode) {
  Field* f = new Field;
  f->setMaterial(untextured(mode));
  f->create(true);
  return f;
}

// Snow: white and additive.
inline eSnow* snow() { return field<eSnow>(eMaterial::TM_ADDITIVE); }

// Rain: grey-white streaks, blended.
inline eRain* rain() { return field<eRain>(eMaterial::TM_BLEND); }

// The rain's drop burst: a short one-shot of pale blue droplets.
inline ePointEmiter* rainDrops() {
  return pointEffect("rainDrops", 70, false,
                     {6, 8, 24, keyed({{0, 2.5f}, {1, 0.5f}}), keyed({{0, 3}, {1, 2}}), keyed({{0, 0.8f}, {1, 0}}),
                      {0, 0.8f, 0.85f, 1.0f}, {1, 0.6f, 0.7f, 0.9f}, eMaterial::TM_BLEND});
}

// The rain's splash: a flat pale square of 16 by 16 units in a group (the
// objects folder's form: the group's one child is the object).
inline eGroup* rainSplash() {
  const std::vector<ePoint3> corners = {{-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, -8, 0}, {8, 8, 0}, {-8, 8, 0}};
  return meshGroup("rainDrop", corners, {200, 215, 235, 160}, eMaterial::TM_BLEND);
}

// The crackle at a beam's end: a looping spray of pale blue sparks.
inline ePointEmiter* electricity() {
  return pointEffect("electricity", 90, true,
                     {3, 10, 32, keyed({{0, 3}, {1, 0.5f}}), keyed({{0, 2}, {1, 1}}), keyed({{0, 1}, {1, 0}}),
                      {0, 0.8f, 0.9f, 1.0f}, {1, 0.4f, 0.5f, 1.0f}, eMaterial::TM_ADDITIVE});
}

// The splash where something falls into water: a one-shot of white drops.
inline ePointEmiter* waterSplash() {
  return pointEffect("waterSplash", 40, false,
                     {8, 12, 32, keyed({{0, 3.5f}, {1, 0.5f}}), keyed({{0, 2}, {1, 1.5f}}), keyed({{0, 0.9f}, {1, 0}}),
                      {0, 0.95f, 0.97f, 1.0f}, {1, 0.7f, 0.8f, 0.95f}, eMaterial::TM_BLEND});
}

// A flat ring of 16 segments between radii 6 and 8 (a water ring's mesh,
// which the rings scale), in a group.
inline eGroup* waterRing() {
  std::vector<ePoint3> corners;
  const float inner = 6, outer = 8;
  for (int i = 0; i < 16; ++i) {
    const float a = float(i) * float(M_PI) / 8, b = float(i + 1) * float(M_PI) / 8;
    const ePoint3 ia(inner * std::cos(a), inner * std::sin(a), 0), oa(outer * std::cos(a), outer * std::sin(a), 0);
    const ePoint3 ib(inner * std::cos(b), inner * std::sin(b), 0), ob(outer * std::cos(b), outer * std::sin(b), 0);
    corners.insert(corners.end(), {ia, oa, ob, ia, ob, ib});
  }
  return meshGroup("rainDrop", corners, {215, 230, 245, 170}, eMaterial::TM_BLEND);
}

// The splash's model: two crossed upright quads, 12 wide and 16 high, pale.
inline eGroup* waterSplashModel() {
  const std::vector<ePoint3> corners = {{-6, 0, 0}, {6, 0, 0}, {6, 0, 16}, {-6, 0, 0}, {6, 0, 16}, {-6, 0, 16},
                                        {0, -6, 0}, {0, 6, 0}, {0, 6, 16}, {0, -6, 0}, {0, 6, 16}, {0, -6, 16}};
  return meshGroup("water_splash", corners, {230, 240, 250, 150}, eMaterial::TM_BLEND);
}

// The effects wing's emitters: each kind of emitter shape with a looping
// set of its own colour, small enough to stand in the wing's bays.
inline SetLook wingSet(e3fKey from, e3fKey to) {
  return {3, 40, 64, keyed({{0, 1.5f}, {1, 0.5f}}), keyed({{0, 3}, {1, 5}}), keyed({{0, 0.9f}, {1, 0}}), from, to,
          eMaterial::TM_ADDITIVE};
}
// Orange sparks along a rod 80 long.
inline eLineEmiter* lineSparks() {
  eLineEmiter* e = effect(new eLineEmiter, "lineSparks", 20, true, wingSet({0, 1, 0.6f, 0.2f}, {1, 0.9f, 0.3f, 0.1f}));
  e->setLength(80);
  return e;
}
// Green motes rising off a square 60 across.
inline ePlaneEmiter* planeMotes() {
  ePlaneEmiter* e = effect(new ePlaneEmiter, "planeMotes", 10, true, wingSet({0, 0.4f, 1, 0.4f}, {1, 0.2f, 0.7f, 0.3f}));
  e->setWidth(60);
  e->setHeight(60);
  return e;
}
// Violet sparks leaving a ball 30 round.
inline eSphereEmiter* sphereSparks() {
  eSphereEmiter* e = effect(new eSphereEmiter, "sphereSparks", 10, true, wingSet({0, 0.8f, 0.5f, 1}, {1, 0.5f, 0.2f, 0.9f}));
  e->setRadius(30);
  e->setIsInside(false);
  return e;
}
// The flake field of the wing: forest flakes drifting, additive.
inline eForrestFlakes* forestFlakes() { return field<eForrestFlakes>(eMaterial::TM_ADDITIVE); }

// The power arrow's look: a flat yellow arrow 40 long along -y, in a group.
inline eGroup* powerArrow() {
  const std::vector<ePoint3> corners = {{-4, 0, 1}, {4, 0, 1}, {4, -28, 1}, {-4, 0, 1}, {4, -28, 1}, {-4, -28, 1},
                                        {-10, -28, 1}, {10, -28, 1}, {0, -40, 1}};
  return meshGroup("pointer", corners, {240, 210, 40, 255}, eMaterial::TM_OPAQUE);
}

// The effects the test level's "particle" proxies load, under the media path.
struct LevelEffect {
  const char* path;
  const eTypeInfo* type;
  std::function<eNode*()> make;
};
inline const LevelEffect kLevelEffects[] = {
    {"particle/smoke.ar", &ePointEmiter::_TypeInfo, smoke},  // the cellar's
    {"particle/snow.ar", &eSnow::_TypeInfo, snow},           // the hall's
    {"particle/rain.ar", &eRain::_TypeInfo, rain},           // the hall's
    {"particle/fx/deszcz_krople.ar", &ePointEmiter::_TypeInfo, rainDrops},  // the rain's bursts
    {"build/objects/rainDrop.ar", &eGroup::_TypeInfo, rainSplash},         // the rain's splash
    {"particle/fx/electricity.ar", &ePointEmiter::_TypeInfo, electricity},  // the beams' crackle
    {"particle/fx/waterSplash.ar", &ePointEmiter::_TypeInfo, waterSplash},  // the rings' splash burst
    {"particle/fx/fx_menhir_show.ar", &ePointEmiter::_TypeInfo, electricity},  // the sky stone's beam
    {"particle/fx/noteonRed.ar", &ePointEmiter::_TypeInfo, noteRed},        // the music bars' left hand
    {"particle/fx/noteonGreen.ar", &ePointEmiter::_TypeInfo, noteGreen},    // their right hand, the cooking bar's
    {"particle/fx/symbolGood.ar", &ePointEmiter::_TypeInfo, symbolGood},    // the falling bar's drawn symbol
    {"particle/fx/symbolFire.ar", &ePointEmiter::_TypeInfo, symbolFire},    // the falling bar's fire
    {"particle/lineSparks.ar", &eLineEmiter::_TypeInfo, lineSparks},        // the effects wing's
    {"particle/planeMotes.ar", &ePlaneEmiter::_TypeInfo, planeMotes},
    {"particle/sphereSparks.ar", &eSphereEmiter::_TypeInfo, sphereSparks},
    {"particle/forestFlakes.ar", &eForrestFlakes::_TypeInfo, forestFlakes},
};

// The models the water's rings load from the build path's fx folder
// (loadFxObjectProxy), by the names the game asks for.
struct FxObject {
  const char* name;
  std::function<eNode*()> make;
};
inline const FxObject kFxObjects[] = {
    {"rainDrop.ar", waterRing},             // the rings' mesh
    {"water_splash.ar", waterSplashModel},  // the splash's model
    {"pointer.ar", powerArrow},             // the power arrow's look
};

// A ribbon's picture: a glow brightest along the middle of the ribbon (v),
// base + lift * v in each channel, as a bitmap archive.
inline std::vector<u8> ribbonPicture(eRGBAColor base, eRGBAColor lift) {
  eRef<eBitmap> b = new eBitmap(16, 16, eBitmap::RGBA8);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float v = 1.0f - std::fabs(float(y) - 7.5f) / 8.0f;
      u8* t = b->pixels + 4 * (y * 16 + x);
      t[0] = u8(base.r + lift.r * v), t[1] = u8(base.g + lift.g * v), t[2] = u8(base.b + lift.b * v);
      t[3] = u8(255 * v);
    }
  return sceneArchiveBytes(b);
}

// The ribbons' pictures: the archive under the media path and the name the
// game reads it by.
struct Picture {
  const char* file;
  const char* gameName;
  eRGBAColor base, lift;
};
inline const Picture kPictures[] = {
    {"fx/arc.ebt", "fx/arc.tga", {120, 150, 255, 0}, {130, 100, 0, 0}},  // the cellar arc: pale blue
    {"misc/shaft.ebb", "misc/shaft.bmp", {140, 170, 255, 0}, {115, 85, 0, 0}},  // the statue's beams
    {"particle/textures/shaft.ebb", "particle//textures//shaft.bmp", {140, 170, 255, 0}, {115, 85, 0, 0}},  // a strike
    {"particle/textures/crossboweffect.ebt", "\\particle\\TEXTURES\\crossboweffect.tga", {200, 120, 40, 0},
     {55, 110, 120, 0}},  // a projectile's streak: orange to white
    {"bullets/menhir/electricitycombo.ebb", "bullets//Menhir//electricityCombo.bmp", {140, 170, 255, 0},
     {115, 85, 0, 0}},  // the sky stone's beam
    // The effects wing's screen, frame by frame (fx/screen.ifl): red, green, blue, yellow.
    {"fx/screen_1.ebt", "fx/screen_1.tga", {120, 20, 20, 0}, {135, 60, 40, 0}},
    {"fx/screen_2.ebt", "fx/screen_2.tga", {20, 120, 20, 0}, {60, 135, 40, 0}},
    {"fx/screen_3.ebt", "fx/screen_3.tga", {20, 30, 130, 0}, {40, 60, 125, 0}},
    {"fx/screen_4.ebt", "fx/screen_4.tga", {130, 120, 20, 0}, {125, 135, 40, 0}},
    // The effects wing's coat in its three skins: orange, teal, white.
    {"fx/skin1/coat.ebt", "fx/skin1/coat.tga", {150, 70, 10, 0}, {105, 80, 30, 0}},
    {"fx/skin2/coat.ebt", "fx/skin2/coat.tga", {10, 110, 110, 0}, {30, 100, 100, 0}},
    {"fx/skin3/coat.ebt", "fx/skin3/coat.tga", {140, 140, 140, 0}, {110, 110, 110, 0}},
};

// The image list of the effects wing's screen: its frames, beside it.
inline constexpr const char* kScreenList = "fx/screen.ifl";
inline constexpr const char* kScreenFrames = "screen_1.tga\r\nscreen_2.tga\r\nscreen_3.tga\r\nscreen_4.tga\r\n";

// Writes them with the engine's record writers; false after a message.
inline bool writeLevelEffects(const char* tool, const std::filesystem::path& media) {
  for (const LevelEffect& e : kLevelEffects) {
    eRef<eNode> root = e.make();
    if (!discTool::write(tool, media / e.path, sceneArchiveBytes(root))) return false;
  }
  for (const FxObject& o : kFxObjects) {
    eRef<eNode> root = o.make();
    if (!discTool::write(tool, media / "build/fx" / o.name, sceneArchiveBytes(root))) return false;
  }
  for (const Picture& p : kPictures)
    if (!discTool::write(tool, media / p.file, ribbonPicture(p.base, p.lift))) return false;
  const std::string list = kScreenFrames;
  return discTool::write(tool, media / kScreenList, std::vector<u8>(list.begin(), list.end()));
}

}  // namespace particleEffects
