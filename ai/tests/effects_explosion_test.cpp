// The transforms explosion: the model walk, the launches (away from the
// hero, on a circle), the flight after the scene's update (gravity, bounce,
// fade, the fall out of the world), restart, and the beams between pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ai/effects/eTransformExplosion.h"
#include "engine/render/eEnvironment.h"
#include "engine/scene/collision/eALBox.h"
#include "foundation/eFactory.h"
#include "engine/scene/content/eProxy.h"
#include "foundation/eGeom.h"
#include "foundation/eRnd.h"
#include "foundation/tests/deathTest.h"
#include "fx/look/tests/lookKit.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/levels/tests/levelKit.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"

namespace {

Actor* theHero = nullptr;

void place(eTransform* t, const ePoint3& local, const eTransform* parent) {
  const eSRP l(eQuat(0, 0, 0, 1), local, 1.0f);
  t->setLocalSRP(l);
  t->setWorldSRP(parent ? l + parent->getWorldSRP() : l);
}

// A statue in the kit level: an actor high over the flat bay holding a
// "body" transform with pieces, the hero on the floor beside it.
struct Statue : testing::Test {
  void SetUp() override {
    kept = scriptGameLink();
    ScriptGameLink game = kept;
    game.getHero = [] { return theHero; };
    setScriptGameLink(game);
    eRnd::randomSeed = 7;
    hero = new Actor;
    hero->setName("hero");
    level.scene->attachChild(hero, -1);
    place(hero, levelKit::at(levelKit::kFlat, 0, -200, 0), nullptr);
    theHero = hero;
    statue = new Actor;
    statue->setName("statue");
    level.scene->attachChild(statue, -1);
    const ePoint3 at = levelKit::at(levelKit::kFlat, 0, 0, 300);
    place(statue, at, nullptr);
    new eALBox(statue, eBox3(at - ePoint3(400, 400, 700), at + ePoint3(400, 400, 300)));
    body = new eTransform;
    body->setName("body");
    statue->attachChild(body, -1);
    place(body, {0, 0, 0}, statue);
  }
  void TearDown() override {
    if (boom) boom->end(statue, nullptr);
    boom = nullptr;
    setScriptGameLink(kept);
    theHero = nullptr;
  }
  eTransform* piece(const char* name, const ePoint3& at, eGroup* parent = nullptr) {
    eTransform* t = new eTransform;
    t->setName(name);
    (parent ? parent : body)->attachChild(t, -1);
    place(t, at, static_cast<eTransform*>(parent ? parent : body));
    return t;
  }
  eTransformExplosion* begin() {
    level.scene->getCollisionMgr().setupEntries();
    boom->begin(statue, nullptr);
    level.scene->getPlayer().setDelta(1.0f);
    return boom.get();
  }
  ePhysicInfo& info(int i) { return *boom->physicInfos[i]; }
  void detach(eTransform* t) {
    eRefMsg m("detachXform", t);
    boom->send(boom, &m);
  }
  // Puts piece i in flight at p with the motion m.
  void fly(int i, const ePoint3& p, const ePoint3& m) {
    eTransform* t = info(i).partNode;
    place(t, p, nullptr);
    t->setLocalSRP(t->getWorldSRP() - boom->detachXform->getWorldSRP());
    info(i).motion = m;
  }

