// The rails level end to end: the disc built by the project's tools, the
// game booted headless on "rails". The cart, sped up and driven by the
// remote held flat, runs over the manhole, passes the junction straight on,
// climbs, is thrown from the crest and lands on the rails.
#include <gtest/gtest.h>

#include <string>

#include "minigames/tests/levelBootKit.h"

namespace {

TEST(RailsLevel, TheCartRidesToTheFinish) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.buildDisc({"cameradisc"}));
  const ProgramRun game = boot.run("rails", 700);
  EXPECT_EQ(game.exitCode, 0) << game.output;
  for (const char* line : {"Float::print: manholes: 1", "Float::print: crestJumps: 1", "Float::print: landings: 1"})
    EXPECT_NE(game.output.find(line), std::string::npos) << line << "\n" << game.output;
  expectNoSanitizerReports(game);
}

}  // namespace
