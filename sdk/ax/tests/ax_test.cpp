#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sdk/ax/adpcm.h"
#include "sdk/ax/ai.h"
#include "sdk/ax/ax.h"
#include "sdk/ax/mix.h"
#include "sdk/host/audio.h"

namespace {

constexpr int N = AX_FRAME_SAMPLES;

u64 sampleAddress(const void* p) { return reinterpret_cast<std::uintptr_t>(p) / 2; }
u64 nibbleAddress(const void* p) { return reinterpret_cast<std::uintptr_t>(p) * 2; }

void putBE16(u8* p, int v) {
  p[0] = static_cast<u8>(static_cast<u16>(v) >> 8);
  p[1] = static_cast<u8>(v);
}

std::vector<u8> pcm16(const std::vector<int>& samples) {
  std::vector<u8> bytes(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) putBE16(&bytes[2 * i], samples[i]);
  return bytes;
}

std::vector<int> sine(int count, double period, double amplitude) {
  std::vector<int> s(count);
  for (int i = 0; i < count; ++i) s[i] = static_cast<int>(std::lround(amplitude * std::sin(6.283185307179586 * i / period)));
  return s;
}

struct AxTest : ::testing::Test {
  void SetUp() override {
    host::reset();
    AIInit(nullptr);
    AXInit();
    MIXInit();
    host::captureAudio(true);
  }
  void TearDown() override { host::reset(); }

  // Output sample i of a channel (0 left, 1 right) since the capture began.
  static int out(int i, int channel) { return host::capturedAudio().at(2 * i + channel); }

  // A voice playing through the main bus at the given level and pan.
  static AXVPB* voice(u16 srcType, int input = 0, int pan = 0) {
    AXVPB* v = AXAcquireVoice(30, nullptr, 0);
    AXSetVoiceType(v, AX_PB_TYPE_NORMAL);
    AXSetVoiceSrcType(v, srcType);
    MIXInitChannel(v, 0, input, -960, -960, -960, pan, 127, 0);
    return v;
  }

  static AXVPB* pcmVoice(const std::vector<u8>& bytes, int loopStart, bool loop, u16 srcType,
                         int input = 0, int pan = 0) {
    AXVPB* v = voice(srcType, input, pan);
    const u64 a = sampleAddress(bytes.data());
    AXPBADDR addr{static_cast<u16>(loop), AX_PB_FORMAT_PCM16, a + loopStart,
                  a + bytes.size() / 2 - 1, a};
    AXSetVoiceAddr(v, &addr);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    return v;
  }
};

TEST_F(AxTest, LoopingPcm16VoiceAdvancesAndWrapsToTheLoopAddress) {
  std::vector<int> samples(200);
  for (int i = 0; i < 200; ++i) samples[i] = i * 100 - 10000;
  const auto bytes = pcm16(samples);
  AXVPB* v = pcmVoice(bytes, 50, true, AX_SRC_TYPE_NONE);
  const u64 a = sampleAddress(bytes.data());

  host::pumpAudioFrames(1);
  EXPECT_EQ(v->pb.addr.currentAddress, a + 96);
  host::pumpAudioFrames(2);  // 288 samples: 200, then 88 from the loop start
  EXPECT_EQ(v->pb.addr.currentAddress, a + 50 + 88);
  EXPECT_EQ(v->pb.state, AX_PB_STATE_RUN);
  for (int i : {0, 95, 199}) EXPECT_EQ(out(i, 0), samples[i]) << i;
  EXPECT_EQ(out(200, 0), samples[50]) << "big-endian samples, wrapped to the loop start";
  EXPECT_EQ(out(287, 0), samples[137]);
}

TEST_F(AxTest, AdpcmDecodesAcrossTheLoopWithTheLoopContextAndOneShotsStop) {
  const auto source = sine(140, 40, 8000);  // 10 frames; the loop is not seamless
  const auto before = sine(40, 40, 8000);   // the same wave's last two samples lead in
  const axhost::AdpcmEncoding enc = axhost::encodeAdpcm(source, before[39], before[38]);
  const int loopFrame = 4;  // loops back to sample 56
  AXVPB* v = voice(AX_SRC_TYPE_NONE);
  const u64 a = nibbleAddress(enc.data.data());
  AXPBADDR addr{1, AX_PB_FORMAT_ADPCM, a + 16 * loopFrame + 2, a + 16 * 9 + 15, a + 2};
  AXSetVoiceAddr(v, &addr);
  const AXPBADPCM p = enc.params();
  AXSetVoiceAdpcm(v, &p);
  const AXPBADPCMLOOP l = enc.loopContext(loopFrame);
  AXSetVoiceAdpcmLoop(v, &l);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  host::pumpAudioFrames(4);  // 384 samples: 140, then 84 per pass

  int worst = 0;
  for (int i = 0; i < 4 * N; ++i) {
    const int k = i < 140 ? i : 56 + (i - 140) % 84;
    ASSERT_EQ(out(i, 0), enc.decoded[k]) << "sample " << i;
    worst = std::max(worst, std::abs(out(i, 0) - source[k]));
  }
  EXPECT_LE(worst, 8);

  // The same data as a one-shot stops at its end and stays silent.
  host::clearCapturedAudio();
  AXPBADDR once{0, AX_PB_FORMAT_ADPCM, 0, a + 16 * 9 + 15, a + 2};
  AXSetVoiceAddr(v, &once);
  AXSetVoiceAdpcm(v, &p);
  host::pumpAudioFrames(2);
  EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);
  EXPECT_EQ(out(139, 0), enc.decoded[139]);
  EXPECT_EQ(out(140, 0), 0);
}

