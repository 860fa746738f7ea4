#include <gtest/gtest.h>

#include <cmath>

#include "app/eMPGame.h"
#include "game/camera/eCameraUser.h"
#include "game/camera/eGameCamera.h"
#include "game/camera/tests/cameraKit.h"
#include "script/runtime/Actor.h"

namespace {

// Two local players, "$hero" and "$hero-2", each with a game camera, and a
// shaker on an actor of the given name.
struct Shaker : testing::Test {
  cameraKit::ShakeDisc disc;
  eRef<Actor> heroes[2];
  eRef<eGameCamera> cams[2];

  void SetUp() override {
    theMPGame.detachAllPlayers();
    const char* names[2] = {"$hero", "$hero-2"};
    for (int i = 0; i < 2; ++i) {
      heroes[i] = new Actor;
      heroes[i]->setName(eString(names[i]));
      cams[i] = new eGameCamera("$observer");
      cams[i]->preRestart();
      theMPGame.attachPlayer(heroes[i], cams[i]);
    }
  }
  void TearDown() override { theMPGame.detachAllPlayers(); }

  int shake(const char* actorName, eMsg* msg) {
    eRef<Actor> a = new Actor;
    a->setName(eString(actorName));
    eRef<eCameraShaker> s = new eCameraShaker;
    s->actor = a;
    return eCameraShaker::handler(s, msg);
  }
  bool shaken(int i) const { return cams[i]->shakeTime[0] == 0; }
};

TEST_F(Shaker, TheShakeReachesTheCameraOfTheActorsPlayer) {
  struct Case {
    const char* actor;
    int answer;
    int camera;  // the one shaken; -1 none
  } cases[] = {
      {"$hero-2", 1, 1},   // only the second player's camera
      {"$hero", 1, 0},
      {"$enemy01", 1, 0},  // no player's hero: the first player
      {"bird", 1, 0},
      {"$hero-3", 1, 0},  // a viewport the game does not have: the first player
      {"$hero-99999", 1, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    eMsg msg{eString("shake")};
    EXPECT_EQ(shake(c.actor, &msg), c.answer) << c.actor;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(shaken(i), i == c.camera) << c.actor << " camera " << i;
  }
}

TEST_F(Shaker, StrengthsAndVectorShakesPassUnchanged) {
  eRefMsg strength(eString("shake"), new eFloat(0.25f));
  EXPECT_EQ(shake("$hero-2", &strength), 1);
  EXPECT_EQ(cams[1]->shakeStrength[0], 0.25f);
  eRefMsg vector(eString("shake"), new eFloatTriple(1, 2, 3));
  EXPECT_EQ(shake("$hero", &vector), 1);
  EXPECT_EQ(cams[0]->vectorShakeAmp, 1);
  eMsg other{eString("wobble")};
  EXPECT_EQ(shake("$hero", &other), -1);
}

TEST_F(Shaker, NobodyIsShakenWithoutPlayers) {
  theMPGame.detachAllPlayers();
  eMsg msg{eString("shake")};
  EXPECT_EQ(shake("$hero", &msg), -1);
}

}  // namespace
