// The electric beams gadget: activation and its end, the idle arcs and their
// trace, the strikes at animals and the attacks on other players.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ai/effects/eShaft.h"
#include "app/eMPGame.h"
#include "engine/scene/collision/eALBox.h"
#include "foundation/eFactory.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eRnd.h"
#include "foundation/tests/deathTest.h"
#include "fx/effects/tests/effectKit.h"
#include "fx/look/tests/lookKit.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/collision/eExtraAlbox.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

void place(eTransform* t, const ePoint3& p) {
  const eSRP srp(eQuat(0, 0, 0, 1), p, 1.0f);
  t->setLocalSRP(srp);
  t->setWorldSRP(srp);
}

// A crackling actor "sparky" at the origin with one bone "hand" there, its
// extra box set up, its eShaft begun and restarted.
struct Crackle : testing::Test {
  void SetUp() override {
    disc.writeImage("fx/shaft.ebt", 200, 220, 255);
    theFactory.addExternal(eShaft::kEmitter, new ePointEmiter, loadArchive);
    theMPGame.detachAllPlayers();
    place(stage.actor, {0, 0, 0});
    hand = new eTransform;
    hand->setName("hand");
    stage.actor->attachChild(hand, -1);
    place(hand, {0, 0, 0});
    new eALBox(stage.actor, eBox3({-50, -50, -50}, {50, 50, 50}));
    extra->r = 1000;
    extra->h = 1000;
    extra->begin(stage.actor, nullptr);
    shaft->extraAlbox = extra;
    shaft->bonesToAttach = " hand ;hand";
    shaft->textureName = "fx\\shaft.tga";
    stage.scene->getPlayer().setDelta(1.0f);
  }
  void start() {
    stage.scene->getCollisionMgr().setupEntries();
    shaft->begin(stage.actor, nullptr);
    shaft->restart();
    stage.actor->take();
  }
  void TearDown() override {
    shaft->end(stage.actor, nullptr);
    extra->end(stage.actor, nullptr);
    theMPGame.detachAllPlayers();
  }
  int live(int from = 0, int to = eShaft::kBeams) {
    int n = 0;
    for (int k = from; k < to; ++k) n += shaft->beams[k]->timeLeft > 0;
    return n;
  }
  // A wall facing the origin across the direction d at distance h.
  void wall(const ePoint3& d, float h) {
    eTransform* t = levelKit::collider(stage.scene, {0, 0, 0}, {-2000, -2000, -2000}, {2000, 2000, 2000});
    const ePoint3 c = d * h;
    const ePoint3 u = (std::fabs(d.z) < 0.9f ? d ^ ePoint3(0, 0, 1) : d ^ ePoint3(1, 0, 0)).normalize(), v = d ^ u;
    levelKit::mesh(t, levelKit::face({c - u * 800 - v * 800, c + u * 800 - v * 800, c + u * 800 + v * 800,
                                      c - u * 800 + v * 800},
                                     c + d * 10),
                   levelKit::surface(0));
  }
  lookKit::Disc disc;
  effectKit::Stage stage;
  eTransform* hand = nullptr;
  eRef<eExtraAlbox> extra = new eExtraAlbox;
  eRef<eShaft> shaft = new eShaft;
};

TEST_F(Crackle, BeginMakesTwentyFourBeamsInAHiddenGroup) {
  shaft->numSegmentsSmallShaft = 6;
  start();
  ASSERT_EQ(shaft->beams.length(), 24);
  EXPECT_EQ(shaft->beams[3]->modifier->count, 6);
  EXPECT_EQ(shaft->beams[4]->modifier->count, 20);
  EXPECT_EQ(shaft->group->getName(), "shaftsGrouparcActor");
  EXPECT_FALSE(shaft->group->hasFlags(eNode::kEnabled));
  ASSERT_EQ(shaft->boneLists.size(), 1u) << "single player: one list";
  EXPECT_EQ(shaft->boneLists[0].size(), 2u) << "trimmed, duplicates kept";
  EXPECT_EQ(shaft->timer, -1.0f);
}

