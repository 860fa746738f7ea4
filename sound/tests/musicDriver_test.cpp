#include <gtest/gtest.h>

#include <cstring>

#include "foundation/tests/deathTest.h"
#include "sdk/ax/mix.h"
#include "sound/tests/soundKit.h"

namespace {

// Byte i of a song: its block number in the high bits, so that every block
// (and every channel of it) is told apart.
u8 songByte(std::size_t i) { return static_cast<u8>((i / 8192 + 1) * 16 + i % 13); }

struct MusicDriverTest : SoundTest {
  eMusicDriver& d = theMusicDriver;

  void song(const char* name, std::size_t bytes) {
    std::vector<u8> data(bytes);
    for (std::size_t i = 0; i < bytes; ++i) data[i] = songByte(i);
    write(std::string("music/wii/") + name + ".raw", data);
    d.load(name);
  }
  // Main loop: frames until the next block is read and published.
  void feed() {
    d.update();
    for (int i = 0; i < 100 && d.reading; ++i) d.update();
    ASSERT_FALSE(d.reading);
  }
  // Interrupt: the voices play the given half; the other is refilled.
  void audioFrame(int playingHalf) {
    d.leftVoice->pb.addr.currentAddress = reinterpret_cast<std::uintptr_t>(d.leftRing) / 2 + playingHalf * 4096;
    d.streamCallback();
  }
  // The half of both rings holds the song's bytes from `from` (zeros past `end`).
  void expectHalf(int half, std::size_t from, std::size_t end) {
    for (int c = 0; c < 2; ++c) {
      const u8* ring = (c == 0 ? d.leftRing : d.rightRing) + half * eMusicDriver::kHalfBytes;
      for (int i = 0; i < eMusicDriver::kHalfBytes; ++i) {
        const std::size_t at = from + c * eMusicDriver::kHalfBytes + i;
        ASSERT_EQ(ring[i], at < end ? songByte(at) : 0) << (c ? "right" : "left") << " byte " << i << " of block at "
                                                        << from;
      }
    }
  }
};

TEST_F(MusicDriverTest, ASongStreamsInBlocksAndLoops) {
  song("short", 40000);
  d.play(0);
  struct Block {
    int playPos;
    std::size_t from;
  } blocks[] = {{16384, 0}, {32768, 16384}, {40000, 32768}, {16384, 0}};
  int half = 1;
  for (const Block& b : blocks) {
    feed();
    EXPECT_EQ(d.getPlayPos(), b.playPos);
    audioFrame(1 - half);
    expectHalf(half, b.from, 40000);
    half = 1 - half;
  }
  std::memset(d.leftRing, 0x55, sizeof d.leftRing);
  audioFrame(half);  // the half filled last: nothing new
  EXPECT_EQ(d.leftRing[0], 0x55);
  audioFrame(1 - half);  // nothing arrived: silence, the stream not skipped
  EXPECT_EQ(d.leftRing[half * eMusicDriver::kHalfBytes], 0);
  feed();
  audioFrame(half);
  expectHalf(1 - half, 16384, 40000);
}

TEST_F(MusicDriverTest, ASongMissingFromTheDiscIsFatal) {
  d.load("absent");
  EXPECT_EXIT(
      {
        consoleToStderr();
        d.play(0);
      },
      testing::ExitedWithCode(1), "music/wii/absent.raw': File not found\\.");
}

TEST_F(MusicDriverTest, StopSavesThePositionAndRestartSongForgetsIt) {
  song("long", 65536);
  song("other", 16384);
  d.play(0);
  for (int i = 0; i < 3; ++i) {
    feed();
    audioFrame(i % 2);
  }
  d.play(1);  // stops song 0
  EXPECT_EQ(d.songs[0]->position, 49152);
  d.stop();
  EXPECT_EQ(d.getPlayPos(), 0);
  EXPECT_FALSE(d.isPlaying());
  std::memset(d.rightRing, 0x55, sizeof d.rightRing);
  audioFrame(1);
  audioFrame(0);
  EXPECT_EQ(d.rightRing[0] | d.rightRing[eMusicDriver::kHalfBytes], 0) << "stopped: silence";

  d.play(0);
  EXPECT_EQ(d.getPlayPos(), 49152);
  feed();
  audioFrame(1);
  expectHalf(0, 49152, 65536);
  d.play(0);
  EXPECT_EQ(d.getPlayPos(), 65536) << "the song playing already goes on";
  d.setPlayPos(0);
  EXPECT_EQ(d.getPlayPos(), 65536);

  d.stop();
  d.restartSong();
  d.play(0);
  EXPECT_EQ(d.getPlayPos(), 0);
}

TEST_F(MusicDriverTest, VolumesAndMutes) {
  song("s", 16384);
  d.setVolume(1.0f);
  EXPECT_EQ(MIXGetInput(d.leftVoice), -960) << "the master volume starts at 0";
  d.setMasterVolume(1.0f);
  EXPECT_EQ(MIXGetInput(d.rightVoice), -82) << "0.39 of full";
  EXPECT_TRUE(MIXIsMute(d.leftVoice) == FALSE);
  d.play(0);
  d.pause();
  EXPECT_TRUE(MIXIsMute(d.leftVoice));
  EXPECT_TRUE(d.isPlaying()) << "paused, the stream goes on";
  d.resume();
  EXPECT_FALSE(MIXIsMute(d.rightVoice));
  d.release();
  EXPECT_EQ(d.getNumSongs(), 0);
  EXPECT_FALSE(d.isPlaying());
}

TEST_F(MusicDriverTest, ASampleLoadedDuringMusicCorruptsNeither) {
  song("long", 65536);
  writeSample("zub/step.wav", tone(500.0, 0.01, 0.5, 32000));
  d.play(0);
  feed();
  audioFrame(0);
  d.update();  // the second block's read is in flight
  ASSERT_TRUE(d.reading);
  eSample* s = createSmpl("zub/step.wav", false, false);
  EXPECT_EQ(s->sampleRate, 32000u);
  for (int i = 0; i < 100 && d.reading; ++i) d.update();
  audioFrame(1);
  expectHalf(0, 16384, 65536);
}

}  // namespace
