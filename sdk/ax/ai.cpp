#include "sdk/ax/ai.h"

#include <algorithm>
#include <utility>

#include "sdk/ax/ax.h"
#include "sdk/host/audio.h"

namespace {

struct State {
  bool initialised = false;
  AIDCallback callback = nullptr;
  s16* block = nullptr;
};

State& state() {
  static State s;
  return s;
}

void renderBlock(s16* out) {
  State& s = state();
  std::fill_n(out, host::kAudioFrameValues, s16{0});
  if (!s.callback) return;
  s.block = out;
  s.callback();
  s.block = nullptr;
}

[[maybe_unused]] const int kResetHook = host::addResetHook([] { state() = State{}; });

}  // namespace

void AIInit(u8* /*stack*/) {
  state().initialised = true;
  host::setAudioRenderer(renderBlock);
}

BOOL AICheckInit() { return state().initialised; }

AIDCallback AIRegisterDMACallback(AIDCallback callback) {
  return std::exchange(state().callback, callback);
}

u32 AIGetDSPSampleRate() { return AI_SAMPLERATE_32KHZ; }

s16* AIGetDMAStartAddr() { return state().block; }

u32 AIGetDMALength() { return host::kAudioFrameValues * sizeof(s16); }
