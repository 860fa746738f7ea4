#include "sound/eMusicDriver.h"

#include <cstring>

#include "foundation/eFSRaw.h"
#include "foundation/errors.h"
#include "foundation/saturatedInt.h"
#include "sdk/ax/mix.h"
#include "sdk/os/os.h"
#include "sound/eVirtualSound.h"

eMusicDriver theMusicDriver;

namespace {

// The two stream buffers: the main loop fills one whose count is 0 and
// publishes it by storing its size; the interrupt empties one whose count is
// not 0 and returns it by storing 0. Only the interrupt moves the front index.
struct StreamBuffer {
  alignas(32) u8 data[eMusicDriver::kBlockBytes];
  volatile int available;
};

struct Stream {
  StreamBuffer buffers[2] = {};
  volatile int front = 0;
};

Stream& stream() {
  static Stream s;
  return s;
}

StreamBuffer& backBuffer() { return stream().buffers[1 - stream().front]; }

u64 sampleAddress(const u8* p) { return reinterpret_cast<std::uintptr_t>(p) / 2; }

AXVPB* startVoice(u8* ring) {
  AXVPB* v = AXAcquireVoice(eMusicDriver::kPriority, nullptr, 0);
  if (!v) errorf("eMusicDriver::init(): no AX voice for the music stream.");
  MIXInitChannel(v, 0, -904, -904, -904, -904, 64, 127, 0);
  AXPBADDR addr{};
  addr.loopFlag = 1;
  addr.format = AX_PB_FORMAT_PCM16;
  addr.loopAddress = addr.currentAddress = sampleAddress(ring);
  addr.endAddress = sampleAddress(ring) + eMusicDriver::kRingBytes / 2 - 1;
  AXSetVoiceAddr(v, &addr);
  AXSetVoiceSrcType(v, AX_SRC_TYPE_NONE);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  std::memset(ring, 0, eMusicDriver::kRingBytes);
  return v;
}

}  // namespace

eMusicDriver::~eMusicDriver() {
  for (eSong* s : songs) delete s;
}

void eMusicDriver::mute(bool on) {
  if (!leftVoice) return;  // not set up yet
  for (AXVPB* v : {leftVoice, rightVoice}) on ? MIXMute(v) : MIXUnMute(v);
}

void eMusicDriver::init() {
  leftVoice = startVoice(leftRing);
  rightVoice = startVoice(rightRing);
  leftHalfBoundary = sampleAddress(leftRing) + kHalfBytes / 2 - 1;
  rightHalfBoundary = sampleAddress(rightRing) + kHalfBytes / 2 - 1;
  lastFilledHalf = nullptr;
}

void eMusicDriver::load(const char* name) {
  auto* song = new eSong;
  song->name = eString("music/wii/") + name + ".raw";
  songs.add(song);
}

void eMusicDriver::play(int i) {
  if (file && currentSong == i) return;
  if (currentSong != i) stop();
  currentSong = i;
  eSong& song = *songs[i];
  if (song.size == 0) {
    const int h = eFSRaw::openStream(song.name);
    song.size = static_cast<int>(eFSRaw::fileSize(h));
    eFSRaw::closeFile(h);
  }
  file = eFSRaw::openStream(song.name);
  size = song.size;
  remaining = size - song.position;
  eFSRaw::seekFile(file, static_cast<u32>(song.position));
  paused = false;
  mute(false);
}

void eMusicDriver::stop() {
  if (!file) return;
  mute(true);
  while (reading && eFSRaw::ipollFile(file) != 0) OSSleepTicks(OSMicrosecondsToTicks(100));
  if (currentSong >= 0 && currentSong < songs.length()) songs[currentSong]->position = size - remaining;
  eFSRaw::closeFile(file);
  file = size = remaining = 0;
  paused = reading = false;
  currentSong = -1;
  stream().buffers[0].available = 0;
  stream().buffers[1].available = 0;
}

void eMusicDriver::release() {
  if (isPlaying()) stop();
  for (eSong* s : songs) delete s;
  songs.empty();
}

void eMusicDriver::restartSong() {
  for (eSong* s : songs) s->position = 0;
  remaining = 0;
}

void eMusicDriver::pause() {
  if (paused) return;
  paused = true;
  mute(true);
}

void eMusicDriver::resume() {
  if (!paused) return;
  paused = false;
  mute(false);
}

void eMusicDriver::setMasterVolume(float m) {
  masterVolume = m;
  setVolume(volume);
}

void eMusicDriver::setVolume(float v) {
  volume = v;
  if (!leftVoice) return;
  const int input = saturatedInt(-960.0f * eVirtualSound::linearToLogScale(0.39f * v * masterVolume));
  MIXSetInput(leftVoice, input);
  MIXSetInput(rightVoice, input);
}

void eMusicDriver::update() {
  StreamBuffer& back = backBuffer();
  if (!file || back.available != 0) return;
  if (!reading) {
    if (remaining == 0) {
      eFSRaw::seekFile(file, 0);
      remaining = size;
    }
    const int n = remaining < kBlockBytes ? remaining : kBlockBytes;
    std::memset(back.data, 0, kBlockBytes);
    if (n == 0) return;  // an empty song: silence
    eFSRaw::ireadFile(file, back.data, static_cast<u32>(n));
    reading = true;
    remaining -= n;
  } else if (eFSRaw::ipollFile(file) == 0) {
    back.available = kBlockBytes;
    reading = false;
  }
}

void eMusicDriver::streamCallback() {
  Stream& s = stream();
  const bool inSecondHalf = leftVoice->pb.addr.currentAddress > leftHalfBoundary;
  u8* left = inSecondHalf ? leftRing : leftRing + kHalfBytes;
  u8* right = inSecondHalf ? rightRing : rightRing + kHalfBytes;
  if (s.buffers[s.front].available == 0 && s.buffers[1 - s.front].available != 0) s.front = 1 - s.front;
  if (lastFilledHalf == left) return;
  StreamBuffer& front = s.buffers[s.front];
  if (isPlaying() && front.available != 0) {
    std::memcpy(left, front.data, kHalfBytes);
    std::memcpy(right, front.data + kHalfBytes, kHalfBytes);
    front.available = 0;
    DCFlushRange(left, kHalfBytes);
    DCFlushRange(right, kHalfBytes);
  } else {
    std::memset(left, 0, kHalfBytes);
    std::memset(right, 0, kHalfBytes);
  }
  lastFilledHalf = left;
}
