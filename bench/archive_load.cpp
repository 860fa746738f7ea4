// Loading a large archive of many small objects, beside what moving its
// bytes costs: memcpy of the memory block, read() of the disc file and the
// file layer's reads. Every run reports the bytes it moved.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"

namespace {

// A typical small record: a name, a position, a few words.
class eBenchItem : public eRefCounter {
 public:
  E_CLASS(eBenchItem)
  void serialize(eArchive& ar) override {
    ar << name;
    ar.fields(position, flags, weight);
    ar.serializeObject(parent);
    ar << items;
  }
  eString name;
  ePoint3 position{0, 0, 0};
  u32 flags = 0;
  float weight = 0;
  eBenchItem* parent = nullptr;
  eArray<eRef<eBenchItem>> items;
};

// A root holding n items, every tenth sharing its name with the one before.
std::vector<u8> makeArchive(int n) {
  eRef<eBenchItem> root = new eBenchItem;
  root->name = "root";
  for (int i = 0; i < n; ++i) {
    auto* item = new eBenchItem;
    item->name = i % 10 == 9 ? root->items[i - 1]->name : eString::printf("item%05d", i);
    item->position = ePoint3(float(i), float(-i), 0.5f);
    item->flags = u32(i);
    item->weight = 1.0f / float(i + 1);
    item->parent = root;
    root->items.add(item);
  }
  eArchive ar;
  ar.saveBegin(149, false);
  eObject* r = root;
  ar.serializeObject(r);
  ar.saveClose();
  return {ar.data(), ar.data() + ar.size()};
}

void BM_LoadFromMemory(benchmark::State& st) {
  const std::vector<u8> bytes = makeArchive(static_cast<int>(st.range(0)));
  const eArchive::MemoryBlock block{0, bytes.data(), static_cast<u32>(bytes.size())};
  for (auto _ : st) {
    eArchive ar;
    eObject* root = ar.load(block.name(), 149, 149, false);
    st.PauseTiming();
    delete root;
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(bytes.size()));
  st.counters["objects"] = benchmark::Counter(double(st.range(0)) * double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadFromMemory)->Arg(100000)->Unit(benchmark::kMillisecond);

// Copying the same bytes, decoding nothing.
void BM_MemcpyArchive(benchmark::State& st) {
  const std::vector<u8> bytes = makeArchive(static_cast<int>(st.range(0)));
  std::vector<u8> copy(bytes.size());
  for (auto _ : st) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_MemcpyArchive)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same archive as a disc file, in a disc folder of its own.
struct Disc {
  std::filesystem::path root;
  u32 size = 0;

  explicit Disc(int n) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brisko-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    const std::vector<u8> bytes = makeArchive(n);
    size = static_cast<u32>(bytes.size());
    std::filesystem::create_directories(root / "media");
    std::ofstream(root / "media" / "items.ar", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    host::settings().discDir = root.string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
  }
  ~Disc() { std::filesystem::remove_all(root); }
};

void BM_LoadFromDisc(benchmark::State& st) {
  const Disc disc(static_cast<int>(st.range(0)));
  for (auto _ : st) {
    eArchive ar;
    eObject* root = ar.load("items.ar", 149, 149, false);
    st.PauseTiming();
    delete root;
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * disc.size);
}
BENCHMARK(BM_LoadFromDisc)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reading the same file in the archive's 256 KB blocks, decoding nothing.
void BM_RawDiscRead(benchmark::State& st) {
  const Disc disc(static_cast<int>(st.range(0)));
  u8* buffer = static_cast<u8*>(eFS::allocBuffer(eArchive::kReadBufferSize));
  for (auto _ : st) {
    const int file = eFS::openFile("items.ar");
    for (u32 left = eFS::fileSize(file); left;) {
      const u32 n = std::min(left, eArchive::kReadBufferSize);
      benchmark::DoNotOptimize(eFS::readFile(file, buffer, n));
      left -= n;
    }
    eFS::closeFile(file);
  }
  eFS::freeBuffer(buffer);
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * disc.size);
}
BENCHMARK(BM_RawDiscRead)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same file through read() in blocks of the same size, past the file layer.
void BM_PosixRead(benchmark::State& st) {
  const Disc disc(static_cast<int>(st.range(0)));
  const std::string path = (disc.root / "media" / "items.ar").string();
  std::vector<u8> buffer(eArchive::kReadBufferSize);
  for (auto _ : st) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    while (::read(fd, buffer.data(), buffer.size()) > 0) benchmark::ClobberMemory();
    ::close(fd);
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * disc.size);
}
BENCHMARK(BM_PosixRead)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

E_REGISTER(eBenchItem, eRefCounter, 0x7E5B0001);