  levelKit::Level level;
  ScriptGameLink kept;
  Actor* hero = nullptr;
  Actor* statue = nullptr;
  eTransform* body = nullptr;
  eRef<eTransformExplosion> boom = new eTransformExplosion;
};

TEST_F(Statue, TheWalkTakesPlainTransformsBelowTheModelOnly) {
  piece("a", {50, 0, 0});
  piece("b", {-50, 0, 0});
  eTransform* c = piece("c", {0, 0, 50});
  piece("c1", {0, 0, 20}, c);
  ePivot* pivot = new ePivot;
  body->attachChild(pivot, -1);
  eTriMesh* skin = new eTriMesh;
  skin->setName("skin_body");
  body->attachChild(skin, -1);
  eTriMesh* part = new eTriMesh;
  part->setName("part_leg");
  body->attachChild(part, -1);
  boom->skinName = "skin_";
  boom->partsPrefix = "part_";
  begin();
  std::string names;
  for (eRef<ePhysicInfo>& i : boom->physicInfos) names += *i->partNode->getName() + std::string(" ");
  EXPECT_EQ(names, "a b c c1 ") << "body (an actor's direct child) and the pivot are no pieces";
  EXPECT_EQ(boom->skinMeshes.length(), 1);
  EXPECT_EQ(boom->partMeshes.length(), 1);
  EXPECT_EQ(boom->detachXform->getName(), "_detachXformForActorstatue");
  EXPECT_TRUE(boom->detachedGroupEnv->instanceOf(&eEnvironment::_TypeInfo));
  EXPECT_FALSE(boom->simulating());
  EXPECT_EQ(info(0).homeParent, body);
  EXPECT_NEAR(info(0).spinAxis.length(), 1.0f, 1e-6f);
  EXPECT_GE(std::fmin(info(0).spinAxis.x, std::fmin(info(0).spinAxis.y, info(0).spinAxis.z)), 0.0f);
}

TEST_F(Statue, AutoBuildWrapsEachPartMeshInOneTransformAtItsPlace) {
  eTriMesh* first = new eTriMesh;
  first->setName("part_a");
  body->attachChild(first, -1);
  eTriMesh* second = new eTriMesh;
  second->setName("part_b");
  body->attachChild(second, -1);
  piece("plain", {0, 0, 0});
  boom->partsPrefix = "part_";
  boom->autoBuildXforms = true;
  begin();
  ASSERT_EQ(boom->physicInfos.length(), 2) << "no plain transform with autoBuildXforms";
  for (int i = 0; i < 2; ++i) {
    eTransform* wrap = info(i).partNode;
    EXPECT_EQ(wrap->getName(), "#auto");
    EXPECT_EQ(body->getIthChild(i), wrap);
    EXPECT_EQ(wrap->getIthChild(0), i == 0 ? first : second);
  }
  EXPECT_EQ(boom->partMeshes.length(), 2);
}

TEST_F(Statue, APieceLeavesAwayFromTheHeroRisingAndFalls) {
  piece("a", {0, 0, 0});
  begin();
  boom->sendv(boom, "activate");
  EXPECT_TRUE(boom->simulating());
  const ePoint3 m = info(0).motion;
  EXPECT_NEAR(m.length(), 35.0f, 1e-3f);
  EXPECT_NEAR(m.x, 0.0f, 1e-4f);
  EXPECT_GT(m.y, 0.0f) << "away from the hero at y -200";
  EXPECT_GE(m.z / m.y, 0.5f);
  EXPECT_LT(m.z / m.y, 0.7f);
  EXPECT_EQ(info(0).partNode->getParent(), boom->detachXform);
  const ePoint3 before = info(0).partNode->getWorldSRP().position;
  boom->postUpdate();
  EXPECT_NEAR((info(0).partNode->getWorldSRP().position - before - m).length(), 0.0f, 1e-3f);
  EXPECT_NEAR(info(0).motion.z, m.z - 5.0f, 1e-4f);
}

TEST_F(Statue, WithoutAHeroPiecesFlyOutFromTheOwner) {
  theHero = nullptr;
  piece("east", {80, 0, 0});
  begin();
  boom->activate();
  EXPECT_GT(info(0).motion.x, 0.0f);
  EXPECT_NEAR(info(0).motion.y, 0.0f, 1e-4f);
}

TEST_F(Statue, BouncesKeepDumpFactorHeadOnAndUpToHalfMoreGrazing) {
  piece("a", {0, 0, 0});
  boom->gravityFactor = 0;
  boom->blendTime = 0;
  begin();
  boom->activate();
  const ePoint3 floor = levelKit::at(levelKit::kFlat, 0, 0, 0);
  // The sphere (radius 32) sinks into the floor after the step.
  const struct {
    float from;
    ePoint3 motion;
    float kept;
  } cases[] = {{40, {0, 0, -20}, 0.4f}, {33, {30, 0, -2}, 0.4f * (1 + 0.5f * (1 - 2 / std::sqrt(904.0f)))}};
  for (const auto& c : cases) {
    fly(0, floor + ePoint3(0, 0, c.from), c.motion);
    boom->postUpdate();
    EXPECT_TRUE(info(0).touched);
    EXPECT_NEAR(info(0).motion.length(), c.kept * c.motion.length(), 0.02f * c.motion.length()) << c.motion;
    EXPECT_GT(info(0).motion.z, 0.0f) << "reflected";
  }
}

TEST_F(Statue, ASlowPieceStopsButFadesAndTheSimulationEnds) {
  piece("a", {0, 0, 0});
  begin();
  boom->activate();
  fly(0, levelKit::at(levelKit::kFlat, 0, 0, 31.9f), {0, 0, -0.5f});
  boom->postUpdate();
  EXPECT_FALSE(info(0).flying);
  EXPECT_FLOAT_EQ(info(0).fade, 0.9f);
  EXPECT_FLOAT_EQ(info(0).partNode->getAlpha(), 1.8f);
  int updates = 1;
  while (boom->simulating() && updates < 50) boom->postUpdate(), ++updates;
  EXPECT_LT(info(0).fade, 0.001f);
  EXPECT_EQ(updates, 11) << "faded after blendTime frames, then one update finds nothing";
}

TEST_F(Statue, APieceFallingFasterThan150VanishesAtOnce) {
  piece("a", {0, 0, 0});
  begin();
  boom->activate();
  for (float down : {-140.0f, -146.0f}) {
    info(0).flying = true;
    info(0).fade = 1.0f;
    info(0).touched = false;
    fly(0, levelKit::at(levelKit::kFlat, 0, 0, 2000), {0, 0, down});
    boom->postUpdate();
    EXPECT_EQ(info(0).flying, down > -145.0f) << down;
    EXPECT_EQ(info(0).fade, down > -145.0f ? 1.0f : 0.0f) << down;
  }
}

TEST_F(Statue, OnACircleFourPiecesLeaveAQuarterApartAndSteeplyUp) {
  for (const char* n : {"a", "b", "c", "d"}) piece(n, {0, 0, 0});
  boom->explodeOnCircle = true;
  begin();
  const u32 seed = eRnd::randomSeed;
  float u[16];
  for (float& v : u) v = eRnd::ranf();
  eRnd::randomSeed = seed;
  boom->activate();
  for (int c = 0; c < 4; ++c) {
    const float* d = u + 4 * c;
    const float theta = ePI / 2 * static_cast<float>(c) + ePI / 4 * d[0];
    const ePoint3 m = info(c).motion;
    EXPECT_NEAR(m.x, (0.4f * std::cos(theta) + 0.4f * d[1]) * 35, 1e-3f) << c;
    EXPECT_NEAR(m.y, (0.4f * std::sin(theta) + 0.4f * d[2]) * 35, 1e-3f) << c;
    EXPECT_GE(m.z, 3.0f * 35) << c;
    EXPECT_LE(m.z, 3.5f * 35) << c;
  }
  EXPECT_EQ(boom->circleCount, 4);
}

// Begun again after an explosion took a piece out of the model, the gadget
// still brings that piece back, and records every other piece once.
TEST_F(Statue, ABeginAgainKeepsThePiecesAnExplosionTookOut) {
  eTransform* a = piece("a", {30, 0, 0});
  piece("b", {-30, 0, 0});
  begin();
  detach(a);
  ASSERT_NE(a->getParent(), body);
  begin();
  EXPECT_EQ(boom->physicInfos.length(), 2);
  boom->sendv(boom, "restartHierarchy");
  EXPECT_EQ(a->getParent(), body);
  EXPECT_EQ(a->getLocalSRP().position, ePoint3(30, 0, 0));
}

TEST_F(Statue, DetachXformThrowsOnlyAnUnthrownPieceAndRestartPutsAllBack) {
  eTransform* a = piece("a", {30, 0, 0});
  piece("b", {-30, 0, 0});
  eTriMesh* skin = new eTriMesh;
  skin->setName("skin_x");
  body->attachChild(skin, -1);
  boom->skinName = "skin_";
  begin();
  detach(statue);
  EXPECT_TRUE(boom->simulating()) << "no piece, but the container is enabled";
  EXPECT_FALSE(info(0).detached);
  detach(a);
  EXPECT_TRUE(info(0).detached);
  EXPECT_FALSE(info(1).detached);
  EXPECT_TRUE(skin->hasFlags(eNode::kEnabled)) << "the looks are not switched";
  for (int i = 0; i < 3; ++i) boom->postUpdate();
  boom->sendv(boom, "restartHierarchy");
  EXPECT_FALSE(boom->simulating());
  EXPECT_EQ(a->getParent(), body);
  EXPECT_EQ(a->getLocalSRP().position, ePoint3(30, 0, 0));
  EXPECT_FALSE(info(0).detached);
  EXPECT_EQ(boom->circleCount, 0);
}

TEST_F(Statue, AMissingHierarchyRootStops) {
  boom->hierarchyRoot = "bone";
  EXPECT_DEATH(
      {
        consoleToStderr();
        begin();
      },
      "Cannot find bone node in actor statue");
}

struct StatueBeams : Statue {
  void SetUp() override {
    Statue::SetUp();
    disc.emplace();
    disc->writeImage("misc/shaft.ebb", 120, 160, 255);
    theFactory.addExternal(eTransformExplosion::kShaftEmitter, new ePointEmiter, loadArchive);
    boom->useShaft = true;
  }
  void TearDown() override {
    Statue::TearDown();
    disc.reset();
  }
  int live() {
    int n = 0;
    for (eRef<eOneShaft>& s : boom->shafts) n += !s->isFree() && s->timeLeft > 0;
    return n;
  }
  std::optional<lookKit::Disc> disc;
};

TEST_F(StatueBeams, BeamsFlickerBetweenPiecesButNotFromOneToItself) {
  piece("only", {0, 0, 0});
  begin();
  ASSERT_EQ(boom->shafts.length(), 16);
  EXPECT_EQ(boom->shaftsGroup->getName(), "shaftsGroup");
  boom->activate();
  EXPECT_EQ(live(), 0) << "one piece: both picks are the same";
  EXPECT_TRUE(info(0).detached);
}

// Each fired beam draws its pair of pieces from the shared sequence, even
// when there are no pieces to join.
TEST_F(StatueBeams, WithoutPiecesTheBeamsStillDrawTheirPairs) {
  begin();
  ASSERT_EQ(boom->physicInfos.length(), 0);
  const u32 seed = eRnd::randomSeed;
  for (int i = 0; i < 2 * eTransformExplosion::kShaftsFired; ++i) eRnd::ranf();
  const u32 drawn = eRnd::randomSeed;
  eRnd::randomSeed = seed;
  boom->activate();
  EXPECT_EQ(eRnd::randomSeed, drawn);
  EXPECT_EQ(live(), 0);
}

TEST_F(StatueBeams, SeveralPiecesFireBeamsAndWithoutAHeroNothingIsThrown) {
  for (const char* n : {"a", "b", "c", "d", "e", "f"}) piece(n, {0, 0, 0});
  begin();
  theHero = nullptr;
  boom->activate();
  EXPECT_EQ(live(), 0);
  EXPECT_FALSE(info(0).detached);
  EXPECT_TRUE(boom->simulating());
  theHero = hero;
  boom->activate();
  EXPECT_GT(live(), 0);
  for (eRef<eOneShaft>& s : boom->shafts)
    if (s->timeLeft > 0) EXPECT_NE(s->startXForm, s->endXForm);
}

TEST_F(Statue, EndLeavesTheSceneUpdateAlone) {
  piece("a", {0, 0, 0});
  begin();
  boom->activate();
  ASSERT_TRUE(info(0).flying);
  eTransform* a = info(0).partNode;
  const ePoint3 before = a->getLocalSRP().position;
  level.scene->update(1.0f, 1.0f);
  const ePoint3 flown = a->getLocalSRP().position;
  EXPECT_NE(flown, before) << "a flying piece moves while the gadget runs";
  boom->end(statue, nullptr);
  EXPECT_LT(level.scene->postUpdates.find(boom.get()), 0) << "no longer a post-update callback";
  level.scene->update(1.0f, 1.0f);
  EXPECT_EQ(a->getLocalSRP().position, flown) << "the ended gadget moves nothing";
  boom = nullptr;  // freed: a scene still calling it would touch freed memory
  level.scene->update(1.0f, 1.0f);
  EXPECT_EQ(a->getLocalSRP().position, flown);
}

}  // namespace
