// eSmfWriter: a small writer of Standard MIDI Files (format 0, one track) for
// the rhythm games' tests, the fuzz seeds and the test disc's score tool.
// Numbers are written big-endian byte by byte, delta times as variable-length
// quantities. Events go in as they are called; bytes() closes the track with
// an end-of-track event when the caller did not.
//
//   eSmfWriter w(96);                        // 96 ticks per quarter note
//   w.tempo(0, 500000).note(0, 9, 36, 100).note(96, 9, 38, 100);
//   std::vector<u8> file = w.bytes();
#pragma once
#include <initializer_list>
#include <vector>

#include "sdk/types.h"

class eSmfWriter {
 public:
  explicit eSmfWriter(u16 division = 96, u16 format = 0, u16 trackCount = 1)
      : division_(division), format_(format), trackCount_(trackCount) {}

  eSmfWriter& note(u32 delta, int channel, int key, int velocity) {
    return raw(delta, {u8(0x90 | (channel & 15)), u8(key & 0x7F), u8(velocity & 0x7F)});
  }
  eSmfWriter& noteOff(u32 delta, int channel, int key) {
    return raw(delta, {u8(0x80 | (channel & 15)), u8(key & 0x7F), 0x40});
  }
  eSmfWriter& controller(u32 delta, int channel, int number, int value) {
    return raw(delta, {u8(0xB0 | (channel & 15)), u8(number & 0x7F), u8(value & 0x7F)});
  }
  eSmfWriter& tempo(u32 delta, u32 microsPerQuarter) {
    return raw(delta, {0xFF, 0x51, 0x03, u8(microsPerQuarter >> 16), u8(microsPerQuarter >> 8), u8(microsPerQuarter)});
  }
  eSmfWriter& endTrack(u32 delta = 0) {
    ended_ = true;
    return raw(delta, {0xFF, 0x2F, 0x00});
  }
  // Any event bytes after the delta time, as they stand (running status,
  // system-exclusive and meta events, broken events).
  eSmfWriter& raw(u32 delta, std::initializer_list<u8> event) {
    vlq(track_, delta);
    track_.insert(track_.end(), event.begin(), event.end());
    return *this;
  }

  std::vector<u8> bytes() const {
    std::vector<u8> track = track_;
    if (!ended_) {
      vlq(track, 0);
      track.insert(track.end(), {0xFF, 0x2F, 0x00});
    }
    std::vector<u8> out = {'M', 'T', 'h', 'd'};
    be(out, 6, 4);
    be(out, format_, 2);
    be(out, trackCount_, 2);
    be(out, division_, 2);
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    be(out, u32(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    return out;
  }

  static void vlq(std::vector<u8>& out, u32 v) {
    u8 groups[5];
    int n = 0;
    do {
      groups[n++] = u8(v & 0x7F);
      v >>= 7;
    } while (v && n < 5);
    while (n > 1) out.push_back(u8(groups[--n] | 0x80));
    out.push_back(groups[0]);
  }
  static void be(std::vector<u8>& out, u32 v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(u8(v >> (8 * i)));
  }

 private:
  u16 division_, format_, trackCount_;
  std::vector<u8> track_;
  bool ended_ = false;
};
