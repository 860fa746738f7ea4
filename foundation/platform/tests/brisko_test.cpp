// The game itself, run headless on the project's test disc.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "sdk/hbm/hbm.h"
#include "sdk/host/tests/tempdir.h"

namespace {

struct GameRun {
  int exitCode;
  std::string output;
};

// brisko is built beside the test programs.
GameRun brisko(const std::string& args) {
  const std::string exe = (std::filesystem::canonical("/proc/self/exe").parent_path() / "brisko").string();
  const std::string command =
      "'" + exe + "' --headless --disc='" BRISKO_SOURCE_DIR "/disc' " + args + " 2>&1 </dev/null";
  GameRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(Brisko, RunsTheGivenFramesAndEndsCleanly) {
  const GameRun run = brisko("--frames=5 -xwii2pcy -wii2pc");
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
  const GameRun run = brisko("--frames=30 --input=" + script.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Reseting...\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("theEnd"), std::string::npos) << run.output;
}

}  // namespace
