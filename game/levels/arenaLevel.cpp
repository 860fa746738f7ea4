#include "game/levels/arenaLevel.h"

#include "foundation/angleUnits.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "game/levels/levelGeometry.h"
#include "game/projectiles/eWaterBullet.h"
#include "script/runtime/Actor.h"

namespace arena {

namespace {

using levelGeometry::Tris;
using levelGeometry::proxy;

constexpr eRGBAColor kSand{196, 170, 120, 255}, kStone{150, 140, 130, 255};
constexpr int kSides = 8;
constexpr float kWallThickness = 30.0f;

ePoint3 rim(int i, float radius) {
  const float a = 2.0f * ePI * static_cast<float>(i % kSides) / kSides;
  return {radius * std::cos(a), radius * std::sin(a), 0};
}

}  // namespace

eRef<eScene> level() {
  eCurrentSceneKeeper keep;
  eRef<eScene> scene = new eScene;
  eRef<eMaterial> ground = new eMaterial;
  ground->setTwoSided(true);
  ground->physicProp().surfaceType = ePhysicProp::NORMAL;

  // The ring lies in the level's environment: the shell puts heroes only into
  // a level with a "global_env".
  eEnvironment* env = new eEnvironment("global_env");
  env->setName("global_env");
  scene->attachChild(env, -1);
  eTransform* ring = new eTransform(eString("ring"), env);
  ring->setNoCollisionFlags(0);
  std::vector<ePoint3> outline;
  for (int i = 0; i < kSides; ++i) outline.push_back(rim(i, kRadius));
  const Tris floor = levelGeometry::face(outline, {0, 0, -1});
  ring->attachChild1(storedMesh("floor", levelGeometry::corners(floor), kSand, ground));
  Tris walls;
  for (int i = 0; i < kSides; ++i)
    levelGeometry::append(walls, levelGeometry::extrude({rim(i, kRadius), rim(i + 1, kRadius),
                                                         rim(i + 1, kRadius + kWallThickness),
                                                         rim(i, kRadius + kWallThickness)},
                                                        {0, 0, kWallHeight}));
  ring->attachChild1(storedMesh("walls", levelGeometry::corners(walls), kStone, ground));

  proxy(ring, "zub01", eProxy::kHero, "scripts/hero.def", {-kStartX, 0, 0});
  proxy(ring, "zub02", eProxy::kHero, "scripts/hero.def", {kStartX, 0, 0});
  eProxy* mover = proxy(ring, "mover", eProxy::kObject, "scripts/platform.def", {0, 0, 0});
  mover->attachChild1(storedMesh("block", levelGeometry::corners(levelGeometry::platformBlock()), kStone, ground));

  // The swarm: four scorpions across the far side of the ring, running at
  // the heroes; a flat mark on the floor before each hero's start hears them
  // come.
  for (int i = 0; i < 4; ++i) {
    const std::string name = "scorpion" + std::to_string(i + 1);
    eProxy* s = proxy(ring, name.c_str(), eProxy::kObject, "scripts/scorpion.def", {-90.0f + 60.0f * float(i), 350, 0});
    s->attachChild1(storedMesh("body", levelGeometry::corners(levelGeometry::box({-15, -20, 0}, {15, 20, 12})), kStone, ground));
  }
  for (const int hero : {1, 2}) {
    const float x = hero == 1 ? -240.0f : 240.0f;
    const std::string script = "scripts/scorpionMark.def?_hero=" + std::to_string(hero);
    eProxy* m = proxy(ring, hero == 1 ? "scorpionMark1" : "scorpionMark2", eProxy::kObject, script.c_str(), {x, 60, 0});
    m->attachChild1(storedMesh("plate", levelGeometry::corners(levelGeometry::box({-30, -30, 0}, {30, 30, 1})), kSand, ground));
  }

  // The stored world transform (start points are read before any update),
  // then the box around the ring.
  const eSRP root(eCtorIDENTITY);
  ring->update(nullptr, 0, 0, &root, false);
  const float r = kRadius + kWallThickness;
  new eALBox(ring, eBox3(ePoint3(-r, -r, -400), ePoint3(r, r, 600)));
  return scene;
}

std::vector<u8> archive() { return sceneArchiveBytes(level()); }

std::vector<u8> duelistArchive() {
  eCurrentSceneKeeper keep;
  eRef<eScene> scene = new eScene;
  eRef<eMaterial> cloth = new eMaterial;
  Actor* actor = new Actor;
  actor->setName("duelist");
  scene->attachChild(actor, -1);
  eTriMesh* body = storedMesh("body", levelGeometry::corners(levelGeometry::box({-25, -25, 0}, {25, 25, 100})),
                              {90, 115, 205, 255}, cloth);
  body->setNoCollisionFlags(0xFF);
  actor->attachChild1(body);
  const struct {
    const char* name;
    ePoint3 facing;
  } bones[] = {{"hand", {0, -1, 0}}, {"+waterGun", {0, -1, 0}}, {"aimEast", {1, 0, 0}}, {"aimWest", {-1, 0, 0}}};
  for (const auto& b : bones) {
    eTransform* t = new eTransform(eString(b.name), actor);
    eSRP local(eCtorIDENTITY);
    local.position = ePoint3(0, 0, kHandHeight);
    // Turned so that -y, the actor's forward, becomes the facing.
    local.rotation = eWaterBullet::computeRotation(b.facing);
    t->setLocalSRP(local);
  }
  return sceneArchiveBytes(scene);
}

std::vector<u8> hornArchive() {
  eCurrentSceneKeeper keep;
  eRef<eScene> scene = new eScene;
  eRef<eMaterial> brass = new eMaterial;
  Actor* actor = new Actor;
  actor->setName("magnetHorn");
  scene->attachChild(actor, -1);
  eGroup* parent = actor;
  for (int k = 0; k < 7; ++k) {
    char name[32];
    if (k == 0)
      std::snprintf(name, sizeof name, "+Traba");
    else
      std::snprintf(name, sizeof name, "+BoneTraba1_%.2d", k);
    eTransform* link = new eTransform(eString(name), parent);
    link->setPos(ePoint3(0, -kHornLink, k == 0 ? kHandHeight : 0.0f));
    eTriMesh* box = storedMesh("link", levelGeometry::corners(levelGeometry::box({-4, -6, -4}, {4, 6, 4})),
                               {200, 160, 60, 255}, brass);
    box->setNoCollisionFlags(0xFF);
    link->attachChild1(box);
    parent = link;
  }
  return sceneArchiveBytes(scene);
}

}  // namespace arena
