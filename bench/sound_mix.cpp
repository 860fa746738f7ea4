// The sound system under load: 200 omni emitters around the listener whose
// key tracks fire half-second samples twice a second (more than the 62
// effect voices AX leaves beside the music's two), with a song streaming.
//
//   BM_GameFrame       one game frame (1/30 s): the scene's update with every
//                      emitter, the frame's voice refresh, the music's disc
//                      reads and the 11 audio frames the clock makes due
//   BM_EmitterUpdate   the scene's update alone: the emitter cost per frame
//   BM_AudioFrame      one audio frame mixing 62 looped effect voices and the music
//   BM_SampleResidence what a cached sample keeps against its file's size
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"
#include "foundation/eFS.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/audio.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"
#include "sound/eDspWriter.h"
#include "sound/eMusicDriver.h"
#include "sound/eSample.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "sound/eVirtualSound.h"
#include "sound/getPlayerAndObserver.h"

namespace {

constexpr int kEmitters = 200;
constexpr int kSamples = 8;

struct World {
  TempDir disc;
  eRef<eScene> scene;
  eObserver* observer = nullptr;
  float time = 0.0f;
  std::size_t sampleFileBytes = 0;

  World() {
    host::reset();
    host::settings().discDir = (disc.path / "disc").string();
    const std::filesystem::path media = disc.path / "disc/media";
    for (int i = 0; i < kSamples; ++i) {
      const std::vector<int> pcm = tone(200.0 + 40.0 * i, 0.5, 0.5, 32000, 0.1);
      const std::vector<u8> file = dspFile(pcm, 32000, false, envelopeOf(pcm, 512));
      sampleFileBytes = file.size();
      writeHostFile((media / ("sound/bench/step" + std::to_string(i) + ".dsp")).string(), file);
      writeHostFile((media / ("sound/bench/loop" + std::to_string(i) + ".dsp")).string(),
                    dspFile(tone(250.0 + 50.0 * i, 0.1, 0.5, 32000), 32000, true));
    }
    writeHostFile((media / "music/wii/bench.raw").string(),
                  songFile(tone(250.0, 2.0, 0.25, 32000), tone(375.0, 2.0, 0.25, 32000)));
    DVDInit();
    eFS::setLocalCommonPath("media/");
    eSoundDevice::initialize(nullptr);

    scene = new eScene;
    observer = new eObserver;
    scene->attachChild(observer, -1);
    static eObserver* listener;
    listener = observer;
    setSoundListenerLink({.observer = [] { return listener; }});
    for (int i = 0; i < kEmitters; ++i) {
      auto* track = new eSoundCtrl;
      track->oortBefore = track->oortAfter = OORT_LOOP;
      track->end = 30.0f;
      for (float t : {0.0f, 15.0f}) {
        eSoundKey k;
        k.time = t;
        k.sampleName = eString::printf("bench\\step%i.wav", i % kSamples);
        k.param = 0.5f;
        k.flag = 1;
        track->keys.add(k);
      }
      track->uploadSamples();
      // Each emitter under a pivot whose clock runs from its own phase.
      auto* pivot = new ePivot;
      pivot->getPlayer().quartz(0, static_cast<float>(i % 30));
      const double a = 6.283185307179586 * i / kEmitters;
      pivot->setPos({static_cast<float>(100 * std::cos(a)), static_cast<float>(100 * std::sin(a)), 0.0f});
      auto* e = new eSndEmiterOmni(0.0f, 4000.0f);
      e->soundTracks.tracks.add(track);
      pivot->attachChild(e, -1);
      scene->attachChild(pivot, -1);
    }
    theMusicDriver.load("bench");
    theMusicDriver.play(0);
    theMusicDriver.setMasterVolume(1.0f);
    theMusicDriver.setVolume(1.0f);
  }
  ~World() {
    scene = nullptr;
    theMusicDriver.release();
    eSoundDevice::removeSmpls();
    setSoundListenerLink({});
    host::reset();
  }

  void update() {
    time += 1.0f;
    scene->update(1.0f, time);
  }
  void frame() {
    eVirtualSound::setDirtyFlagForSounds();
    update();
    eVirtualSound::updateSoundsFromPausedEmiters(1.0f, time);
    theMusicDriver.update();
    host::advance(2 * host::ticksPerField());
    host::pump();
  }
  // The effect voices playing and the music's two.
  static int mixedVoices() {
    int n = 2;
    for (const eVirtualSound* v : eVirtualSound::playedSounds) n += v->isPlaying();
    return n;
  }
};

void BM_GameFrame(benchmark::State& st) {
  World w;
  for (int i = 0; i < 60; ++i) w.frame();  // every key track under way
  double voices = 0;
  for (auto _ : st) {
    w.frame();
    voices += World::mixedVoices();
  }
  const double audioFrames = 2.0 * host::kAudioRate / 60.0 / host::kAudioFrameSamples;  // per game frame
  st.counters["audio_frames/s"] = benchmark::Counter(audioFrames * st.iterations(), benchmark::Counter::kIsRate);
  st.counters["mixed_voices/s"] = benchmark::Counter(voices * audioFrames, benchmark::Counter::kIsRate);
  st.counters["voices"] = voices / static_cast<double>(st.iterations());
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

void BM_EmitterUpdate(benchmark::State& st) {
  World w;
  for (int i = 0; i < 60; ++i) w.frame();
  for (auto _ : st) w.update();
  st.counters["emitters"] = kEmitters;
  st.counters["per_emitter"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * kEmitters, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EmitterUpdate)->Unit(benchmark::kMicrosecond);

void BM_AudioFrame(benchmark::State& st) {
  World w;
  for (int i = 0; i < 62; ++i) {
    auto* e = static_cast<eSndEmiter*>(static_cast<eGroup*>(w.scene->getIthChild(1 + i))->getIthChild(0));
    e->play(createSmpl(eString::printf("bench\\loop%i.wav", i % kSamples), false, false), 1.0f, 1.0f, 0.0f, nullptr);
  }
  w.frame();
  const int voices = World::mixedVoices();
  for (auto _ : st) host::pumpAudioFrames(1);
  st.counters["voices"] = voices;
  st.counters["audio_frames/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
  st.counters["mixed_voices/s"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * voices, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AudioFrame);

void BM_SampleResidence(benchmark::State& st) {
  World w;
  for (auto _ : st) {
    eSoundDevice::removeSmpls();
    benchmark::DoNotOptimize(createSmpl("bench\\step0.wav", false, false));
  }
  const eSample* s = eSoundDevice::samples[0];
  st.counters["file_bytes"] = static_cast<double>(w.sampleFileBytes);
  st.counters["resident_bytes"] = static_cast<double>(sizeof(eSample) + s->length + s->getName().length() + 1);
  st.counters["data_bytes"] = s->length;
}
BENCHMARK(BM_SampleResidence)->Unit(benchmark::kMicrosecond);

}  // namespace
