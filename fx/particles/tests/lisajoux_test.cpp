// The Lissajous mover: arrival and release times, the groups taken in turn,
// waiting without a destination, rising with goUp, and a second begin.
#include <gtest/gtest.h>

#include "engine/scene/content/eProxy.h"
#include "foundation/eFactory.h"
#include "fx/effects/tests/effectKit.h"
#include "fx/particles/eLisajoux.h"
#include "fx/particles/eParticleEmiter.h"
#include "script/runtime/GameLink.h"

namespace {

Actor* theLisajouxHero = nullptr;

struct Lisajoux : testing::Test {
  Lisajoux() {
    ScriptGameLink link = kept;
    link.getHero = [] { return theLisajouxHero; };
    setScriptGameLink(link);
    theFactory.purge();
    theFactory.addExternal("fx\\trail.ar", new ePointEmiter, loadArchive);
    hero->setName("hero");
    place(hero, {1000, 0, 0});
    stage.scene->attachChild(hero, -1);
    theLisajouxHero = hero;
    place(start, {0, 0, 0});
    stage.scene->getPlayer().delta = 1.0f;
    mover->setName("sparks");
    mover->particleName = "fx\\trail.ar";
  }
  ~Lisajoux() override {
    if (mover->actor) mover->end(stage.actor, nullptr);
    setScriptGameLink(kept);
    theLisajouxHero = nullptr;
    theFactory.purge();
  }
  static void place(eTransform* t, const ePoint3& p) {
    const eSRP srp(eQuat(0, 0, 0, 1), p, 1.0f);
    t->setLocalSRP(srp);
    t->setWorldSRP(srp);
  }
  void updates(int n) {
    for (int i = 0; i < n; ++i) mover->postUpdate();
  }
  eLisajouxInstace& group(int i) { return *mover->instances[i]; }
  ePoint3 trail(int i, int j) { return group(i).transforms[j]->getLocalSRP().position; }

  ScriptGameLink kept = scriptGameLink();
  effectKit::Stage stage;
  eRef<Actor> hero = new Actor;
  eRef<eTransform> start = new eTransform;
  eRef<eLisajoux> mover = new eLisajoux;
};

TEST_F(Lisajoux, TrailsArriveAfterTwelveAndAHalfUpdatesAndFreeTheirGroupAfterFifty) {
  mover->begin(stage.actor, nullptr);
  ASSERT_EQ(mover->instances.length(), 3);
  EXPECT_EQ(mover->root->getName(), "lisajoux: arcActor / sparks");
  EXPECT_EQ(mover->root->numChildren(), 6);
  mover.get()->sendr(mover.get(), "attachTo", start.get());
  EXPECT_EQ(group(0).active, 1.0f);
  updates(12);
  EXPECT_FALSE(group(0).finishing);
  EXPECT_NE(trail(0, 0), ePoint3(1000, 0, 30));
  updates(1);
  EXPECT_TRUE(group(0).finishing);
  EXPECT_EQ(trail(0, 0), ePoint3(1000, 0, 30)) << "at the hero, 30 up";
  EXPECT_EQ(trail(0, 1), ePoint3(1000, 0, 30));
  updates(37);
  EXPECT_EQ(group(0).active, 1.0f) << "time 200: still waiting";
  updates(1);
  EXPECT_EQ(group(0).active, 0.0f);
  EXPECT_FALSE(group(0).transforms[0]->hasFlags(eNode::kEnabled));
}

TEST_F(Lisajoux, AFourthAttachReusesTheFirstGroupAndNoDestinationWaits) {
  mover->begin(stage.actor, nullptr);
  eRef<eTransform> others[3] = {new eTransform, new eTransform, new eTransform};
  for (eRef<eTransform>& t : others) mover.get()->sendr(mover.get(), "attachTo", t.get());
  updates(5);
  mover.get()->sendr(mover.get(), "attachTo", start.get());
  EXPECT_EQ(group(0).attached, start.get());
  EXPECT_EQ(group(0).time, 0.0f) << "restarted while flying";
  EXPECT_EQ(mover->nextInstance, 1);
  theLisajouxHero = nullptr;
  const ePoint3 before = trail(1, 0);
  updates(10);
  EXPECT_EQ(group(1).time, 20.0f) << "untouched without a hero or target";
  EXPECT_EQ(trail(1, 0), before);
}

TEST_F(Lisajoux, GoUpRisesAboveTheStartInsteadOfFlyingToTheHero) {
  mover->goUp = 100;
  mover->begin(stage.actor, nullptr);
  place(start, {40, -20, 5});
  mover.get()->sendr(mover.get(), "attachTo", start.get());
  updates(13);
  EXPECT_EQ(trail(0, 0), ePoint3(40, -20, 105));
}

TEST_F(Lisajoux, ASecondBeginBuildsNothingAndASecondGadgetReusesTheGroup) {
  mover->begin(stage.actor, nullptr);
  mover->begin(stage.actor, nullptr);
  EXPECT_EQ(mover->instances.length(), 3);
  EXPECT_EQ(mover->root->numChildren(), 6);
  eRef<eLisajoux> twin = new eLisajoux;
  twin->setName("sparks");
  twin->particleName = "fx\\trail.ar";
  twin->begin(stage.actor, nullptr);
  EXPECT_EQ(twin->root, mover->root);
  EXPECT_EQ(mover->root->numChildren(), 12);
  twin->end(stage.actor, nullptr);
}

}  // namespace
