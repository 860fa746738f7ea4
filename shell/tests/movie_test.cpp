// The engine movie: its end, a movie that cannot be opened, the audio track by
// language, and the pause bits (also through the platform link). The blocking
// player: its fade-in, its end, the skip on the release of +, a drive fault,
// and its track by language; a --wav capture of both.
#include "shell/movie.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/tests/renderKit.h"

#include "foundation/eFS.h"
#include "foundation/eFSRaw.h"
#include "foundation/eLang.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gcn_malloc.h"
#include "foundation/platform/platformLink.h"
#include "sdk/ax/ai.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/audio.h"
#include "sdk/host/host.h"
#include "sdk/host/input.h"
#include "sdk/host/tests/tempdir.h"
#include "sdk/os/os.h"
#include "sdk/thp/thp.h"
#include "sdk/thp/thpwriter.h"
#include "sdk/vi/vi.h"
#include "shell/shellLinks.h"
#include "shell/tests/shellTestKit.h"

namespace {

// A disc in a temporary folder with the media path "media/", the language "en".
struct MovieDisc {
  TempDir tmp;

  void useDisc() {
    if (__OSCurrHeap == -1) InitDefaultHeap();
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
    theLang.setLangID("en");
  }
  void write(const std::string& name, const std::vector<u8>& b) {
    tmp.write("disc/media/" + name, std::string(b.begin(), b.end()));
    host::dvd::refresh();
  }
};

struct MovieTest : ::testing::Test, MovieDisc {
  void SetUp() override {
    host::reset();
    useDisc();
    saved = platformMovieLink();
  }
  void TearDown() override {
    mpegPlaybackEnd();
    host::captureAudio(false);
    host::settings().wavPath.clear();
    setPlatformMovieLink(saved);
    theLang.setLangID("en");
    host::reset();
  }
  ePlatformMovieLink saved;
  void put(const std::string& name, u32 frames, u16 tracks) { write(name, thpWriteTestMovie(32, 16, frames, tracks)); }
};

// Left-channel zero crossings of interleaved stereo samples, as a frequency.
double heardHz(const std::vector<s16>& got = host::capturedAudio()) {
  int crossings = 0;
  for (std::size_t i = 2; i < got.size(); i += 2) crossings += (got[i - 2] < 0) != (got[i] < 0);
  return got.size() < 4 ? 0 : crossings / 2.0 * 32000 / double(got.size() / 2);
}
// Without the silence before the movie's sound starts and after it stops.
std::vector<s16> sounding(const std::vector<s16>& got) {
  std::size_t from = 0, to = got.size();
  while (from < to && !got[from]) ++from;
  while (to > from && !got[to - 1]) --to;
  return {got.begin() + long(from & ~std::size_t(1)), got.begin() + long(to)};
}
bool silent(const std::vector<s16>& got = host::capturedAudio()) {
  for (s16 s : got)
    if (s) return false;
  return true;
}

// The update that finds the last frame current (total - 1) is false.
TEST_F(MovieTest, UpdateIsFalseOnceTheLastFrameIsCurrent) {
  put("movies/four.thp", 4, 1);
  mpegPlaybackBegin("movies\\four");
  EXPECT_TRUE(mpegIsPlaying());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(mpegPlaybackUpdate(0)) << i;
  EXPECT_EQ(THPGetSimpleControl()->curFrame, 3);
  EXPECT_FALSE(mpegPlaybackUpdate(0));
  EXPECT_FALSE(mpegPlaybackUpdate(0));
  mpegPlaybackEnd();
  EXPECT_FALSE(mpegIsPlaying());
}

TEST_F(MovieTest, MovieThatCannotBeOpenedPlaysNothing) {
  mpegPlaybackBegin("movies/missing");
  EXPECT_FALSE(mpegPlaybackUpdate(0));
  put("movies/broken.thp", 2, 0);
  std::vector<u8> b = thpWriteTestMovie(32, 16, 2, 0);
  b[0] = 'X';
  tmp.write("disc/media/movies/broken.thp", std::string(b.begin(), b.end()));
  mpegPlaybackBegin("movies/broken");
  EXPECT_FALSE(mpegPlaybackUpdate(0));
}

std::vector<u8> spoiltAtFrame5(u32 frames);

TEST_F(MovieTest, BrokenFrameEndsTheEngineMovieWithOneMessage) {
  write("movies/broken.thp", spoiltAtFrame5(8));
  mpegPlaybackBegin("movies/broken");
  testing::internal::CaptureStdout();
  std::vector<bool> updates;
  for (int i = 0; i < 8; ++i) updates.push_back(mpegPlaybackUpdate(0));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(updates, (std::vector<bool>{true, true, true, true, true, false, false, false}));
  EXPECT_EQ(said, "Failed to decode video data\n");
}

TEST_F(MovieTest, AudioTrackFollowsTheLanguage) {
  struct Case {
    const char* lang;
    u16 tracks;
    double hz;  // track k sounds 220 (k + 1) Hz
  };
  for (const Case& c : {Case{"de", 6, 440}, Case{"nl", 3, 220}, Case{"fr", 6, 880}, Case{"en", 6, 220},
                      Case{"de", 0, 0}}) {
    theLang.setLangID(c.lang);
    EXPECT_EQ(getLangStreamIndex(), c.lang == std::string("de") ? 1 : c.lang == std::string("fr") ? 3 : c.lang == std::string("nl") ? 5 : 0);
    put("movies/langs.thp", 24, c.tracks);
    mpegPlaybackBegin("movies/langs");
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(mpegPlaybackUpdate(0));
    AIInit(nullptr);
    host::captureAudio(true);
    host::clearCapturedAudio();
    THPSimpleAudioStart();
    host::pumpAudioFrames(100);
    EXPECT_NEAR(heardHz(), c.hz, 20) << c.lang;
    mpegPlaybackEnd();
  }
}

TEST_F(MovieTest, AudioStaysSilentUntilEveryPauseBitIsResumed) {
  installShellLinks();
  put("movies/paused.thp", 60, 1);
  mpegPlaybackBegin("movies/paused");
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(mpegPlaybackUpdate(0));
  AIInit(nullptr);
  host::captureAudio(true);
  THPSimpleAudioStart();
  mpegPlaybackPause(1);
  platformMovieLink().pauseMovie(2);  // the Home-button menu
  EXPECT_EQ(mpegPlaybackPauseBits(), 3u);
  s32 frame = THPGetSimpleControl()->curFrame;
  EXPECT_TRUE(mpegPlaybackUpdate(0));
  EXPECT_EQ(THPGetSimpleControl()->curFrame, frame) << "nothing decoded while paused";
  mpegPlaybackResume(1);
  host::clearCapturedAudio();
  host::pumpAudioFrames(10);
  EXPECT_TRUE(silent()) << "bit 2 still set";
  platformMovieLink().resumeMovie(2);
  EXPECT_EQ(mpegPlaybackPauseBits(), 0u);
  host::clearCapturedAudio();
  host::pumpAudioFrames(10);
  EXPECT_FALSE(silent());
}

// The samples of a 16-bit stereo WAV file written by --wav.
std::vector<s16> wavSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<s16> out;
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
    out.push_back(s16(u8(bytes[i]) | u8(bytes[i + 1]) << 8));
  return out;
}

