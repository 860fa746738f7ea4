// The music driver: streams one song at a time from the disc to two AX voices
// (left, right) that loop for ever over two small rings.
//
// A song ("music/wii/" + name + ".raw") is headerless 16-bit stereo PCM,
// big-endian as the DSP reads it, in 16,384-byte blocks of 8,192 bytes left
// then 8,192 bytes right; it plays at 32,000 samples a second (a block is
// 4,096 frames, 128 ms), a short last block is padded with silence, and at
// its end the song starts again from byte 0.
//
// Two contexts share the driver without locks. The main loop (update, every
// frame while playing) reads the file ahead block by block into the back
// stream buffer with asynchronous reads on the file system's stream slot and
// publishes a full buffer by storing its count; the audio-frame interrupt
// (streamCallback) takes the front buffer and copies it into the ring halves
// the voices are not playing, or silence when nothing has arrived (the stream
// is not skipped: it resumes where it was). Only the interrupt swaps the
// front index. Stopping saves the position read so far; playing the song
// again resumes there, restartSong forgets every position.
//
//   theMusicDriver.load("meadow");   // song 0: "music/wii/meadow.raw"
//   theMusicDriver.play(0);
//   theMusicDriver.setMasterVolume(1.0f);
//   theMusicDriver.update();          // every frame
#pragma once
#include "foundation/eArray.h"
#include "foundation/eString.h"
#include "sdk/ax/ax.h"

struct eSong {
  eString name;      // the full file name
  int size = 0;      // bytes; 0 until first played
  int position = 0;  // where reading resumes
};

class eMusicDriver {
 public:
  static constexpr int kBlockBytes = 16384;
  static constexpr int kHalfBytes = 8192;              // one channel of a block, one ring half
  static constexpr int kRingBytes = 2 * kHalfBytes;    // 8,192 samples
  static constexpr u32 kPriority = AX_PRIORITY_NODROP;  // effects use 30

  eMusicDriver() = default;
  eMusicDriver(const eMusicDriver&) = delete;
  eMusicDriver& operator=(const eMusicDriver&) = delete;
  ~eMusicDriver();

  // Acquires the two voices and starts them silent and centred over the
  // cleared rings (interrupts are off).
  virtual void init();
  virtual void streamCallback();
  virtual void update();
  virtual void load(const char* name);
  // The caller checks the range; the song playing already goes on.
  virtual void play(int i);
  virtual void stop();
  virtual void release();
  virtual bool isPlaying() { return file != 0; }
  virtual void restartSong();
  virtual void pause();
  virtual void resume();
  virtual void setPlayPos(int) {}
  virtual int getPlayPos() { return size - remaining; }
  virtual int getNumSongs() { return songs.length(); }
  virtual void setMasterVolume(float m);
  // Both voices at 0.39 x v x the master volume.
  virtual void setVolume(float v);

  u8* lastFilledHalf = nullptr;  // of the left ring
  int file = 0;                  // the open song's handle, 0 when none
  int currentSong = -1;
  int size = 0;
  int remaining = 0;
  bool paused = false;
  bool reading = false;
  alignas(32) u8 leftRing[kRingBytes] = {};
  alignas(32) u8 rightRing[kRingBytes] = {};
  u64 leftHalfBoundary = 0;  // sample address of each ring's last first-half sample
  u64 rightHalfBoundary = 0;
  AXVPB* leftVoice = nullptr;
  AXVPB* rightVoice = nullptr;
  eArray<eSong*> songs;
  float masterVolume = 0.0f;
  float volume = 1.0f;

 private:
  void mute(bool on);
};

extern eMusicDriver theMusicDriver;
