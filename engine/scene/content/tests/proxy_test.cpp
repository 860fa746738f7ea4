// Proxies: the upload pass by category, the retargeting of trigger actions,
// the object loaders, the degradation database and the fading draw, the
// no-collision propagation and the scene-wide passes.
#include "engine/scene/content/eProxy.h"

#include <gtest/gtest.h>

#include "engine/render/tests/sceneDrawKit.h"
#include "engine/scene/collision/eTouchSensor.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/content/tests/levelKit.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/tests/deathTest.h"
#include "sound/eSndEmiterShapes.h"

using namespace levelKit;

namespace {

struct Proxies : LevelDisc {
  void SetUp() override {
    LevelDisc::SetUp();
    scene = new eScene;
    level = new eTransform("level", scene);
    level->setPos({100, 0, 0});
    scene->update(1, 0);
  }
  void TearDown() override {
    scene = nullptr;
    LevelDisc::TearDown();
  }
  eRef<eScene> scene;
  eTransform* level;
};

TEST_F(Proxies, RecordKeepsTargetAndCategory) {
  eRef<eProxy> p = proxy("p", nullptr, eProxy::kFluff, "props\\crate.def");
  p->setPos({1, 2, 3});
  eRef<eProxy> back(static_cast<eProxy*>(loadFromMemory(saveToMemory(p), 139, 149)));
  EXPECT_EQ(back->getTargetName(), "props\\crate.def");
  EXPECT_EQ(back->getCategory(), eProxy::kFluff);
  EXPECT_EQ(back->getLocalSRP().position, ePoint3(1, 2, 3));
  EXPECT_EQ(back->getDegradationDistance(), 0.0f);
}

// Where each category's object ends up: in the proxy's place (objects that
// are transforms, but never geoproxies' objects) or under it.
TEST_F(Proxies, EachCategoryLoadsItsObject) {
  eRef<ePivot> spark = new ePivot("spark", nullptr);
  writeArchive("particle/spark.ar", spark);
  writeObject("objects/rock.ar", {"rock"});
  struct Case {
    s32 category;
    const char* target;
    const char* placed;  // class of what stands at the proxy's index
    const char* name;    // its name
    bool replaced;
  } cases[] = {
      {eProxy::kParticle, "spark.ar", "ePivot", "spark", true},
      {2, "x.def", "TestActor", "p", true},
      {eProxy::kEnemy, "grunt.def", "TestActor", "p", true},
      {eProxy::kFluff, "bird.def", "TestActor", "p", true},
      {eProxy::kObject, "crate.def", "TestActor", "p", true},
      {eProxy::kGeoProxy, "rock.ar", "eProxy", "p", false},
      {eProxy::kHero, "hero.def", "eProxy", "p", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    eProxy* p = proxy("p", level, c.category, c.target);
    p->setPos({1, 2, 3});
    p->setVisMask(0x5);
    new eNode("kid", p);
    new eNode("after", level);
    eProxy::uploadProxies(scene, 0xFFFFFFFF, false);
    eNode* placed = level->getIthChild(0);
    EXPECT_STREQ(placed->getType()->getName(), c.placed);
    EXPECT_EQ(placed->getName(), c.name);
    EXPECT_EQ(sceneKit::childNames(level), std::string(*placed->getName()) + " after");
    if (c.replaced) {
      eTransform* t = static_cast<eTransform*>(placed);
      EXPECT_EQ(t->getLocalSRP().position, ePoint3(1, 2, 3));
      EXPECT_EQ(t->getWorldSRP().position, ePoint3(101, 2, 3)) << "under the level's world transform";
      EXPECT_EQ(static_cast<ePivot*>(t)->getInitialSRP().position, ePoint3(1, 2, 3));
      EXPECT_EQ(t->getVisMask(), 0x5u);
      EXPECT_EQ(sceneKit::childNames(t).substr(sceneKit::childNames(t).rfind(' ') + 1), "kid");
    } else {
      EXPECT_EQ(placed, p);
      EXPECT_EQ(p->isLoaded(), c.category == eProxy::kGeoProxy);
      EXPECT_EQ(sceneKit::childNames(p), c.category == eProxy::kGeoProxy ? "kid rock" : "kid");
    }
    while (level->numChildren()) level->detachChild(level->getIthChild(0));
    theFactory.purge();
  }
}

TEST_F(Proxies, LoadedProxiesAndMaskedCategoriesAreSkipped) {
  writeObject("objects/rock.ar", {"rock"});
  eProxy* rock = proxy("rock", level, eProxy::kGeoProxy, "rock.ar");
  eProxy* enemy = proxy("enemy", level, eProxy::kEnemy, "grunt.def");
  eProxy::uploadProxies(scene, 1u << eProxy::kGeoProxy, false);
  EXPECT_TRUE(rock->isLoaded());
  EXPECT_EQ(level->getIthChild(1), enemy) << "category 3 is not in the mask";
  eProxy::uploadProxies(scene, 0xFFFFFFFF, false);
  EXPECT_EQ(rock->numChildren(), 1) << "a loaded proxy is not loaded again";
  EXPECT_EQ(actorLoads["grunt.def"], 1);
}

TEST_F(Proxies, TargetNamesLoseLeadingBackslashes) {
  struct Case {
    const char* target;
    const char* after;
  } cases[] = {{"\\\\hero.def", "hero.def"}, {"\\hero.def", "hero.def"}, {"\\", "\\"}, {"a\\b", "a\\b"}};
  for (const Case& c : cases) {
    eProxy* p = proxy("hero", level, eProxy::kHero, c.target);
    eProxy::uploadProxies(scene, 0xFFFFFFFF, false);
    EXPECT_EQ(p->getTargetName(), c.after) << c.target;
    p->detach();
  }
}

// Two proxies of one file: one load, the second object a copy.
TEST_F(Proxies, OneFileIsReadOnce) {
  writeObject("objects/rock.ar", {"rock"});
  eProxy* a = proxy("a", level, eProxy::kGeoProxy, "rock.ar");
  eProxy* b = proxy("b", level, eProxy::kGeoProxy, "ROCK.AR");
  proxy("c", level, eProxy::kEnemy, "grunt.def");
  proxy("d", level, eProxy::kEnemy, "grunt.def");
  eProxy::uploadProxies(scene, 0xFFFFFFFF, false);
  EXPECT_EQ(theFactory.entries().length(), 2);
  EXPECT_EQ(actorLoads["grunt.def"], 1);
  ASSERT_EQ(a->numChildren(), 1);
  ASSERT_EQ(b->numChildren(), 1);
  EXPECT_NE(a->getIthChild(0), b->getIthChild(0));
  EXPECT_EQ(b->getIthChild(0)->getName(), "rock");
  EXPECT_NE(level->getChild("c"), level->getChild("d"));
}

class MailActor : public TestActor {
 public:
  int vhandler(eMsg* msg) override {
    mail += std::string(*getName()) + ":" + *msg->name + " ";
    return 1;
  }
  static inline std::string mail;
};

eRef<eRefCounter> loadMailActor(const char*) { return new MailActor; }

// Zone and sensor actions aimed at a proxy reach what replaced it; with mask
// 0 nothing loads and no target changes, but the tables are still collected.
TEST_F(Proxies, TriggerActionsFollowTheReplacedProxy) {
  setProxyScriptLink({.loadActor = loadMailActor});
  for (u32 mask : {0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(mask);
    theFactory.purge();
    scene = new eScene;
    eProxy* enemy = proxy("enemy", scene, eProxy::kEnemy, "grunt.def");
    eBoxZone* zone = new eBoxZone({{0, 0, 0}, {1, 1, 1}});
    scene->attachChild(zone, -1);
    eAction act(enemy, "wake", nullptr, 0, false);
    zone->addEnterAction(act);
    eTouchSensor* sensor = new eTouchSensor;
    scene->attachChild(sensor, -1);
    sensor->getTable(eTouchSensor::kSteppedOut).add(act);

    LoadProxyObjects load(scene, mask, false);
    scene->traverse(load);
    load.remapTargets();
    EXPECT_EQ(load.tables.length(), 6);
    eNode* now = scene->getIthChild(0);
    EXPECT_EQ(now == enemy, mask == 0);
    EXPECT_EQ(zone->getEnterActions().actions[0].target.get(), now);
    EXPECT_EQ(sensor->getTable(eTouchSensor::kSteppedOut).actions[0].target.get(), now);
  }
  MailActor::mail.clear();
  eZone* zone = static_cast<eZone*>(scene->getIthChild(1));
  zone->getEnterActions().exec(zone, nullptr);
  EXPECT_EQ(MailActor::mail, "enemy:wake ");
}

TEST_F(Proxies, ActorsGetTheirInitialSRPAndScripts) {
  eRef<TestActor> owner = new TestActor;
  owner->setName("owner");
  owner->setPos({5, 0, 0});
  scene->attachChild(owner, -1);
  eProxy* p = proxy("minion", owner, eProxy::kEnemy, "grunt.def");
  eRef<eCtrl<eSRP>> ctrl = new sceneKit::ValueCtrl<eSRP>(eSRP(eCtorIDENTITY));
  p->setSRPCtrl(ctrl);
  std::string journal;
  owner->journal = &journal;
  eProxy::uploadProxies(scene, 0xFFFFFFFF, false);
  EXPECT_EQ(owner->getInitialSRP().position, ePoint3(5, 0, 0));
  EXPECT_EQ(journal, "reloadScript:owner ");
  TestActor* minion = static_cast<TestActor*>(owner->getIthChild(0));
  EXPECT_EQ(minion->getOuterSRPCtrl(), ctrl.get());
  EXPECT_TRUE(minion->hasScript()) << "the loaded actor was visited too";
}

// Objects hung under a proxy: the proxy's own no-collision byte moves up.
TEST_F(Proxies, AttachingKeepsTheProxysCollisionByteAbove) {
  eRef<eGroup> rock = new eGroup("root", nullptr);
  (new DrawProbe("rock", rock))->setNoCollisionFlags(0x10);
  writeArchive("build/objects/rock.ar", rock);
  eProxy* p = proxy("p", level, eProxy::kGeoProxy, "rock.ar");
  p->setNoCollisionFlags(0x03);
  eProxy::uploadProxies(scene, 0xFFFFFFFF, false);
  EXPECT_EQ(p->getNoCollisionFlags(), 0x0310);
}

// outer (loaded, 0x0310)
//   g
//     m (0)
//     inner (loaded proxy, 0x0200)
//       k (0)
TEST_F(Proxies, NoCollisionFlagsSpreadThroughNestedProxies) {
  eProxy* outer = proxy("outer", level, eProxy::kGeoProxy, "o.ar");
  eGroup* g = new eGroup("g", outer);
  eNode* m = new eNode("m", g);
  eProxy* inner = proxy("inner", g, eProxy::kGeoProxy, "i.ar");
  eNode* k = new eNode("k", inner);
  for (eProxy* p : {outer, inner}) p->setFlags(eProxy::kLoaded, true);
  m->setNoCollisionFlags(0);
  k->setNoCollisionFlags(0);
  inner->setNoCollisionFlags(0x0200);
  outer->setNoCollisionFlags(0x0310);
  setupNoCollisionFlags(scene);
  EXPECT_EQ(outer->getNoCollisionFlags(), 0x0313);
  EXPECT_EQ(m->getNoCollisionFlags(), 0x13);
  EXPECT_EQ(inner->getNoCollisionFlags() >> 8, 0x13) << "v = 0x13 | 0x02 in both bytes";
  EXPECT_EQ(k->getNoCollisionFlags(), 0x13);
}

TEST_F(Proxies, ObjectsFromFoldersComeAsTheOnlyChildOrAGroup) {
  writeObject("objects/none.ar", {});
  writeObject("objects/one.ar", {"a"});
  writeObject("fx/two.ar", {"a", "b"});
  writeObject("actors/one.ar", {"hero"});
  eScene* before = eScene::current();
  EXPECT_EQ(loadObjectFromDir("objects/", "none.ar").get(), nullptr);
  EXPECT_EQ(eScene::current(), before) << "the loaded scene does not stay current";
  eRef<eNode> one = loadObjectFromDir("objects/", "one.ar");
  EXPECT_EQ(one->getName(), "a");
  EXPECT_EQ(one->getParent(), nullptr);
  eRef<eRefCounter> two = loadFxObjectProxy("two.ar");
  ASSERT_TRUE(two->instanceOf(&eGroup::_TypeInfo));
  EXPECT_EQ(static_cast<eGroup*>(two.get())->getName(), "fx/two.ar");
  EXPECT_EQ(sceneKit::childNames(static_cast<eGroup*>(two.get())), "a b");
  EXPECT_EQ(static_cast<eNode*>(loadActorObjectProxy("one.ar").get())->getName(), "hero");
  EXPECT_EQ(eScene::current(), before);
}

TEST_F(Proxies, TheUploadPassKeepsTheCurrentScene) {
  eRef<eScene> spark = new eScene;  // a particle archive whose root is a scene
  spark->setName("spark");
  writeArchive("particle/spark.ar", spark);
  scene->setAsCurrent();
  proxy("p", level, eProxy::kParticle, "spark.ar");
  eProxy::uploadProxies(scene, 0xFFFFFFFF, false);
  EXPECT_EQ(eScene::current(), scene.get());
}

TEST_F(Proxies, EmittersLoadTheirSamplesInsteadOfTheirProxies) {
  int uploads = 0;
  static int* counter;
  counter = &uploads;
  const eProxySoundLink saved = proxySoundLink();
  EXPECT_NE(saved.uploadSamples, eProxySoundLink{}.uploadSamples) << "the sound module installs it";
  eProxySoundLink counting = saved;
  counting.uploadSamples = [](eNode*) { ++*counter; };
  setProxySoundLink(counting);
  eSndEmiterAmb* emitter = new eSndEmiterAmb;
  level->attachChild(emitter, -1);
  eProxy* held = proxy("held", emitter, eProxy::kEnemy, "grunt.def");
  eGroup* below = new eGroup("below", emitter);
  proxy("deeper", below, eProxy::kEnemy, "grunt.def");
  eProxy::uploadProxies(scene, 0xFFFFFFFF, false);
  setProxySoundLink(saved);
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(emitter->getIthChild(0), held);
  EXPECT_STREQ(below->getIthChild(0)->getType()->getName(), "TestActor") << "groups below are visited as usual";
}

TEST_F(Proxies, MessagesToAGeoproxyReachItsObject) {
  eProxy* p = proxy("p", level, eProxy::kGeoProxy, "rock.ar");
  MailActor* inside = new MailActor;
  inside->setName("inside");
  p->attachChild(inside, -1);
  MailActor::mail.clear();
  eMsg msg(eString("wake"));
  EXPECT_EQ(p->vhandler(&msg), 1);
  EXPECT_EQ(MailActor::mail, "inside:wake ");
  eMsg touch(eString("touch"));
  p->vhandler(&touch);
  EXPECT_EQ(MailActor::mail, "inside:wake ") << "notices that go up are not offered to the children";
}

TEST_F(Proxies, BeginAndEndReachEveryNodeRootFirst) {
  eGroup* g = new eGroup("g", level);
  new DrawProbe("a", g);
  new DrawProbe("b", level);
  beginScene(level);
  EXPECT_EQ(takeLog(), "begin:a begin:b");
  endScene(level);
  EXPECT_EQ(takeLog(), "end:a end:b");
}

// ---- Degradation ----

const char* const kDatabase =
    "-VERBOSE\n"
    "1000 *rock*     ; catch-all for rocks\n"
    "500  big_rock.ar\n"
    "// the trees\n"
    "2000 TREE?.AR\n";

TEST_F(Proxies, DegradationRecordsAreTriedInFileOrder) {
  write(eProxy::kDegradationFile, kDatabase);
  testing::internal::CaptureStdout();
  eProxy::loadDegradationDb();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("// degradatioon list:"), std::string::npos) << out;
  EXPECT_NE(out.find("  2000 - 'tree?.ar'"), std::string::npos) << out;
  ASSERT_EQ(eProxy::_DegradationDb.length(), 3);
  EXPECT_EQ(eProxy::_DegradationDb[2].wildcard, "tree?.ar");
  struct Case {
    const char* target;
    float radius;
    float distance;
  } cases[] = {
      {"Big_Rock.ar", 10, 1000},  // the earlier catch-all shadows its own line
      {"tree1.ar", 10, 2000},    {"tree12.ar", 10, 0}, {"bush.ar", 10, 0},
      {"rock.ar", 1499.5f, 1000}, {"rock.ar", 1500, 0},  // large objects never fade
  };
  for (const Case& c : cases) {
    eProxy* p = proxy("p", level, eProxy::kGeoProxy, c.target);
    new DrawProbe("o", p, eNode::kDrawPass1, c.radius);
    testing::internal::CaptureStdout();
    p->setupDegradation();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(p->getDegradationDistance(), c.distance) << c.target << " " << c.radius;
    EXPECT_EQ(p->hasFlags(eNode::kDrawPass2), c.distance != 0) << c.target;
    p->detach();
  }
  eProxy::freeDegradationDb();
  eProxy::_VerboseDegradation = false;
  EXPECT_EQ(eProxy::_DegradationDb.length(), 0);
  // A long wildcard is a wildcard like any other.
  write(eProxy::kDegradationFile, "100 " + std::string(300, 'X') + "\n");
  eProxy::loadDegradationDb();
  ASSERT_EQ(eProxy::_DegradationDb.length(), 1);
  EXPECT_EQ(eProxy::_DegradationDb[0].wildcard, eString(std::string(300, 'x').c_str()));
  eProxy::freeDegradationDb();
  EXPECT_EQ(eProxy::_DegradationDb.capacity(), 0);
}

using ProxiesDeathTest = Proxies;

TEST_F(ProxiesDeathTest, MalformedDatabaseLinesStop) {
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"100 a.ar\nrock.ar\n", "objects/geoproxy_degradation.TXT\\(2\\): parse error. 'dist target_name_wildcard'"},
      {"100\n", "TXT\\(1\\): parse error"},
  };
  for (const Case& c : cases) {
    write(eProxy::kDegradationFile, c.text);
    EXPECT_EXIT((consoleToStderr(), eProxy::loadDegradationDb()), testing::ExitedWithCode(1), c.message);
  }
}

