// The gun cursor's aim (rest, pointer corner, narrowed span, tiny angles),
// its stack procedures and what begin builds and end takes away; the
// radar's markers (camera yaw, the rim, hidden targets, slots), its limits
// and a second begin.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/look/eGunCursor.h"
#include "ai/look/eRadar.h"
#include "ai/look/lookAngles.h"
#include "app/eMPGame.h"
#include "engine/render/eObserver.h"
#include "engine/render/tests/roomKit.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eFactory.h"
#include "foundation/natives/Cell.h"
#include "foundation/tests/deathTest.h"
#include "fx/effects/tests/effectKit.h"
#include "fx/look/eAlternativeProjection.h"
#include "fx/look/tests/lookKit.h"
#include "game/hero/ePadGadget.h"

namespace {

void expectQuat(const eQuat& q, const eQuat& want, const char* what) {
  EXPECT_NEAR(q.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(q.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(q.z, want.z, 1e-4f) << what;
  EXPECT_NEAR(q.w, want.w, 1e-4f) << what;
}

TEST(GunCursor, AimFollowsThePointerWithinItsSpan) {
  eRef<eGunCursor> gun = new eGunCursor;
  EXPECT_EQ(gun->weaponArName, "crossBow.ar");
  // (-15 about x) · (-20 about y), both taken modulo a full turn.
  expectQuat(gun->aim(0.0f, 0.0f), {-0.128543f, -0.172164f, 0.022666f, 0.976385f}, "at rest, whatever the pointer");
  gun->isEnabled = true;
  expectQuat(gun->aim(0.5f, 0.5f), {-0.128543f, -0.172164f, 0.022666f, 0.976385f}, "the middle is the rest");
  expectQuat(gun->aim(0.0f, 0.0f), angleQuat({1, 0, 0}, -35) * angleQuat({0, 1, 0}, -65), "pointer (0, 0)");
  gun->scaleLoX = 0.25f, gun->scaleHiX = 0.75f;
  expectQuat(gun->aim(0.0f, 0.5f), angleQuat({1, 0, 0}, -15) * angleQuat({0, 1, 0}, -42.5f), "narrowed left edge");
  expectQuat(gun->aim(1.0f, 0.5f), angleQuat({1, 0, 0}, -15) * angleQuat({0, 1, 0}, 2.5f), "narrowed right edge");
  gun->setCursorValues(0, 0.005f, 0, -0.005f);
  expectQuat(gun->aim(0.3f, 0.7f), {0, 0, 0, 1}, "under one step: the identity");
}

TEST(GunCursor, StackProceduresTakeTheirArgumentsLastOnTop) {
  eRef<eGunCursor> gun = new eGunCursor;
  Cell cells[4] = {Cell::ofFloat(60), Cell::ofFloat(-30), Cell::ofFloat(-20), Cell::ofFloat(0)};
  EXPECT_EQ(gun->setCursorValuesT(cells + 4), cells);
  EXPECT_EQ(gun->cursorX, 60);
  EXPECT_EQ(gun->cursorOffsetX, -30);
  EXPECT_EQ(gun->cursorY, -20);
  EXPECT_EQ(gun->cursorOffsetY, 0);
  gun->isEnabled = true;
  expectQuat(gun->aim(0.5f, 0.5f), angleQuat({1, 0, 0}, -10) * angleQuat({0, 1, 0}, 0), "the next aim uses them");

  eRef<eObserver> camera = new eObserver;
  eRef<eNode> weapon = new eGroup;
  theFactory.addExternal("crossBow.ar", weapon, loadActorObjectProxy);
  gun->build(camera);
  Cell xyz[3] = {Cell::ofFloat(1), Cell::ofFloat(2), Cell::ofFloat(3)};
  EXPECT_EQ(gun->setPivotPosT(xyz + 3), xyz);
  EXPECT_EQ(gun->gunPivot->getLocalSRP().position, ePoint3(1, 2, 3));
  theFactory.purge();
}

TEST(GunCursor, TheWeaponHangsUnderItsOwnProjectionUntilEnd) {
  effectKit::Stage stage;
  eRef<eObserver> camera = new eObserver;
  eRef<eGroup> weapon = new eGroup;
  roomKit::mesh("stock", weapon, roomKit::material(false), roomKit::boxFaces({{-5, -5, -50}, {5, 5, 20}}),
                {150, 90, 40, 255});
  theFactory.addExternal("crossBow.ar", weapon, loadActorObjectProxy);
  eRef<eGunCursor> gun = new eGunCursor;
  gun->build(camera);
  ASSERT_EQ(camera->numChildren(), 1);
  auto* stock = static_cast<eTriMesh*>(static_cast<eGroup*>(gun->getGun())->getIthChild(0));
  EXPECT_NE(stock->getGeoSet()->getDList(), nullptr) << "cloned after the level's compile: compiled by the gun";
  auto* projection = static_cast<eAlternativeProjection*>(camera->getIthChild(0));
  ASSERT_TRUE(projection->instanceOf(&eAlternativeProjection::_TypeInfo));
  EXPECT_EQ(projection->getName(), eGunCursor::kProjectionName);
  EXPECT_EQ(projection->altFovYDegs, 35.0f);
  EXPECT_TRUE(projection->clearDepth);
  ASSERT_EQ(projection->getIthChild(0), gun->gunPivot.get());
  EXPECT_EQ(gun->gunPivot->getName(), "DorvoGunPivot");
  EXPECT_EQ(gun->gunPivot->getLocalSRP().position, ePoint3(128, -100, -64));
  EXPECT_EQ(gun->getGun()->getName(), "DorvoGun");
  EXPECT_EQ(gun->getGun()->getParent(), gun->gunPivot.get());

  ePadGadget* pad = static_cast<ePadGadget*>(ePadGadget::newObject());
  eRef<ePadGadget> keep = pad;
  pad->cursorPos[0] = 0, pad->cursorPos[1] = 0;
  gun->pad = pad;
  gun->isEnabled = true;
  gun->update(nullptr);
  expectQuat(gun->gunPivot->getLocalSRP().rotation, angleQuat({1, 0, 0}, -35) * angleQuat({0, 1, 0}, -65),
             "the pad's pointer");
  gun->end(stage.actor, nullptr);
  EXPECT_EQ(camera->numChildren(), 0) << "no projection left clearing the depth buffer";
  EXPECT_TRUE(gun->getGun()) << "the gun stays with the gadget";
  theFactory.purge();
}

TEST(GunCursorDeathTest, APlayerWithACameraAndAPadGadgetAreNeeded) {
  effectKit::Stage stage;
  eRef<eGroup> weapon = new eGroup;
  theFactory.addExternal("crossBow.ar", weapon, loadActorObjectProxy);
  eRef<eGunCursor> gun = new eGunCursor;
  EXPECT_DEATH(
      {
        consoleToStderr();
        gun->begin(stage.actor, nullptr);
      },
      "eGunCursor needs a player with a camera");
  eRef<eObserver> camera = new eObserver;
  theMPGame.attachPlayer(stage.actor, camera);
  EXPECT_DEATH(
      {
        consoleToStderr();
        gun->begin(stage.actor, nullptr);
      },
      "Need ePadGadget\\.\\.\\.");
  theMPGame.detachAllPlayers();
  theFactory.purge();
}

// ---- Radar ----

struct Radar : testing::Test {
  lookKit::Disc disc;
  effectKit::Stage stage;
  eRef<eObserver> camera = new eObserver;
  eRef<eRadar> radar = new eRadar;
  std::vector<eRef<eTransform>> targets;
  void SetUp() override {
    disc.writeImage("menu/ui/radar.ebt", 40, 160, 60);
    disc.writeImage("menu/uiMP/point.ebt", 230, 40, 40);
    theMPGame.attachPlayer(stage.actor, camera);
    stage.actor->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(100, 200, 30), 1));
    radar->begin(stage.actor, nullptr);
  }
  void TearDown() override {
    radar->end(stage.actor, nullptr);
    theMPGame.detachAllPlayers();
  }
  eTransform* target(float dx, float dy) {
    eRef<eTransform> t = new eTransform;
    t->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(100 + dx, 200 + dy, 500), 1));
    targets.push_back(t);
    radar->addTarget(t);
    return t;
  }
  ePoint3 slot(int i) { return radar->targetXforms[i]->getLocalSRP().position; }
  bool shown(int i) { return radar->targetXforms[i]->hasFlags(eNode::kEnabled); }
};

