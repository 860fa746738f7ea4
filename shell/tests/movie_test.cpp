// The engine movie: its end, a movie that cannot be opened, the audio track by
// language, and the pause bits (also through the platform link).
#include "shell/movie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/eFS.h"
#include "foundation/eLang.h"
#include "foundation/platform/gcn_malloc.h"
#include "foundation/platform/platformLink.h"
#include "sdk/ax/ai.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/audio.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"
#include "sdk/os/os.h"
#include "sdk/thp/thp.h"
#include "sdk/thp/thpwriter.h"

namespace {

struct MovieTest : ::testing::Test {
  TempDir tmp;

  void SetUp() override {
    host::reset();
    if (__OSCurrHeap == -1) InitDefaultHeap();
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
    theLang.setLangID("en");
  }
  void TearDown() override {
    mpegPlaybackEnd();
    host::captureAudio(false);
    setPlatformMovieLink({});
    theLang.setLangID("en");
    host::reset();
  }
  void put(const std::string& name, u32 frames, u16 tracks) {
    std::vector<u8> b = thpWriteTestMovie(32, 16, frames, tracks);
    tmp.write("disc/media/" + name, std::string(b.begin(), b.end()));
    host::dvd::refresh();
  }
};

// Left-channel zero crossings of what the AI output carried, as a frequency.
double heardHz() {
  const auto& got = host::capturedAudio();
  int crossings = 0;
  for (std::size_t i = 2; i < got.size(); i += 2) crossings += (got[i - 2] < 0) != (got[i] < 0);
  return got.size() < 4 ? 0 : crossings / 2.0 * 32000 / double(got.size() / 2);
}
bool silent() {
  for (s16 s : host::capturedAudio())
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

TEST_F(MovieTest, AudioTrackFollowsTheLanguage) {
  struct Case {
    const char* lang;
    u16 tracks;
    double hz;  // track k sounds 220 (k + 1) Hz
  };
  for (const Case& c : {Case{"de", 6, 440}, Case{"nl", 3, 220}, Case{"fr", 6, 880}, Case{"en", 6, 220}}) {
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

}  // namespace
