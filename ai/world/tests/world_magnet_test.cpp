// eMagnet: the view cone it shares, the chain fold, the query's filter and
// the begin checks.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/world/eMagnet.h"
#include "ai/world/tests/worldKit.h"
#include "engine/anim/eExtraPosMultiCtrl.h"
#include "foundation/tests/deathTest.h"
#include "game/collision/eExtraAlbox.h"
#include "game/projectiles/eEggsFactory.h"
#include "game/world/viewCone.h"
#include "app/eMPGame.h"

namespace {

using worldKit::place;
using worldKit::scripted;

eQuat heading(float degrees) {
  return eQuat(eAxisAngle(ePoint3(0, 0, 1), static_cast<int>(degrees * 182.04445f), true));
}

TEST(MagnetCone, YawFoldingAndTheElevationSwitch) {
  // Forward is -Y turned about Z by forwardTurn degrees: its bearing from +X
  // is 270 - forwardTurn (100 gives 170).
  const struct {
    const char* name;
    float forwardTurn;  // degrees about Z from -Y
    ePoint3 at;
    float maxYaw, maxPitch;
    bool inside;
    float yaw;
  } cases[] = {
      {"170 against -170 folds to 20", 100, {-98.48078f, -17.36482f, 0}, 30, -1, true, 20},
      {"outYaw written when rejected", 0, {100, 0, 0}, 30, -1, false, 90},
      {"equal to maxYaw passes", 0, {57.735027f, -100, 0}, 30, -1, true, 30},
      {"maxPitch -1: any elevation", 0, {0, -100, 100}, 30, -1, true, 0},
      {"maxPitch 30: 45 degrees up rejected", 0, {0, -100, 100}, 30, 30, false, 0},
      {"straight above: the yaw stands in (90 > 30)", 0, {0, 0, 100}, 180, 30, false, 90},
      {"straight above: the yaw stands in (90 <= 120)", 0, {0, 0, 100}, 180, 120, true, 90},
  };
  for (const auto& c : cases) {
    eRef<Actor> viewer = new Actor, other = new Actor;
    place(viewer, {0, 0, 0}, heading(c.forwardTurn));
    place(other, c.at);
    float yaw = -1;
    EXPECT_EQ(checkIfActorInCone(viewer, other, c.maxYaw, &yaw, c.maxPitch), c.inside) << c.name;
    EXPECT_NEAR(yaw, c.yaw, 0.05f) << c.name;
  }
}

// A horn whose chain runs along +X, ten units a bone.
struct Horn {
  eRef<Actor> horn = new Actor;
  eRef<eMagnet> magnet = new eMagnet;
  Horn() {
    eGroup* parent = horn;
    for (int k = 0; k < eMagnet::kChain; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, k ? "+BoneTraba1_%.2d" : "+Traba", k);
      auto* t = new eTransform(name, parent);
      place(t, {10.0f * k, 0, 0});
      parent = t;
    }
    magnet->findChain(horn);
  }
};

TEST(Magnet, TheChainFoldsWithTheReach) {
  const struct {
    float reach, scale;
    float firstOffset;  // of bone 1 along x
  } cases[] = {{700, 1.0f, 0}, {900, 1.0f, 0}, {350, 0.85f, -2.5f}, {0, 0.4f, -10}};
  for (const auto& c : cases) {
    Horn h;
    h.magnet->pullChain(c.reach);
    EXPECT_EQ(h.magnet->chainCtrls[0]->offset, ePoint3(0, 0, 0)) << c.reach;
    EXPECT_EQ(h.magnet->chainCtrls[0]->scaleFactor, 1.0f) << c.reach;
    EXPECT_FALSE(h.magnet->chainCtrls[1]->scaleMode);
    EXPECT_NEAR(h.magnet->chainCtrls[1]->offset.x, c.firstOffset, 1e-4f) << c.reach;
    for (int k = 1; k < eMagnet::kChain; ++k)
      EXPECT_NEAR(h.magnet->chainCtrls[k]->scaleFactor, c.scale, 1e-5f) << c.reach << " bone " << k;
    if (c.reach == 0)  // every bone folds onto the base
      for (int k = 1; k < eMagnet::kChain; ++k)
        EXPECT_NEAR(h.magnet->chainNodes[k]->getWorldSRP().position.x + h.magnet->chainCtrls[k]->offset.x, 0, 1e-4f);
  }
}

TEST(Magnet, TheQueryCollectsMedalsAndDisarmsArmedKindsInTheCone) {
  eRef<Script> medal = worldKit::scriptOf("Medal");
  eRef<Script> mine = worldKit::scriptOf("Mine");
  eRef<Script> both = worldKit::scriptOf("Skorpion", medal);
  eRef<Script> crate = worldKit::scriptOf("Crate");
  eRef<Actor> owner = new Actor;
  place(owner, {0, 0, 0});
  const struct {
    const char* name;
    Script* script;
    ePoint3 at;
    int answer;
    const char* heard;
  } cases[] = {
      {"medal ahead", medal, {0, -100, 0}, 0, ""},
      {"medal behind", medal, {0, 100, 0}, 1, ""},
      {"mine ahead", mine, {10, -100, 0}, 0, "x:dissarm "},
      {"medal and armed: only collected", both, {0, -100, 0}, 0, ""},
      {"crate", crate, {0, -100, 0}, 1, ""},
  };
  for (const auto& c : cases) {
    eRef<Actor> a = scripted("x", c.script);
    a->setNoCollisionFlags(0);
    place(a, c.at);
    eMagnetIA ia;
    ia.owner = owner;
    worldKit::Journal j;
    EXPECT_EQ(ia.processActor(a), c.answer) << c.name;
    EXPECT_EQ(j.text(), c.heard) << c.name;
  }
}

TEST(MagnetDeathTest, ConfigurationFaultsNameTheirCause) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        eRef<eMagnet> m = new eMagnet;
        eRef<Actor> a = new Actor;
        m->begin(a, nullptr);
      },
      testing::ExitedWithCode(1), "prop .extraAlbox not configured.");
  EXPECT_EXIT(
      {
        consoleToStderr();
        eRef<eMagnet> m = new eMagnet;
        eRef<Actor> a = new Actor;
        eRef<eExtraAlbox> extra = new eExtraAlbox;
        eRef<eEggsFactory> eggs = new eEggsFactory;
        m->extraAlbox = extra;
        m->eggsFactory = eggs;
        theMPGame.detachAllPlayers();
        theMPGame.attachPlayer(a, nullptr);
        m->begin(a, nullptr);
      },
      testing::ExitedWithCode(1), "Cannot find ePowerUpManagerMP gadget in hero");
}

}  // namespace
