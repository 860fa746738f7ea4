// The HUD drawn over a scene, against a stored picture: a bar half full, a
// ring three quarters round, a running timer and a counter in their UI group
// under "OrthoNode", over a coloured square of the 3D scene.
#include <gtest/gtest.h>

#include "engine/render/eMaterial.h"
#include "engine/render/eMaterialState.h"
#include "engine/render/eObserver.h"
#include "engine/render/eTexture.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "testsupport/referencePicture.h"
#include "ui/hud/eUITextItems.h"
#include "ui/hud/hudModifiers.h"
#include "ui/hud/tests/hudKit.h"

namespace {

using hudKit::HudTest;

// An untextured material that shows the vertex colours.
eMaterial* plain() {
  eMaterial* m = new eMaterial(static_cast<eTexture*>(nullptr));
  m->setMaterialState(new eMaterialState);
  m->getMaterialState()->setA3DEnabled(false);
  return m;
}

// A mesh under parent at (x, y) driven by the modifier over its geo set.
eTriMesh* hudMesh(eGroup* parent, eModifier* m, eGeoSet* gs, float x, float y, const char* name) {
  eTransform* at = new eTransform(eString(name), parent);
  at->setPos(ePoint3(x, y, 0));
  eTriMesh* mesh = new eTriMesh;
  mesh->setGeoSet(gs);
  eUIItemBase::setupTriMeshFlags(mesh, plain(), true, m, eString(name));
  mesh->setFlags(eNode::kNoVFC, true);
  mesh->attachTo(at, -1);
  return mesh;
}

TEST_F(HudTest, TheHudOverAScene) {
  hudDisc();
  Actor* hero = player();
  beginManager();
  // The scene: a square ahead of the camera.
  eTriMesh* square = new egeo::Plane(eString("square"), scene, plain(), 300, 300, true, 0, egeo::Y_AXIS);
  square->getMaterial()->setTwoSided(true);
  square->setALBox(nullptr);
  for (int i = 0; i < square->getGeoSet()->getPointArray()->count; ++i)
    square->getGeoSet()->getPointArray()->data[i].y += 1000;
  square->getGeoSet()->buildAB();
  square->dirtyBoxBound();
  square->dirtySphBound();
  // The HUD.
  eGroup* group = theUIManager.getUIGroup(hero, false);
  eBarMeshModyfier* bar = new eBarMeshModyfier;
  bar->cornerAnchored = 1;
  bar->setValue(50);
  hudMesh(group, bar, bar->createGeoSet(), 40, 380, "bar");
  eCircularMeshModifier* ring = new eCircularMeshModifier;
  eGeoSet* ringSet = ring->createGeoSet();
  ringSet->setNumTexCoordArrays(0);  // an untextured ring: coordinates would leave it no pass
  ring->setRadii(30, 45);
  ring->setAngles(0, 360);
  ring->setCurrentAngle(270);
  hudMesh(group, ring, ringSet, 500, 80, "ring");
  eUITimerItem* timer = item<eUITimerItem>(hero, [](eUITimerItem* t) {
    t->screenPos = ePoint3(300, 40, 0);
    t->showElapsedTime = false;
    t->maxCounter = 90;
    t->permanentlyVisible = true;
  });
  eUITextItem* counter = item<eUITextItem>(hero, [](eUITextItem* c) {
    c->screenPos = ePoint3(60, 60, 0);
    c->prefix = "x";
    c->permanentlyVisible = true;
    c->powerupType0 = 3;
  });
  theUIManager.setCount(3, 42, nullptr);
  eMsg start("start");
  timer->vhandler(&start);
  timer->advance(450);  // 15 s gone: 01:15
  step();
  compileScene(scene);
  eRef<eObserver> obs = new eObserver;
  scene->draw(&dc, obs);
  EXPECT_STREQ(*counter->getText(), "x42");
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "ui/hud/tests/pictures/hud.png"));
}

}  // namespace
