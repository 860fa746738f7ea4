// The movie container: written by thpWrite, read, decoded and drawn by the
// player; broken files refused without reading past the file; drive faults;
// the chosen audio track mixed into the AI output.
#include "sdk/thp/thp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "sdk/ax/ai.h"
#include "sdk/dvd/dvd.h"
#include "sdk/gx/tests/gxfixture.h"
#include "sdk/host/audio.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"
#include "sdk/thp/thpwriter.h"
#include "testsupport/referencePicture.h"

namespace {

constexpr u16 kW = 64, kH = 48;

u32 be32At(const std::vector<u8>& b, std::size_t at) {
  return u32(b[at]) << 24 | u32(b[at + 1]) << 16 | u32(b[at + 2]) << 8 | b[at + 3];
}
void setBe32(std::vector<u8>& b, std::size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = u8(v >> (24 - 8 * i));
}

struct ThpTest : gxtest::GxFixture {
  TempDir tmp;
  std::vector<u8> buffer;

  void SetUp() override {
    GxFixture::SetUp();
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    THPSimpleInit(0);
  }
  void TearDown() override {
    THPSimpleQuit();
    GxFixture::TearDown();
  }
  void put(const std::string& name, const std::vector<u8>& bytes) {
    tmp.write("disc/" + name, std::string(bytes.begin(), bytes.end()));
    host::dvd::refresh();
  }
  bool openAndLoad(const std::string& name) {
    if (!THPSimpleOpen(name.c_str())) return false;
    buffer.assign(THPSimpleCalcNeedMemory(), 0);
    return THPSimpleSetBuffer(buffer.data()) && THPSimplePreLoad(0);
  }
};

GXRenderModeObj screen() {
  GXRenderModeObj r{};
  r.fbWidth = 640;
  r.efbHeight = 480;
  return r;
}

TEST_F(ThpTest, DecodedFramesAndDrawnPixelsMatchTheWrittenPictures) {
  put("movie.thp", thpWriteTestMovie(kW, kH, 3, 2));
  ASSERT_TRUE(openAndLoad("movie.thp"));
  THPVideoInfo v;
  THPAudioInfo a;
  ASSERT_TRUE(THPSimpleGetVideoInfo(&v));
  ASSERT_TRUE(THPSimpleGetAudioInfo(&a));
  EXPECT_EQ(v.xSize, kW);
  EXPECT_EQ(v.ySize, kH);
  EXPECT_EQ(a.sndNumTracks, 2u);
  EXPECT_EQ(a.sndChannels, 2u);
  EXPECT_EQ(a.sndFrequency, 32000u);
  EXPECT_EQ(a.sndNumSamples, 3u * 32000 / 60);
  EXPECT_EQ(THPSimpleGetTotalFrame(), 3u);
  EXPECT_EQ(THPGetSimpleControl()->curFrame, -1);
  GXRenderModeObj r = screen();
  EXPECT_EQ(THPSimpleDrawCurrentFrame(&r, 0, 0, kW, kH), -1);

  for (u32 f = 0; f < 3; ++f) {
    ASSERT_EQ(THPSimpleDecode(0), 0) << f;
    EXPECT_EQ(THPGetSimpleControl()->curFrame, s32(f));
    clear({0, 0, 0, 255});
    // Drawn at twice the size, so each sample point lies inside a texel's interior.
    EXPECT_EQ(THPSimpleDrawCurrentFrame(&r, 0, 0, kW * 2, kH * 2), s32(f));
    std::vector<u8> rgb = thpTestFrameRgb(kW, kH, f);
    // Inside the bars and the number's blocks, away from the edges JPEG blurs.
    // Tolerance: JPEG at quality 90 plus the TEV's 8-bit constants, 12 per channel.
    for (int y : {4, 20, 42})
      for (int x = 0; x < kW; x += 8) {
        int sx = x + 3, sy = y;
        const u8* want = &rgb[(std::size_t(sy) * kW + sx) * 3];
        gxtest::Rgba got = gxtest::efb(sx * 2 + 1, sy * 2 + 1);
        if (sy >= kH * 3 / 4 && (sx % (kW / 10) < 2 || sx % (kW / 10) > 3)) continue;  // near a block's edge
        EXPECT_NEAR(got.r, want[0], 12) << "frame " << f << " at " << sx << "," << sy;
        EXPECT_NEAR(got.g, want[1], 12) << "frame " << f << " at " << sx << "," << sy;
        EXPECT_NEAR(got.b, want[2], 12) << "frame " << f << " at " << sx << "," << sy;
      }
  }
  EXPECT_EQ(THPSimpleDecode(0), 1) << "past the last frame without loop";
}

TEST_F(ThpTest, OpacityBlendsOverTheFrameBuffer) {
  put("movie.thp", thpWriteTestMovie(kW, kH, 1, 0));
  ASSERT_TRUE(openAndLoad("movie.thp"));
  ASSERT_EQ(THPSimpleDecode(0), 0) << "no audio tracks: video alone";
  GXRenderModeObj r = screen();
  clear({0, 0, 0, 255});
  THPSimpleDrawCurrentFrame(&r, 0, 0, kW * 2, kH * 2, 0.5f);
  gxtest::Rgba white = gxtest::efb(3, 3);  // the first bar is white
  EXPECT_NEAR(white.r, 128, 8);
  EXPECT_NEAR(white.g, 128, 8);
}

// Frame 10 of a movie 10 frames into its 20-frame fade-in, drawn over a grey
// screen at 160 x 112 from (8, 8).
TEST_F(ThpTest, FrameMidFadeMatchesItsReferencePicture) {
  put("movie.thp", thpWriteTestMovie(160, 112, 11, 0));
  ASSERT_TRUE(openAndLoad("movie.thp"));
  for (int i = 0; i < 11; ++i) ASSERT_EQ(THPSimpleDecode(0), 0);
  GXRenderModeObj r = screen();
  clear({64, 64, 64, 255});
  THPSimpleDrawCurrentFrame(&r, 8, 8, 160, 112, 10 / 20.0f);
  std::vector<u8> rgb;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 176; ++x) {
      gxtest::Rgba c = gxtest::efb(x, y);
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  EXPECT_TRUE(testsupport::matchesReference(rgb, 176, 128, "sdk/thp/tests/pictures/frame_mid_fade.png"));
}

TEST_F(ThpTest, LoopingMovieStartsAgainAfterItsLastFrame) {
  put("movie.thp", thpWriteTestMovie(kW, kH, 2, 0));
  ASSERT_TRUE(THPSimpleOpen("movie.thp"));
  buffer.assign(THPSimpleCalcNeedMemory(), 0);
  THPSimpleSetBuffer(buffer.data());
  ASSERT_TRUE(THPSimplePreLoad(1));
  for (s32 want : {0, 1, 0, 1}) {
    ASSERT_EQ(THPSimpleDecode(0), 0);
    EXPECT_EQ(THPGetSimpleControl()->curFrame, want);
  }
}

TEST_F(ThpTest, BrokenFilesAreRefusedAtOpenOrAtTheirFrame) {
  const std::vector<u8> good = thpWriteTestMovie(kW, kH, 2, 1);
  u32 frame1 = be32At(good, 32 + 8);
  struct Case {
    const char* name;
    void (*spoil)(std::vector<u8>&, u32 frame1);
    bool opens;
  };
  const Case cases[] = {
      {"magic", [](std::vector<u8>& b, u32) { b[0] = 'X'; }, false},
      {"size field", [](std::vector<u8>& b, u32) { setBe32(b, 8, u32(b.size() + 1)); }, false},
      {"truncated", [](std::vector<u8>& b, u32) { b.resize(b.size() - 10); }, false},
      {"header only", [](std::vector<u8>& b, u32) { b.resize(20); }, false},
      {"frame count past the file", [](std::vector<u8>& b, u32) { setBe32(b, 16, 0x10000000); }, false},
      {"no frames", [](std::vector<u8>& b, u32) { setBe32(b, 16, 0); }, false},
      {"odd width", [](std::vector<u8>& b, u32) { b[13] = 65; }, false},
      {"nine tracks", [](std::vector<u8>& b, u32) { b[31] = 9; }, false},
      {"offset past the file", [](std::vector<u8>& b, u32) { setBe32(b, 32 + 8, u32(b.size() + 4)); }, false},
      {"size past the file", [](std::vector<u8>& b, u32) { setBe32(b, 32 + 12, 0xFFFFFFF0); }, false},
      {"offset into the table", [](std::vector<u8>& b, u32) { setBe32(b, 32, 36); }, false},
      {"jpeg size past the frame", [](std::vector<u8>& b, u32 f1) { setBe32(b, f1, 0xFFFFFFFF); }, true},
      {"jpeg garbage", [](std::vector<u8>& b, u32 f1) { std::memset(&b[f1 + 4], 0x5A, 64); }, true},
      // libjpeg stops with an error once decoding has begun (its buffers made).
      {"bogus huffman table inside the scan",
       [](std::vector<u8>& b, u32 f1) {
         std::size_t at = f1 + 4;
         while (!(b[at] == 0xFF && b[at + 1] == 0xDA)) ++at;
         at += 2 + (std::size_t(b[at + 2]) << 8 | b[at + 3]);
         const u8 dht[] = {0xFF, 0xC4, 0x00, 0x13, 0x00};
         std::memcpy(&b[at], dht, sizeof dht);
         std::memset(&b[at + sizeof dht], 0xFF, 16);
       },
       true},
      {"track samples past the frame",
       [](std::vector<u8>& b, u32 f1) {
         u32 jpeg = be32At(b, f1);
         setBe32(b, f1 + 4 + jpeg, 0x40000000);
       },
       true},
  };
  for (const Case& c : cases) {
    std::vector<u8> bytes = good;
    c.spoil(bytes, frame1);
    put("broken.thp", bytes);
    THPSimpleInit(0);
    bool opened = openAndLoad("broken.thp");
    EXPECT_EQ(opened, c.opens) << c.name;
    if (!opened) continue;
    EXPECT_EQ(THPSimpleDecode(0), 0) << c.name << ": the first frame is sound";
    EXPECT_EQ(THPSimpleDecode(0), 1) << c.name;
    EXPECT_EQ(THPGetSimpleControl()->curFrame, 0) << c.name;
  }
  EXPECT_FALSE(THPSimpleOpen("missing.thp"));
}

TEST_F(ThpTest, DriveFaultFailsTheNextFrame) {
  put("movie.thp", thpWriteTestMovie(kW, kH, 3, 1));
  ASSERT_TRUE(openAndLoad("movie.thp"));
  ASSERT_EQ(THPSimpleDecode(0), 0);
  host::dvd::script({{DVD_STATE_FATAL_ERROR, 1}});
  EXPECT_EQ(THPSimpleDecode(0), 1);
}

// The dominant frequency of a mono signal by zero crossings.
double crossingsHz(const std::vector<s16>& mono, double rate) {
  int crossings = 0;
  for (std::size_t i = 1; i < mono.size(); ++i) crossings += (mono[i - 1] < 0) != (mono[i] < 0);
  return crossings / 2.0 * rate / double(mono.size());
}

TEST_F(ThpTest, ChosenTrackIsMixedWhileThePlayerOwnsTheCallback) {
  put("movie.thp", thpWriteTestMovie(kW, kH, 20, 3));
  ASSERT_TRUE(openAndLoad("movie.thp"));
  AIInit(nullptr);
  host::captureAudio(true);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(THPSimpleDecode(7), 0) << "past the count: the last track";
  THPSimpleAudioStart();
  host::pumpAudioFrames(100);  // 9,600 samples of the 10,666 queued
  std::vector<s16> left;
  const auto& got = host::capturedAudio();
  for (std::size_t i = 0; i < got.size(); i += 2) left.push_back(got[i]);
  EXPECT_NEAR(crossingsHz(left, 32000), 660, 20) << "track 2";

  host::clearCapturedAudio();
  THPSimpleRestoreOldAIDCallback();
  host::pumpAudioFrames(5);
  for (s16 s : host::capturedAudio()) ASSERT_EQ(s, 0) << "movie audio off";
  host::captureAudio(false);
}

}  // namespace
