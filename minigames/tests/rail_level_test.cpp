// The rails level end to end: the disc built by the project's tools, the
// game booted headless on "rails". The cart, sped up and driven by the
// remote held flat, runs over the manhole, passes the junction straight on,
// climbs, is thrown from the crest and lands on the rails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/discTools.h"

namespace {

namespace fs = std::filesystem;

TEST(RailsLevel, TheCartRidesToTheFinish) {
  TempDir tmp;
  const fs::path disc = tmp.path / "disc";
  fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", disc, fs::copy_options::recursive);
  const ProgramRun tools = runDiscTools(disc);
  ASSERT_EQ(tools.exitCode, 0) << tools.output;
  const ProgramRun camera = runProgram("cameradisc", "'" + disc.string() + "'");
  ASSERT_EQ(camera.exitCode, 0) << camera.output;
  const ProgramRun game = runProgram("brisko", "--headless --disc='" + disc.string() + "' --nand='" +
                                                   (tmp.path / "nand").string() + "' --frames=700 rails");
  EXPECT_EQ(game.exitCode, 0) << game.output;
  for (const char* line : {"Float::print: manholes: 1", "Float::print: crestJumps: 1", "Float::print: landings: 1"})
    EXPECT_NE(game.output.find(line), std::string::npos) << line << "\n" << game.output;
  for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
    EXPECT_EQ(game.output.find(report), std::string::npos) << report << "\n" << game.output;
}

}  // namespace
