// Water bullets and gloves: the speed ramp over the life, the sweep's
// sub-steps, contacts with actors and walls on the kit level, the glove's
// reach around players, the orientation offset and the spline mode's wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/eMPGame.h"
#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/collision/eALBox.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"
#include "game/multiplayer/tests/mpKit.h"
#include "game/projectiles/eWaterBullet.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

// The bullet's events without the broadphase's own "touch" messages.
std::string events(const std::string& heard) {
  std::string out;
  size_t at = 0;
  while (at < heard.size()) {
    size_t end = heard.find(' ', at);
    if (end == std::string::npos) end = heard.size();
    const std::string word = heard.substr(at, end - at);
    if (word != "touch") out += (out.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return out;
}

struct Bullets : testing::Test {
  levelKit::Level level;
  Bullets() { theMPGame.detachAllPlayers(); }
  ~Bullets() override { theMPGame.detachAllPlayers(); }

  // A bullet actor at p with a broadphase box of +-300 and a listening probe;
  // its forward turned onto dir.
  template <class Bullet = eWaterBullet>
  Bullet* bullet(const ePoint3& p, const ePoint3& dir, const std::function<void(heroKit::Gadgets&)>& tune = {},
                 bool withBox = true) {
    scriptKit::ScriptBuilder b("Drop");
    heroKit::Gadgets g(b);
    g.declare("drop", &scriptKit::KitListener::_TypeInfo);
    g.declare("bullet", &Bullet::_TypeInfo);
    if (tune) tune(g);
    Actor* a = new Actor;
    a->setName("drop");
    a->setScript(b.script);
    level.scene->attachChild(a, -1);
    a->setPos(p);
    a->setWorldSRP(a->getLocalSRP());
    if (withBox) new eALBox(a, eBox3(p - ePoint3(300, 300, 300), p + ePoint3(300, 300, 300)));
    a->begin();
    a->launch();
    level.scene->getCollisionMgr().setupEntries();
    Bullet* w = static_cast<Bullet*>(a->findGadget(&Bullet::_TypeInfo));
    w->orientation = eWaterBullet::computeRotation(dir);
    return w;
  }
  // Updates with step 1 after "start"; what the bullet's actor heard.
  std::string fly(eWaterBullet* w, int updates) {
    scriptKit::take();
    w->start();
    return more(w, updates);
  }
  std::string more(eWaterBullet* w, int updates) {
    eAnimate& player = w->actor->getPlayer();
    for (int i = 0; i < updates; ++i) {
      w->update(&player);
      w->actor->setWorldSRP(w->actor->getLocalSRP());
    }
    return mpKit::heard(scriptKit::take(), "drop");
  }
};

TEST_F(Bullets, TheLifeEndsAfterItsTimeAndTheSpeedRampsDown) {
  eWaterBullet* w = bullet(ePoint3(0, 0, 5000), ePoint3(0, -1, 0), {}, false);
  EXPECT_EQ(fly(w, 26), "");
  EXPECT_FLOAT_EQ(w->speed, 50.0f) << "halfway at time 25";
  EXPECT_EQ(more(w, 25), "") << "time 50 is not past the life";
  EXPECT_EQ(more(w, 1), "finished");
  EXPECT_FALSE(w->active);
  EXPECT_EQ(more(w, 3), "") << "one end only";

  eWaterBullet* instant = bullet(ePoint3(0, 0, 5000), ePoint3(0, -1, 0), [](heroKit::Gadgets& g) {
    g.set("liveTime", 0.0f).set("endVelocity", 7.0f).set("radius", 0.0f);
  }, false);
  EXPECT_EQ(fly(instant, 1), "");
  EXPECT_EQ(instant->speed, 7.0f) << "no life: the end speed, no division by zero";
  EXPECT_EQ(more(instant, 1), "finished");
}

TEST_F(Bullets, ASweepTestsOneCentreMoreThanItsSubSteps) {
  struct Case {
    float length, radius;
    int steps;
  } cases[] = {{100, 40, 2}, {500, 40, 3}, {72, 40, 1}, {0, 40, 1}, {100, 0, 3}, {NAN, 40, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(eWaterBullet::sweepSteps(c.length, c.radius, eWaterBullet::kMaxSteps), c.steps) << c.length << " " << c.radius;
  ePoint3 centres[4];
  eWaterBullet::sweepCentres(ePoint3(0, 0, 0), ePoint3(100, 0, 0), 2, centres);
  EXPECT_EQ(centres[0].x, 50.0f);
  EXPECT_EQ(centres[1].x, 100.0f);
  EXPECT_EQ(centres[2].x, 150.0f);
  eWaterBullet::sweepCentres(ePoint3(0, 0, 0), ePoint3(0, 0, 600), 3, centres);
  EXPECT_EQ(centres[3].z, 800.0f) << "four centres for 500 and more";
}

TEST_F(Bullets, AContactKeepsTheBulletAndAnActorBeforeAWallIsAnActorContact) {
  // The corner bay's wall face x = 200; the bullet flies +x, 100 an update.
  const ePoint3 start = levelKit::at(levelKit::kCorner, -100, 0, 100);
  eWaterBullet* wall = bullet(start, ePoint3(1, 0, 0), [](heroKit::Gadgets& g) { g.set("endVelocity", 100.0f); });
  EXPECT_EQ(events(fly(wall, 2)), "") << "centres up to 150: 190 is short of the wall";
  const ePoint3 reached = start + ePoint3(200, 0, 0);
  EXPECT_LT((wall->actor->getWorldSRP().position - reached).length(), 1e-3f);
  EXPECT_EQ(events(more(wall, 1)), "anyContact finished");
  EXPECT_LT((wall->actor->getWorldSRP().position - reached).length(), 1e-3f) << "it stays where it was";

  // A dummy actor with a body (x 140 .. 160) before the wall: a move of 210
  // in three sub-steps reaches both with its fourth centre (165) only.
  Actor* dummy = new Actor;
  dummy->setName("dummy");
  level.scene->attachChild(dummy, -1);
  const ePoint3 at = levelKit::at(levelKit::kCorner, 150, 0, 100);
  dummy->setPos(at);
  dummy->setWorldSRP(dummy->getLocalSRP());
  levelKit::mesh(dummy, levelKit::box(ePoint3(-10, -10, -10), ePoint3(10, 10, 10)),
                 levelKit::surface(ePhysicProp::NORMAL));
  new eALBox(dummy, eBox3(at - ePoint3(20, 20, 20), at + ePoint3(20, 20, 20)));
  const ePoint3 from = levelKit::at(levelKit::kCorner, -115, 0, 100);
  eWaterBullet* both = bullet(from, ePoint3(1, 0, 0), [](heroKit::Gadgets& g) {
    g.set("initialVelocity", 210.0f).set("endVelocity", 210.0f);
  });
  EXPECT_EQ(events(fly(both, 1)), "anyContact actorContact");
  EXPECT_EQ(both->actor->getWorldSRP().position, from);
}

TEST_F(Bullets, AGloveReachesPlayersAroundTheirBodyButNotItsOwner) {
  eGloveBullet* g = bullet<eGloveBullet>(ePoint3(0, 0, 5000), ePoint3(1, 0, 0), {}, false);
  const ePoint3 body(0, 0, 0);
  struct Case {
    const char* what;
    ePoint3 centre;
    bool touches;
  } cases[] = {
      {"20 beside at its height", {20, 0, 0}, true},
      {"150 above", {0, 0, 150}, true},
      {"160 above", {0, 0, 160}, false},
      {"70 beside", {70, 0, 0}, false},
      {"40 below", {0, 0, -40}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(g->touches(c.centre, body), c.touches) << c.what;

  scriptKit::ScriptBuilder b("Player");
  heroKit::Gadgets(b).declare("player", &scriptKit::KitListener::_TypeInfo);
  Actor* player = new Actor;
  player->setName("player");
  player->setScript(b.script);
  level.scene->attachChild(player, -1);
  player->begin();
  player->launch();
  player->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(150, 0, 4960), 1));
  theMPGame.attachPlayer(player, nullptr);
  g->owner = player;
  EXPECT_EQ(fly(g, 1), "") << "its owner is never hit";
  g->owner = nullptr;
  g->actor->setPos(ePoint3(0, 0, 5000));
  g->actor->setWorldSRP(g->actor->getLocalSRP());
  scriptKit::take();
  g->start();
  g->update(&g->actor->getPlayer());
  const std::string j = scriptKit::take();
  EXPECT_EQ(mpKit::heard(j, "drop"), "actorContact");
  EXPECT_EQ(mpKit::heard(j, "player"), "touch") << "the third centre reaches it";
}

TEST_F(Bullets, TheOrientationOffsetTurnsAQuarterAndTheSplineWraps) {
  eWaterBullet* w = bullet(ePoint3(0, 0, 5000), ePoint3(0, -1, 0), {}, false);
  w->orientation = eQuat(0, 0, 0, 1);
  eRef<eMsg> turn = new eRefMsg("setOrientationOffset", new eFloat(90));
  w->vhandler(turn);
  const ePoint3 d = w->orientation * ePoint3(0, -1, 0);
  EXPECT_NEAR(std::fabs(d.x), 1.0f, 1e-4f);
  EXPECT_NEAR(d.y, 0.0f, 1e-4f);

  // An open straight spline along +x from 0 to 1000.
  eSpline3D* s = new eSpline3D;
  for (int i = 0; i <= 4; ++i) {
    const float x = 250.0f * i;
    s->knots.add(eSplineKnot{{x, 0, 0}, {x + 250.0f / 3, 0, 0}, {x - 250.0f / 3, 0, 0}, ""});
  }
  s->length = 1000;
  eBezierSplineNode* path = new eBezierSplineNode;
  path->setName(eString("Circle01-path"));
  path->splines.add(s);
  level.scene->attachChild(path, -1);
  eWaterBullet* rider = bullet(ePoint3(900, 0, 5000), ePoint3(1, 0, 0), [](heroKit::Gadgets& g) {
    g.set("splineMode", true).set("initialVelocity", 200.0f).set("endVelocity", 200.0f).set("liveTime", 100.0f);
  }, false);
  fly(rider, 1);
  EXPECT_EQ(rider->splineParam, 0.0f) << "past the end: back to the start";
  more(rider, 1);
  EXPECT_LT(rider->actor->getWorldSRP().position.x, 500.0f) << "it goes on from the spline's start";
}

}  // namespace
