// What the booted route tests share: the test disc built by the project's
// tools as "make run" builds it, the game run headless on it along a scripted
// remote's route, and the files a run leaves (captures, NAND) read back.
//
//   ProgramRun built = bootKit::buildDisc(disc, {"sounddisc", "flowdisc"});
//   ProgramRun run = bootKit::boot(disc, nand, route, captures, 1200);
//   auto nandFiles = bootKit::files(nand);
//
// A suite that boots one route twice and compares the two:
//
//   static inline std::unique_ptr<bootKit::Disc> disc;  // made in SetUpTestSuite
//   disc = std::make_unique<bootKit::Disc>(std::initializer_list<const char*>{"sounddisc", "flowdisc"});
//   const bootKit::Twice boots = bootKit::bootTwice(*disc, route, 1200);
//   ASSERT_TRUE(bootKit::ranCleanly(boots.first));
//   bootKit::expectAlike(boots);
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"
#include "sdk/types.h"
#include "testsupport/referencePicture.h"

namespace bootKit {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline bool has(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

// The "'$hero' ends at (x, y, z) in '...'" line the game prints as it ends
// (of the hero named `hero`); zeros when there is none.
struct Ending {
  float x = 0, y = 0, z = 0;
  std::string states;
};
inline Ending ending(const std::string& output, const std::string& hero = "$hero") {
  Ending e;
  const std::string line = "'" + hero + "' ends at (";
  const size_t at = output.find(line);
  if (at == std::string::npos) return e;
  char states[128] = {};
  std::sscanf(output.c_str() + at + line.size(), "%f, %f, %f) in '%127[^']'", &e.x, &e.y, &e.z, states);
  e.states = states;
  return e;
}

// The lines come in the output in this order, each after the one before;
// else the first missing one and the output.
inline testing::AssertionResult inOrder(const std::string& output, std::initializer_list<const char*> lines) {
  size_t at = 0;
  for (const char* line : lines) {
    const size_t found = output.find(line, at);
    if (found == std::string::npos)
      return testing::AssertionFailure() << "'" << line << "' in order in\n" << output;
    at = found + 1;
  }
  return testing::AssertionSuccess();
}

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
// frame (or every captureEvery-th; 0: none) into the folder captures, for `frames` of
// the game's own frames; with no level word it boots to the front end. `args`
// go last on the command line: a level word, more host options.
inline ProgramRun boot(const fs::path& disc, const fs::path& nand, const fs::path& route, const fs::path& captures,
                       int frames, const std::string& args = "", int captureEvery = 10) {
  fs::create_directories(nand);
  return runProgram("brisko", "--headless --disc='" + disc.string() + "' --nand='" + nand.string() + "' --input='" +
                                  route.string() + "' --capture='" + captures.string() + "' --capture-every=" +
                                  std::to_string(captureEvery) + " --frames=" + std::to_string(frames) + " " + args);
}

// A disc for a suite's boots: the disc's text sources copied into a folder of
// its own, then the tools run over it in turn (`built` tells the first that
// failed, else code 0).
struct Disc {
  TempDir tmp;
  fs::path path = tmp.path / "disc";
  ProgramRun built;

  explicit Disc(std::initializer_list<const char*> tools) {
    fs::copy(fs::path(BRISKO_SOURCE_DIR) / "disc", path, fs::copy_options::recursive);
    built = buildDisc(path, tools);
  }
};

// A disc built once in the test program for a list of tools, shared by the
// suites that ask for the same list in the same order (they read it; files
// they add stay for the next).
inline Disc& sharedDisc(std::initializer_list<const char*> tools) {
  static std::map<std::string, std::unique_ptr<Disc>> discs;
  std::string key;
  for (const char* tool : tools) key += std::string(tool) + " ";
  std::unique_ptr<Disc>& disc = discs[key];
  if (!disc) disc = std::make_unique<Disc>(tools);
  return *disc;
}

// What one boot leaves: the game's output and exit code, the folder of its
// captures and its NAND folder.
struct Run {
  ProgramRun run;
  fs::path captures, nand;
};

// The game as boot runs it, with the captures in the folder `name` and the
// NAND in `name`-nand of the disc's folder (a NAND already there is used as
// it is), along the route file `route`.
inline Run bootNamed(const Disc& disc, const std::string& name, const fs::path& route, int frames,
                     const std::string& args = "", int captureEvery = 10) {
  Run r{{}, disc.tmp.path / name, disc.tmp.path / (name + "-nand")};
  r.run = boot(disc.path, r.nand, route, r.captures, frames, args, captureEvery);
  return r;
}

// The same route booted twice side by side, each boot its own process with
// its own empty NAND and captures (`name` and `name`-again in the disc's
// folder, so that suites sharing a disc keep each other's runs).
struct Twice {
  Run first, second;
};
// The route is written to the disc's folder as `name`.txt.
inline Twice bootTwice(const Disc& disc, const std::string& route, int frames, const std::string& args = "",
                       int captureEvery = 10, const std::string& name = "first") {
  const fs::path file = disc.tmp.write(name + ".txt", route);
  const std::string again = name + "-again";
  for (const std::string& folder : {name, name + "-nand", again, again + "-nand"})
    fs::remove_all(disc.tmp.path / folder);
  Twice t;
  std::thread other([&] { t.second = bootNamed(disc, again, file, frames, args, captureEvery); });
  t.first = bootNamed(disc, name, file, frames, args, captureEvery);
  other.join();
  return t;
}

// The boot ended with code 0 and the sanitizers reported nothing; else the
// game's output.
inline testing::AssertionResult ranCleanly(const Run& r) {
  if (r.run.exitCode != 0)
    return testing::AssertionFailure() << "exit code " << r.run.exitCode << "\n" << r.run.output;
  if (const std::string report = sanitizerReport(r.run); !report.empty())
    return testing::AssertionFailure() << report << "\n" << r.run.output;
  return testing::AssertionSuccess();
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

// One line of a route: what happens at a frame of the remote's clock.
inline std::string at(int frame, const std::string& what) { return "frame " + std::to_string(frame) + " " + what + "\n"; }

// After the boot screens: "New game", the first slot, "KAI" typed on the
// pointer keyboard and accepted; once the profile is saved and the menu has
// rolled away, + brings the front end's pause menu up (about frame 836):
// title, continue, options and quit.
// The pointer runs from -1 to 1 across the screen and down it; each step
// leaves the menus time to roll in before the next.
constexpr const char* kNewGameAsKai =
    "frame 350 pointer 0 -0.35\n"  // on "New game"
    "frame 360 press a\n"
    "frame 362 release a\n"
    "frame 420 pointer 0.05 -0.36\n"  // the first slot
    "frame 430 press a\n"
    "frame 434 release a\n"
    "frame 500 pointer -0.547 0.208\n"  // K
    "frame 505 press a\n"
    "frame 507 release a\n"
    "frame 515 pointer -0.547 0.0125\n"  // A
    "frame 520 press a\n"
    "frame 522 release a\n"
    "frame 530 pointer 0.697 0.0125\n"  // I
    "frame 535 press a\n"
    "frame 537 release a\n"
    "frame 550 pointer 0.75 0.708\n"  // "Accept"
    "frame 560 press a\n"
    "frame 562 release a\n"
    "frame 830 press plus\n"  // the pause menu
    "frame 832 release plus\n";

// In the pause menu, from `frame`: B held and the letters 2 + + + 1 - + 2,
// the cheat that opens every level, as a tester types it (the pluses close
// the menu on the way).
inline std::string cheatOpeningEveryLevel(int frame) {
  std::string r = at(frame, "press b");
  for (const char* key : {"2", "plus", "plus", "plus", "1", "minus", "plus", "2"}) {
    frame += 2;
    r += at(frame, std::string("press ") + key) + at(frame + 2, std::string("release ") + key);
    frame += 2;
  }
  return r + at(frame + 2, "release b");
}

// After the cheat (its pluses close the pause menu) A on the front end's
// stage loads the hub once the menu has rolled away (the pointer waits below
// the middle of the screen), whose first visit plays its
// film between the cinema bars and asks its question, whose default answer
// (no) A takes; the map is up from about frame 1340.
constexpr const char* kCheatedToTheMap =
    "frame 1050 pointer 0 0.425\n"
    "frame 1161 press a\n"  // the stage: to the hub
    "frame 1163 release a\n"
    "frame 1315 press a\n"  // the hub's question
    "frame 1317 release a\n";

// A route for the multiplayer hub's word ("mphub" boots on its map with two
// dummy players): both remotes there from frame 0, then the pointer on the
// map's duel button and A pressed, which loads the arena in the multiplayer
// mode as a local duel of two (its split screen up from about frame 170,
// under the match's tutorial page); the page's Play starts the match (from
// about frame 320) and the pointer leaves the screen. After frame 400 the
// first remote's minus turns its avatar to the second and its 1, held,
// throws a decoy and opens the water gun at it.
inline std::string duelFromTheHubsMap() {
  return "frame 0 connect chan 1 connect\n"
         "frame 140 pointer 0.1049 0.4152\n"  // the duel button
         "frame 150 press a\n"
         "frame 154 release a\n"
         "frame 280 pointer 0.72 -0.64\n"  // the tutorial page's Play
         "frame 300 press a\n"
         "frame 304 release a\n"
         "frame 310 pointer off\n"
         "frame 401 press minus\n"
         "frame 403 release minus\n"
         "frame 404 press 1\n";
}

// A shared disc with the recogniser's network on it, as "make run" puts it.
inline Disc& withTheRecogniser(Disc& disc) {
  fs::copy_file(BRISKO_SHAPENET, disc.path / "media/misc/nn.bin", fs::copy_options::overwrite_existing);
  return disc;
}

// The disc of the routes from a new game to the mini-games as "make run"
// builds it, the recogniser's network with it.
inline Disc& newGameDisc() {
  return withTheRecogniser(sharedDisc({"sounddisc", "assetdisc", "particledisc", "navidisc", "flowdisc",
                                       "cameradisc", "bannerdisc", "menudisc", "moviedisc", "pointerdisc",
                                       "scoredisc"}));
}

// The disc of the multiplayer routes as "make run" builds it: the front end,
// the arena, the shapes and the music box duel's scores, the recogniser's
// network with it.
inline Disc& arenaDisc() {
  return withTheRecogniser(sharedDisc({"sounddisc", "assetdisc", "particledisc", "flowdisc", "cameradisc",
                                       "bannerdisc", "menudisc", "moviedisc", "arenadisc", "navidisc",
                                       "pointerdisc", "scoredisc"}));
}

// The game booted once in the test program on the multiplayer hub's word,
// along duelFromTheHubsMap on arenaDisc, for 450 frames (the match is on from
// about frame 320), drawing and capturing every tenth frame; its captures in
// "hubDuel" of the disc's folder. Several tests read it.
inline const Run& duelFromTheHubsWord() {
  static const Run run = [] {
    const Disc& disc = arenaDisc();
    const fs::path route = disc.tmp.write("hubDuel.txt", duelFromTheHubsMap());
    return bootNamed(disc, "hubDuel", route, 450, "mphub --draw-captured-only");
  }();
  return run;
}

// Every file below a folder by its path relative to it, with its bytes.
inline std::map<std::string, std::string> files(const fs::path& root) {
  std::map<std::string, std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& f : fs::recursive_directory_iterator(root))
    if (f.is_regular_file()) out[fs::relative(f.path(), root).string()] = readFile(f.path());
  return out;
}

// Both boots of the route ended cleanly (as ranCleanly says); else the
// first that did not.
inline testing::AssertionResult ranCleanly(const Twice& t) {
  if (testing::AssertionResult first = ranCleanly(t.first); !first) return first;
  return ranCleanly(t.second);
}

// The two boots left the same captures, frame for frame, and the same NAND.
inline void expectAlike(const Twice& t) {
  EXPECT_TRUE(files(t.first.captures) == files(t.second.captures)) << "the two boots' captures differ";
  EXPECT_TRUE(files(t.first.nand) == files(t.second.nand)) << "the two boots' NAND folders differ";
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
