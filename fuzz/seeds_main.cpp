// fuzz_seeds OUT: writes every target's inputs made by the engine's own
// writers, OUT/<target>/seeds/<name> and OUT/<target>/regressions/<name>.
// Each target's folder is made afresh.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/harness.h"

namespace {

void writeAll(const std::filesystem::path& dir, const std::vector<fuzz::Seeds::File>& files) {
  std::filesystem::create_directories(dir);
  for (const fuzz::Seeds::File& f : files)
    std::ofstream(dir / f.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data.data()), std::streamsize(f.data.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (const fuzz::Target* t : fuzz::targets()) {
    fuzz::Seeds seeds;
    t->seeds(seeds);
    std::filesystem::remove_all(out / t->name);
    writeAll(out / t->name / "seeds", seeds.seeds());
    writeAll(out / t->name / "regressions", seeds.regressions());
    std::printf("%-14s %3zu seeds, %3zu regression inputs\n", t->name, seeds.seeds().size(),
                seeds.regressions().size());
  }
  return 0;
}
