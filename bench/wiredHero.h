// A moving character without a script for the physics benchmarks: an actor
// with its history, pad and movement physics wired by hand on the terrain of
// bench/terrain.h (gravity 2, the hero shape, water detection as the hero's).
// One that leaves the terrain goes back to where it started, standing still.
//
//   bench::WiredHero<eWalkingPhysics> walker(terrain.scene, at, ePoint3(80, 80, 200));
//   walker.keepOnTerrain(5);
//   walker.physics->update(&walker.actor->getPlayer());
#pragma once
#include "bench/terrain.h"
#include "engine/scene/collision/eALBox.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/collision/zEzadoVE.h"

namespace bench {

template <class Physics>
struct WiredHero {
  eRef<Actor> actor = new Actor;
  eRef<eHistory> history = new eHistory;
  eRef<ePadGadget> pad = new ePadGadget;
  eRef<Physics> physics = new Physics;
  ePoint3 home;

  // box: half the size of the actor's broadphase box.
  WiredHero(eScene* scene, const ePoint3& at, const ePoint3& box) : home(at) {
    scene->attachChild(actor, -1);
    actor->setPos(at);
    actor->setWorldSRP(actor->getLocalSRP());
    new eALBox(actor, eBox3(at - box, at + box));
    history->actor = pad->actor = physics->actor = actor;
    physics->history = history;
    physics->pad = pad;
    physics->gravity = 2;
    physics->attachHShape();
    physics->heroIA.initialize(actor);
    physics->heroIA.setWaterDetect(0, 110);
  }

  // Back home, still, when within margin of the terrain's border.
  void keepOnTerrain(float margin) {
    const ePoint3& p = actor->getLocalSRP().position;
    if (p.x < margin || p.y < margin || p.x > Terrain::kW - margin || p.y > Terrain::kH - margin) {
      actor->setPos(home);
      history->motionV = ePoint3(0, 0, 0);
    }
  }
};

}  // namespace bench
