#include <gtest/gtest.h>

#include "engine/scene/eScene.h"
#include "foundation/tests/deathTest.h"
#include "game/collision/eExtraAlbox.h"
#include "game/collision/eALBoxRebuilder.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/tests/levelKit.h"

using namespace levelKit;
using P = ePhysicProp;

namespace {

void expectBounds(eALBox* box, const ePoint3& min, const ePoint3& max, const char* what) {
  const eBox3 b = box->getBounds();
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(b.min[k], min[k]) << what << " min " << k;
    EXPECT_FLOAT_EQ(b.max[k], max[k]) << what << " max " << k;
  }
}

// A begun actor under scene, without a box, whose script declares one gadget.
eRef<Actor> boxlessActor(eScene* scene, const char* gadget, const eTypeInfo* cls) {
  scriptKit::ScriptBuilder b("Boxless");
  b.gadget(b.root(), gadget, cls);
  eRef<Actor> a = new Actor;
  a->setScript(b.script);
  scene->attachChild(a, -1);
  a->begin();
  return a;
}

// ---- eALBoxRebuilder ----

struct Rebuilder : testing::Test {
  eRef<eScene> scene = new eScene;
  heroKit::Hero hero{scene, {100, 0, 0}, [](heroKit::Gadgets& g) {
                       g.declare("rebuild", &eALBoxRebuilder::_TypeInfo);
                     }};
  eALBoxRebuilder* g = hero.gadget<eALBoxRebuilder>();
  eSCylinder* whip = nullptr;

  Rebuilder() {
    whip = new eSCylinder;
    whip->attachTo(hero.actor, -1);
    g->geoNode = whip;
  }
  void reach(float r, float h) {
    whip->radius = r;
    whip->height = h;
    whip->setFlags(eNode::kBoxBoundDirty, true);
  }
};

TEST_F(Rebuilder, GrowsToTheGeometryNeverBelowTheSizeOfBegin) {
  EXPECT_EQ(g->halfSize, heroKit::kBoxHalf);
  const ePoint3 P(100, 0, 0);
  const struct {
    const char* name;
    float r, h;
    bool enabled;
    ePoint3 half;
  } steps[] = {
      {"smaller than the box", 10, 10, true, heroKit::kBoxHalf},
      {"300 to one side: 300 to both", 300, 50, true, {300, 300, 200}},
      {"taller", 10, 500, true, {80, 80, 500}},
      {"disabled: back to begin", 300, 50, false, heroKit::kBoxHalf},
  };
  for (const auto& s : steps) {
    reach(s.r, s.h);
    whip->setFlags(eNode::kEnabled, s.enabled);
    hero.frame();
    expectBounds(hero.box(), P - s.half, P + s.half, s.name);
  }
  // Shrunk once; later frames leave the box alone until the geometry grows it.
  hero.box()->set(P - ePoint3(1, 1, 1), P + ePoint3(1, 1, 1));
  hero.frame();
  expectBounds(hero.box(), P - ePoint3(1, 1, 1), P + ePoint3(1, 1, 1), "left alone");
  whip->setFlags(eNode::kEnabled, true);
  hero.frame();
  expectBounds(hero.box(), P - ePoint3(300, 300, 200), P + ePoint3(300, 300, 200), "grown again");
  g->restart();
  expectBounds(hero.box(), P - heroKit::kBoxHalf, P + heroKit::kBoxHalf, "restart");
  g->geoNode = nullptr;
  hero.frame();
  expectBounds(hero.box(), P - heroKit::kBoxHalf, P + heroKit::kBoxHalf, "no geometry");
}

TEST(RebuilderDeathTest, ActorWithoutBox) {
  EXPECT_EXIT(
      {
        consoleToStderr();
        eRef<eScene> scene = new eScene;
        boxlessActor(scene, "rebuild", &eALBoxRebuilder::_TypeInfo);
      },
      testing::ExitedWithCode(1), "no albox in actor. eALBoxRebuilder is not needed here.");
}

