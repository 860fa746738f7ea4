// The direction queries of eDirectionCtrl.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/enemies/eDirectionCtrl.h"
#include "app/eMPGame.h"
#include "foundation/eMsg.h"
#include "game/combat/eZubKiller.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"

namespace {

Actor* theTarget = nullptr;

// An enemy at the origin facing -Y (its forward bearing -90 degrees from
// +X), the application's hero as the target.
struct Direction : testing::Test {
  std::vector<eRef<Actor>> actors;
  eRef<eDirectionCtrl> eyes = new eDirectionCtrl;
  ScriptGameLink kept = scriptGameLink();
  Actor* me = place({0, 0, 0});
  Actor* hero = place({0, 0, 0});

  Direction() {
    eyes->actor = me;
    theTarget = hero;
    ScriptGameLink link = kept;
    link.getHero = [] { return theTarget; };
    setScriptGameLink(link);
    theMPGame.detachAllPlayers();
  }
  ~Direction() override {
    setScriptGameLink(kept);
    theMPGame.detachAllPlayers();
    theGame.setPersistentFloat(5, 0.0f);
    theTarget = nullptr;
  }
  Actor* place(const ePoint3& p) {
    eRef<Actor> a = new Actor;
    a->setFlags(eNode::kEnabled, true);
    actors.push_back(a);
    move(a, p);
    return a;
  }
  static void move(Actor* a, const ePoint3& p, eQuat q = eQuat(0, 0, 0, 1)) {
    const eSRP srp(q, p, 1);
    a->setLocalSRP(srp);
    a->setWorldSRP(srp);
  }
  bool ask(const char* status, float v) {
    eRef<eFloat> arg = new eFloat(v);
    return eyes->getStatus(eString(status), arg);
  }
  bool ask(const char* status) { return eyes->getStatus(eString(status), nullptr); }
};

TEST_F(Direction, TheSidePlanesBelongToLeftBackAndBottom) {
  struct Case {
    ePoint3 at;
    int bits;
  } cases[] = {
      {{0, 0, 0}, eDirectionCtrl::kLeft | eDirectionCtrl::kBack | eDirectionCtrl::kBottom},
      {{5, -5, 5}, eDirectionCtrl::kLeft | eDirectionCtrl::kFront | eDirectionCtrl::kTop},
      {{-5, 5, -5}, eDirectionCtrl::kRight | eDirectionCtrl::kBack | eDirectionCtrl::kBottom},
  };
  for (const Case& c : cases) {
    move(hero, c.at);
    float side = 0;
    EXPECT_EQ(eyes->checkSide(hero, side), c.bits) << c.at;
    EXPECT_EQ(ask("isLeft"), (c.bits & eDirectionCtrl::kLeft) != 0) << c.at;
    EXPECT_EQ(ask("isFront"), (c.bits & eDirectionCtrl::kFront) != 0) << c.at;
    EXPECT_EQ(ask("isTop"), (c.bits & eDirectionCtrl::kTop) != 0) << c.at;
  }
  struct Distant {
    const char* status;
    ePoint3 at;
    float v;
    bool answer;
  } distant[] = {
      {"isLeftOverDistant", {0.5f, 10, 0}, 0, true},   {"isLeftOverDistant", {0, 10, 0}, 0, false},
      {"isRightOverDistant", {-50, 0, 0}, 40, true},   {"isRightOverDistant", {-30, 0, 0}, 40, false},
      {"isRightOverDistant", {50, 0, 0}, 40, false},   {"isFrontOverDistant", {0, -30, 0}, 40, true},
      {"isFrontOverDistant", {0, -50, 0}, 40, false},  {"isFrontOverDistant", {0, 30, 0}, 40, false},
      {"isBackOverDistant", {0, 30, 0}, 40, true},     {"isTopOverDistant", {0, 0, 30}, 40, true},
      {"isTopOverDistant", {0, 0, -30}, 40, false},    {"heroUnder", {0, 0, -30}, -20, true},
      {"heroAtHeight", {0, 0, -30}, 30, false},        {"heroInside", {30, 40, 0}, 50, true},
  };
  for (const Distant& d : distant) {
    move(hero, d.at);
    EXPECT_EQ(ask(d.status, d.v), d.answer) << d.status << " " << d.at << " " << d.v;
  }
  theTarget = nullptr;
  EXPECT_FALSE(ask("isLeft")) << "no target";
  EXPECT_FALSE(ask("isBottom"));
  EXPECT_FALSE(ask("heroInside", 1e9f));
}

TEST_F(Direction, SightWorksAcrossTheHalfTurnSeam) {
  // The enemy looks along -X: its forward bearing is 180 degrees.
  const float h = std::sqrt(0.5f);
  for (eQuat q : {eQuat(0, 0, h, h), eQuat(0, 0, -h, h)}) {
    move(me, {0, 0, 0}, q);
    if ((q * ePoint3(0, -1, 0) - ePoint3(-1, 0, 0)).length() < 1e-4f) break;
  }
  ASSERT_LT((me->getLocalSRP().rotation * ePoint3(0, -1, 0) - ePoint3(-1, 0, 0)).length(), 1e-4f);
  struct Case {
    float bearing, v;
    bool seen;
  } cases[] = {{171, 10, true}, {-171, 10, true}, {169, 10, false}, {-169, 10, false}, {0, 10, false}, {90, 91, true}};
  for (const Case& c : cases) {
    const float r = c.bearing / 57.2957763671875f;
    move(hero, {100 * std::cos(r), 100 * std::sin(r), 50});
    EXPECT_EQ(ask("heroInsight", c.v), c.seen) << c.bearing;
  }
  // The hero looking at the enemy: the hero faces -Y, the enemy lies ahead.
  move(hero, {0, 100, 0});
  EXPECT_TRUE(ask("meInsight", 5));
  move(hero, {0, -100, 0});
  EXPECT_FALSE(ask("meInsight", 5));
}

TEST_F(Direction, PlayersCountWhileEnabledAndAttackRangeStopsAbove128) {
  EXPECT_FALSE(ask("isInDistant", 1e9f)) << "no players";
  Actor* p0 = place({100, 0, 0});
  Actor* p1 = place({300, 0, 0});
  theMPGame.attachPlayer(p0, nullptr);
  theMPGame.attachPlayer(p1, nullptr);
  EXPECT_TRUE(ask("isInDistant", 150));
  EXPECT_TRUE(ask("isPimbraxInDistant", 150));
  p0->setFlags(eNode::kEnabled, false);
  EXPECT_FALSE(ask("isInDistant", 150)) << "player 0 is disabled";
  EXPECT_FALSE(ask("isPimbraxInDistant", 150));
  EXPECT_TRUE(ask("isInDistant", 301));

  EXPECT_TRUE(ask("trackerInside", 100)) << "player 0 tracks while the persistent float 5 is not -1";
  theGame.setPersistentFloat(5, -1.0f);
  EXPECT_FALSE(ask("trackerInside", 100));
  EXPECT_TRUE(ask("trackerInside", 300)) << "player 1, exactly at 300";

  struct Case {
    ePoint3 at;
    bool inRange;
  } cases[] = {{{100, 0, 128}, true}, {{100, 0, 129}, false}, {{100, 0, -129}, false}, {{799, 0, 0}, true}, {{800, 0, 0}, false}};
  for (const Case& c : cases) {
    move(p1, c.at);
    EXPECT_EQ(eyes->getStatus(eString("isPlayerMyEnemyAndIsInAttackRange"), p1), c.inRange) << c.at;
  }
  EXPECT_FALSE(eyes->getStatus(eString("isPlayerMyEnemyAndIsInAttackRange"), p0)) << "disabled";
}

TEST_F(Direction, TheLastAttackerStandsInForTheHero) {
  eRef<eZubKiller> zub = new eZubKiller;
  eyes->killer = zub;
  eyes->useLastAttackerInsteadOfHero = true;
  move(hero, {10, 0, 0});  // left
  Actor* attacker = place({-10, 0, 0});  // right
  EXPECT_TRUE(ask("isLeft")) << "no last attacker: the hero";
  EXPECT_FALSE(ask("heroInside", 1e9f)) << "the height and distance questions take the null attacker";
  zub->lastAttacker = attacker;
  EXPECT_TRUE(ask("isRight"));
  EXPECT_TRUE(ask("heroInside", 10));
  EXPECT_TRUE(ask("trackerIsLastAttacker"));
  zub->lastAttacker = hero;
  EXPECT_FALSE(ask("trackerIsLastAttacker"));
  EXPECT_TRUE(eyes->isLeaderInDistant(11));
  EXPECT_FALSE(eyes->isLeaderInDistant(10));
}

}  // namespace