TEST_F(ProxiesDeathTest, BadProxiesStop) {
  eRef<eGroup> nested = new eGroup("root", nullptr);
  proxy("again", nested, eProxy::kGeoProxy, "x.ar");
  writeArchive("build/objects/nested.ar", nested);
  struct Case {
    s32 category;
    const char* target;
    const char* message;
  } cases[] = {
      {7, "x.ar", "p\\[x.ar\\]: unknown proxy category 7"},
      {eProxy::kGeoProxy, "nested.ar", "level/p: eProxy to eProxy"},
      {eProxy::kGeoProxy, "..\\..\\secret.ar", "p\\[..\\\\..\\\\secret.ar\\]: the proxy's target leaves the disc"},
  };
  for (const Case& c : cases) {
    eProxy* p = proxy("p", level, c.category, c.target);
    EXPECT_EXIT((consoleToStderr(), eProxy::uploadProxies(scene, 0xFFFFFFFF, false)), testing::ExitedWithCode(1),
                c.message);
    p->detach();
  }
}

// ---- Fading ----

struct Fading : sceneDrawKit::SceneTest {
  void TearDown() override {
    DrawProbe::log.clear();
    SceneTest::TearDown();
  }
};

// D = 1000; the observer looks along +y from the origin.
TEST_F(Fading, FullUpToDThenBlendedOutInPassTwo) {
  struct Case {
    float d;
    const char* drawn;
  } cases[] = {
      {900, "rock@1"}, {1000, "rock@1"}, {1256, "rock@0.5 rock@0.5"},  // back faces, then front
      {1512, ""},      {3000, ""},
  };
  eProxy::_DegradationDb.add({"rock*", 1000});
  for (const Case& c : cases) {
    scene = new eScene;
    eProxy* p = proxy("p", scene, eProxy::kGeoProxy, "rock.ar");
    new DrawProbe("rock", p);
    p->setFlags(eProxy::kLoaded, true);
    p->setupDegradation();
    p->setPos({0, c.d, 0});
    scene->update(1, 0);
    draw();
    EXPECT_EQ(takeLog(), c.drawn) << c.d;
  }
  eProxy::freeDegradationDb();
}

}  // namespace
