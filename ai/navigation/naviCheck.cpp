// The developer check "-n2c": how far the navigation meshes lie above the
// collision ground, at every triangle's centre, corners and edge middles. It
// switches the debug-shape display on and keeps the collector locked in its
// drawing mode while it runs.
#include <cstdio>
#include <iostream>

#include "ai/navigation/eNaviWorld.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eKeyToggles.h"
#include "engine/scene/eTrash.h"
#include "foundation/console.h"
#include "game/collision/eGroundTest.h"
#include "script/runtime/Actor.h"

namespace {

constexpr float kMinReported = 14, kMaxReported = 150, kRaise = 64;

float checkPointDistToCollision(const ePoint3& p, Actor* owner) {
  owner->getALBox()->setPos(p);
  ePoint3 floor;
  if (!eGroundTest::findFloor(floor, p, kRaise, owner, 0)) {
    std::cout << ered << "checkDistToCollision: " << "<NO GROUND> at " << p << enormal << eendl;
    return 0;
  }
  const float d = p.z - floor.z;
  if (d < kMinReported || d >= kMaxReported) return 0;
  std::cout << "checkDistToCollision: " << "dist to collision = " << d << ", max " << kMinReported << " at " << p
            << eendl;
  return d;
}

// The debug-shape collector locked, its drawing mode on, for a scope; the
// mode stays on after it, like the display.
struct DrawingLock {
  DrawingLock() {
    theTrash.enableMode(eTrash::kDrawMode);
    theTrash.lockAll();
  }
  ~DrawingLock() { theTrash.unlockAll(); }
  DrawingLock(const DrawingLock&) = delete;
  DrawingLock& operator=(const DrawingLock&) = delete;
};

}  // namespace

float eNaviWorld::checkDistToCollision() {
  esetKeyToggleCount('z', 1);
  esetKeyToggleCount('Z', 1);
  const DrawingLock drawing;
  eScene* s = eScene::current();
  if (!s) return 0;
  eRef<Actor> owner = new Actor;
  owner->setName(eString("ALBoxOwner"));
  owner->attachTo(s, -1);
  eALBox* box = new eALBox;
  box->init(owner, eBox3(ePoint3(-10, -10, -100), ePoint3(10, 10, 100)));
  float worst = 0;
  auto test = [&](const ePoint3& p) { worst = std::fmax(worst, checkPointDistToCollision(p, owner)); };
  for (eRef<eNaviMesh>& m : meshes)
    for (int t = 0; t < m->getTriCount(); ++t) {
      test(m->getCenterPt(t));
      for (int k = 0; k < 3; ++k) test(m->corner(t, k));
      for (int k = 0; k < 3; ++k) test(m->getEdgeMiddlePt(t, k));
    }
  box->removeFromAxisList();
  owner->setALBox(nullptr);
  owner->detach();
  return worst;
}
