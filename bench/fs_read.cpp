// Whole-file reads through eFS: straight from the disc, and the same bytes as
// entries of a level stream.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/eFS.h"
#include "foundation/ePakWriter.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace {

constexpr u32 kFileSize = 16 << 20;

struct Disc {
  TempDir tmp;
  Disc() {
    host::reset();
    host::settings().discDir = (tmp.path / "disc").string();
    const std::string data(kFileSize, 'x');
    tmp.write("disc/media/big.bin", data);
    ePakWriter pak("big");
    for (int i = 0; i < 16; ++i) pak.add(("part" + std::to_string(i)).c_str(), data.substr(0, kFileSize / 16));
    pak.save((tmp.path / "disc/media/big.PAK").c_str());
    DVDInit();
  }
  ~Disc() { host::reset(); }
};

void BM_LoadWholeFile(benchmark::State& st) {
  Disc disc;
  for (auto _ : st) {
    u32 size = 0;
    void* data = eFS::loadFile("big.bin", size, 0);
    benchmark::DoNotOptimize(data);
    eFS::freeBuffer(data);
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * kFileSize);
}
BENCHMARK(BM_LoadWholeFile)->Unit(benchmark::kMillisecond);

void BM_LoadFromLevelStream(benchmark::State& st) {
  Disc disc;
  eFS::enableStreamMode();
  for (auto _ : st) {
    eFS::beginGroup("big", "en", 0);
    for (int i = 0; i < 16; ++i) {
      u32 size = 0;
      void* data = eFS::loadFile(("part" + std::to_string(i)).c_str(), size, 0);
      benchmark::DoNotOptimize(data);
      eFS::freeBuffer(data);
    }
    eFS::endGroup();
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * kFileSize);
}
BENCHMARK(BM_LoadFromLevelStream)->Unit(benchmark::kMillisecond);

}  // namespace