TEST_F(Crackle, BadSetUpsStop) {
  const struct {
    const char* bones;
    int segments;
    bool box;
    const char* message;
  } cases[] = {{"hand", 12, false, "eShaft::extraAlbox not set up correctly "},
               {"hand", 1, true, "numSegmentsSmallShaft 1 is below 2"},
               {"hand;foot", 12, true, "eTransform 'foot' not found."}};
  for (const auto& c : cases) {
    shaft->bonesToAttach = c.bones;
    shaft->numSegmentsSmallShaft = c.segments;
    if (!c.box) shaft->extraAlbox = nullptr;
    EXPECT_DEATH(
        {
          consoleToStderr();
          start();
        },
        c.message);
    shaft->extraAlbox = extra;
  }
  shaft->bonesToAttach = "hand";
  shaft->numSegmentsSmallShaft = 12;
  start();
}

TEST_F(Crackle, DeactivateEndsTheActivationInTwentyFramesWithTwoInactiveEvents) {
  start();
  shaft->sendv(shaft, "deactivate");
  EXPECT_EQ(stage.actor->take(), "") << "inactive: nothing";
  shaft->shaftTime = 300;
  shaft->sendv(shaft, "activate");
  EXPECT_EQ(stage.actor->take(), "shaftActive");
  EXPECT_TRUE(shaft->group->hasFlags(eNode::kVisible | eNode::kEnabled)) << "hidden at begin, shown now";
  shaft->sendv(shaft, "deactivate");
  EXPECT_EQ(stage.actor->take(), "shaftInactive");
  EXPECT_EQ(shaft->timer, 20.0f);
  for (int u = 0; u < 20; ++u) shaft->postUpdate();
  EXPECT_EQ(live(), 0) << "no beam fired in the last 20 frames";
  EXPECT_EQ(stage.actor->take(), "");
  shaft->postUpdate();
  EXPECT_EQ(stage.actor->take(), "shaftInactive");
  EXPECT_FALSE(shaft->active);
  shaft->postUpdate();
  EXPECT_FALSE(shaft->group->hasFlags(eNode::kEnabled));
}

TEST_F(Crackle, WithNothingInReachIdleArcsCountTwiceAndTheShortBeamFiresPast15) {
  start();
  shaft->sendv(shaft, "activate");
  shaft->postUpdate();
  EXPECT_FLOAT_EQ(shaft->spawnTimer, 8.0f) << "2 dt per idle small beam";
  EXPECT_EQ(live(0, 4), 0);
  shaft->postUpdate();
  EXPECT_EQ(live(0, 4), 1);
  EXPECT_GT(shaft->beams[3]->timeLeft, 0.0f) << "the fourth passes 15 (16)";
  EXPECT_FLOAT_EQ(shaft->spawnTimer, 0.0f);
  const ePoint3 end = shaft->beams[3]->endPoint;
  EXPECT_NEAR(end.length(), 150.0f, 1e-3f);
}

TEST_F(Crackle, TheTraceRefusesNearAndMissingHitsAndStopsShortOfAFarOne) {
  start();
  const struct {
    float wall;  // 0: none
    bool found;
    float endAt;
  } cases[] = {{0, false, 300}, {200, true, 184}, {90, false, 300}};
  for (const auto& c : cases) {
    const u32 seed = eRnd::randomSeed;
    eRnd::ranf();  // the bone pick
    const float r1 = eRnd::ranf(), r2 = eRnd::ranf(), r3 = eRnd::ranf();
    const ePoint3 d = ePoint3(r3 - 0.5f, r2 - 0.5f, r1 - 0.5f).normalize();
    eRnd::randomSeed = seed;
    if (c.wall > 0) {
      wall(d, c.wall);
      stage.scene->getCollisionMgr().setupEntries();
    }
    eTransform* from = nullptr;
    ePoint3 end;
    EXPECT_EQ(shaft->calculateTracePoints(&from, end), c.found) << c.wall;
    EXPECT_EQ(from, hand);
    EXPECT_NEAR(end.length(), c.endAt, 0.05f) << c.wall;
    if (c.wall > 0) stage.scene->getIthChild(stage.scene->numChildren() - 1)->detach();
  }
}

