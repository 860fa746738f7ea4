// eMagnet: the view cone it shares, the chain fold, the query's filter and
// the begin checks.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/world/eMagnet.h"
#include "ai/world/tests/worldKit.h"
#include "engine/anim/eExtraPosMultiCtrl.h"
#include "foundation/tests/deathTest.h"
#include "game/collision/eExtraAlbox.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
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

// Four players: the owner at the origin facing -Y, two victims ahead, one
// beside; energies through a HUD link of the test.
float theVictimEnergy[4] = {};

struct Arena {
  eRef<Script> heroScript = worldKit::scriptOf("Hero");
  eRef<Actor> players[4];
  eRef<ePowerUpManagerMP> mgrs[4];
  eRef<eMagnet> magnet = new eMagnet;
  Horn horn;
  ePowerUpHudLink keptHud = powerUpHudLink();

  Arena() {
    theMPGame.detachAllPlayers();
    const ePoint3 at[4] = {{0, 0, 0}, {0, -200, 0}, {30, -300, 0}, {300, 0, 0}};
    const char* names[4] = {"owner", "v1", "v2", "aside"};
    for (int i = 0; i < 4; ++i) {
      players[i] = scripted(names[i], heroScript);
      place(players[i], at[i]);
      theMPGame.attachPlayer(players[i], nullptr);
      mgrs[i] = new ePowerUpManagerMP;
      mgrs[i]->actor = players[i];
      magnet->powerUpMgr[i] = mgrs[i];
      theVictimEnergy[i] = 50;
    }
    ePowerUpHudLink hud = keptHud;
    hud.getCount = [](int, Actor* a) {
      for (int i = 0; i < 4; ++i)
        if (theMPGame.getPlayer(i) == a) return theVictimEnergy[i];
      return 0.0f;
    };
    setPowerUpHudLink(hud);
    magnet->actor = players[0];
    magnet->ownerPlayer = 0;
    magnet->chainNodes = horn.magnet->chainNodes;
    magnet->chainCtrls = horn.magnet->chainCtrls;
  }
  ~Arena() {
    setPowerUpHudLink(keptHud);
    theMPGame.setActiveViewport(-1);
    theMPGame.detachAllPlayers();
  }
};

TEST(Magnet, DrainsEveryVictimInTheConeThenPausesFiveFrames) {
  Arena a;
  worldKit::Journal j;
  a.magnet->drainPlayers(700, 1);
  EXPECT_EQ(j.text(), "v1:magnetTakeEnergy owner:magnetGiveEnergy v2:magnetTakeEnergy owner:magnetGiveEnergy ");
  EXPECT_EQ(a.magnet->cooldown, 5.0f);
  for (int f = 1; f <= 4; ++f) {
    worldKit::Journal quiet;
    a.magnet->drainPlayers(700, 1);
    EXPECT_EQ(quiet.text(), "") << f;
  }
  worldKit::Journal again;
  a.magnet->drainPlayers(700, 1);
  EXPECT_NE(again.text(), "") << "ready after 5 frames";

  a.magnet->restart();
  theVictimEnergy[1] = 0;
  worldKit::Journal spared;
  a.magnet->drainPlayers(250, 1);
  EXPECT_EQ(spared.text(), "") << "v2 beyond the reach; v1 without energy is spared the messages";
  EXPECT_EQ(a.magnet->cooldown, 5.0f) << "the coin call still counts";
}

TEST(Magnet, ANetworkClientFoldsTheChainOnly) {
  Arena a;
  theMPGame.setActiveViewport(0);
  ASSERT_TRUE(theMPGame.isMPClient());
  a.mgrs[0]->magnetActive = true;
  a.magnet->cooldown = 3;
  worldKit::Journal j;
  a.magnet->chainCtrls[1]->offset = ePoint3(1, 2, 3);
  a.magnet->update(nullptr);
  EXPECT_EQ(a.magnet->chainCtrls[1]->offset, ePoint3(0, 0, 0)) << "the chain follows the reach (700: untouched)";
  EXPECT_EQ(a.magnet->cooldown, 3.0f);
  EXPECT_EQ(j.text(), "");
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