TEST_F(Radar, MarkersTurnWithTheCameraAndStickToTheRim) {
  ASSERT_EQ(radar->targetXforms.length(), 16);
  EXPECT_EQ(radar->radarXform->getName(), "_radarXform");
  target(0, -1024);
  target(0, -4096);
  target(0, -2048);
  radar->update(nullptr);
  EXPECT_NEAR(slot(0).x, 2, 1e-4f) << "yaw 0: an offset along y stays on the second axis";
  EXPECT_NEAR(slot(0).y, 24, 1e-3f) << "half the range: half of k = 48";
  EXPECT_NEAR(slot(1).y, 48, 1e-3f) << "twice the range sits on the rim";
  EXPECT_EQ(slot(1), slot(2)) << "as does exactly the range";
  camera->yaw = 90;
  radar->update(nullptr);
  EXPECT_NEAR(slot(0).y, 0, 1e-3f) << "yaw 90 turns it onto the first axis";
  EXPECT_NEAR(std::fabs(slot(0).x - 2), 24, 1e-3f);
}

TEST_F(Radar, TargetsComeAndGoSlotBySlot) {
  eTransform* a = target(0, 100);
  eTransform* b = target(100, 0);
  radar->addTarget(a);
  EXPECT_EQ(radar->targets.length(), 2) << "a double add is one entry";
  a->setFlags(eNode::kEnabled, false);
  radar->update(nullptr);
  EXPECT_FALSE(shown(0)) << "a disabled target shows no marker";
  EXPECT_TRUE(shown(1));
  a->setFlags(eNode::kEnabled, true);
  const ePoint3 bAt = slot(1);
  radar->removeTarget(a);
  radar->removeTarget(a);
  radar->update(nullptr);
  ASSERT_EQ(radar->targets.length(), 1);
  EXPECT_EQ(radar->targets[0], b);
  EXPECT_EQ(slot(0), bAt) << "later entries shift down a slot";
  EXPECT_FALSE(shown(1));
  eMsg hide("hideRadar");
  eRadar::handler(radar, &hide);
  EXPECT_FALSE(radar->radarXform->hasFlags(eNode::kEnabled));
  radar->restart();
  EXPECT_EQ(radar->targets.length(), 0) << "restart empties the list";
}

