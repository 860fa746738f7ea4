#include "sdk/ax/ax.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "sdk/ax/ai.h"
#include "sdk/ax/mix.h"
#include "sdk/host/host.h"

namespace {

constexpr int N = AX_FRAME_SAMPLES;
constexpr u32 kOne = 0x10000;  // 1.0 in the converter's 16.16 fixed point

struct Decoder {
  s16 coef[16] = {};
  u16 predScale = 0;
  s16 yn1 = 0, yn2 = 0;
  u16 loopPredScale = 0;
  s16 loopYn1 = 0, loopYn2 = 0;
};

// The six send factors of a voice: main, aux A and aux B, each left and right.
using Sends = std::array<float, 6>;

struct Voice {
  AXVPB vpb{};
  Decoder dec;
  s32 older = 0, newer = 0;  // the converter's two input samples
  u64 frac = 0;              // position between them, 16.16
  u64 serial = 0;            // acquisition order
  Sends sends{};             // factors reached at the end of the last frame
  bool sendsKnown = false;
  axhost::VoiceLevel level;
};

struct State {
  std::array<Voice, AX_MAX_VOICES> voices;
  bool initialised = false;
  AXUserCallback callback = nullptr;
  AXAuxCallback aux[2] = {nullptr, nullptr};
  void* auxContext[2] = {nullptr, nullptr};
  u32 mode = 0;
  u32 compressor = 0;
  u64 serial = 0;
  AIDCallback previousDma = nullptr;
};

State& state() {
  static State s;
  return s;
}

Voice& voiceOf(const AXVPB* v, const char* call) {
  return state().voices[axhost::voiceIndex(v, call)];
}

s16 be16(const u8* p) { return static_cast<s16>(static_cast<u16>(p[0] << 8 | p[1])); }

s16 clamp16(s64 v) { return static_cast<s16>(std::clamp<s64>(v, -32768, 32767)); }

// DSP addresses are host addresses scaled to the format's unit.
const u8* bytesAt(u64 byteAddress) {
  return reinterpret_cast<const u8*>(static_cast<std::uintptr_t>(byteAddress));
}

void clearVoice(Voice& v, u32 index) {
  v = Voice{};
  v.vpb.index = index;
  v.vpb.priority = AX_PRIORITY_FREE;
  mixhost::resetChannel(static_cast<int>(index));
}

// Reads the frame header at a frame's first nibble address.
void readHeader(Voice& v, u64 frameAddress) { v.dec.predScale = *bytesAt(frameAddress >> 1); }

s16 decodeAdpcm(Decoder& d, u64 address) {
  const u8 byte = *bytesAt(address >> 1);
  int nibble = (address & 1) ? byte & 0xF : byte >> 4;
  if (nibble >= 8) nibble -= 16;
  const int pred = (d.predScale >> 4) & 7;
  const int scale = d.predScale & 0xF;
  const s64 acc = s64{d.coef[2 * pred]} * d.yn1 + s64{d.coef[2 * pred + 1]} * d.yn2 +
                  s64{nibble} * (s64{1} << scale) * 2048 + 1024;
  const s16 sample = clamp16(acc >> 11);
  d.yn2 = d.yn1;
  d.yn1 = sample;
  return sample;
}

// Plays the sample at the current address and moves past it: over ADPCM frame
// headers, to the loop address at the end, or stops a one-shot there.
s32 fetch(Voice& v) {
  AXPB& pb = v.vpb.pb;
  const bool adpcm = pb.addr.format == AX_PB_FORMAT_ADPCM;
  u64 a = pb.addr.currentAddress;
  s32 sample = 0;
  if (adpcm) {
    if ((a & 0xF) < 2) {  // pointing at a header: start the frame
      readHeader(v, a & ~u64{0xF});
      a = (a & ~u64{0xF}) + 2;
    }
    sample = decodeAdpcm(v.dec, a);
  } else if (pb.addr.format == AX_PB_FORMAT_PCM16) {
    sample = be16(bytesAt(a * 2));
  }
  if (a == pb.addr.endAddress) {
    if (!pb.addr.loopFlag) {
      pb.state = AX_PB_STATE_STOP;
    } else {
      a = pb.addr.loopAddress;
      if (adpcm && pb.type == AX_PB_TYPE_NORMAL) {
        v.dec.predScale = v.dec.loopPredScale;
        v.dec.yn1 = v.dec.loopYn1;
        v.dec.yn2 = v.dec.loopYn2;
      } else if (adpcm) {
        readHeader(v, a & ~u64{0xF});
      }
    }
  } else if (adpcm && (++a & 0xF) == 0) {
    readHeader(v, a);
    a += 2;
  } else if (!adpcm) {
    ++a;
  }
  pb.addr.currentAddress = a;
  return sample;
}

// Plays up to N samples of a voice through its converter into out; returns
// how many it produced before stopping.
int play(Voice& v, float* out) {
  AXPB& pb = v.vpb.pb;
  int n = 0;
  if (pb.srcSelect == AX_SRC_TYPE_NONE) {
    while (n < N && pb.state == AX_PB_STATE_RUN) out[n++] = static_cast<float>(fetch(v));
    return n;
  }
  const u32 ratio = pb.src.ratio;
  if (ratio == 0) return 0;  // paused in place
  while (n < N && pb.state == AX_PB_STATE_RUN) {
    for (v.frac += ratio; v.frac >= kOne && pb.state == AX_PB_STATE_RUN; v.frac -= kOne) {
      v.older = v.newer;
      v.newer = fetch(v);
    }
    if (v.frac >= kOne) v.frac = 0;  // stopped while catching up
    out[n++] = static_cast<float>(v.older + (s64{v.newer - v.older} * static_cast<s64>(v.frac) >> 16));
  }
  pb.src.currentAddressFrac = static_cast<u16>(v.frac);
  return n;
}

Sends targetSends(int index) {
  const mixhost::Gains g = mixhost::gains(index);
  return {g.main * g.pan[0], g.main * g.pan[1], g.auxA * g.pan[0],
          g.auxA * g.pan[1], g.auxB * g.pan[0], g.auxB * g.pan[1]};
}

// buses: main, aux A, aux B; each left then right, N samples.
using Buses = std::array<std::array<float, N>, 6>;

void mixVoice(Voice& v, Buses& buses, const bool (&auxUsed)[2]) {
  float samples[N];
  const int n = play(v, samples);
  const Sends to = targetSends(static_cast<int>(v.vpb.index));
  const Sends from = v.sendsKnown ? v.sends : to;
  v.sends = to;
  v.sendsKnown = true;
  v.level = {};
  for (int bus = 0; bus < 6; ++bus) {
    if (bus >= 2 && !auxUsed[bus / 2 - 1]) continue;
    const float step = (to[bus] - from[bus]) / N;
    float peak = 0;
    for (int i = 0; i < n; ++i) {
      const float s = samples[i] * (from[bus] + step * static_cast<float>(i + 1));
      buses[bus][i] += s;
      peak = std::max(peak, std::fabs(s));
    }
    if (bus == 0) v.level.left = peak;
    if (bus == 1) v.level.right = peak;
  }
}

// The audio frame: the callback, then every running voice into AI's block.
void renderFrame() {
  State& s = state();
  if (s.callback) s.callback();
  Buses buses{};
  const bool auxUsed[2] = {s.aux[0] != nullptr, s.aux[1] != nullptr};
  for (Voice& v : s.voices) {
    if (v.vpb.priority != AX_PRIORITY_FREE && v.vpb.pb.state == AX_PB_STATE_RUN)
      mixVoice(v, buses, auxUsed);
    else
      v.level = {};
  }
  for (int k = 0; k < 2; ++k) {
    if (!auxUsed[k]) continue;
    std::array<std::array<s32, N>, 3> aux{};
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < N; ++i) aux[c][i] = static_cast<s32>(std::lrint(buses[2 + 2 * k + c][i]));
    s32* data[3] = {aux[0].data(), aux[1].data(), aux[2].data()};
    s.aux[k](data, s.auxContext[k]);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < N; ++i) buses[c][i] += static_cast<float>(aux[c][i]);
  }
  s16* out = AIGetDMAStartAddr();
  if (!out) return;
  for (int i = 0; i < N; ++i)
    for (int c = 0; c < 2; ++c)
      out[2 * i + c] = clamp16(out[2 * i + c] + std::lrint(buses[c][i]));
}

}  // namespace

