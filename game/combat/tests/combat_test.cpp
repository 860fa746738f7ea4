// The hero's attack state, the intersection gadgets and the trace gadget.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/collision/eSphNode.h"
#include "engine/scene/geometry/tests/geoKit.h"
#include "game/combat/eCylinderIsectGadget.h"
#include "game/combat/eEnemyKiller.h"
#include "game/combat/eZubKiller.h"
#include "game/combat/trace/eTraceGadget.h"
#include "game/hero/tests/heroKit.h"
#include "game/levels/levelGeometry.h"
#include "game/levels/tests/levelKit.h"
#include "game/powerups/ePowerUpManager.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/tests/scriptKit.h"

namespace {

using P = ePhysicProp;

// How many "hero_starts_attack" messages the probe `who` heard.
int attackMessages(const std::string& journal, const std::string& who) {
  int n = 0;
  const std::string tag = who + ".heard:hero_starts_attack";
  for (size_t at = journal.find(tag); at != std::string::npos; at = journal.find(tag, at + 1)) ++n;
  return n;
}

struct Killer : testing::Test {
  scriptKit::World world;
  Actor* hero = nullptr;
  eEnemyKiller* killer = nullptr;
  Actor* flagged = nullptr;
  Actor* unflagged = nullptr;
  Actor* ghost = nullptr;

  Killer() {
    world.scene->setAsCurrent();
    world.frame();  // the scene's step: 1 frame
    scriptKit::ScriptBuilder b("Fighter");
    heroKit::Gadgets g(b);
    g.declare("powerUps", &ePowerUpManager::_TypeInfo);
    g.declare("killer", &eEnemyKiller::_TypeInfo).set("startFrame", 10.0f).set("endFrame", 20.0f);
    hero = world.running(b.script, "$hero");
    killer = static_cast<eEnemyKiller*>(hero->findGadget(&eEnemyKiller::_TypeInfo));
    flagged = enemy("flagged", true, true);
    unflagged = enemy("unflagged", false, true);
    ghost = enemy("ghost", true, false);
    scriptKit::take();
  }
  Actor* enemy(const char* name, bool wantsAttacks, bool collides) {
    scriptKit::ScriptBuilder b(name);
    heroKit::Gadgets(b).declare(name, &scriptKit::KitListener::_TypeInfo);
    Actor* a = world.running(b.script, name);
    a->setNeedAttackMsg(wantsAttacks);
    a->setNoCollisionFlags(collides ? 0 : 255);
    return a;
  }
  // The sweep of one update met the three enemies.
  void sweepMeetsAll() {
    killer->clearEnemies();
    for (Actor* a : {flagged, unflagged, ghost}) killer->addEnemy(a);
  }
};

TEST_F(Killer, StartedAttacksAreAnnouncedOnceToFlaggedCollidingActors) {
  struct Case {
    int type;
    int announced;
    bool attacking;
  } cases[] = {
      {eEnemyKiller::NONE, 0, false},    {eEnemyKiller::PUNCH, 1, true},  {eEnemyKiller::JUMP, 1, true},
      {eEnemyKiller::INFINITY_ROLL, 1, true}, {eEnemyKiller::STEALTH, 1, false}, {eEnemyKiller::MONUMENT, 1, false},
      {eEnemyKiller::BLOCK, 0, false},
  };
  for (const Case& c : cases) {
    killer->attackType = c.type;
    killer->enemyHit = true;
    killer->attackTime = 7.0f;
    killer->startAttack();
    EXPECT_EQ(killer->attackTime, 0.0f) << c.type;
    EXPECT_EQ(killer->enemyHit, c.announced == 0) << "NONE and BLOCK keep enemyHit: " << c.type;
    EXPECT_EQ(killer->isAttacking(), c.attacking) << c.type;
    EXPECT_EQ(killer->isJumpAttacking(), c.type == eEnemyKiller::JUMP) << c.type;
    for (int u = 0; u < 2; ++u) {
      sweepMeetsAll();
      killer->update(&hero->getPlayer());
    }
    const std::string journal = scriptKit::take();
    EXPECT_EQ(attackMessages(journal, "flagged"), c.announced) << c.type;
    EXPECT_EQ(attackMessages(journal, "unflagged"), 0) << c.type;
    EXPECT_EQ(attackMessages(journal, "ghost"), 0) << c.type;
    EXPECT_EQ(killer->attackTime, 2.0f) << "the clock runs with the player's steps";
  }
}

TEST_F(Killer, TheWindowHasHalfAStepOfSlackAndNoWindowIsAlwaysOn) {
  struct Case {
    float time;
    bool inside;
  } cases[] = {{9.4f, false}, {9.5f, true}, {15.0f, true}, {20.5f, true}, {20.6f, false}};
  for (const Case& c : cases) {
    killer->attackTime = c.time;
    EXPECT_EQ(killer->isInAttackTime(), c.inside) << c.time;
  }
  killer->endFrame = -1.0f;
  killer->attackTime = 1000.0f;
  EXPECT_TRUE(killer->isInAttackTime());
}

TEST_F(Killer, TheLastEnemyBlocksUntilClearedOrRestarted) {
  eRef<eZubKiller> enemy = new eZubKiller;
  enemy->isBlocking = true;
  killer->lastEnemy = enemy;
  EXPECT_TRUE(killer->isLastEnemyBlocking());
  killer->clearLastEnemy();
  EXPECT_FALSE(killer->isLastEnemyBlocking());
  killer->lastEnemy = enemy;
  killer->restart();
  EXPECT_FALSE(killer->isLastEnemyBlocking());
  killer->receivedHurtType = eEnemyKiller::kSplashHurt;
  EXPECT_TRUE(killer->getStatus(eString("splashHurt"), nullptr));
  EXPECT_FALSE(killer->getStatus(eString("fallBackHurt"), nullptr));
}

// ---- Intersection gadgets ----

// A mesh or a cylinder node that counts the "destroy" requests it gets.
struct CountingMesh : eTriMesh {
  int vhandler(eMsg* m) override {
    destroys += m->equals("destroy");
    return eTriMesh::vhandler(m);
  }
  int destroys = 0;
};
struct CountingCyl : eCylNode {
  using eCylNode::eCylNode;
  int vhandler(eMsg* m) override {
    destroys += m->equals("destroy");
    return eCylNode::vhandler(m);
  }
  int destroys = 0;
};

CountingMesh* block(eGroup* parent, const ePoint3& min, const ePoint3& max, eMaterial* material) {
  eRef<eGeoSet> gs = geoKit::geoSet(levelGeometry::corners(levelGeometry::box(min, max)));
  gs->buildAB();
  CountingMesh* m = new CountingMesh;
  m->setGeoSet(gs);
  m->setMaterial(material);
  m->setNoCollisionFlags(0);
  m->attachTo(parent, -1);
  return m;
}

// A hero on the flat bay whose "bone" (scaled by `scale`) holds a cylinder
// of radius 35, height 20, and a sphere of radius 35; a crate 60 to 70 ahead
// along +Y, up to 40 high.
struct Isect : testing::Test {
  levelKit::Level level;
  eTransform* place = levelKit::collider(level.scene, {0, 0, 0}, {-100, 50, -10}, {100, 80, 100});

