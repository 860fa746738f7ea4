// Committing the save image to NAND (the host stand-in, in a temporary
// folder): the safe order (side file written whole, then the save file, then
// the side file removed) beside a single in-place write of the save file.
// "bytes" counts the bytes written to NAND per commit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/progress/eMemoryCard.h"
#include "sdk/host/host.h"
#include "sdk/nand/nand.h"

namespace {

namespace fs = std::filesystem;

struct Nand {
  fs::path dir;
  Nand() {
    std::string pattern = (fs::temp_directory_path() / "brisko-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    host::settings().nandDir = dir.string();
    NANDInit();
  }
  ~Nand() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// A NAND folder with both files made and one record staged in slot 3.
eMemoryCard& staged() {
  static Nand nand;
  static eMemoryCard* mc = [] {
    auto* m = new eMemoryCard;
    m->init();
    eSaveGame& sg = m->getSaveGame();
    sg.beginSave();
    for (u32 i = 0; i < 1000; ++i) sg.swap(i);
    sg.endSave();
    m->saveFile("3.sav", sg, false);
    return m;
  }();
  return *mc;
}

void BM_CommitSafeOrder(benchmark::State& state) {
  eMemoryCard& mc = staged();
  for (auto _ : state) benchmark::DoNotOptimize(mc.commitSave());
  state.counters["bytes"] = 2.0 * eMemoryCard::kImageSize;
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * eMemoryCard::kImageSize);
}
BENCHMARK(BM_CommitSafeOrder)->Unit(benchmark::kMicrosecond);

void BM_CommitInPlace(benchmark::State& state) {
  eMemoryCard& mc = staged();
  char home[NAND_MAX_PATH];
  NANDGetHomeDir(home);
  const std::string path = std::string(home) + "/" + eMemoryCard::kSaveFileName;
  for (auto _ : state) {
    NANDFileInfo f;
    u32 length = 0;
    NANDOpen(path.c_str(), &f, NAND_ACCESS_RW);
    NANDGetLength(&f, &length);
    NANDSeek(&f, 0, NAND_SEEK_SET);
    benchmark::DoNotOptimize(NANDWrite(&f, mc.image(), eMemoryCard::kImageSize));
    NANDClose(&f);
  }
  state.counters["bytes"] = double(eMemoryCard::kImageSize);
  state.SetBytesProcessed(int64_t(state.iterations()) * eMemoryCard::kImageSize);
}
BENCHMARK(BM_CommitInPlace)->Unit(benchmark::kMicrosecond);

}  // namespace
