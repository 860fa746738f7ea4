// The particle effects of the test disc, built from code with the engine's
// classes: a looping smoke plume and a burst of sparks (point emitters, one
// set each), a snow field and rain with what its splashes load (the drop
// burst, the splash mesh). Materials are untextured: the particles take
// their vertex colours. particledisc writes the test level's effects,
// motiondisc the sparks.
#pragma once
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eGeoWriter.h"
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

struct SetLook {
  float rate, lifetime;
  int maxCount;
  eLinearCtrl speed, size, alpha;
  e3fKey from, to;  // colour at birth and at death
  eMaterial::TranspMode mode;
};

// A point emitter named `name` going up (spread within spreadX of +z), with
// one set; loop: it runs period after period, else once.
inline ePointEmiter* pointEffect(const char* name, float spreadX, bool loop, const SetLook& look) {
  ePointEmiter* e = new ePointEmiter;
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

// Snow: the field's own settings, white and additive.
inline eSnow* snow() {
  eSnow* s = new eSnow;
  s->setMaterial(untextured(eMaterial::TM_ADDITIVE));
  s->create(true);
  return s;
}

// Rain: the field's own settings, grey-white streaks, blended.
inline eRain* rain() {
  eRain* r = new eRain;
  r->setMaterial(untextured(eMaterial::TM_BLEND));
  r->create(true);
  return r;
}

// The rain's drop burst: a short one-shot of pale blue droplets.
inline ePointEmiter* rainDrops() {
  return pointEffect("rainDrops", 70, false,
                     {6, 8, 24, keyed({{0, 2.5f}, {1, 0.5f}}), keyed({{0, 3}, {1, 2}}), keyed({{0, 0.8f}, {1, 0}}),
                      {0, 0.8f, 0.85f, 1.0f}, {1, 0.6f, 0.7f, 0.9f}, eMaterial::TM_BLEND});
}

// The rain's splash: a flat pale square of 16 by 16 units in a group (the
// objects folder's form: the group's one child is the object).
inline eGroup* rainSplash() {
  eGroup* root = new eGroup;
  const std::vector<ePoint3> corners = {{-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, -8, 0}, {8, 8, 0}, {-8, 8, 0}};
  root->attachChild(storedMesh("rainDrop", corners, {200, 215, 235, 160}, untextured(eMaterial::TM_BLEND)), -1);
  return root;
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
};

// The cellar arc's picture: a pale blue glow, brightest along the middle of
// the ribbon (v), a bitmap archive where the game reads "fx/arc.tga".
inline std::vector<u8> arcPicture() {
  eRef<eBitmap> b = new eBitmap(16, 16, eBitmap::RGBA8);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float v = 1.0f - std::fabs(float(y) - 7.5f) / 8.0f;
      u8* t = b->pixels + 4 * (y * 16 + x);
      t[0] = u8(120 + 130 * v), t[1] = u8(150 + 100 * v), t[2] = 255, t[3] = u8(255 * v);
    }
  return sceneArchiveBytes(b);
}

// Writes them with the engine's record writers; false after a message.
inline bool writeLevelEffects(const char* tool, const std::filesystem::path& media) {
  for (const LevelEffect& e : kLevelEffects) {
    eRef<eNode> root = e.make();
    if (!discTool::write(tool, media / e.path, sceneArchiveBytes(root))) return false;
  }
  return discTool::write(tool, media / "fx/arc.ebt", arcPicture());
}

}  // namespace particleEffects