  std::unique_ptr<heroKit::Hero> hero(float scale, const std::function<void(heroKit::Gadgets&)>& declare) {
    auto h = std::make_unique<heroKit::Hero>(level.scene, ePoint3(0, 0, 0), declare, nullptr, [scale](Actor* a) {
      eTransform* bone = new eTransform(eString("bone"), a);
      eSRP srp = bone->getLocalSRP();
      srp.scale = scale;
      bone->setLocalSRP(srp);
      new eCylNode(eString("crushCyl"), bone, 35, 20);
      new eSphNode(eString("crushSph"), bone, 35);
    });
    h->frame();  // world transforms
    return h;
  }
  void isectAll(Gadget* g) {
    eRef<eMsg> m = new eMsg(eString("isectAll"));
    g->vhandler(m);
  }
};

TEST_F(Isect, TheCylinderScalesWithItsParentAndDestroysOnlyDestroyablePieces) {
  CountingMesh* crate = block(place, {-20, 60, 0}, {20, 70, 40}, levelKit::surface(P::DESTROYABLE));
  CountingMesh* wall = block(place, {30, 60, 0}, {60, 70, 40}, levelKit::surface(P::NORMAL));
  CountingCyl* post = new CountingCyl(eString("post"), place, 10, 40);
  post->setMaterial(levelKit::surface(P::NORMAL));
  for (float scale : {1.0f, 2.0f}) {
    auto h = hero(scale, [](heroKit::Gadgets& g) {
      g.declare("crush", &eCylinderIsectGadget::_TypeInfo).set("cylinderName", "crush");
    });
    isectAll(h->gadget<eCylinderIsectGadget>());
    EXPECT_EQ(crate->destroys, scale == 2.0f ? 1 : 0) << "radius 70 reaches y 60, radius 35 does not";
    EXPECT_EQ(wall->destroys, 0) << "never tested: not destroyable";
    EXPECT_EQ(post->destroys, 0) << "tested, not destroyable";
  }
}

TEST_F(Isect, TheSphereDestroysAnyMeshItHitsUnlessOnlyDestroyablesAreTested) {
  CountingMesh* wall = block(place, {-20, 60, 0}, {20, 70, 40}, levelKit::surface(P::NORMAL));
  for (bool only : {true, false}) {
    auto h = hero(2.0f, [only](heroKit::Gadgets& g) {
      g.declare("crush", &eSphereIsectGadget::_TypeInfo).set("sphereName", "crushS").set("isectOnlyDestroyable", only);
    });
    isectAll(h->gadget<eSphereIsectGadget>());
    EXPECT_EQ(wall->destroys, only ? 0 : 1) << only;
  }
  // The default name finds nothing: the test only warns.
  auto h = hero(2.0f, [](heroKit::Gadgets& g) { g.declare("idle", &eSphereIsectGadget::_TypeInfo); });
  EXPECT_EQ(h->gadget<eSphereIsectGadget>()->node, nullptr);
  isectAll(h->gadget<eSphereIsectGadget>());
  EXPECT_EQ(wall->destroys, 1);
}

// ---- Trace gadget ----

Actor* theTracedHero = nullptr;

struct Trace : testing::Test {
  levelKit::Level level;
  ScriptGameLink kept = scriptGameLink();
  heroKit::Hero tracer{level.scene, ePoint3(0, 0, 0), [](heroKit::Gadgets& g) {
                         g.declare("eye", &eTraceGadget::_TypeInfo);
                       }};
  eTraceGadget* eye = tracer.gadget<eTraceGadget>();
  eRef<eTransform> target = new eTransform;