// ---- eExtraAlbox ----

struct Extra : testing::Test {
  eRef<eScene> scene = new eScene;
  heroKit::Hero hero{scene, {0, 0, 0}, [](heroKit::Gadgets& g) { g.declare("extra", &eExtraAlbox::_TypeInfo); }};
  eExtraAlbox* x = hero.gadget<eExtraAlbox>();

  eTriMesh* floorAt(float z, u32 type, float cx = 0, float half = 100) {
    eTransform* t = collider(scene, {cx, 0, 0}, {-half, -half, -500}, {half, half, 500});
    return mesh(t, flat(-half, -half, half, half, z), surface(type));
  }
};

TEST_F(Extra, TheBoxFollowsTheActor) {
  ASSERT_NE(x, nullptr);
  eGroup* g = x->group;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getParent(), hero.actor.get());
  EXPECT_EQ(g->getName(), eString("$eExtraAlbox of extra"));
  EXPECT_EQ(g->getNoCollisionFlags(), 0xFF);
  EXPECT_FALSE(g->hasFlags(eNode::kEnabled));
  EXPECT_FALSE(g->hasFlags(eNode::kUpdated));
  EXPECT_EQ(x->getBox()->getKind(), eALBox::kEntryPoint);
  EXPECT_TRUE(x->isSimulated());
  expectBounds(x->getBox(), {-350, -350, -20000}, {350, 350, 20000}, "begin");

  // Gadgets update before the actor's world transform follows its local
  // one: the box catches up in the next frame.
  hero.moveTo({50, 60, 70});
  hero.frame();
  hero.frame();
  expectBounds(x->getBox(), {-300, -290, -19930}, {400, 410, 20070}, "follows");
  x->getBox()->set({0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(hero.actor->sendv(x, "quickLoadNotification"), -1);
  expectBounds(x->getBox(), {49.5f, 59.5f, 69.5f}, {50.5f, 60.5f, 70.5f}, "quick load keeps the size");
  x->restart();
  expectBounds(x->getBox(), {-300, -290, -19930}, {400, 410, 20070}, "restart");
}

// Ended before the collision manager set up its entries: the request goes.
TEST(ExtraQueue, EndWithdrawsAPendingRequest) {
  eRef<eScene> scene = new eScene;
  eRef<Actor> a = boxlessActor(scene, "extra", &eExtraAlbox::_TypeInfo);
  ASSERT_EQ(scene->getCollisionMgr().requests.length(), 1);
  a->end();
  EXPECT_EQ(scene->getCollisionMgr().requests.length(), 0);
  scene->getCollisionMgr().setupEntries();
}

TEST_F(Extra, PrecipiceStates) {
  floorAt(-50, P::PRECIPICE, 2000);
  floorAt(-150, P::PRECIPICE, 4000);
  floorAt(0, P::NORMAL, 6000);
  floorAt(-50, P::PRECIPICE, 6000);
  floorAt(0, P::NORMAL, 8000, 20);
  const struct {
    const char* name;
    float x, t, g;
    int state;
  } cases[] = {
      {"precipice 50 under", 2000, 0, 1, 2},
      {"precipice 150 under", 4000, 0, 1, 0},
      {"empty column", 10000, 0, 1, 1},
      {"ground and precipice 50 under", 6000, 0, 1, 2},
      {"solid ground", 8000, 0, 1, 0},
      {"ground 30 aside at t = 0", 8050, 0, 0, 0},
      {"g = 0: T = 60, the column narrows to 5", 8050, 60, 0, 1},
      {"g = 2: T = 30", 8050, 30, 2, 1},
      {"g = 2: just before T still wide", 8050, 0, 2, 0},
  };
  for (const auto& c : cases) {
    hero.moveTo({c.x, 0, 0});
    hero.frame();
    hero.frame();
    EXPECT_EQ(x->checkPrecipice(c.t, c.g), c.state) << c.name;
  }
}

}  // namespace
