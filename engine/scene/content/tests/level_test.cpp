// One level with every kind of level content, loaded, compiled, begun, drawn
// and freed in the order of a level load; the test disc's level objects.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/tests/bitmapKit.h"
#include "engine/scene/geometry/normalizeTexCoords.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/geometry/eBillboard.h"
#include "engine/scene/geometry/combineTextures.h"
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "engine/scene/content/eXRef.h"
#include "engine/scene/collision/eZone.h"
#include "engine/scene/content/tests/hostileLevels.h"
#include "engine/scene/content/tests/levelKit.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/tests/deathTest.h"
#include "sdk/host/tests/programRun.h"

using namespace levelKit;

namespace {

// Notes, when drawn, how many instance records the target holds.
class RecordProbe : public eNode {
 public:
  explicit RecordProbe(eAnimBillboardTarget* t) : eNode("records", nullptr), target(t) {
    setFlags(kNoVFC, true);
    setDrawPassMask(kDrawPass1);
  }
  void innerDraw(eDrawContext*) override { seen = target->numRecords(); }
  eAnimBillboardTarget* target;
  int seen = -1;
};

struct Level : LevelDraw {
  // The disc: the level's objects, an external reference, billboard frames,
  // the degradation database, and the level itself (built in code here).
  void SetUp() override {
    LevelDraw::SetUp();
    write(eProxy::kDegradationFile, "500 rock*\n");
    eCurrentSceneKeeper keep;
    eRef<ePivot> spark = new ePivot("spark", nullptr);
    new DrawProbe("spark", spark);
    writeArchive("particle/spark.ar", spark);
    writeObject("objects/rock.ar", {"rock"});
    writeObject("actors/lamp.ar", {"lamp"});
    writeArchive("fx/smoke/s1.ebt", bitmapKit::make(4, 4, eBitmap::RGBA8, bitmapKit::Bytes(64, 1)));
    write("fx/smoke/smoke.ifl", "s1.tga\n");
    writeArchive("build/levels/test.ar", buildLevel());
    theFactory.purge();
    ASSERT_EQ(eXRefManager::get(), nullptr);
  }

  // level: the proxies of every category, a zone aimed at the enemy, three
  // places of the lamp, trees, two smoke puffs, then the lamp's environment.
  eRef<eScene> buildLevel() {
    eRef<eScene> level = new eScene;
    proxy("spark", level, eProxy::kParticle, "spark.ar")->setPos({0, 300, 0});
    proxy("zub01", level, eProxy::kHero, "hero.def");
    proxy("thing", level, 2, "thing.def");
    eProxy* enemy = proxy("enemy", level, eProxy::kEnemy, "grunt.def");
    proxy("bird", level, eProxy::kFluff, "bird.def");
    proxy("crate", level, eProxy::kObject, "crate.def");
    proxy("rock", level, eProxy::kGeoProxy, "rock.ar")->setPos({0, 700, 0});
    eBoxZone* zone = new eBoxZone({{0, 0, 0}, {10, 10, 10}});
    level->attachChild1(zone);
    eAction wake(enemy, "wake", nullptr, 0, false);
    zone->addEnterAction(wake);
    std::vector<eTransform*> places;
    for (float x : {-200.0f, 0.0f, 200.0f}) {
      places.push_back(new eTransform("place", level));
      places.back()->setPos({x, 1000, 0});
    }
    eMultiTransform* trees = new eMultiTransform;
    trees->setName("trees");
    level->attachChild1(trees);
    new DrawProbe("tree", trees);
    trees->setMatrixCount(3);
    for (int i = 0; i < 3; ++i) {
      eMatrix4 m(eCtorIDENTITY);
      m.e[12] = 50.0f * float(i - 1), m.e[13] = 400;
      trees->setMatrix(i, m);
      trees->setColor(i, 0x10203040u + u32(i));
    }
    eRef<eAnimBillboardTarget> smoke = new eAnimBillboardTarget;
    smoke->iflName = "fx/smoke/smoke.ifl";
    smoke->extentA = smoke->extentB = 20;
    for (float x : {-30.0f, 30.0f}) {
      eTransform* at = new eTransform("puff", level);
      at->setPos({x, 250, 0});
      at->attachChild1(new eAnimBillboardProxy(smoke));
    }
    for (eTransform* p : places) p->attachChild1(eXRefManager::factoryXRefScene("build/actors/lamp.ar"));
    return level;
  }

  // The level load, in order.
  void loadLevel(const char* path = "build/levels/test.ar") {
    eProxy::loadDegradationDb();
    eRef<eRefCounter> root = loadArchive(path);
    ASSERT_TRUE(root && root->instanceOf(&eScene::_TypeInfo));
    scene = static_cast<eScene*>(root.get());
    eProxy::uploadProxies(scene, 0xFFFFFFFF, false);
    combineTextures(scene, false);  // compile phase
    setupNoCollisionFlags(scene);
    normalizeTexCoords(scene);
    setupNoCollisionFlags(scene);  // begin phase
    beginScene(scene);
    theAnimBillboardMgr.postLoadLevel();
    combineTextures(scene, false);  // after verification
    theAnimBillboardMgr.compile();
    eXRefManager::compileMgr();
    compileScene(scene);
    eProxy::freeDegradationDb();
  }

