#include <gtest/gtest.h>

#include <cstring>

#include "foundation/eFS.h"
#include "foundation/tests/deathTest.h"
#include "sound/tests/soundKit.h"

namespace {

// The file's bytes in a buffer the reader may take.
struct FileBuffer {
  void* data;
  u32 size;
  explicit FileBuffer(const std::vector<u8>& bytes)
      : data(eFS::allocBuffer(static_cast<u32>(bytes.size()))), size(static_cast<u32>(bytes.size())) {
    std::memcpy(data, bytes.data(), bytes.size());
  }
};

void putBE(std::vector<u8>& bytes, std::size_t at, u32 v, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<u8>(v >> (8 * (width - 1 - i)));
}

std::vector<s16> ramp(int n) {
  std::vector<s16> env(n);
  for (int i = 0; i < n; ++i) env[i] = static_cast<s16>(i * 1000 - 7000);
  return env;
}

TEST(Sample, HeaderLiesAfterTheEnvelopeOnA32ByteBoundary) {
  const std::vector<int> pcm = tone(300.0, 0.01, 0.5, 32000);
  for (auto [n, header] : {std::pair{0, 32}, {14, 32}, {15, 64}}) {
    FileBuffer f(dspFile(pcm, 32000, false, ramp(n)));
    eGCAdpcm file;
    file.load("x.dsp", f.data, f.size);
    EXPECT_EQ(file.getHeader() - static_cast<u8*>(f.data), header) << "N = " << n;
    ASSERT_EQ(file.getEnvelopeCount(), static_cast<u32>(n));
    eSample kept(file, true, false);
    ASSERT_EQ(kept.envelopeCount, static_cast<u32>(n));
    for (int i = 0; i < n; ++i) EXPECT_EQ(kept.envelope[i], ramp(n)[i]) << "N = " << n << ", value " << i;
  }
}

TEST(Sample, DataLengthIsHalfTheNibblesInWhole32ByteUnits) {
  for (auto [nibbles, bytes] : {std::pair{100u, 64u}, {64u, 32u}, {0u, 0u}, {1u, 32u}, {65u, 64u}})
    EXPECT_EQ(eGCAdpcm::dataLength(nibbles), bytes) << nibbles << " nibbles";
}

TEST(Sample, LoopFlagDataEnvelopeAndNoData) {
  const std::vector<int> pcm = tone(300.0, 0.02, 0.5, 22050);  // 441 samples: 32 frames, the last short
  struct Case {
    bool looped, keepEnvelope, noData;
  } cases[] = {{false, false, false}, {true, true, false}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "looped " << c.looped << " envelope " << c.keepEnvelope << " noData "
                                      << c.noData);
    std::vector<u8> bytes = dspFile(pcm, 22050, c.looped, ramp(3));
    putBE(bytes, 32 + 0x10, 0x1234, 4);  // the loop start field is not read
    FileBuffer f(bytes);
    eGCAdpcm file;
    file.load("x.dsp", f.data, f.size);
    const std::vector<u8> frames(file.getAdpcmData(), file.getAdpcmData() + file.getDataBytes());
    eSample s(file, c.keepEnvelope, c.noData);
    EXPECT_EQ(s.length, 256u) << "441 samples: 32 frames, 505 nibbles, 253 bytes, in 32-byte units";
    EXPECT_EQ(s.isLooped(), c.looped && !c.noData);
    EXPECT_EQ(s.envelope != nullptr, c.keepEnvelope && !c.noData);
    if (c.noData) {
      EXPECT_EQ(s.data, nullptr);
      continue;
    }
    EXPECT_EQ(s.sampleRate, 22050u);
    EXPECT_EQ(s.endAddress, 31u * 16 + 7 + 2 - 1);
    EXPECT_EQ(std::memcmp(s.data, frames.data(), frames.size()), 0);
    EXPECT_EQ(std::memcmp(s.adpcm.bytes, bytes.data() + 32 + 0x1C, 40), 0);
    std::uintptr_t address = 0;
    s.duplicateSB(&address);
    EXPECT_EQ(address, reinterpret_cast<std::uintptr_t>(s.data));
  }
}

TEST(SampleDeathTest, BrokenFilesAreRefusedNamingTheFile) {
  const std::vector<u8> good = dspFile(tone(300.0, 0.01, 0.5, 32000), 32000, false, ramp(2));  // header at 32
  const u32 nibbles = 22 * 16 + 12 + 2;  // 320 samples: 366 nibbles, 192 bytes
  struct Case {
    const char* what;
    std::size_t at;  // header field to patch, or the size to cut the file to
    u32 value;
    int width;  // 0: cut the file to `at` bytes; -1: a little-endian word at `at`
    const char* message;
  } cases[] = {
      {"no count", 3, 0, 0, "it has no envelope count"},
      {"envelope past the end", 0, 0x40000000, -1, "its envelope of 1073741824 values runs past its end"},
      {"header past the end", 100, 0, 0, "its header at 32 runs past its end"},
      {"not ADPCM", 32 + 0x0E, 1, 2, "its format 1 is not ADPCM"},
      {"rate 0", 32 + 0x08, 0, 4, "its sample rate is 0"},
      {"data past the end", 32 + 0x04, 2 * 200 + 1, 4, "its 401 nibbles of data run past its end"},
      {"end past the data", 32 + 0x14, nibbles, 4, "its end address 366 lies past its 366 nibbles of data"},
      {"end on a header", 32 + 0x14, 16 * 5 + 1, 4, "its end address 81 lies on a frame header"},
  };
  for (const Case& c : cases) {
    std::vector<u8> bytes = good;
    if (c.width == 0) bytes.resize(c.at);
    else if (c.width < 0) std::memcpy(bytes.data() + c.at, &c.value, 4);  // the count, little-endian
    else putBE(bytes, c.at, c.value, c.width);
    EXPECT_EXIT(
        {
          consoleToStderr();
          FileBuffer f(bytes);
          eGCAdpcm file;
          file.load("zub\\broken.dsp", f.data, f.size);
        },
        testing::ExitedWithCode(1), std::string("'sound/zub\\\\broken.dsp' is not a sample file: ") + c.message)
        << c.what;
  }
}

}  // namespace