void quit() {
  State& s = state();
  for (u32 i = 0; i < AX_MAX_VOICES; ++i) clearVoice(s.voices[i], i);
  s.callback = nullptr;
  s.aux[0] = s.aux[1] = nullptr;
}

[[maybe_unused]] const int kResetHook = host::addResetHook([] {
  quit();
  state().initialised = false;
});

void AXInit() {
  State& s = state();
  quit();
  if (s.initialised) return;
  if (!AICheckInit()) AIInit(nullptr);
  s.previousDma = AIRegisterDMACallback(renderFrame);
  s.initialised = true;
}

void AXQuit() {
  State& s = state();
  if (!s.initialised) return;
  quit();
  AIRegisterDMACallback(s.previousDma);
  s.initialised = false;
}

AXUserCallback AXRegisterCallback(AXUserCallback callback) {
  return std::exchange(state().callback, callback);
}

void AXRegisterAuxACallback(AXAuxCallback callback, void* context) {
  state().aux[0] = callback;
  state().auxContext[0] = context;
}

void AXRegisterAuxBCallback(AXAuxCallback callback, void* context) {
  state().aux[1] = callback;
  state().auxContext[1] = context;
}

void AXSetMode(u32 mode) { state().mode = mode; }

// The output is always limited to 16 bits; the compressor setting is kept only.
void AXSetCompressor(u32 on) { state().compressor = on; }

