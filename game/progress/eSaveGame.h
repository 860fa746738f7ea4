// eSaveGame: the in-memory save record, one 32 KB buffer that holds a single
// record: a 36-byte header and a payload. The game progress, the autosaver
// and the hall of fame fill it in turn; the save storage copies the whole
// buffer to and from the console's save image.
//
// Record (big-endian, as the console keeps its save data):
//   0   8  magic "esg.v2" 0x0A 0x0D, no terminator
//   8  16  profile name: 8 UTF-16 units, zero-filled, not terminated at 8
//  24   4  size of the whole record, header included; a multiple of 4
//  28   4  checksum: the sum of the payload's big-endian words, mod 2^32
//  32   4  progress in percent (0 unless the writer sets it)
//  36   -  payload: the swapped values in call order, no alignment between
//          them, then 0 to 3 zero bytes up to a multiple of 4
//
// One serialiser runs in both directions: swap copies into the buffer while
// saving and out of it while loading. The typed swaps encode each value
// big-endian, so a record reads back the same on any host. A read past the
// end of a loaded record leaves its destination unchanged, marks the record
// invalid (one console line) and makes endLoad answer false; a write past
// the buffer is fatal. Every load problem is a console warning and a false
// answer, never fatal.
//
//   sg.beginSave();                  sg.beginLoad(length) -> false: refuse
//   sg.setProfileName(u"Ann");       sg.swap(count); sg.swap(table, 64);
//   sg.swap(count); sg.swap(table, 64);
//   sg.endSave();                    sg.endLoad() -> false: refuse
//   store(sg.data(), sg.getPos());
#pragma once
#include <array>

#include "sdk/types.h"

class eSaveGame {
 public:
  static constexpr int kBufferSize = 0x8000;
  static constexpr int kHeaderSize = 36;
  static constexpr int kProfileNameLength = 8;
  static constexpr char kMagic[8] = {'e', 's', 'g', '.', 'v', '2', '\n', '\r'};
  using ProfileName = std::array<char16_t, kProfileNameLength>;

  // Saving: the header zeroed, the next byte the first of the payload.
  void beginSave();
  // Seals the record: zero bytes up to a multiple of 4, then the header with
  // magic, size and checksum; the profile name and progress stay as set.
  // getPos() is then the record's length.
  void endSave();
  // Checks the record of `length` bytes that the storage copied into the
  // buffer: magic, size (a multiple of 4, equal to the header's, within the
  // buffer and not below the header), checksum. True puts the buffer in load
  // mode at the first payload byte; false leaves position, size and mode.
  bool beginLoad(int length);
  // Skips the end padding; true when the whole payload was read and no read
  // ran past its end.
  bool endLoad();

  // n raw bytes (byte tables, 8-bit text) at the position, in the buffer's
  // direction; the position always advances by n.
  void swap(void* p, int n);
  // One value, big-endian in the record: 1, 1, 2, 4, 4 and 4 bytes.
  void swap(bool& v);
  void swap(u8& v);
  void swap(u16& v);
  void swap(u32& v);
  void swap(s32& v);
  void swap(float& v);
  template <class T, int N>
  void swap(T (&values)[N]) {
    for (T& v : values) swap(v);
  }

  // The sum of the big-endian payload words of a record of that length now
  // in the buffer; 0 when it has no whole word. Never reads past the buffer.
  u32 computeChksum(unsigned int length) const;

  // At most 8 units of name, the rest zero-filled.
  void setProfileName(const char16_t* name);
  ProfileName getProfileName() const;
  void setProgress(unsigned int percent);
  unsigned int getProgress() const;

  bool isLoading() const { return loading; }
  // False once a read or write ran past the record.
  bool isValid() const { return valid; }
  int getPos() const { return pos; }
  int getSize() const { return size; }
  // The storage reads and writes the buffer whole.
  u8* data() { return buffer; }
  const u8* data() const { return buffer; }

 private:
  u32 word(int at) const;
  void putWord(int at, u32 v);
  // An integer of `bytes` bytes through the buffer, big-endian.
  u32 swapBigEndian(u32 v, int bytes);

  int size = 0;
  int pos = 0;
  bool loading = false;
  bool valid = false;
  alignas(32) u8 buffer[kBufferSize] = {};
};
