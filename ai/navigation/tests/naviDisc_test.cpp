// The test disc's navigation end to end: the disc tools build the levels and
// navidisc their caches; the game loads the test level's cache at the level's
// load instead of generating it, and cannot load the level without it.
#include <gtest/gtest.h>

#include <filesystem>

#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/discTools.h"

TEST(NaviDisc, TheToolsCacheOfTheTestLevelLoadsInTheGame) {
  namespace fs = std::filesystem;
  TempDir tmp;
  const fs::path disc = tmp.path / "disc";
  fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
  const ProgramRun tools = runDiscTools(disc);
  ASSERT_EQ(tools.exitCode, 0) << tools.output;
  ASSERT_TRUE(fs::exists(disc / "media/build/naviMeshes/testlevel.enw"));
  const ProgramRun shake = runProgram("cameradisc", "'" + disc.string() + "'");  // the heroes' cameras
  ASSERT_EQ(shake.exitCode, 0) << shake.output;
  const ProgramRun hud = runProgram("menudisc", "'" + disc.string() + "'");  // the hero's HUD pictures
  ASSERT_EQ(hud.exitCode, 0) << hud.output;
  const ProgramRun navi = runProgram("navidisc", "'" + disc.string() + "'");
  ASSERT_EQ(navi.exitCode, 0) << navi.output;
  EXPECT_NE(navi.output.find("navidisc: build/naviMeshes/testlevel.enw: 3 navigation mesh(es), 6 triangle(s)\n"),
            std::string::npos)
      << navi.output;

  const ProgramRun game = runProgram("brisko", "--headless --disc='" + disc.string() + "' testlevel --frames=3");
  ASSERT_EQ(game.exitCode, 0) << game.output;
  // The cache's three meshes, from the three source meshes the load removed.
  EXPECT_NE(game.output.find(" ms, 3 in, 3 nmesh(es)\n"), std::string::npos) << game.output;
  EXPECT_EQ(game.output.find("generated"), std::string::npos) << game.output;
  EXPECT_EQ(game.output.find(" t, "), std::string::npos) << "nothing generated: " << game.output;

  // Without its cache the level does not load: the missing file stops the
  // program as any missing file of the load does.
  fs::remove(disc / "media/build/naviMeshes/testlevel.enw");
  const ProgramRun uncached =
      runProgram("brisko", "--headless --disc='" + disc.string() + "' testlevel --frames=3");
  EXPECT_EQ(uncached.exitCode, 1) << uncached.output;
  EXPECT_NE(uncached.output.find("'build/navimeshes/testlevel.enw': File not found."), std::string::npos)
      << uncached.output;
}