TEST_F(AxTest, SrcRatioScalesTheSamplesConsumed) {
  const auto bytes = pcm16(std::vector<int>(2000, 1000));
  const u64 a = sampleAddress(bytes.data());
  AXVPB* half = pcmVoice(bytes, 0, false, AX_SRC_TYPE_LINEAR);
  AXSetVoiceSrcRatio(half, 0.5f);
  AXVPB* twice = pcmVoice(bytes, 0, false, AX_SRC_TYPE_LINEAR);
  AXPBSRC src{0x20000, 0, {0, 0, 0, 0}};
  AXSetVoiceSrc(twice, &src);
  AXVPB* paused = pcmVoice(bytes, 0, false, AX_SRC_TYPE_LINEAR);
  AXSetVoiceSrcRatio(paused, 0.0f);

  host::pumpAudioFrames(4);
  EXPECT_EQ(half->pb.addr.currentAddress, a + 2 * N);
  EXPECT_EQ(twice->pb.addr.currentAddress, a + 8 * N);
  EXPECT_EQ(paused->pb.addr.currentAddress, a);
  EXPECT_EQ(axhost::voiceLevel(paused).left, 0.0f);
  EXPECT_EQ(paused->pb.state, AX_PB_STATE_RUN);
}

TEST_F(AxTest, InputPanAndSoundModeGiveTheChannelLevels) {
  const auto bytes = pcm16(std::vector<int>(96, 16000));
  struct Case {
    int input, pan;
    u32 mode;
    bool mute;
    int left, right;
  } cases[] = {
      {0, 0, MIX_SOUND_MODE_STEREO, false, 16000, 0},
      {0, 64, MIX_SOUND_MODE_STEREO, false, 11314, 11314},
      {0, 127, MIX_SOUND_MODE_STEREO, false, 0, 16000},
      {0, 128, MIX_SOUND_MODE_STEREO, false, 0, 16000},
      {-960, 64, MIX_SOUND_MODE_STEREO, false, 0, 0},
      {-60, 0, MIX_SOUND_MODE_STEREO, false, 8019, 0},  // -6 dB
      {0, 0, MIX_SOUND_MODE_MONO, false, 11314, 11314},
      {0, 64, MIX_SOUND_MODE_SURROUND, false, 11314, 11314},
      {0, 64, MIX_SOUND_MODE_STEREO, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "input " << c.input << " pan " << c.pan << " mode "
                                      << c.mode << " mute " << c.mute);
    AXVPB* v = pcmVoice(bytes, 0, true, AX_SRC_TYPE_NONE, -960, 64);
    MIXSetSoundMode(c.mode);
    MIXSetInput(v, c.input);
    MIXSetPan(v, c.pan);
    if (c.mute) MIXMute(v);
    host::clearCapturedAudio();
    host::pumpAudioFrames(1);
    EXPECT_EQ(out(N - 1, 0), 0) << "took effect before MIXUpdateSettings";
    MIXUpdateSettings();
    host::pumpAudioFrames(2);  // the first ramps, the second holds
    EXPECT_EQ(out(2 * N, 0), c.left);
    EXPECT_EQ(out(2 * N, 1), c.right);
    EXPECT_NEAR(axhost::voiceLevel(v).left, c.left, 1);
    MIXReleaseChannel(v);
    AXFreeVoice(v);
  }
}