AXVPB* AXAcquireVoice(u32 prio, AXVoiceCallback dropCallback, std::uintptr_t userContext) {
  State& s = state();
  prio = std::clamp(prio, AX_PRIORITY_LOWEST, AX_PRIORITY_NODROP);
  Voice* pick = nullptr;
  for (Voice& v : s.voices)
    if (v.vpb.priority == AX_PRIORITY_FREE) {
      pick = &v;
      break;
    }
  if (!pick) {
    // Full: take the lowest-priority voice below the request, the oldest of equals.
    for (Voice& v : s.voices)
      if (v.vpb.priority < prio &&
          (!pick || v.vpb.priority < pick->vpb.priority ||
           (v.vpb.priority == pick->vpb.priority && v.serial < pick->serial)))
        pick = &v;
    if (!pick) return nullptr;
    if (pick->vpb.callback) pick->vpb.callback(&pick->vpb);
  }
  clearVoice(*pick, pick->vpb.index);
  pick->vpb.priority = prio;
  pick->vpb.callback = dropCallback;
  pick->vpb.userContext = userContext;
  pick->serial = ++s.serial;
  return &pick->vpb;
}

void AXFreeVoice(AXVPB* v) {
  Voice& voice = voiceOf(v, __func__);
  clearVoice(voice, voice.vpb.index);
}

void AXSetVoiceType(AXVPB* v, u16 type) { voiceOf(v, __func__).vpb.pb.type = type; }

void AXSetVoiceAddr(AXVPB* v, const AXPBADDR* addr) { voiceOf(v, __func__).vpb.pb.addr = *addr; }

void AXSetVoiceAdpcm(AXVPB* v, const AXPBADPCM* adpcm) {
  Decoder& d = voiceOf(v, __func__).dec;
  v->pb.adpcm = *adpcm;
  const u8* b = adpcm->bytes;
  for (int i = 0; i < 16; ++i) d.coef[i] = be16(b + 2 * i);
  d.predScale = static_cast<u16>(be16(b + 34));  // the gain at 32 applies to PCM only
  d.yn1 = be16(b + 36);
  d.yn2 = be16(b + 38);
}

void AXSetVoiceAdpcmLoop(AXVPB* v, const AXPBADPCMLOOP* loop) {
  Decoder& d = voiceOf(v, __func__).dec;
  v->pb.adpcmLoop = *loop;
  d.loopPredScale = static_cast<u16>(be16(loop->bytes));
  d.loopYn1 = be16(loop->bytes + 2);
  d.loopYn2 = be16(loop->bytes + 4);
}

void AXSetVoiceSrcType(AXVPB* v, u16 type) { voiceOf(v, __func__).vpb.pb.srcSelect = type; }

void AXSetVoiceSrc(AXVPB* v, const AXPBSRC* src) {
  Voice& voice = voiceOf(v, __func__);
  v->pb.src = *src;
  voice.frac = src->currentAddressFrac;
  voice.older = src->last_samples[2];
  voice.newer = src->last_samples[3];
}

void AXSetVoiceSrcRatio(AXVPB* v, f32 ratio) {
  // Saturating, as the console converts: negative and NaN give 0.
  const double fixed = static_cast<double>(ratio) * kOne;
  voiceOf(v, __func__).vpb.pb.src.ratio = fixed > 0 ? static_cast<u32>(std::min(fixed, 4294967295.0)) : 0;
}

void AXSetVoiceState(AXVPB* v, u16 newState) { voiceOf(v, __func__).vpb.pb.state = newState; }

namespace axhost {

int voiceIndex(const AXVPB* v, const char* call) {
  const auto base = reinterpret_cast<std::uintptr_t>(&state().voices[0].vpb);
  const auto p = reinterpret_cast<std::uintptr_t>(v);
  if (p < base || (p - base) % sizeof(Voice) != 0 || (p - base) / sizeof(Voice) >= AX_MAX_VOICES)
    host::misuse("%s(): %p is not an AX voice", call, static_cast<const void*>(v));
  return static_cast<int>((p - base) / sizeof(Voice));
}

VoiceLevel voiceLevel(const AXVPB* v) { return voiceOf(v, __func__).level; }

}  // namespace axhost
