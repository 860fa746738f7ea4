// A scene for the weather benchmarks: a colliding floor 200 below the origin
// and a hero above it, linked in as the game's hero and the application's
// observer; the rain's pools are the test disc's, in the resource cache.
#pragma once

#include <vector>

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

namespace bench {

inline Actor* theHero = nullptr;
inline eObserver* theObserver = nullptr;

struct HeroOverFloor {
  eRef<eScene> scene = new eScene;
  eRef<eObserver> obs = new eObserver;
  eRef<Actor> hero = new Actor;

  // splash and drops: where the rain's splash proxy and drop archive are asked for.
  HeroOverFloor(const char* splash, eRefCounter* splashProxy, const char* drops, eRefCounter* dropArchive) {
    particleRegistration();
    eRnd::randomSeed = 18;
    scene->setAsCurrent();
    theFactory.purge();
    theFactory.addExternal(splash, splashProxy, loadObjectProxy);
    theFactory.addExternal(drops, dropArchive, loadArchive);
    ScriptGameLink game = scriptGameLink();
    game.getHero = [] { return theHero; };
    setScriptGameLink(game);
    eObserverLink o = observerLink();
    o.applicationObserver = [] { return theObserver; };
    setObserverLink(o);
    theHero = hero;
    theObserver = obs;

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
  }
  ~HeroOverFloor() {
    theHero = nullptr;
    theObserver = nullptr;
    theFactory.purge();
  }
};

}  // namespace bench
