#include "sdk/host/audio.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

// Frames rendered in one pump at most; a longer stall (a debugger, a clock set
// far ahead) is skipped rather than caught up.
constexpr std::uint64_t kMaxBurst = kAudioRate / kAudioFrameSamples;
// Real-time device queue: kept filled to about 50 ms; frames beyond 250 ms
// (a virtual clock running ahead of the device) are dropped.
constexpr Uint32 kFrameBytes = kAudioFrameValues * sizeof(std::int16_t);
constexpr Uint32 kQueueTarget = kAudioRate / 20 * 4;
constexpr Uint32 kQueueMax = kAudioRate / 4 * 4;

struct Wav {
  std::FILE* file = nullptr;
  std::uint32_t dataBytes = 0;
};

struct State {
  AudioRenderer renderer = nullptr;
  int hook = 0;
  std::uint64_t start = 0;      // clock when the schedule started
  std::uint64_t scheduled = 0;  // frames the schedule has rendered since start
  bool rendering = false;
  Wav wav;
  bool capture = false;
  std::vector<std::int16_t> captured;
  SDL_AudioDeviceID device = 0;
};

State& state() {
  static State s;
  return s;
}

void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::array<std::uint8_t, 44> wavHeader(std::uint32_t dataBytes) {
  std::array<std::uint8_t, 44> h{};
  auto tag = [&](int at, const char* t) { for (int i = 0; i < 4; ++i) h[at + i] = t[i]; };
  tag(0, "RIFF");
  put32(&h[4], 36 + dataBytes);
  tag(8, "WAVE");
  tag(12, "fmt ");
  put32(&h[16], 16);
  put16(&h[20], 1);  // PCM
  put16(&h[22], 2);  // channels
  put32(&h[24], kAudioRate);
  put32(&h[28], kAudioRate * 4);  // bytes per second
  put16(&h[32], 4);               // bytes per sample frame
  put16(&h[34], 16);              // bits
  tag(36, "data");
  put32(&h[40], dataBytes);
  return h;
}

void writeWav(const std::int16_t* frame) {
  Wav& w = state().wav;
  std::array<std::uint8_t, kFrameBytes> bytes;
  for (int i = 0; i < kAudioFrameValues; ++i)
    put16(&bytes[2 * i], static_cast<std::uint16_t>(frame[i]));
  if (std::fwrite(bytes.data(), 1, bytes.size(), w.file) == bytes.size())
    w.dataBytes += kFrameBytes;
}

void renderOne() {
  State& s = state();
  std::array<std::int16_t, kAudioFrameValues> frame;
  s.renderer(frame.data());
  if (s.wav.file) writeWav(frame.data());
  if (s.capture) s.captured.insert(s.captured.end(), frame.begin(), frame.end());
  if (s.device && SDL_GetQueuedAudioSize(s.device) < kQueueMax)
    SDL_QueueAudio(s.device, frame.data(), kFrameBytes);
}

// Frames due at this pump.
std::uint64_t dueFrames() {
  State& s = state();
  if (s.device && settings().realTime) {
    Uint32 queued = SDL_GetQueuedAudioSize(s.device);
    return queued >= kQueueTarget ? 0 : (kQueueTarget - queued + kFrameBytes - 1) / kFrameBytes;
  }
  const std::uint64_t t = now();
  if (t < s.start) {  // the clock was set back (tests): start over
    s.start = t;
    s.scheduled = 0;
  }
  const std::uint64_t target = (t - s.start) / kTicksPerAudioFrame;
  if (target > s.scheduled + kMaxBurst) s.scheduled = target - kMaxBurst;
  const std::uint64_t due = target - s.scheduled;
  s.scheduled = target;
  return due;
}

void runDueFrames() {
  State& s = state();
  if (!s.renderer || s.rendering) return;
  s.rendering = true;
  for (std::uint64_t n = std::min(dueFrames(), kMaxBurst); n > 0; --n) renderOne();
  s.rendering = false;
}

void finishWavAtExit() { closeWavOutput(); }

[[maybe_unused]] const int kResetHook = addResetHook([] {
  closeAudioDevice();
  closeWavOutput();
  setAudioRenderer(nullptr);
  state().capture = false;
  state().captured.clear();
});

}  // namespace

void setAudioRenderer(AudioRenderer renderer) {
  State& s = state();
  if (s.hook) removePumpHook(s.hook);
  s.hook = 0;
  s.renderer = renderer;
  s.start = now();
  s.scheduled = 0;
  if (renderer) s.hook = addPumpHook(runDueFrames);
  if (renderer && !s.wav.file && !settings().wavPath.empty()) openWavOutput(settings().wavPath);
}

void pumpAudioFrames(int n) {
  State& s = state();
  if (!s.renderer || s.rendering) return;
  s.rendering = true;
  for (int i = 0; i < n; ++i) renderOne();
  s.rendering = false;
}

bool openWavOutput(const std::string& path) {
  closeWavOutput();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  auto header = wavHeader(0);
  if (!f || std::fwrite(header.data(), 1, header.size(), f) != header.size()) {
    std::fprintf(stderr, "audio: cannot write '%s'\n", path.c_str());
    if (f) std::fclose(f);
    return false;
  }
  static const bool atExit = std::atexit(finishWavAtExit) == 0;
  (void)atExit;
  state().wav = Wav{f, 0};
  return true;
}

void closeWavOutput() {
  Wav& w = state().wav;
  if (!w.file) return;
  auto header = wavHeader(w.dataBytes);
  std::fseek(w.file, 0, SEEK_SET);
  std::fwrite(header.data(), 1, header.size(), w.file);
  std::fclose(w.file);
  w = Wav{};
}

void captureAudio(bool on) { state().capture = on; }
const std::vector<std::int16_t>& capturedAudio() { return state().captured; }
void clearCapturedAudio() { state().captured.clear(); }

bool openAudioDevice() {
  State& s = state();
  if (s.device) return true;
  if (settings().headless) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "audio: no audio output: %s\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  s.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!s.device) {
    std::fprintf(stderr, "audio: no audio output: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(s.device, 0);
  return true;
}

void closeAudioDevice() {
  State& s = state();
  if (!s.device) return;
  SDL_CloseAudioDevice(s.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.device = 0;
}


}  // namespace host
