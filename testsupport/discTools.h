// The disc's built data as `make run` builds it: the sound tool's samples and
// songs (those the glTF sources name among them), then the asset tool's
// levels and models, then the particle effects the levels' proxies load, then
// the navigation caches of the levels built, then the game flow's pictures,
// each tool in its own process over the disc folder.
#pragma once
#include <filesystem>
#include <string>

#include "sdk/host/tests/programRun.h"
#include "sdk/host/tests/tempdir.h"

// The first tool that fails, with what it printed; else exit code 0.
inline ProgramRun runDiscTools(const std::filesystem::path& disc) {
  for (const char* tool : {"sounddisc", "assetdisc", "particledisc", "navidisc", "flowdisc"}) {
    ProgramRun run = runProgram(tool, "'" + disc.string() + "'");
    if (run.exitCode != 0) return run;
  }
  return {0, {}};
}

// The source disc with the sound tool's samples and songs and the game
// flow's pictures (the menu's cursor among them) beside its text files, made
// once per test program: a run of the game needs the songs it opens and the
// cursor its menu loads (either missing from the disc stops the program).
// Empty when a tool failed, with what it printed in `failure`.
inline const std::filesystem::path& sourceDiscWithSongs(std::string* failure = nullptr) {
  static TempDir dir;
  static std::string printed;
  static const std::filesystem::path disc = [] {
    const std::filesystem::path d = dir.path / "disc";
    std::filesystem::copy(BRISKO_SOURCE_DIR "/disc", d, std::filesystem::copy_options::recursive);
    for (const char* tool : {"sounddisc", "flowdisc"}) {
      const ProgramRun run = runProgram(tool, "'" + d.string() + "'");
      if (run.exitCode == 0) continue;
      printed = run.output;
      return std::filesystem::path();
    }
    return d;
  }();
  if (failure) *failure = printed;
  return disc;
}
