// The hero bays level as the disc tool writes it: loaded back with its
// proxies' actors, and played by the built game with one and two heroes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/eMaterial.h"
#include "engine/scene/geometry/eGeoEdge.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "game/camera/eGameCamera.h"
#include "game/camera/cameraShakeArchive.h"
#include "game/gameRegistration.h"
#include "script/compiler/Context.h"
#include "script/runtime/Actor.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/discTools.h"

namespace {

namespace fs = std::filesystem;

// The project's disc with the level, the camera shake track and the built
// assets (the hero's model) added, as "make run" prepares it.
struct BaysDisc : testing::Test {
  TempDir tmp;
  fs::path disc = tmp.path / "disc";

  void SetUp() override {
    gameRegistration();  // the checkpoint's script names theGame and theAutosaver
    fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
    put(std::string("build/fx/") + eGameCamera::kShakeArchive, shakingCameraOffsetArchive());
    const ProgramRun tools = runDiscTools(disc);  // the hero's model and its footsteps
    ASSERT_EQ(tools.exitCode, 0) << tools.output;
    // The level tool writes the level and loads it back as the game would;
    // its end leaves nothing behind.
    const ProgramRun level = runProgram("leveldisc", "'" + disc.string() + "'");
    ASSERT_EQ(level.exitCode, 0) << level.output;
    ASSERT_EQ(sanitizerReport(level), "") << level.output;
    const ProgramRun navi = runProgram("navidisc", "'" + disc.string() + "'");  // the bays' navigation cache
    ASSERT_EQ(navi.exitCode, 0) << navi.output;
  }
  void put(const std::string& rel, const std::vector<u8>& bytes) {
    tmp.write("disc/media/" + rel, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  ProgramRun play(const std::string& args) {
    return runProgram("brisko", "--headless --disc='" + disc.string() + "' bays " + args);
  }
};

struct SurfaceCodes : eTraverseAction {
  std::string found;
  int action(eNode* n) override {
    if (n->instanceOf(&eTriMesh::_TypeInfo)) {
      const eMaterial* m = static_cast<eTriMesh*>(n)->getMaterial();
      found += *n->getParent()->getName() + std::string(":") + *n->getName() + "=" +
               std::to_string(m ? int(m->physicProp().surfaceType) : -1) + " ";
    }
    return kContinue;
  }
};

TEST_F(BaysDisc, TheLevelLoadsBackWithItsSurfacesAndActors) {
  host::reset();
  host::settings().discDir = disc.string();
  DVDInit();
  eFS::setLocalCommonPath("media/");
  Context::freeStaticData();
  theFactory.purge();
  {
    eCurrentSceneKeeper keep;
    eArchive ar;
    eObject* root = ar.load(eFS::getBuildPath() + "levels/bays.ar", eScene::AR_VERSION_MINIMAL,
                            eScene::AR_VERSION_CURRENT, false);
    ASSERT_TRUE(root && root->instanceOf(&eScene::_TypeInfo));
    eRef<eScene> scene = static_cast<eScene*>(root);
    scene->setAsCurrent();
    eProxy::uploadProxies(scene, 0xFFFFFFFF, true);

    SurfaceCodes codes;
    scene->traverse(codes);
    const std::string n = std::to_string(ePhysicProp::NORMAL), ice = std::to_string(ePhysicProp::ICE);
    for (const std::string& mesh : {"bay0:floor=" + n, "bay1:ramp=" + n, "bay2:step=" + n, "bay3:corner=" + n,
                                    "bay4:ledge=" + n, "bay5:ceiling=" + n, "platform:block=" + n, "bay7:floor=" + ice})
      EXPECT_NE(codes.found.find(mesh + " "), std::string::npos) << mesh << " in " << codes.found;

    eNode* lip = scene->findNode(eString("lip"));
    ASSERT_TRUE(lip && lip->instanceOf(&eGeoEdge::_TypeInfo));
    EXPECT_EQ(lip->getParent()->getName(), "bay4");

    // The hero proxies stay; the checkpoint and the platform are actors now.
    eNode* zub = scene->findNode(eString("zub02"));
    ASSERT_TRUE(zub && zub->instanceOf(&eProxy::_TypeInfo));
    EXPECT_EQ(static_cast<eProxy*>(zub)->getCategory(), eProxy::kHero);
    eNode* checkpoint = scene->findNode(eString("checkpoint01"));
    ASSERT_TRUE(checkpoint && checkpoint->instanceOf(&Actor::_TypeInfo));
    EXPECT_TRUE(static_cast<Actor*>(checkpoint)->isKindOf("Checkpoint"));
    EXPECT_EQ(static_cast<Actor*>(checkpoint)->getWorldSRP().position, ePoint3(2 * 600 + 150, 0, 40));

    // The platform glides along y from its bay's centre, with its block.
    eNode* platform = scene->findNode(eString("platform"));
    ASSERT_TRUE(platform && platform->instanceOf(&Actor::_TypeInfo));
    Actor* a = static_cast<Actor*>(platform);
    ASSERT_NE(a->findNode(eString("block")), nullptr);
    a->begin();
    a->launch();
    for (int i = 0; i < 4; ++i) scene->update(1, 0);
    EXPECT_EQ(a->getLocalSRP().position, ePoint3(0, 10, 0));
    EXPECT_EQ(a->getWorldSRP().position, ePoint3(6 * 600, 10, 0));
  }
  Context::freeStaticData();
  theFactory.purge();
  host::reset();
}

TEST_F(BaysDisc, TheGamePlaysTheBaysWithItsHeroesOnTheirStartPoints) {
  const ProgramRun one = play("--frames=20");
  ASSERT_EQ(one.exitCode, 0) << one.output;
  EXPECT_EQ(sanitizerReport(one), "") << one.output;
  EXPECT_NE(one.output.find("startPts: 'zub01' 'checkpoint01' 'zub02' \n"), std::string::npos) << one.output;
  EXPECT_NE(one.output.find("'$hero' starts at (0, -100, 0)\n"), std::string::npos) << one.output;
  EXPECT_NE(one.output.find("theEnd\n"), std::string::npos) << one.output;

  // Two players on a split screen: the second hero of "hero2" on zub02.
  const ProgramRun two = play("--frames=20 -np=2");
  ASSERT_EQ(two.exitCode, 0) << two.output;
  EXPECT_NE(two.output.find("'$hero' starts at (0, -100, 0)\n"), std::string::npos) << two.output;
  EXPECT_NE(two.output.find("'$hero-2' starts at (0, 100, 0)\n"), std::string::npos) << two.output;
}

// "-fc" gives the level a plain observer steered by a pad camera in place of
// the hero's game camera; the game ends without leaving it behind.
TEST_F(BaysDisc, TheFreePadCameraIsReleasedWithTheLevel) {
  const ProgramRun run = play("--frames=20 -fc");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(sanitizerReport(run), "") << run.output;
  EXPECT_NE(run.output.find("theEnd\n"), std::string::npos) << run.output;
}

}  // namespace