  // Freeing the level, in order.
  void freeLevel() {
    theFactory.purge();
    endScene(scene);
    theAnimBillboardMgr.purge();
    scene = new eScene;
  }
};

TEST_F(Level, LoadsCompilesDrawsAndFrees) {
  testing::internal::CaptureStderr();  // the single-material summaries
  loadLevel();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(takeLog(), "begin:spark begin:rock begin:tree begin:lamp") << "every node begun, the lamp's scene too";

  // What the proxies became.
  const char* const classes[] = {"ePivot", "eProxy", "TestActor", "TestActor", "TestActor", "TestActor", "eProxy"};
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(scene->getIthChild(i)->getType()->getName(), classes[i]) << i;
  EXPECT_EQ(actorLoads.size(), 4u);
  eProxy* rock = static_cast<eProxy*>(scene->getIthChild(6));
  EXPECT_EQ(rock->getDegradationDistance(), 500.0f);
  eZone* zone = static_cast<eZone*>(scene->getIthChild(7));
  EXPECT_EQ(zone->getEnterActions().actions[0].target.get(), scene->getChild("enemy"));
  EXPECT_STREQ(scene->getChild("enemy")->getType()->getName(), "TestActor");

  eXRefManager* mgr = eXRefManager::get();
  ASSERT_NE(mgr, nullptr);
  ASSERT_EQ(mgr->getTargets().length(), 1);
  EXPECT_EQ(mgr->getTargets()[0]->getProxyCount(), 3);
  eAnimBillboardTarget* smoke = theAnimBillboardMgr.getList(1)[0];
  EXPECT_EQ(smoke->registeredProxies, 2);
  EXPECT_EQ(smoke->getTableSize(), 2);
  EXPECT_EQ(smoke->frames.frames.length(), 1);
  RecordProbe* records = new RecordProbe(smoke);
  scene->attachChild(records, scene->indexOfChild(mgr->getParent()));

  scene->update(1, 0);
  draw();
  // Pass 1 in tree order: the particle, the trees, the lamp at its three
  // places; pass 2: the rock fading out, 700 units away with D = 500, its
  // back faces first.
  EXPECT_EQ(takeLog(), "spark@1 tree@1 tree@1 tree@1 lamp@1 lamp@1 lamp@1 rock@0.609375 rock@0.609375");
  EXPECT_EQ(records->seen, 2) << "both puffs wrote their records in pass 1";
  EXPECT_EQ(smoke->numRecords(), 0) << "pass 2 emptied them";
  EXPECT_EQ(static_cast<eMultiTransform*>(scene->getChild("trees"))->getColor(2), 0x10203042u);

  freeLevel();
  EXPECT_EQ(takeLog(), "end:spark end:rock end:tree end:lamp");
  EXPECT_EQ(eXRefManager::get(), nullptr);
  EXPECT_TRUE(theAnimBillboardMgr.getList(1).isEmpty());
}

// Broken levels stop with the archive's message before anything walks them;
// one the load accepts goes through every pass and is freed whole.
TEST_F(Level, HostileLevelsAreRefusedOrLoadAndFree) {
  for (const hostileLevels::Level& h : hostileLevels::all()) {
    write("build/levels/hostile.ar", {reinterpret_cast<const char*>(h.bytes.data()), h.bytes.size()});
    if (h.refusal.empty()) {
      loadLevel("build/levels/hostile.ar");
      freeLevel();
      continue;
    }
    EXPECT_EXIT((consoleToStderr(), loadLevel("build/levels/hostile.ar")), testing::ExitedWithCode(1),
                testing::AllOf(testing::HasSubstr("is broken at offset"), testing::HasSubstr(h.refusal)))
        << h.what;
  }
}

}  // namespace

// The project's disc with the object tool's archives: each geoproxy's object
// loads, fading from the distance of the disc's degradation database.
struct DiscObjects : LevelDisc {};

TEST_F(DiscObjects, TheToolsObjectsLoadAndFadeByTheDatabase) {
  namespace fs = std::filesystem;
  const fs::path disc = tmp.path / "disc";
  fs::remove_all(disc);
  fs::copy(BRISKO_SOURCE_DIR "/disc", disc, fs::copy_options::recursive);
  const ProgramRun run = runProgram("objectdisc", "'" + disc.string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("objectdisc: rock.ar fades out from 1200\nobjectdisc: bush.ar fades out from 800\n"),
            std::string::npos)
      << run.output;
  mount();

  eProxy::loadDegradationDb();
  eRef<eScene> level = new eScene;
  eProxy* rock = proxy("rock", level, eProxy::kGeoProxy, "rock.ar");
  eProxy* bush = proxy("bush", level, eProxy::kGeoProxy, "BUSH.AR");
  eProxy::uploadProxies(level, 0xFFFFFFFF, false);
  eProxy::freeDegradationDb();
  ASSERT_TRUE(rock->isLoaded() && bush->isLoaded());
  ASSERT_STREQ(rock->getIthChild(0)->getType()->getName(), "eTriMesh");
  const eGeoSet* quad = static_cast<eTriMesh*>(rock->getIthChild(0))->getGeoSet();
  EXPECT_EQ(quad->computeNumTris(), 2);
  EXPECT_EQ(quad->getColorArray()->data[3], (eRGBAColor{115, 107, 102, 255}));
  EXPECT_EQ(rock->getDegradationDistance(), 1200.0f);
  EXPECT_EQ(sceneKit::childNames(static_cast<eGroup*>(bush->getIthChild(0))), "leaves stem");
  EXPECT_EQ(bush->getDegradationDistance(), 800.0f);

  write(eProxy::kDegradationFile, "1200 rock*\nbush*\n");
  const ProgramRun refused = runProgram("objectdisc", "'" + disc.string() + "'");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.output.find("geoproxy_degradation.TXT(2): parse error"), std::string::npos) << refused.output;
}