  Trace() {
    ScriptGameLink link = kept;
    link.getHero = [] { return theTracedHero; };
    setScriptGameLink(link);
    tracer.frame();
  }
  ~Trace() override {
    setScriptGameLink(kept);
    theTracedHero = nullptr;
  }
  void placeTarget(const ePoint3& p) {
    eSRP w = target->getWorldSRP();
    w.position = p;
    target->setWorldSRP(w);
  }
};

TEST_F(Trace, TheLineRunsUpAlongAnAxisOrNowhereAndClampsToTheHero) {
  const ePoint3 s(0, 0, 0);
  EXPECT_EQ(eye->traceEnd(s, 5), ePoint3(0, 0, 5));
  EXPECT_EQ(eye->traceEnd(s, -5), ePoint3(0, 0, -5));
  struct Case {
    float axis;
    ePoint3 end;
  } cases[] = {{0, {10, 0, 0}}, {2.9f, {0, 10, 0}}, {3, {0, -10, 0}}, {5, {0, 0, -10}}, {6, {0, 0, 0}}};
  for (const Case& c : cases) {
    eye->traceAxsis = c.axis;
    const ePoint3 e = eye->traceEnd(s, 10);
    EXPECT_NEAR((e - c.end).length(), 0.0f, 1e-4f) << c.axis;
  }
  eye->traceAxsis = 3;
  eye->clampTraceToTargetDistant = true;
  heroKit::Hero other(level.scene, ePoint3(0, -3, 0));
  theTracedHero = other.actor;
  EXPECT_NEAR((eye->traceEnd(s, 10) - s).length(), 3.0f, 1e-4f);
  other.actor->setWorldSRP(eSRP(eQuat(0, 0, 0, 1), ePoint3(0, -12, 0), 1));
  EXPECT_NEAR((eye->traceEnd(s, 10) - s).length(), 10.0f, 1e-4f);
}

TEST_F(Trace, TheLineToATargetSeesWhatOverlapsTheActorsBox) {
  eye->targetZOffset = 50;  // above the floor
  struct Case {
    float wallY;  // a wall across the line, added to the walls before; 0 for none
    float targetY;
    bool free, warned;
  } cases[] = {{0, 70, true, false},      // nothing between
               {250, 500, true, true},    // a wall beyond the actor's box (y +-80) is not seen
               {50, 500, false, true}};   // one inside the box blocks
  for (const Case& c : cases) {
    if (c.wallY != 0) {
      eTransform* wall = levelKit::collider(level.scene, {0, 0, 0}, {-100, c.wallY - 10, 0}, {100, c.wallY + 10, 200});
      levelKit::mesh(wall, levelKit::box({-100, c.wallY - 10, 0}, {100, c.wallY + 10, 200}), levelKit::surface(P::NORMAL));
      level.scene->getCollisionMgr().flush();
    }
    placeTarget({0, c.targetY, 0});
    testing::internal::CaptureStdout();
    EXPECT_EQ(eye->canTraceTo(target), c.free) << c.wallY;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("albox is too small") != std::string::npos, c.warned) << c.wallY;
    EXPECT_EQ(eye->getStatus(eString("isCollision"), nullptr), !c.free) << c.wallY;
    EXPECT_FALSE(eye->getStatus(eString("isWaterPoint"), nullptr));
  }
}

}  // namespace
