// What the booted route tests share: the test disc built by the project's
// tools as "make run" builds it, the game run headless on it along a scripted
// remote's route, and the files a run leaves (captures, NAND) read back.
//
//   ProgramRun built = bootKit::buildDisc(disc, {"sounddisc", "flowdisc"});
//   ProgramRun run = bootKit::boot(disc, nand, route, captures, 1200);
//   auto nandFiles = bootKit::files(nand);
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/host/tests/programRun.h"
#include "testsupport/referencePicture.h"

namespace bootKit {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline bool has(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

// The tools run in turn, each in its own process over the disc folder: the
// first that fails, else code 0.
inline ProgramRun buildDisc(const fs::path& disc, std::initializer_list<const char*> tools) {
  for (const char* tool : tools) {
    ProgramRun run = runProgram(tool, "'" + disc.string() + "'");
    if (run.exitCode != 0) return {run.exitCode, std::string(tool) + ": " + run.output};
  }
  return {0, {}};
}

// The game on the NAND folder along the route file, capturing every tenth
// frame (or every captureEvery-th) into the folder captures, for `frames` of
// the game's own frames; with no level word it boots to the front end. `args`
// go last on the command line: a level word, more host options.
inline ProgramRun boot(const fs::path& disc, const fs::path& nand, const fs::path& route, const fs::path& captures,
                       int frames, const std::string& args = "", int captureEvery = 10) {
  fs::create_directories(nand);
  return runProgram("brisko", "--headless --disc='" + disc.string() + "' --nand='" + nand.string() + "' --input='" +
                                  route.string() + "' --capture='" + captures.string() + "' --capture-every=" +
                                  std::to_string(captureEvery) + " --frames=" + std::to_string(frames) + " " + args);
}

// The start of a route from the boot screens: the remotes' `connect` line at
// frame 0, then + pulses (held two frames, let go two) until the front end's
// main menu is up (about frame 290). A held + skips a boot picture once its
// shortest showing is over (the first wrist-strap page's 1.75 s, which skips
// the other pages, then the licence's 2.1 s, the legal text at once); a press
// and release of + skips a movie. The storage check on an empty NAND has
// nothing to ask, and the front end's level loads as the intro movie ends
// (about frame 260).
inline std::string bootScreensSkipped(const std::string& connect) {
  std::string r = "frame 0 " + connect + "\n";
  for (int f = 0; f < 332; f += 4)
    r += "frame " + std::to_string(f) + " press plus\nframe " + std::to_string(f + 2) + " release plus\n";
  return r;
}

// A route for the multiplayer hub's word ("mphub" boots on its map with two
// dummy players): both remotes there from frame 0, then the pointer on the
// map's duel button and A pressed, which loads the arena in the multiplayer
// mode as a local duel of two (its split screen up from about frame 170,
// under the match's tutorial page); the page's Play starts the match (from
// about frame 320) and the pointer leaves the screen.
inline std::string duelFromTheHubsMap() {
  return "frame 0 connect chan 1 connect\n"
         "frame 140 pointer 0.1049 0.4152\n"  // the duel button
         "frame 150 press a\n"
         "frame 154 release a\n"
         "frame 280 pointer 0.72 -0.64\n"  // the tutorial page's Play
         "frame 300 press a\n"
         "frame 304 release a\n"
         "frame 310 pointer off\n";
}

// Every file below a folder by its path relative to it, with its bytes.
inline std::map<std::string, std::string> files(const fs::path& root) {
  std::map<std::string, std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& f : fs::recursive_directory_iterator(root))
    if (f.is_regular_file()) out[fs::relative(f.path(), root).string()] = readFile(f.path());
  return out;
}

// The name of the capture of a frame of the remote's clock.
inline std::string captureName(int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.png", frame);
  return name;
}

// A captured picture against its stored reference in tools/tests/pictures
// (a gtest failure names the reference).
inline void expectPicture(const fs::path& capture, const std::string& reference) {
  std::vector<u8> rgb;
  int w = 0, h = 0;
  std::string error;
  if (!testsupport::readPng(capture.string(), rgb, w, h, error)) {
    ADD_FAILURE() << reference << ": " << error;
    return;
  }
  EXPECT_TRUE(testsupport::matchesReference(rgb, w, h, "tools/tests/pictures/" + reference)) << reference;
}

}  // namespace bootKit
