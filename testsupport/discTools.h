// The disc's built data as `make run` builds it: the sound tool's samples and
// songs (those the glTF sources name among them), then the asset tool's
// levels and models, then the particle effects the levels' proxies load, then
// the navigation caches of the levels built, then the game flow's pictures,
// each tool in its own process over the disc folder.
#pragma once
#include <filesystem>

#include "sdk/host/tests/programRun.h"

// The first tool that fails, with what it printed; else exit code 0.
inline ProgramRun runDiscTools(const std::filesystem::path& disc) {
  for (const char* tool : {"sounddisc", "assetdisc", "particledisc", "navidisc", "flowdisc"}) {
    ProgramRun run = runProgram(tool, "'" + disc.string() + "'");
    if (run.exitCode != 0) return run;
  }
  return {0, {}};
}
