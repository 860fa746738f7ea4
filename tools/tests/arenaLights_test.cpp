// The arena's lighting as its tool writes it: two setups of pillars around
// the ring, one under a warm key light and one under a cold one, which the
// level's "arenaLights" actor switches per viewport; drawn as a local duel's
// split screen, the first player's view shows the warm setup and the
// second's the cold one.
//
// The reference picture lives in tools/tests/pictures; after an intended
// change to the arena's look, regenerate it with
//   BRISKO_UPDATE_PICTURES=1 ./build/ci/tools_tests --gtest_filter='ArenaLights*'
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/natives/Cell.h"  // before the gadgets that use it
#include "ai/look/eInstallStaticSwitch2.h"
#include "ai/world/eNodeContainer.h"
#include "app/eMPGame.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/render/tests/roomKit.h"
#include "engine/render/tests/sceneDrawKit.h"
#include "engine/scene/eStaticSwitch.h"
#include "engine/scene/tests/sceneKit.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "script/runtime/Actor.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/referencePicture.h"

namespace {

namespace fs = std::filesystem;

struct ArenaLights : sceneDrawKit::SceneTest {
  TempDir tmp;
  eRef<eScene> level;

  void SetUp() override {
    SceneTest::SetUp();
    const fs::path disc = tmp.path / "disc";
    fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
    const ProgramRun tool = runProgram("arenadisc", "'" + disc.string() + "'");
    ASSERT_EQ(tool.exitCode, 0) << tool.output;
    host::settings().discDir = disc.string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
    eArchive ar;
    eRef<eObject> root = ar.load(eFS::getBuildPath() + "levels/arena.ar", eScene::AR_VERSION_MINIMAL,
                                 eScene::AR_VERSION_CURRENT, false);
    ASSERT_TRUE(root && root->instanceOf(&eScene::_TypeInfo));
    level = static_cast<eScene*>(root.get());
    level->setAsCurrent();
  }
  void TearDown() override {
    theMPGame.detachAllPlayers();
    if (level) level->discard();
    level = nullptr;
    theFactory.purge();
    SceneTest::TearDown();
  }
  // The level's environment of that name, with its lights' names.
  eEnvironment* environment(const char* name, std::string& lights) {
    eNode* n = level->findNode(eString(name));
    if (!n || !n->instanceOf(&eEnvironment::_TypeInfo)) return nullptr;
    eEnvironment* env = static_cast<eEnvironment*>(n);
    for (eLight* l : env->lights) lights += (lights.empty() ? "" : " ") + std::string(*l->getName());
    return env;
  }
  // A node container of the level's groups named with the prefix, as the
  // level actor's script declares it.
  eRef<eNodeContainer> groups(const char* prefix, Actor* owner) {
    eRef<eNodeContainer> c = new eNodeContainer;
    c->prefix = prefix;
    c->flags = eNodeContainer::FLAG_GROUP;
    c->localSearch = false;
    c->begin(owner, nullptr);
    return c;
  }
  std::vector<u8> rgb() {
    std::vector<u8> out;
    for (const gxtest::Rgba& p : picture()) out.insert(out.end(), {p.r, p.g, p.b});
    return out;
  }
};

TEST_F(ArenaLights, EachPlayersViewportShowsThePillarsByItsOwnKeyLight) {
  std::string warmLights, coldLights;
  eEnvironment* warm = environment("arenaWarmEnv", warmLights);
  eEnvironment* cold = environment("arenaColdEnv", coldLights);
  ASSERT_TRUE(warm && cold);
  EXPECT_EQ(warmLights, "arenaWarmFill arenaWarmLamp");
  EXPECT_EQ(coldLights, "arenaColdFill arenaColdLamp");
  const std::string pillars = " pillar1 pillar2 pillar3 pillar4 pillar5 pillar6 pillar7 pillar8";
  EXPECT_EQ(sceneKit::childNames(warm), "arenaWarmFill arenaWarmLamp" + pillars);
  EXPECT_EQ(sceneKit::childNames(cold), "arenaColdFill arenaColdLamp" + pillars);
  EXPECT_NE(level->findNode(eString("arenaLights")), nullptr) << "the level actor's proxy";

  // What the level actor's script does as the level begins.
  Actor* owner = new Actor;
  owner->setName("arenaLights");
  level->attachChild(owner, -1);
  eRef<eNodeContainer> first = groups("arenaWarm", owner), second = groups("arenaCold", owner);
  ASSERT_EQ(first->length(), 1);
  ASSERT_EQ(second->length(), 1);
  eRef<eInstallStaticSwitch2> viewports = new eInstallStaticSwitch2;
  viewports->process(first, second);
  ASSERT_TRUE(warm->getParent() && warm->getParent()->getParent());
  eGroup* sw = warm->getParent()->getParent();
  ASSERT_TRUE(sw->instanceOf(&eStaticSwitch::_TypeInfo));
  EXPECT_EQ(sw->indexOfChild(warm->getParent()), 0);
  EXPECT_EQ(sw->indexOfChild(cold->getParent()), 1);

  // A local duel on a split screen, both players' cameras in the ring's
  // middle looking at its far side: the top view warm, the bottom one cold.
  Actor* heroes[2] = {new Actor, new Actor};
  eRef<eObserver> cameras[2] = {new eObserver, new eObserver};
  theMPGame.detachAllPlayers();
  theMPGame.setMPSplitScreenMode();
  for (int i = 0; i < 2; ++i) {
    heroes[i]->setName(i == 0 ? "$hero" : "$hero-2");
    level->attachChild(heroes[i], -1);
    cameras[i]->setPos({0, 250, 220});
    cameras[i]->setPitchYaw(12, 180);
    theMPGame.attachPlayer(heroes[i], cameras[i]);
  }
  level->update(0, 0);
  roomKit::compileMeshes(level);
  clear({20, 30, 40, 255});
  theMPGame.draw(&dc, level);
  EXPECT_TRUE(testsupport::matchesReference(rgb(), 640, 480, "tools/tests/pictures/arena_lights.png"));
}

}  // namespace
