#include "sdk/host/audio.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

int rendered = 0;
// Frame k holds k * 1000 + i in sample i, left, and its negation, right.
void countingRenderer(std::int16_t* frame) {
  for (int i = 0; i < host::kAudioFrameSamples; ++i) {
    frame[2 * i] = static_cast<std::int16_t>(rendered * 1000 + i);
    frame[2 * i + 1] = static_cast<std::int16_t>(-(rendered * 1000 + i));
  }
  ++rendered;
}

struct AudioTest : ::testing::Test {
  void SetUp() override {
    host::reset();
    rendered = 0;
    host::setAudioRenderer(countingRenderer);
  }
  void TearDown() override { host::reset(); }
};

TEST_F(AudioTest, FramesAreDueByTheClock) {
  host::pump();
  EXPECT_EQ(rendered, 0);
  for (int field = 1; field <= 6; ++field) {
    host::advance(host::ticksPerField());
    host::pump();
    EXPECT_EQ(rendered, field * 1'012'500 / 182'250) << "after field " << field;
  }
  host::setNow(host::now() + 10 * host::kTicksPerSecond);
  host::pump();
  EXPECT_EQ(rendered, 33 + host::kAudioRate / host::kAudioFrameSamples)
      << "a long stall is skipped, not caught up";
  host::setNow(0);
  host::pump();  // a clock set back starts the schedule over
  host::advance(host::kTicksPerAudioFrame);
  const int before = rendered;
  host::pump();
  EXPECT_EQ(rendered, before + 1);
}

TEST_F(AudioTest, WavFileHoldsTheRenderedFrames) {
  const std::string path = ::testing::TempDir() + "audio_test.wav";
  ASSERT_TRUE(host::openWavOutput(path));
  host::captureAudio(true);
  host::pumpAudioFrames(3);
  host::closeWavOutput();
  host::pumpAudioFrames(1);  // no longer written

  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> f{std::istreambuf_iterator<char>(in), {}};
  const std::uint32_t data = 3 * host::kAudioFrameSamples * 4;
  ASSERT_EQ(f.size(), 44 + data);
  auto u32 = [&](int at) { return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | std::uint32_t{f[at + 3]} << 24; };
  auto u16 = [&](int at) { return f[at] | f[at + 1] << 8; };
  auto tag = [&](int at) { return std::string(f.begin() + at, f.begin() + at + 4); };
  EXPECT_EQ(tag(0), "RIFF");
  EXPECT_EQ(u32(4), 36 + data);
  EXPECT_EQ(tag(8), "WAVE");
  EXPECT_EQ(tag(12), "fmt ");
  EXPECT_EQ(u32(16), 16u);
  EXPECT_EQ(u16(20), 1);  // PCM
  EXPECT_EQ(u16(22), 2);
  EXPECT_EQ(u32(24), 32000u);
  EXPECT_EQ(u32(28), 128000u);
  EXPECT_EQ(u16(32), 4);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(tag(36), "data");
  EXPECT_EQ(u32(40), data);
  const auto& captured = host::capturedAudio();
  ASSERT_EQ(captured.size(), 4u * host::kAudioFrameValues);
  for (std::uint32_t i = 0; i < data / 2; ++i)
    ASSERT_EQ(static_cast<std::int16_t>(u16(44 + 2 * i)), captured[i]) << "sample " << i;
  EXPECT_EQ(captured[2 * 96 + 1], -1000) << "frame 1, sample 0, right";
}

TEST_F(AudioTest, TheSettingsWavFileOpensWithTheFirstRendererOnly) {
  const std::string path = ::testing::TempDir() + "audio_settings.wav";
  host::settings().wavPath = path;
  host::setAudioRenderer(countingRenderer);
  host::pumpAudioFrames(2);
  host::setAudioRenderer(countingRenderer);  // a second renderer keeps writing the same file
  host::pumpAudioFrames(1);
  host::closeWavOutput();
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  EXPECT_EQ(static_cast<std::size_t>(in.tellg()), 44u + 3 * host::kAudioFrameSamples * 4);
}

TEST_F(AudioTest, OutputsThatCannotOpenSaySo) {
  EXPECT_FALSE(host::openWavOutput(::testing::TempDir() + "no/such/folder/x.wav"));
  host::settings().headless = true;
  EXPECT_FALSE(host::openAudioDevice()) << "a headless run touched SDL audio";
}

}  // namespace
