// The effects wing (levels.ini "fxwing") as the disc tools build it: its
// visibility-switch zones and grass tufts as the level build turns them into
// zone actions and instanced grass, then the game booted on it and walked
// along its bays by a scripted remote, each effect and gadget telling the
// console that it runs; and a two-player boot in which the second player's
// view is lit by a lamp of its own.
//
// The reference pictures live in tools/tests/pictures; after an intended
// change to what the wing shows, regenerate them with
//   BRISKO_UPDATE_PICTURES=1 ./build/ci/tools_tests --gtest_filter='FxWing*'
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/collision/eZone.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/eScene.h"
#include "foundation/eAction.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "shell/build/convertProxies.h"
#include "shell/build/createVS.h"
#include "tools/tests/bootKit.h"

namespace {

namespace fs = std::filesystem;

// The disc of the wing's boots and of the build check: its level and the
// crackler's and the gunner's models, the grass tuft, the effects, the samples,
// the camera's shake, the game flow's pictures (the menu's cursor among them).
bootKit::Disc& wingDisc() {
  return bootKit::sharedDisc({"sounddisc", "assetdisc", "particledisc", "cameradisc", "flowdisc", "navidisc"});
}

// "<message>:<target name>" of each action of the table.
std::vector<std::string> acts(eActionTable& t) {
  std::vector<std::string> out;
  for (eAction& a : t.actions) out.push_back(std::string(*a.message) + ":" + *static_cast<eNode*>(a.target.get())->getName());
  return out;
}

using V = std::vector<std::string>;

TEST(FxWingBuild, TheSwitchZonesAndTheGrassTuftsAreConverted) {
  const bootKit::Disc& disc = wingDisc();
  ASSERT_EQ(disc.built.exitCode, 0) << disc.built.output;
  host::reset();
  host::settings().discDir = disc.path.string();
  DVDInit();
  eFS::setLocalCommonPath("media/");
  {
    eCurrentSceneKeeper keep;
    eArchive ar;
    eRef<eObject> root = ar.load(eFS::getBuildPath() + "levels/fxwing.ar", eScene::AR_VERSION_MINIMAL,
                                 eScene::AR_VERSION_CURRENT, false);
    ASSERT_TRUE(root && root->instanceOf(&eScene::_TypeInfo));
    eRef<eScene> level = static_cast<eScene*>(root.get());
    level->setAsCurrent();
    eProxy::uploadProxies(level, 1u << eProxy::kGeoProxy, false);

    createVS(level.get(), "fxwing");
    // The switch's two halves across the walk, the start zone's list.
    auto* e = static_cast<eBoxZone*>(level->findNode(eString("ESW:far;-near")));
    auto* d = static_cast<eBoxZone*>(level->findNode(eString("DSW:far;-near")));
    auto* zs = static_cast<eBoxZone*>(level->findNode(eString("ZS:near")));
    ASSERT_TRUE(e && d && zs);
    EXPECT_EQ(acts(e->getEnterActions()), (V{"enable:VS-far", "disable:VS-near"}));
    EXPECT_EQ(acts(d->getEnterActions()), (V{"disable:VS-far", "enable:VS-near"}));
    EXPECT_EQ(acts(zs->getEnterActions()), (V{"enable:VS-near", "disable:VS-far"}));
    EXPECT_EQ(level->getVisMgr().nodes.length(), 2);
    // The hero walks toward -y: the D half comes first, then the E half.
    EXPECT_GT(d->box.min.y, e->box.max.y);

    // The six tufts of the near layer become one multi-transform there.
    convertProxiesToPX_OCC(level.get());
    eNode* near = level->findNode(eString("VS-near"));
    ASSERT_NE(near, nullptr);
    eNode* grass = level->findNode(eString("MX-grass_tuft.ar/0"));
    ASSERT_NE(grass, nullptr);
    ASSERT_TRUE(grass->instanceOf(&eMultiTransform::_TypeInfo));
    EXPECT_EQ(grass->getParent(), near);
    EXPECT_EQ(static_cast<eMultiTransform*>(grass)->getMatrixCount(), 6);
    EXPECT_EQ(static_cast<eGroup*>(near)->numChildren(), 1);
    level->discard();
  }
  theFactory.purge();
  host::reset();
}

// Remote 0 with its nunchuk: from its start at the wing's near end the hero
// runs along the bays (toward -y) from frame 30 to frame 330, through the
// switch zone (y = -1000) to the far post (y = -1250), and stands there.
constexpr const char* kWalk =
    "frame 0 connect nunchuk\n"
    "frame 30 stick 0 1\n"
    "frame 330 stick 0 0\n";

// The walk booted once on the wing's word, drawing and capturing every
// hundredth frame only.
const bootKit::Run& walk() {
  static const bootKit::Run run = [] {
    const bootKit::Disc& disc = wingDisc();
    const fs::path route = disc.tmp.write("fxwingWalk.txt", kWalk);
    return bootKit::bootNamed(disc, "fxwingWalk", route, 400, "fxwing -nols --draw-captured-only", 100);
  }();
  return run;
}

TEST(FxWing, EveryBayRunsAsTheHeroWalksBy) {
  ASSERT_EQ(wingDisc().built.exitCode, 0) << wingDisc().built.output;
  const bootKit::Run& run = walk();
  ASSERT_TRUE(bootKit::ranCleanly(run));
  const std::string& out = run.run.output;
  // What the level build made of the zones and the tufts.
  EXPECT_TRUE(bootKit::has(out, "1 startZones, 1 switches, 2")) << out;
  // Every bay's effect or gadget began and runs.
  for (const char* line : {"fxTrailOn", "fxMarksOn", "fxBlurOn", "fxCracklerOn", "fxSparksFired: 3", "fxEulerThrown",
                           "fxEulerLanded", "fxEntryOn", "fxViewOn", "fxBayLamps: 1", "fxScreenLength: 4",
                           "fxScreenFrame: 2", "fxSkin: 2", "fxGunnerAims: 3"})
    EXPECT_TRUE(bootKit::has(out, std::string("Float::print: ") + line)) << line << "\n" << out;
  // The Euler throwable starts from its fixed test state and says so.
  EXPECT_TRUE(bootKit::inOrder(out, {"fxEulerThrown", "_baseThrowVector=(0, -1, 1)", "fxEulerLanded"}));
  // The light control found the level's daylight (the captured frames show
  // its day passing).
  EXPECT_TRUE(bootKit::has(out, "daymasterAmbientName: ")) << out;
  EXPECT_FALSE(bootKit::has(out, "<null>")) << out;
  // The far post sleeps until the camera comes within 500, and the beacon's
  // layer stays off until the hero has passed the switch: both wake late,
  // after the particle manager has fired four times.
  EXPECT_TRUE(bootKit::inOrder(out, {"fxSparksFired: 4", "Float::print: fxBeaconOn"}));
  EXPECT_TRUE(bootKit::inOrder(out, {"fxSparksFired: 4", "Float::print: fxFarAwake"}));
  for (int frame : {100, 200, 300}) {
    SCOPED_TRACE(frame);
    bootKit::expectPicture(run.captures / bootKit::captureName(frame), "fxwing_" + std::to_string(frame) + ".png");
  }
}

// Two players on a split screen: the second player's hero copies the lamp
// bay's environment and its lamp for its own viewport.
TEST(FxWing, TheSecondPlayerHasALampOfItsOwn) {
  const bootKit::Disc& disc = wingDisc();
  ASSERT_EQ(disc.built.exitCode, 0) << disc.built.output;
  const fs::path route = disc.tmp.write("fxwingTwo.txt",
                                        "frame 0 connect nunchuk chan 1 connect nunchuk\n"
                                        "frame 30 stick 0 1\n"
                                        "frame 100 stick 0 0\n");
  const bootKit::Run run =
      bootKit::bootNamed(disc, "fxwingTwo", route, 120, "fxwing -np=2 -nols --draw-captured-only", 120);
  ASSERT_TRUE(bootKit::ranCleanly(run));
  EXPECT_TRUE(bootKit::has(run.run.output, "Float::print: fxBayLamps: 2")) << run.run.output;
  bootKit::expectPicture(run.captures / bootKit::captureName(120), "fxwing_two_120.png");
}

}  // namespace
