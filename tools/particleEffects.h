// The particle effects of the test disc, built from code with the engine's
// classes: a looping smoke plume and a burst of sparks (point emitters, one
// set each) and a snow field. Materials are untextured: the particles take
// their vertex colours. particledisc writes the test level's effects,
// motiondisc the sparks.
#pragma once
#include <filesystem>
#include <functional>

#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eGeoWriter.h"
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

// The effects the test level's "particle" proxies load, under the media path.
struct LevelEffect {
  const char* path;
  const eTypeInfo* type;
  std::function<eNode*()> make;
};
inline const LevelEffect kLevelEffects[] = {
    {"particle/smoke.ar", &ePointEmiter::_TypeInfo, smoke},  // the cellar's
    {"particle/snow.ar", &eSnow::_TypeInfo, snow},           // the hall's
};

// Writes them with the engine's record writers; false after a message.
inline bool writeLevelEffects(const char* tool, const std::filesystem::path& media) {
  for (const LevelEffect& e : kLevelEffects) {
    eRef<eNode> root = e.make();
    if (!discTool::write(tool, media / e.path, sceneArchiveBytes(root))) return false;
  }
  return true;
}

}  // namespace particleEffects
