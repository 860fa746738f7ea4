// The game itself, run headless on the project's test disc.
#include <gtest/gtest.h>

#include <string>

#include "sdk/hbm/hbm.h"
#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/discTools.h"

namespace {

// brisko is built beside the test programs. The source disc, with the sound
// tool's songs added, holds no level archive and no picture: the level word
// "empty" loads the empty scene, without the boot screens, the loading screen
// and a hero.
ProgramRun brisko(const std::string& args) {
  std::string failure;
  const std::filesystem::path& disc = sourceDiscWithSongs(&failure);
  EXPECT_FALSE(disc.empty()) << failure;
  return runProgram("brisko", "--headless --disc='" + disc.string() + "' empty -nols -nohero " + args);
}

TEST(Brisko, RunsTheGivenFramesAndEndsCleanly) {
  const ProgramRun run = brisko("--frames=5 -xwii2pcy -wii2pc");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const auto hio = run.output.find("Init HIO for Wii2PC communication....\n");
  EXPECT_NE(hio, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Init HIO", hio + 1), std::string::npos) << "the host link opens once";
  EXPECT_NE(run.output.find("gcn_malloc: initializing default heaps: MEM1:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("theEnd\n"), std::string::npos) << run.output;
}

// Home, then the menu's reset with the pointer: the program restarts.
TEST(Brisko, HomeMenuResetRestartsTheProgram) {
  TempDir tmp;
  const KPADVec2 reset = hbmHostButtonPointer(HBM_SELECT_BTN2);
  const auto script = tmp.write("reset.input", "frame 0 connect\nframe 5 press home\nframe 6 release home pointer " +
                                                   std::to_string(reset.x) + " " + std::to_string(reset.y) +
                                                   "\nframe 8 press a\n");
  const ProgramRun run = brisko("--frames=30 --input=" + script.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Reseting...\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("theEnd"), std::string::npos) << run.output;
}

}  // namespace
