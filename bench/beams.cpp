// The effect classes of ai/effects per frame: 24 electric beams rebuilt (each
// beam's update and its strip's rewrite at the draw), a 100-piece explosion's
// flight after the scene update, every ring of the water circles' pool live,
// and a 5,000-vertex water mesh swayed at every draw.
#include <benchmark/benchmark.h>

#include "ai/effects/eOneShaft.h"
#include "ai/effects/eTransformExplosion.h"
#include "ai/effects/eWaterCircles.h"
#include "ai/effects/eWaterEffect.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "fx/particles/eParticleEmiter.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "sound/eSoundDevice.h"

namespace {

Actor* theBenchHero = nullptr;

void place(eTransform* t, const ePoint3& p) {
  const eSRP srp(eQuat(0, 0, 0, 1), p, 1.0f);
  t->setLocalSRP(srp);
  t->setWorldSRP(srp);
}

// A mesh of n vertices with colours and texture coordinates.
eTriMesh* gridMesh(eGroup* parent, int n) {
  eGeoSet* gs = new eGeoSet;
  gs->setVertexCount(n);
  gs->setNumTexCoordArrays(1);
  gs->beginEdit(eGeoSet::kPoints | eGeoSet::kTexCoords | eGeoSet::kColors);
  gs->setPointArray(new e3fXArray(n));
  gs->setTexCoordArray(0, new eGeoArray<ePoint2>(n));
  gs->setColorArray(new eGeoArray<eRGBAColor>(n));
  gs->endEdit();
  gs->addFlags(eGeoSet::kOwnVertices);
  for (int i = 0; i < n; ++i) {
    gs->getPointArray()->data[i] = ePoint3(10.0f * static_cast<float>(i % 100), 10.0f * static_cast<float>(i / 100), 0);
    gs->getColorArray()->data[i] = {255, 255, 255, 255};
  }
  eTriMesh* mesh = new eTriMesh;
  mesh->setGeoSet(gs);
  parent->attachChild(mesh, -1);
  return mesh;
}

void BM_TwentyFourBeams(benchmark::State& st) {
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  eGroup* group = new eGroup;
  scene->attachChild(group, -1);
  eRef<eMaterial> material = new eMaterial();
  eRef<ePointEmiter> emitter = new ePointEmiter;
  eTransform* from = new eTransform;
  scene->attachChild(from, -1);
  place(from, {0, 0, 0});
  std::vector<eRef<eOneShaft>> beams;
  for (int k = 0; k < 24; ++k) {
    eRef<eOneShaft> b = new eOneShaft;
    b->create(material, emitter, k < 4 ? 12 : 20, group);
    b->setStartPoint(from);
    b->setEndPoint({300.0f * static_cast<float>(k % 5), 200, 40.0f * static_cast<float>(k)});
    beams.push_back(b);
  }
  float time = 0;
  for (auto _ : st) {
    for (eRef<eOneShaft>& b : beams) {
      if (b->timeLeft <= 0) b->setTimeOut(10);
      b->update(1.0f);
      b->modifier->evalBeam(b->shaftMesh->getGeoSet(), time);
    }
    time += 1;
    benchmark::DoNotOptimize(beams[0]->shaftMesh->getGeoSet()->getPointArray()->data[0]);
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * 24);
}
BENCHMARK(BM_TwentyFourBeams)->Unit(benchmark::kMicrosecond);

void BM_HundredPieceExplosion(benchmark::State& st) {
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  ScriptGameLink kept = scriptGameLink();
  ScriptGameLink game = kept;
  game.getHero = [] { return theBenchHero; };
  setScriptGameLink(game);
  Actor* hero = new Actor;
  scene->attachChild(hero, -1);
  place(hero, {0, -500, 0});
  theBenchHero = hero;
  Actor* statue = new Actor;
  statue->setName("statue");
  scene->attachChild(statue, -1);
  place(statue, {0, 0, 0});
  new eALBox(statue, eBox3({-400, -400, -400}, {400, 400, 400}));
  eTransform* body = new eTransform;
  statue->attachChild(body, -1);
  place(body, {0, 0, 0});
  for (int i = 0; i < 100; ++i) {
    eTransform* piece = new eTransform;
    body->attachChild(piece, -1);
    place(piece, {10.0f * static_cast<float>(i % 10), 0, 10.0f * static_cast<float>(i / 10)});
  }
  scene->getCollisionMgr().setupEntries();
  eRef<eTransformExplosion> boom = new eTransformExplosion;
  boom->gravityFactor = 0.01f;
  boom->power = 0.5f;
  boom->blendTime = 0;
  boom->begin(statue, nullptr);
  scene->getPlayer().setDelta(1.0f);
  boom->activate();
  for (auto _ : st) boom->postUpdate();
  st.SetItemsProcessed(int64_t(st.iterations()) * 100);
  boom->end(statue, nullptr);
  setScriptGameLink(kept);
  theBenchHero = nullptr;
}
BENCHMARK(BM_HundredPieceExplosion)->Unit(benchmark::kMicrosecond);

void BM_AllRingsLive(benchmark::State& st) {
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  ScriptGameLink kept = scriptGameLink();
  ScriptGameLink game = kept;
  game.getHero = [] { return theBenchHero; };
  setScriptGameLink(game);
  eSoundDevice::isNoSound = true;  // the splash sample is noted, not loaded
  theFactory.addExternal(eWaterCircles::kRing, new eTriMesh, loadFxObjectProxy);
  theFactory.addExternal(eWaterCircles::kSplashParticle, new ePointEmiter, loadArchive);
  theFactory.addExternal("water_splash.ar", new eTransform, loadFxObjectProxy);
  std::vector<eRef<eWaterCircles>> gadgets;
  std::vector<eRef<Actor>> waders;
  for (int i = 0; i < eWaterCircles::kSlots; ++i) {
    eRef<Actor> a = new Actor;
    scene->attachChild(a, -1);
    place(a, {200.0f * static_cast<float>(i), 0, 0});
    eTransform* feet = new eTransform;
    feet->setName("feet");
    a->attachChild(feet, -1);
    eRef<eWaterCircles> g = new eWaterCircles;
    g->boneName = "feet";
    g->waterSplashName = "water_splash.ar";
    g->begin(a, nullptr);
    g->restart();
    waders.push_back(a);
    gadgets.push_back(g);
  }
  theBenchHero = waders[0];
  float time = 100;
  for (auto _ : st) {
    for (eRef<eWaterCircles>& g : gadgets) {
      if (g->slot < 0 || !g->smallOn) g->sendv(g, "splash");
      g->circlesOn = true;
      g->advance(time, 1.0f);
    }
    time += 1;
  }
  for (size_t i = 0; i < gadgets.size(); ++i) gadgets[i]->end(waders[i], nullptr);
  theFactory.purge();
  setScriptGameLink(kept);
  theBenchHero = nullptr;
}
BENCHMARK(BM_AllRingsLive)->Unit(benchmark::kMicrosecond);

void BM_WaterMesh5000(benchmark::State& st) {
  eRef<eScene> scene = new eScene;
  scene->setAsCurrent();
  scene->getPlayer().setDelta(1.0f);
  Actor* pool = new Actor;
  pool->setName("pool");
  scene->attachChild(pool, -1);
  eTriMesh* mesh = gridMesh(pool, 5000);
  eRef<eWaterEffect> water = new eWaterEffect;
  water->begin(pool, nullptr);
  water->restart();
  for (auto _ : st) {
    water->modifier->evalState(mesh->getGeoSet());
    benchmark::DoNotOptimize(mesh->getGeoSet()->getPointArray()->data[0]);
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * 5000);
  water->Gadget::end(pool, nullptr);
}
BENCHMARK(BM_WaterMesh5000)->Unit(benchmark::kMicrosecond);

}  // namespace
