// A level booted end to end for the mini-game level tests: the source disc
// copied into a temporary folder and built there by the project's tools as
// "make run" builds it (runDiscTools, then the extra tools a level needs),
// then the game run headless on the level's word for a number of frames,
// optionally driven by a scripted remote ("--input", the route's lines
// "frame N connect", "frame N pointer x y", "frame N press a" ...).
//
//   LevelBoot boot;
//   ASSERT_NO_FATAL_FAILURE(boot.buildDisc({"cameradisc", "pointerdisc"}));
//   std::string route = "frame 0 connect\n" + LevelBoot::pointerLine(60, 0.5, 0.0);
//   boot.writeRoute(route);
//   const ProgramRun game = boot.run("flock", 200);
//   EXPECT_NE(game.output.find("spread, 4 boids"), std::string::npos) << game.output;
//   expectNoSanitizerReports(game);
//
// buildDisc stops the test at the first tool that fails, with what it
// printed; run passes the route only when one was written. Tests that only
// read the disc share one built disc per tool list instead
// (useSharedDisc), and boots whose frames are not all looked at draw only
// the frames they capture (kDrawCapturedOnly).
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "testsupport/discTools.h"

class LevelBoot {
 public:
  TempDir tmp;
  std::filesystem::path disc = tmp.path / "disc";

  // The host's option that draws only the captured frames (none without a
  // capture folder); the game runs as it would.
  static constexpr const char* kDrawCapturedOnly = "--draw-captured-only";

  // The source disc with the common tools' data, then each of `extraTools`
  // run over it in order.
  void buildDisc(std::initializer_list<const char*> extraTools = {}) {
    std::filesystem::copy(std::filesystem::path(BRISKO_SOURCE_DIR) / "disc", disc,
                          std::filesystem::copy_options::recursive);
    const ProgramRun tools = runDiscTools(disc);
    ASSERT_EQ(tools.exitCode, 0) << tools.output;
    for (const char* tool : extraTools) {
      const ProgramRun run = runProgram(tool, "'" + disc.string() + "'");
      ASSERT_EQ(run.exitCode, 0) << tool << "\n" << run.output;
    }
  }

  // The shape recogniser's trained network, where the game reads it.
  void addShapeNet() const {
    std::filesystem::copy_file(BRISKO_SHAPENET, disc / "media/misc/nn.bin",
                               std::filesystem::copy_options::overwrite_existing);
  }

  // This boot's disc is the one buildDisc(extraTools) builds (with the
  // recogniser's network when shapeNet), built once in the test program for
  // every boot that asks for the same; this boot keeps its own NAND and
  // route. Stops the test when that disc did not build.
  void useSharedDisc(std::initializer_list<const char*> extraTools, bool shapeNet = false) {
    struct Built {
      LevelBoot boot;
      bool ok = false;
    };
    static std::map<std::string, std::unique_ptr<Built>> discs;
    std::string key = shapeNet ? "shapenet" : "";
    for (const char* tool : extraTools) key += std::string(" ") + tool;
    std::unique_ptr<Built>& built = discs[key];
    if (!built) {
      built = std::make_unique<Built>();
      ASSERT_NO_FATAL_FAILURE(built->boot.buildDisc(extraTools));
      if (shapeNet) built->boot.addShapeNet();
      built->ok = true;
    }
    ASSERT_TRUE(built->ok) << "the shared disc (" << key << ") did not build";
    disc = built->boot.disc;
  }

  // The remote's script for the next run.
  void writeRoute(const std::string& route) {
    tmp.write("route.txt", route);
    hasRoute = true;
  }

  // "frame <frame> pointer <x> <y>": the pointer from -1 to 1 across the
  // frame, y down.
  static std::string pointerLine(int frame, double x, double y) {
    return "frame " + std::to_string(frame) + " pointer " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }

  // The game headless on `level` for `frames` frames, with the host's
  // `options` besides ("--capture=DIR" ...).
  ProgramRun run(const std::string& level, int frames, const std::string& options = "") const {
    std::string args = "--headless --disc='" + disc.string() + "' --nand='" + (tmp.path / "nand").string() + "'";
    if (!options.empty()) args += " " + options;
    if (hasRoute) args += " --input='" + (tmp.path / "route.txt").string() + "'";
    // A disc without the level's loading picture (no menudisc) loads with
    // "-nols", as the game does with no loading screen.
    const std::string name = level.substr(0, level.find(' '));
    if (!std::filesystem::exists(disc / "media/levels" / name / "loading.bmp")) args += " -nols";
    return runProgram("brisko", args + " --frames=" + std::to_string(frames) + " " + level);
  }

 private:
  bool hasRoute = false;
};

// The level was won and left as every single-player mini-game leaves it:
// the next group of levels opened (from list position `unlocked`; -1 for the
// last level, which opens none), the game saved, then the hub loaded, each
// once and in that order; a second boot on the same NAND lists the save in
// its first slot.
inline void expectSavedAndBackAtTheHub(const LevelBoot& boot, const ProgramRun& game, int unlocked) {
  std::vector<std::string> steps;
  if (unlocked >= 0) steps.push_back("unlockLevelInSPandMP: unlocking level #" + std::to_string(unlocked));
  steps.push_back("END: saveGame( 0 )");
  steps.push_back("* loading 'levels/hub.ar'...");
  size_t at = 0;
  for (const std::string& step : steps) {
    const size_t found = game.output.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << " after offset " << at << " in\n" << game.output;
    EXPECT_EQ(game.output.find(step, found + 1), std::string::npos) << "once: " << step;
    at = found + 1;
  }
  const ProgramRun resumed = boot.run("hub", 20);
  ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
  EXPECT_NE(resumed.output.find("0 : 0.sav : "), std::string::npos) << resumed.output;
}

// Each Float gadget's printed values ("Float::print: <name>: <value>") in
// order, by name.
inline std::map<std::string, std::vector<float>> printedFloats(const std::string& output) {
  std::map<std::string, std::vector<float>> out;
  std::istringstream lines(output);
  const std::string tag = "Float::print: ";
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(tag);
    if (at == std::string::npos) continue;
    const size_t colon = line.find(": ", at + tag.size());
    if (colon == std::string::npos) continue;
    out[line.substr(at + tag.size(), colon - at - tag.size())].push_back(std::stof(line.substr(colon + 2)));
  }
  return out;
}

// The sanitizers reported nothing in the game's output.
inline void expectNoSanitizerReports(const ProgramRun& game) { EXPECT_EQ(sanitizerReport(game), "") << game.output; }
