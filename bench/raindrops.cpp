// The rain drops gadget per frame: three traced tries at the ground through
// the broadphase, the splashes they make and every active ring and burst
// aged, with the pools full (60 rings and 30 bursts cycling over a floor).
#include <benchmark/benchmark.h>

#include <vector>

#include "ai/look/eRainDrops.h"
#include "engine/render/eObserver.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "fx/particleRegistration.h"
#include "game/levels/levelGeometry.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "sdk/host/host.h"
#include "sdk/os/os.h"
#include "tools/particleEffects.h"

namespace {

Actor* theBenchHero = nullptr;
eObserver* theBenchObserver = nullptr;

struct Shower {
  eRef<eScene> scene = new eScene;
  eRef<eObserver> obs = new eObserver;
  eRef<Actor> hero = new Actor;
  eRef<Actor> holder = new Actor;
  eRef<eRainDrops> rain = new eRainDrops;

  Shower() {
    particleRegistration();
    eRnd::randomSeed = 18;
    scene->setAsCurrent();
    theFactory.purge();
    theFactory.addExternal("rainDrop.ar", particleEffects::rainSplash(), loadObjectProxy);
    theFactory.addExternal("particle/fx/deszcz_krople.ar", particleEffects::rainDrops(), loadArchive);
    ScriptGameLink game = scriptGameLink();
    game.getHero = [] { return theBenchHero; };
    setScriptGameLink(game);
    eObserverLink o = observerLink();
    o.applicationObserver = [] { return theBenchObserver; };
    setObserverLink(o);
    theBenchHero = hero;
    theBenchObserver = obs;

    eTransform* ground = new eTransform("ground", scene);
    ground->setNoCollisionFlags(0);
    const eSRP root(eCtorIDENTITY);
    ground->update(nullptr, 0, 0, &root, false);
    new eALBox(ground, eBox3({-3000, -3000, -250}, {3000, 3000, -150}));
    eRef<eGeoSet> gs = new eGeoSet;
    const std::vector<ePoint3> corners = levelGeometry::corners(levelGeometry::flat(-2000, -2000, 2000, 2000, -200));
    gs->beginEdit(eGeoSet::kPoints);
    gs->setVertexCount(int(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) gs->getPointArray()->data[i] = corners[i];
    gs->buildAB();
    eTriMesh* floor = new eTriMesh;
    floor->setGeoSet(gs);
    floor->setNoCollisionFlags(0);
    floor->attachTo(ground, -1);

    hero->setPos({0, 600, -200});
    scene->attachChild(hero, -1);
    scene->attachChild(holder, -1);
    rain->begin(holder, nullptr);
    for (int i = 0; i < 60; ++i) rain->advance(1.0f);
  }
  ~Shower() {
    theBenchHero = nullptr;
    theBenchObserver = nullptr;
    theFactory.purge();
  }
};

void BM_RainDropsUpdate(benchmark::State& st) {
  host::reset();
  host::ScopedOSMemory memory;
  {
    Shower s;
    for (auto _ : st) s.rain->advance(1.0f);
    st.counters["rings"] = s.rain->activeRings.length();
    st.counters["bursts"] = s.rain->activeBursts.length();
  }
}
BENCHMARK(BM_RainDropsUpdate);

}  // namespace
