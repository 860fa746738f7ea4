// The BMP and TGA readers on 1024 x 1024 images from a test disc, beside a
// raw read of the same files; and the decoders alone on files in memory.
// Bytes are the file's.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/imageLoad.h"
#include "foundation/eFS.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

namespace {

constexpr int kSide = 1024;

void put16(std::string& s, u32 x) { s += char(x), s += char(x >> 8); }
void put32(std::string& s, u32 x) { put16(s, x), put16(s, x >> 16); }

// A 24-bit BMP and a bottom-left 32-bit TGA with 8 alpha bits.
std::string bmpFile() {
  std::string s = "BM";
  put32(s, 54 + kSide * kSide * 3), put32(s, 0), put32(s, 54), put32(s, 40);
  put32(s, kSide), put32(s, kSide), put16(s, 1), put16(s, 24);
  for (int i = 0; i < 6; ++i) put32(s, 0);
  for (int i = 0; i < kSide * kSide * 3; ++i) s += char(i * 7);
  return s;
}
std::string tgaFile() {
  std::string s = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put16(s, kSide), put16(s, kSide);
  s += char(32), s += char(0x08);
  for (int i = 0; i < kSide * kSide * 4; ++i) s += char(i * 5);
  return s;
}

struct Disc {
  TempDir tmp;
  std::string bmp = bmpFile(), tga = tgaFile();
  Disc() {
    host::reset();
    host::settings().discDir = (tmp.path / "disc").string();
    tmp.write("disc/media/image.bmp", bmp);
    tmp.write("disc/media/image.tga", tga);
    DVDInit();
  }
  ~Disc() { host::reset(); }
  const std::string& file(bool isBmp) const { return isBmp ? bmp : tga; }
};

const char* pathOf(bool isBmp) { return isBmp ? "image.bmp" : "image.tga"; }

void BM_RawRead(benchmark::State& state) {
  Disc disc;
  const bool isBmp = state.range(0) != 0;
  for (auto _ : state) {
    u32 size = 0;
    void* data = eFS::loadFile(pathOf(isBmp), size, 0);
    benchmark::DoNotOptimize(data);
    eFS::freeBuffer(data);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(disc.file(isBmp).size()));
}
BENCHMARK(BM_RawRead)->ArgName("bmp")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  Disc disc;
  const bool isBmp = state.range(0) != 0;
  for (auto _ : state) {
    eRef<eBitmap> b = isBmp ? bmpLoad(pathOf(true)) : tgaLoad(pathOf(false));
    benchmark::DoNotOptimize(b->pixels);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(disc.file(isBmp).size()));
}
BENCHMARK(BM_Load)->ArgName("bmp")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
  const bool isBmp = state.range(0) != 0;
  const std::string file = isBmp ? bmpFile() : tgaFile();
  const u8* data = reinterpret_cast<const u8*>(file.data());
  eString error;
  for (auto _ : state) {
    eRef<eBitmap> b = isBmp ? bmpDecode("image.bmp", data, u32(file.size()), error)
                            : tgaDecode("image.tga", data, u32(file.size()), error);
    benchmark::DoNotOptimize(b->pixels);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_Decode)->ArgName("bmp")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
