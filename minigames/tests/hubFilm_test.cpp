// The hub's films end to end: the disc built by the project's tools as "make
// run" builds it, then the game booted headless on "hub" on a new NAND
// folder. The first visit hides the map, brings the cinema bars in, plays
// the introduction film, takes the bars out and asks whether to show the
// film again; A takes the default answer, "no", and the game is saved with
// the film marked as seen. Then the effects wing, the last level of the
// list, booted on the same NAND: reaching it finishes the game and saves it
// (a level word starts a new game, so this save has the film unseen again).
// Then a boot from the front end on that NAND loads the saved game and goes
// to the hub: the introduction and its question once more, then the map's
// ending frame plays its film on the board and the credits roll; when they
// are over the map comes back. A later visit, the save loaded again, plays
// no film and asks nothing.
//
// The reference pictures live in minigames/tests/pictures; regenerate them
// after an intended change with BRISKO_UPDATE_PICTURES=1.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "minigames/tests/levelBootKit.h"
#include "sdk/types.h"
#include "testsupport/referencePicture.h"

namespace hubFilmTest {

namespace fs = std::filesystem;

// The lines in this order in the output; the first missing one fails.
void expectInOrder(const std::string& out, std::initializer_list<const char*> lines) {
  size_t at = 0;
  for (const char* line : lines) {
    at = out.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in order in " << out;
  }
}

// Presses and releases of A, two frames each, from frame `from` to `to`.
std::string pulsesOfA(int from, int to) {
  std::string r;
  for (int f = from; f < to; f += 4)
    r += "frame " + std::to_string(f) + " press a\nframe " + std::to_string(f + 2) + " release a\n";
  return r;
}

// The captured frame `frame` matches the stored picture `reference`.
void expectPicture(const fs::path& captures, int frame, const std::string& reference) {
  SCOPED_TRACE(reference);
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06d.png", frame);
  std::vector<u8> rgb;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(testsupport::readPng((captures / name).string(), rgb, w, h, error)) << error;
  EXPECT_TRUE(testsupport::matchesReference(rgb, w, h, "minigames/tests/pictures/" + reference));
}

TEST(HubFilm, TheFirstVisitPlaysTheIntroductionAndAsksAFinishedGameLoadedFromTheFrontEndPlaysTheEndingAndCreditsAndALaterVisitNeither) {
  LevelBoot boot;
  ASSERT_NO_FATAL_FAILURE(boot.buildDisc({"cameradisc", "bannerdisc", "menudisc", "moviedisc"}));

  // The first visit: A pulses from before the question is up until after it
  // has grown; the first one after that answers.
  boot.writeRoute("frame 0 connect\n" + pulsesOfA(40, 140));
  const fs::path firstCaptures = boot.tmp.path / "first";
  const ProgramRun first = boot.run("hub", 160, "--capture='" + firstCaptures.string() + "' --capture-every=10");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  expectInOrder(first.output, {"* loading 'levels/hub.ar'...", "Float::print: hubBars: 0",
                               "L playVideo(movies/new/intro.thp)", "Float::print: hubFilm: 0",
                               "Float::print: hubQuestion: 0", "Float::print: hubAnswer: 2", "beginAutosave"});
  EXPECT_EQ(first.output.find("Float::print: hubAnswer", first.output.find("hubAnswer") + 1), std::string::npos)
      << "one answer: " << first.output;
  expectNoSanitizerReports(first);
  expectPicture(firstCaptures, 40, "hubFilm_bars.png");

  // The effects wing, the list's last level, reached once: the game is
  // finished and saved.
  boot.writeRoute("frame 0 connect\n");
  const ProgramRun wing = boot.run("fxwing", 20);
  ASSERT_EQ(wing.exitCode, 0) << wing.output;
  expectInOrder(wing.output, {"eLevelDesc::makeFinished(): 'fxwing'", "beginAutosave"});

  // The front end on the same NAND: the boot screens skipped (+ pulses), the
  // main menu's "Load game", the first slot and "Yes"; the saved game loads
  // the front end's stage again with the menu closed, and A there loads the
  // hub (up from about frame 562).
  std::string loadTheSave = "frame 0 connect\n";
  for (int f = 0; f < 332; f += 4)
    loadTheSave += "frame " + std::to_string(f) + " press plus\nframe " + std::to_string(f + 2) + " release plus\n";
  loadTheSave += "frame 350 pointer 0 -0.204\nframe 360 press a\nframe 362 release a\n"  // "Load game"
                 "frame 420 pointer 0.05 -0.36\nframe 430 press a\nframe 434 release a\n"  // the first slot
                 "frame 500 pointer 0 0.067\nframe 510 press a\nframe 512 release a\n"     // "Yes"
                 "frame 560 press a\nframe 562 release a\n";                               // the stage: to the hub

  // The effects wing's new game forgot the film: A pulses answer its
  // question again. Then the map, from its hub's level board: back to the
  // worlds, the world strip scrolled to its end (presses on the lower
  // arrow), the ending frame chosen and, the game finished, its film on the
  // board (the camera button). When the film is over the credits roll; they
  // are over some 950 frames later.
  boot.writeRoute(loadTheSave + pulsesOfA(600, 700) +
                  "frame 740 pointer -0.77 0.415\nframe 780 press a\nframe 782 release a\n"
                  "frame 850 pointer 0.75 0.95\n" +
                  pulsesOfA(860, 960) + "frame 970 pointer 0.75 0.43\nframe 980 press a\nframe 982 release a\n" +
                  "frame 1020 pointer 0.172 0.83\nframe 1040 press a\nframe 1042 release a\n");
  const fs::path loadedCaptures = boot.tmp.path / "loaded";
  const ProgramRun loaded = boot.run("", 1800,
                                     "--capture='" + loadedCaptures.string() + "' --capture-every=50 " +
                                         LevelBoot::kDrawCapturedOnly);
  ASSERT_EQ(loaded.exitCode, 0) << loaded.output;
  // The credits roll when the board's film stops.
  expectInOrder(loaded.output, {"END: loadGame( 0 )", "* loading 'levels/frontend.ar'...",
                                "* loading 'levels/hub.ar'...", "Float::print: hubQuestion: 0",
                                "Float::print: hubAnswer: 2", "Float::print: hubEnding: 0",
                                "Float::print: hubCreditsOver: 0"});
  expectNoSanitizerReports(loaded);
  expectPicture(loadedCaptures, 1700, "hubFilm_credits.png");

  // The saved game loaded once more: the hub's later visit plays no film
  // and asks nothing.
  boot.writeRoute(loadTheSave);
  const ProgramRun later = boot.run("", 400, LevelBoot::kDrawCapturedOnly);
  ASSERT_EQ(later.exitCode, 0) << later.output;
  expectInOrder(later.output, {"END: loadGame( 0 )", "* loading 'levels/hub.ar'..."});
  for (const char* line : {"hubBars", "movies/new/intro", "hubQuestion", "hubAnswer"})
    EXPECT_EQ(later.output.find(line), std::string::npos) << line << " in " << later.output;
  expectNoSanitizerReports(later);
}

}  // namespace hubFilmTest
