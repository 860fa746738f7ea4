// The rails level end to end: the disc built by the project's tools, the
// game booted headless on "rails". The cart, sped up and driven by the
// remote held flat, runs over the manhole, passes the junction straight on,
// climbs, is thrown from the crest, lands on the drop and rides on to the
// finish at the end of the rails without leaving them (the floors under the
// rails leave no gap that its wheels would take for a hole).
#include <gtest/gtest.h>

#include <string>

#include "minigames/tests/levelBootKit.h"

namespace {

TEST(RailsLevel, TheCartRidesToTheFinish) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.buildDisc({"cameradisc"}));
  const ProgramRun game = boot.run("rails", 900);
  EXPECT_EQ(game.exitCode, 0) << game.output;
  for (const char* line : {"Float::print: manholes: 1", "Float::print: crestJumps: 1", "Float::print: landings: 1",
                           "Float::print: finish: 1"})
    EXPECT_NE(game.output.find(line), std::string::npos) << line << "\n" << game.output;
  EXPECT_EQ(game.output.find("Float::print: respawns: "), std::string::npos) << game.output;
  expectNoSanitizerReports(game);
}

}  // namespace
