// A headless run of the frame loop with a level's song and an omni emitter:
// the WAV file the run writes holds the music throughout and the emitter's
// tone as loud as the listener's distance makes it.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/scene/eScene.h"
#include "foundation/platform/mainLoop.h"
#include "foundation/platform/tests/platformFixture.h"
#include "sdk/host/audio.h"
#include "sound/tests/soundKit.h"

namespace {

namespace fs = std::filesystem;

// Whole periods in the sample's and the song's loops, so that both loop
// without a seam: the emitter's 3,200 samples, the song's eight blocks.
constexpr double kToneHz = 400.0;
constexpr double kSongHz = 250.0;  // left; the right channel an octave above

std::vector<int> sine(double hz, int n, double amplitude) {
  std::vector<int> s(n);
  for (int i = 0; i < n; ++i) s[i] = static_cast<int>(std::lround(32767.0 * amplitude * std::sin(6.283185307179586 * hz * i / 32000)));
  return s;
}

// A game's frame as the application runs it for sound: the device started
// with the game (the WAV opens with it), voices marked before the tick and
// following their listeners after it; the tick is the scene's update and the
// music fade-in.
struct Game : eLoopClient {
  Game() { eSoundDevice::initialize(nullptr); }
  ~Game() { eSoundDevice::removeSmpls(); }
  void preTick() override { eVirtualSound::setDirtyFlagForSounds(); }
  void tick(float dt) override {
    const float frames = 30.0f * dt;
    time += frames;
    scene->update(frames, time);
    theMusicManager.fadeInMuteVolume(frames);
  }
  void postTick() override {
    eVirtualSound::updateSoundsFromPausedEmiters(scene->getPlayer().delta, scene->getPlayer().outerTime);
    gleFlip();
  }
  eScene* scene = nullptr;
  float time = 0.0f;
};

struct SoundEndToEnd : DisplayTest {
  TempDir tmp;
  const eSoundListenerLink kept = soundListenerLink();
  void SetUp() override {
    DisplayTest::SetUp();
    host::settings().discDir = (tmp.path / "disc").string();
    host::settings().wavPath = (tmp.path / "run.wav").string();
    const fs::path media = tmp.path / "disc/media";
    writeHostFile((media / "sound/ambient/hum.dsp").string(),
                  dspFile(sine(kToneHz, 3200, 0.5), 32000, true));
    writeHostFile((media / "music/wii/meadow.raw").string(),
                  songFile(sine(kSongHz, 8 * 4096, 0.25), sine(kSongHz * 2, 8 * 4096, 0.25)));
    for (const char* song : {"empty", "sp_start", "menu"})
      writeHostFile((media / "music/wii" / (std::string(song) + ".raw")).string(), songFile({}, {}));
    const std::string ini = "midi1 = \"meadow\"\n";
    writeHostFile((media / "levels/meadow/misc.ini").string(), std::vector<u8>(ini.begin(), ini.end()));
    DVDInit();
    eFS::setLocalCommonPath("media/");
    soundKit::resetMusicManager();
  }
  void TearDown() override {
    theMusicManager.end(nullptr, nullptr);
    eSoundDevice::removeSmpls();
    eSoundDevice::isNoSound = true;
    soundKit::resetMusicManager();
    theMiscINI.free();
    setSoundListenerLink(kept);
    DisplayTest::TearDown();
  }
};

// The amplitude of one frequency in a stretch of one channel of interleaved
// samples (Hann-windowed, so that the other tones do not leak in).
double amplitude(const std::vector<s16>& samples, std::size_t from, std::size_t to, int channel, double hz) {
  std::complex<double> sum = 0;
  double weights = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double w = 0.5 - 0.5 * std::cos(6.283185307179586 * double(i - from) / double(to - from));
    sum += w * double(samples[2 * i + channel]) * std::polar(1.0, -6.283185307179586 * hz * double(i) / 32000.0);
    weights += w;
  }
  return 2.0 * std::abs(sum) / weights;
}

double both(const std::vector<s16>& s, std::size_t from, std::size_t to, double hz) {
  return std::hypot(amplitude(s, from, to, 0, hz), amplitude(s, from, to, 1, hz));
}

TEST_F(SoundEndToEnd, TheWavFollowsTheListenerAndTheSongPlaysThroughout) {
  Game game;  // the application starts the sound device; the WAV opens with it
  eRef<eScene> scene(new eScene);
  game.scene = scene;
  auto* observer = new eObserver;
  scene->attachChild(observer, -1);
  auto* hero = new eTransform;
  scene->attachChild(hero, -1);
  static eObserver* theObserver;
  static eTransform* theHero;
  theObserver = observer;
  theHero = hero;
  setSoundListenerLink({.observer = [] { return theObserver; }, .hero = [] { return theHero; }});
  auto* emitter = new eSndEmiterOmni(0.0f, 400.0f);  // heard up to 200 units
  scene->attachChild(emitter, -1);

  theMiscINI.load("meadow");
  theMusicManager.begin(nullptr, nullptr);
  theMusicManager.play(0);
  theMusicManager.turnOn(0);
  eSound* hum = emitter->play(createSmpl("ambient\\hum.wav", false, false), 1.0f, 1.0f, 0.0f, nullptr);
  ASSERT_NE(hum, nullptr);

  host::captureAudio(true);
  gleRestartTime();
  struct Stretch {
    float x;   // the hero's distance from the emitter
    int ticks;
    std::size_t from = 0, to = 0;  // the samples of its last ten frames
  } stretches[] = {{10.0f, 40}, {100.0f, 20}, {250.0f, 20}, {50.0f, 20}};
  for (Stretch& s : stretches) {
    hero->setPos({s.x, 0.0f, 0.0f});
    for (int t = 0; t < s.ticks; ++t) {
      if (t == s.ticks - 10) s.from = host::capturedAudio().size() / 2;
      mainLoopFrame(game);
    }
    s.to = host::capturedAudio().size() / 2;
  }
  host::closeWavOutput();

  std::ifstream in(tmp.path / "run.wav", std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(bytes.size(), 44u);
  std::vector<s16> wav((bytes.size() - 44) / 2);
  std::memcpy(wav.data(), bytes.data() + 44, wav.size() * 2);
  ASSERT_EQ(wav.size(), host::capturedAudio().size()) << "the WAV holds every rendered sample";

  double tone[4], song[4];
  for (int i = 0; i < 4; ++i) {
    tone[i] = both(wav, stretches[i].from, stretches[i].to, kToneHz);
    song[i] = amplitude(wav, stretches[i].from, stretches[i].to, 0, kSongHz);
  }
  EXPECT_GT(tone[0], 3000.0) << "near the emitter";
  // Volumes 0.95, 0.5, 0 and 0.75 of the emitter's reach, as MIX levels.
  EXPECT_NEAR(tone[1] / tone[0], 0.54, 0.03) << "at half the reach";
  EXPECT_LT(tone[2] / tone[0], 0.01) << "out of reach";
  EXPECT_NEAR(tone[3] / tone[0], 0.80, 0.03) << "back again";
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(song[i] / song[0], 1.0, 0.01) << "the song at stretch " << i;
  EXPECT_GT(song[0], 1000.0);
  hum->remove();
}

}  // namespace
