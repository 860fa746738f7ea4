// Cost of one audio frame with the voice pool full of looping, resampled ADPCM
// voices: the mixer runs 333 times a second.
#include <benchmark/benchmark.h>

#include <vector>

#include "sdk/ax/ai.h"
#include "sdk/ax/ax.h"
#include "sdk/ax/mix.h"
#include "sdk/host/audio.h"

static void BM_MixFullPool(benchmark::State& st) {
  host::reset();
  AIInit(nullptr);
  AXInit();
  MIXInit();
  std::vector<u8> data(8 * 1024);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = i % 8 == 0 ? static_cast<u8>(0x12 + (i / 8) % 3) : static_cast<u8>(i * 37);
  const u64 a = reinterpret_cast<std::uintptr_t>(data.data()) * 2;
  AXPBADPCM params{};
  params.bytes[0] = 0x08;  // coefficient pair 1: 2048, 0
  params.bytes[4] = 0x10;
  params.bytes[6] = 0xF8;
  for (int i = 0; i < AX_MAX_VOICES; ++i) {
    AXVPB* v = AXAcquireVoice(30, nullptr, 0);
    AXPBADDR addr{1, AX_PB_FORMAT_ADPCM, a + 2, a + data.size() * 2 - 1, a + 2 + 16 * i};
    AXSetVoiceAddr(v, &addr);
    AXSetVoiceAdpcm(v, &params);
    AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
    AXSetVoiceSrcRatio(v, 0.7f + 0.01f * static_cast<float>(i));
    MIXInitChannel(v, 0, -60, -960, -960, -960, i * 2, 127, 0);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
  }
  for (auto _ : st) host::pumpAudioFrames(1);
  host::reset();
}
BENCHMARK(BM_MixFullPool);