TEST_F(MovieTest, WavCaptureCarriesTheTrackAndSilenceWhilePaused) {
  const std::string wav = (tmp.path / "out.wav").string();
  ASSERT_TRUE(host::parseArg("--wav=" + wav));
  theLang.setLangID("de");
  put("movies/wav.thp", 60, 6);
  mpegPlaybackBegin("movies/wav");
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(mpegPlaybackUpdate(0));
  AIInit(nullptr);  // the first renderer opens the WAV output
  THPSimpleAudioStart();
  host::pumpAudioFrames(40);
  mpegPlaybackPause(1);
  host::pumpAudioFrames(40);
  mpegPlaybackResume(1);
  host::pumpAudioFrames(40);
  mpegPlaybackEnd();
  host::closeWavOutput();
  const std::vector<s16> got = wavSamples(wav);
  ASSERT_EQ(got.size(), 120u * host::kAudioFrameValues);
  const std::size_t third = got.size() / 3;
  const std::vector<s16> before(got.begin(), got.begin() + long(third)),
      paused(got.begin() + long(third), got.begin() + long(2 * third)), after(got.begin() + long(2 * third), got.end());
  EXPECT_NEAR(heardHz(before), 440, 20) << "track 1 for de";
  EXPECT_TRUE(silent(paused));
  EXPECT_NEAR(heardHz(after), 440, 20);
}

// The blocking player over the display, the remotes and the disc: every
// presented frame is recorded as the brightness of the movie's first (white)
// bar; a hook may act after a given number of frames.
struct PlayVideoTest : renderKit::RenderTest, MovieDisc {
  void SetUp() override {
    RenderTest::SetUp();
    useDisc();
    sink = host::addFrameSink([this](const host::Frame& f) {
      bars.push_back(f.rgb[(4 * size_t(f.width) + 4) * 3]);
      if (onFrame) onFrame(int(bars.size()));
    });
  }
  void TearDown() override {
    host::removeFrameSink(sink);
    host::captureAudio(false);
    theLang.setLangID("en");
    RenderTest::TearDown();
  }
  void put(const std::string& name, u32 frames, u16 tracks) { write(name, thpWriteTestMovie(64, 48, frames, tracks)); }
  // The remotes from a script whose frames count from now.
  static void input(const std::string& lines) { host::settings().inputScript = shellTestKit::scriptFromNow(lines); }