TEST_F(Crackle, APigeonWithinRangeIsStruckAndDies) {
  start();
  shaft->hurtRange = 300;
  scriptKit::ScriptBuilder pigeonScript("Pigeon"), dogScript("Dog");
  const struct {
    float at;
    Script* kind;
    bool struck;
  } cases[] = {{299, pigeonScript.script.get(), true}, {300, pigeonScript.script.get(), false},
               {100, dogScript.script.get(), false}};
  for (const auto& c : cases) {
    effectKit::Heard* animal = new effectKit::Heard;
    stage.scene->attachChild(animal, -1);
    animal->setScript(c.kind);
    animal->setFlags(eNode::kEnabled, true);
    animal->setNoCollisionFlags(0);
    place(animal, {c.at, 0, 0});
    eArray<Actor*> victims;
    eShaftEffectIA ia;
    ia.centreNode = stage.actor;
    ia.range = 300;
    ia.victims = &victims;
    ia.processActor(animal);
    EXPECT_EQ(victims.length(), c.struck ? 1 : 0) << c.at;
    EXPECT_EQ(animal->take(), c.struck ? "dieByTheElectricity" : "") << c.at;
    animal->detach();
  }
}

TEST_F(Crackle, APlayerInRangeIsTouchedOnceEvenWithEveryBeamBusy) {
  effectKit::Heard* other = new effectKit::Heard;
  other->setName("other");
  stage.scene->attachChild(other, -1);
  place(other, {200, 0, 0});
  eTransform* chest = new eTransform;
  chest->setName("hand");
  other->attachChild(chest, -1);
  place(chest, {200, 0, 0});
  eRef<eShaft> otherShaft = new eShaft;
  otherShaft->bonesToAttach = "hand";
  other->gadgets.add(otherShaft.get());
  stage.actor->gadgets.add(shaft.get());
  theMPGame.attachPlayer(stage.actor, nullptr);
  theMPGame.attachPlayer(other, nullptr);
  theMPGame.activeViewport = 0;
  other->setFlags(eNode::kEnabled, true);
  start();
  EXPECT_EQ(shaft->boneLists.size(), 2u) << "one list per player";
  EXPECT_EQ(shaft->boneLists[1][0], chest);
  for (int k = 4; k < 24; ++k) shaft->beams[k]->setTimeOut(1000);  // every attack beam busy
  shaft->sendv(shaft, "activate");
  stage.actor->take();
  shaft->postUpdate();
  EXPECT_EQ(other->take(), "shaftTouching");
  EXPECT_EQ(stage.actor->take(), "shaftAttack");
  shaft->postUpdate();
  EXPECT_EQ(other->take(), "") << "once per attack cycle";
  theMPGame.activeViewport = eMPGame::kGrid;
}

TEST_F(Crackle, APlayerWithoutBeamsGetsAnEmptyListAndNoBeam) {
  effectKit::Heard* other = new effectKit::Heard;
  stage.scene->attachChild(other, -1);
  place(other, {100, 0, 0});
  theMPGame.attachPlayer(other, nullptr);
  theMPGame.attachPlayer(stage.actor, nullptr);
  theMPGame.activeViewport = 0;
  other->setFlags(eNode::kEnabled, true);
  start();
  ASSERT_EQ(shaft->boneLists.size(), 2u);
  EXPECT_TRUE(shaft->boneLists[0].empty()) << "list 0 stays player 0's";
  EXPECT_EQ(shaft->ownPlayer, 1);
  EXPECT_EQ(shaft->pickBone(0, false), nullptr);
  shaft->sendv(shaft, "activate");
  for (int u = 0; u < 5; ++u) shaft->postUpdate();
  EXPECT_EQ(other->take(), "shaftTouching");
  for (int k = 4; k < 24; ++k)
    if (shaft->beams[k]->timeLeft > 0) EXPECT_EQ(shaft->beams[k]->endXForm, nullptr) << "no hit on an empty list";
  theMPGame.activeViewport = eMPGame::kGrid;
}

}  // namespace
