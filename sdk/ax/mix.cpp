#include "sdk/ax/mix.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sdk/host/host.h"

namespace {

struct Settings {
  int input = MIX_VOLUME_MIN;
  int auxA = MIX_VOLUME_MIN;
  int auxB = MIX_VOLUME_MIN;
  int pan = 64;
  int fader = 0;
  bool mute = false;
};

struct Channel {
  Settings set;      // as last set
  Settings applied;  // as of the last MIXUpdateSettings
  bool active = false;
};

struct State {
  std::array<Channel, AX_MAX_VOICES> channels;
  u32 soundMode = MIX_SOUND_MODE_STEREO;
  u32 appliedMode = MIX_SOUND_MODE_STEREO;
};

State& state() {
  static State s;
  return s;
}

Channel& channel(const AXVPB* v, const char* call) {
  return state().channels[axhost::voiceIndex(v, call)];
}

[[maybe_unused]] const int kResetHook = host::addResetHook([] { state() = State{}; });

int clampLevel(int dB10) { return std::clamp(dB10, MIX_VOLUME_MIN, MIX_VOLUME_MAX); }

// Tenths of a decibel to a linear amplitude; -960 and below is silence.
float amplitude(int dB10) {
  if (dB10 <= MIX_VOLUME_MIN) return 0.0f;
  return static_cast<float>(std::pow(10.0, std::min(dB10, MIX_VOLUME_MAX) / 200.0));
}

}  // namespace

void MIXInit() { state() = State{}; }

void MIXQuit() {
  for (Channel& c : state().channels) c = Channel{};
}

void MIXInitChannel(AXVPB* v, u32 /*mode*/, int input, int auxA, int auxB, int /*auxC*/,
                    int pan, int /*span*/, int fader) {
  Channel& c = channel(v, __func__);
  c.set = Settings{clampLevel(input), clampLevel(auxA), clampLevel(auxB),
                   std::clamp(pan, 0, 127), clampLevel(fader), false};
  c.applied = c.set;
  c.active = true;
}

void MIXReleaseChannel(AXVPB* v) { channel(v, __func__) = Channel{}; }

void MIXSetInput(AXVPB* v, int dB10) { channel(v, __func__).set.input = clampLevel(dB10); }
void MIXSetPan(AXVPB* v, int pan) { channel(v, __func__).set.pan = std::clamp(pan, 0, 127); }
void MIXMute(AXVPB* v) { channel(v, __func__).set.mute = true; }
void MIXUnMute(AXVPB* v) { channel(v, __func__).set.mute = false; }
void MIXSetSoundMode(u32 mode) { state().soundMode = mode; }

void MIXUpdateSettings() {
  State& s = state();
  for (Channel& c : s.channels) c.applied = c.set;
  s.appliedMode = s.soundMode;
}

int MIXGetInput(const AXVPB* v) { return channel(v, __func__).set.input; }
int MIXGetPan(const AXVPB* v) { return channel(v, __func__).set.pan; }
BOOL MIXIsMute(const AXVPB* v) { return channel(v, __func__).set.mute; }
u32 MIXGetSoundMode() { return state().soundMode; }

namespace mixhost {

Gains gains(int voiceIndex) {
  const State& s = state();
  const Channel& c = s.channels[voiceIndex];
  if (!c.active || c.applied.mute) return {};
  // Equal-power pan: 0 is all left, 64 the centre, 127 all right. Mono output
  // takes every voice at the centre's level.
  const int pan = s.appliedMode == MIX_SOUND_MODE_MONO ? 64 : c.applied.pan;
  const double t = pan <= 64 ? pan / 128.0 : 0.5 + (pan - 64) / 126.0;
  const double angle = t * (3.14159265358979323846 / 2);
  const float fader = amplitude(c.applied.fader);
  return {{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))},
          amplitude(c.applied.input) * fader,
          amplitude(c.applied.auxA) * fader,
          amplitude(c.applied.auxB) * fader};
}

void resetChannel(int voiceIndex) { state().channels[voiceIndex] = Channel{}; }

}  // namespace mixhost