  int sink = 0;
  std::vector<int> bars;
  std::function<void(int)> onFrame;
};

TEST_F(PlayVideoTest, FadesInOverTwentyFramesAndEndsOnTheLastFrame) {
  put("movies/logo.thp", 24, 1);
  playVideo("movies/logo.thp");
  ASSERT_GE(bars.size(), 24u);
  for (int n = 0; n < 24; ++n) EXPECT_NEAR(bars[size_t(n)], 255 * (n < 20 ? n / 20.0 : 1.0), 6) << "frame " << n;
  EXPECT_LE(bars.size(), 25u) << "the looping read-ahead is not played again";
  EXPECT_EQ(homeDisabled, 0);
}

TEST_F(PlayVideoTest, SkipsOnTheReleaseOfPlusOnceAPlusHeldAtTheStartWasLetGo) {
  put("movies/intro.thp", 40, 1);
  input("frame 0 press plus\nframe 5 release plus\nframe 10 press plus\nframe 15 release plus\n");
  eInputManager::update();  // the main loop's last read: + is held as the movie starts
  playVideo("movies/intro.thp");
  EXPECT_GE(bars.size(), 15u) << "letting go of the + held at the start skips nothing";
  EXPECT_LE(bars.size(), 18u) << "the second release skips";
}

// Frame 5 of a movie without audio spoilt: its JPEG runs past the frame.
std::vector<u8> spoiltAtFrame5(u32 frames) {
  std::vector<u8> b = thpWriteTestMovie(64, 48, frames, 0);
  const std::size_t at = 32 + 8 * 5;
  const u32 frame = u32(b[at]) << 24 | u32(b[at + 1]) << 16 | u32(b[at + 2]) << 8 | b[at + 3];
  for (u32 i = 0; i < 4; ++i) b[frame + i] = 0xFF;
  return b;
}

// An open cover shows the disc-error box (the disc-error loop) until it is
// closed, then the movie ends.
TEST_F(PlayVideoTest, DriveFaultOrABrokenFrameLeavesTheMovie) {
  put("movies/intro.thp", 40, 0);
  onFrame = [](int n) {
    if (n == 5) host::dvd::script({{DVD_STATE_COVER_OPEN, 1}});
  };
  static std::vector<int> boxes;
  boxes.clear();
  const eFSRaw::BoxLink saved = eFSRaw::boxLink();
  eFSRaw::setBoxLink({[](int kind, int, float, float) { boxes.push_back(kind); }});
  playVideo("movies/intro.thp");
  eFSRaw::setBoxLink(saved);
  EXPECT_GE(bars.size(), 5u);
  EXPECT_LE(bars.size(), 7u);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0], 0) << "the close-the-cover box";

  onFrame = nullptr;
  bars.clear();
  write("movies/broken.thp", spoiltAtFrame5(40));
  testing::internal::CaptureStdout();
  playVideo("movies/broken.thp");
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Failed to decode video data\n"), std::string::npos) << said;
  EXPECT_GE(bars.size(), 5u);
  EXPECT_LE(bars.size(), 7u);
}

// The blocking player takes its track by the time base, whatever the
// language: track (tick modulo the track count), track 0 of a one-track
// movie, without a warning.
TEST_F(PlayVideoTest, TrackFollowsTheTimeBaseWithoutAWarning) {
  theLang.setLangID("de");  // the language's track would be 1
  for (const u16 tracks : {u16(1), u16(6)}) {
    put("movies/langs.thp", 30, tracks);
    // A time base whose track is not the language's.
    for (int i = 0; i < 10 && tracks > 1 && u32(OSGetTick()) % tracks == 1; ++i) VIWaitForRetrace();
    const u32 track = u32(OSGetTick()) % tracks;
    ASSERT_TRUE(tracks == 1 || track != 1);
    AIInit(nullptr);
    host::captureAudio(true);
    host::clearCapturedAudio();
    testing::internal::CaptureStdout();
    playVideo("movies/langs.thp");
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(heardHz(sounding(host::capturedAudio())), 220.0 * (track + 1), 20) << tracks;
    EXPECT_EQ(said.find("WARNING"), std::string::npos) << said;
  }
}

}  // namespace