TEST_F(Radar, FifteenTargetsForSixteenSlotsAndASecondBeginRebuilds) {
  for (int i = 0; i < 15; ++i) target(float(i), 50);
  radar->update(nullptr);
  EXPECT_TRUE(shown(14)) << "15 targets for 16 slots";
  EXPECT_FALSE(shown(15));
  eRef<eTransform> extra = new eTransform;
  EXPECT_DEATH(
      {
        consoleToStderr();
        radar->addTarget(extra);
      },
      "too many targets in radar !");
  radar->end(stage.actor, nullptr);
  EXPECT_EQ(radar->targetXforms.length(), 0);
  radar->maxNumTargets = 4;
  radar->begin(stage.actor, nullptr);
  EXPECT_EQ(radar->targetXforms.length(), 4);
  EXPECT_EQ(radar->radarXform->numChildren(), 5) << "the quad and four slots";
}

// A radar on an actor other than the first viewport's player (the gallery's
// board) turns with the second viewport's camera; its own player's radar with
// the first's.
TEST_F(Radar, OffTheFirstPlayerTheSecondViewportsCameraTurnsIt) {
  theMPGame.detachAllPlayers();
  eRef<Actor> player = new Actor;
  eRef<eObserver> second = new eObserver;
  second->yaw = 90;
  theMPGame.attachPlayer(player, camera);
  theMPGame.attachPlayer(nullptr, second);
  target(0, -1024);
  radar->update(nullptr);
  EXPECT_NEAR(slot(0).y, 0, 1e-3f) << "the second viewport's yaw";
  theMPGame.detachAllPlayers();
  theMPGame.attachPlayer(stage.actor, camera);
  theMPGame.attachPlayer(nullptr, second);
  radar->update(nullptr);
  EXPECT_NEAR(slot(0).x, 2, 1e-4f) << "its own player's viewport: yaw 0";
}

TEST_F(Radar, AnActorWithoutAViewportUsesTheFirstCamera) {
  theMPGame.detachAllPlayers();
  eRef<eObserver> first = new eObserver;
  first->yaw = 90;
  theMPGame.attachPlayer(nullptr, first);
  target(0, -1024);
  radar->update(nullptr);
  EXPECT_NEAR(slot(0).y, 0, 1e-3f) << "the first viewport's yaw";
}

}  // namespace