std::vector<AXVPB*> dropped;
void onDrop(void* v) { dropped.push_back(static_cast<AXVPB*>(v)); }

TEST_F(AxTest, FullPoolDropsTheLowestPriorityVoice) {
  dropped.clear();
  std::vector<AXVPB*> held;
  for (int i = 0; i < AX_MAX_VOICES; ++i)
    held.push_back(AXAcquireVoice(i == 10 ? 5 : (i == 20 ? 3 : 30), onDrop, 0));
  AXSetVoiceState(held[20], AX_PB_STATE_RUN);
  EXPECT_EQ(AXAcquireVoice(3, onDrop, 0), nullptr) << "no voice below priority 3";
  EXPECT_TRUE(dropped.empty());

  AXVPB* v = AXAcquireVoice(31, nullptr, 7);
  ASSERT_EQ(v, held[20]);
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0], held[20]);
  EXPECT_EQ(v->priority, 31u);
  EXPECT_EQ(v->userContext, 7u);
  EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP) << "a taken voice starts clean";

  EXPECT_EQ(AXAcquireVoice(31, nullptr, 0), held[10]);
  EXPECT_EQ(AXAcquireVoice(31, nullptr, 0), held[0]) << "the oldest of equal priority";
  AXFreeVoice(held[1]);
  dropped.clear();
  EXPECT_EQ(AXAcquireVoice(1, nullptr, 0), held[1]) << "a free voice is taken first";
  EXPECT_TRUE(dropped.empty());

  AXQuit();
  AXInit();
  EXPECT_NE(AXAcquireVoice(1, nullptr, 0), nullptr) << "AXQuit frees every voice";
}

TEST_F(AxTest, APointerThatIsNoVoiceStops) {
  AXVPB* v = AXAcquireVoice(30, nullptr, 0);
  AXVPB copy = *v;
  EXPECT_DEATH(AXFreeVoice(nullptr), "AXFreeVoice\\(\\): .* is not an AX voice");
  EXPECT_DEATH(AXSetVoiceState(&copy, AX_PB_STATE_RUN), "AXSetVoiceState\\(\\)");
  EXPECT_DEATH(MIXSetPan(reinterpret_cast<AXVPB*>(reinterpret_cast<char*>(v) + 8), 0), "MIXSetPan\\(\\)");
}

int frames = 0;
bool nested = false;
void onFrame() {
  ++frames;
  MIXUpdateSettings();
  if (!nested) {
    nested = true;
    host::pump();  // must not deliver a frame from inside a frame
    host::pumpAudioFrames(1);
    nested = false;
  }
}

TEST_F(AxTest, FrameCallbackRunsOncePerDueFrameFromThePumpOnly) {
  frames = 0;
  AXRegisterCallback(onFrame);
  const auto bytes = pcm16(std::vector<int>(96, 1));
  AXVPB* v = pcmVoice(bytes, 0, true, AX_SRC_TYPE_LINEAR);
  AXSetVoiceSrcRatio(v, 1.0f);
  host::advance(host::ticksPerField());
  MIXSetInput(v, -100);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  EXPECT_EQ(frames, 0) << "delivered inside an AX or MIX call";

  host::pump();  // one field: 5.55 audio frames
  EXPECT_EQ(frames, 5);
  for (int i = 0; i < 2; ++i) {
    host::advance(host::ticksPerField());
    host::pump();
  }
  EXPECT_EQ(frames, 16) << "three fields are 16.67 frames";

  const bool was = host::disableInterrupts();
  host::advance(host::ticksPerField());
  host::pump();
  EXPECT_EQ(frames, 16) << "delivered while interrupts were off";
  host::restoreInterrupts(was);
  EXPECT_EQ(frames, 22);
  EXPECT_EQ(host::capturedAudio().size(), 22u * 2 * N);
}

}  // namespace
