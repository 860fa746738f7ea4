// Audio out of the host stand-in.
//
// The audio interface (AI) installs a renderer that fills one audio frame: 96
// stereo samples at 32 kHz, 3 ms. Frames are due by the clock: a pump hook
// renders as many frames as the clock has advanced since the renderer was
// installed, so a headless run of N retraces mixes N fields' worth of sound.
// In real time with an audio device open, the hook instead keeps the device's
// queue filled a little ahead. Every rendered frame goes to each open output:
// the audio device (SDL; its thread only copies from the queue), a WAV file,
// and an in-memory capture for tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/host/host.h"

namespace host {

constexpr int kAudioRate = 32000;
constexpr int kAudioFrameSamples = 96;                     // per channel
constexpr int kAudioFrameValues = kAudioFrameSamples * 2;  // interleaved left, right
constexpr std::uint64_t kTicksPerAudioFrame = kTicksPerSecond * kAudioFrameSamples / kAudioRate;
static_assert(kTicksPerSecond * kAudioFrameSamples % kAudioRate == 0);

using AudioRenderer = void (*)(std::int16_t* frame);  // fills kAudioFrameValues samples

// Installs the renderer and (re)starts the clock schedule from now(); null
// stops rendering. The first renderer opens the WAV output of the settings'
// wavPath, when one is set.
void setAudioRenderer(AudioRenderer renderer);
// Renders n frames at once, outside the clock schedule (tests).
void pumpAudioFrames(int n);

// Output to a 16-bit stereo 32 kHz WAV file; its sizes are completed at
// closeWavOutput or at program exit. Returns false (with a message) when the
// file cannot be written.
bool openWavOutput(const std::string& path);
void closeWavOutput();

// Keeps every rendered sample in memory (tests).
void captureAudio(bool on);
const std::vector<std::int16_t>& capturedAudio();
void clearCapturedAudio();

// SDL audio out; false when headless or when no device can be opened.
// host::reset() closes every output and drops the renderer.
bool openAudioDevice();
void closeAudioDevice();

}  // namespace host
