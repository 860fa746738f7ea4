#include "game/progress/eSaveGame.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "foundation/bigEndian.h"
#include "foundation/console.h"
#include "foundation/eStringW.h"
#include "foundation/errors.h"

namespace {

constexpr int kProfileAt = 8;
constexpr int kSizeAt = 24;
constexpr int kChecksumAt = 28;
constexpr int kProgressAt = 32;

// The stored magic as text a console can show: printable ASCII as it is,
// every other byte (and the backslash) as \xNN.
std::string escaped(const u8* bytes, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    const u8 b = bytes[i];
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      text += static_cast<char>(b);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      text += hex;
    }
  }
  return text;
}

}  // namespace

u32 eSaveGame::word(int at) const { return getBE32(buffer + at); }

void eSaveGame::putWord(int at, u32 v) { putBE32(buffer + at, v); }

void eSaveGame::beginSave() {
  std::memset(buffer, 0, kHeaderSize);
  pos = kHeaderSize;
  size = kBufferSize;
  loading = false;
}

void eSaveGame::swap(void* p, int n) {
  if (!loading) {
    if (pos + n > size) errorf("eSaveGame::swap: buffer overrun. (_pos=%i + sz=%i > _size=%i).\n", pos, n, size);
    std::memcpy(buffer + pos, p, static_cast<size_t>(n));
    pos += n;
    return;
  }
  if (valid) {
    valid = pos + n <= size;
    if (!valid)
      std::cout << "eSaveGame::swap: FAILED: end of stream reached. (_pos=" << pos << " + sz=" << n
                << " > _size=" << size << ")." << eendl;
  }
  if (valid) std::memcpy(p, buffer + pos, static_cast<size_t>(n));
  pos += n;
}

// The value goes in as its bytes; a read that fails leaves them, and so the
// value, as they were.
u32 eSaveGame::swapBigEndian(u32 v, int bytes) {
  u8 b[4];
  for (int i = 0; i < bytes; ++i) b[i] = static_cast<u8>(v >> (8 * (bytes - 1 - i)));
  swap(b, bytes);
  u32 out = 0;
  for (int i = 0; i < bytes; ++i) out = out << 8 | b[i];
  return out;
}

void eSaveGame::swap(bool& v) { v = swapBigEndian(v ? 1 : 0, 1) != 0; }
void eSaveGame::swap(u8& v) { v = static_cast<u8>(swapBigEndian(v, 1)); }
void eSaveGame::swap(u16& v) { v = static_cast<u16>(swapBigEndian(v, 2)); }
void eSaveGame::swap(u32& v) { v = swapBigEndian(v, 4); }
void eSaveGame::swap(s32& v) { v = static_cast<s32>(swapBigEndian(static_cast<u32>(v), 4)); }
void eSaveGame::swap(float& v) { v = std::bit_cast<float>(swapBigEndian(std::bit_cast<u32>(v), 4)); }

void eSaveGame::endSave() {
  u8 zero = 0;
  while (pos % 4 != 0) swap(&zero, 1);
  std::memcpy(buffer, kMagic, sizeof kMagic);
  putWord(kSizeAt, static_cast<u32>(pos));
  putWord(kChecksumAt, computeChksum(static_cast<unsigned>(pos)));
  std::cout << "size = " << size << eendl;
}

bool eSaveGame::beginLoad(int length) {
  valid = true;
  if (std::memcmp(buffer, kMagic, sizeof kMagic) != 0) {
    std::cout << "WARNING: invalid savegame: bad magic <" << escaped(buffer, sizeof kMagic) << ">." << eendl;
    valid = false;
    return false;
  }
  if (length % 4 != 0 || length < kHeaderSize || length > kBufferSize ||
      static_cast<u32>(length) != word(kSizeAt)) {
    std::cout << "WARNING: invalid savegame: wrong save size." << eendl;
    valid = false;
    return false;
  }
  const u32 stored = word(kChecksumAt), computed = computeChksum(static_cast<unsigned>(length));
  if (stored != computed) {
    char line[128];
    std::snprintf(line, sizeof line,
                  "WARNING: invalid savegame: wrong checksum (head.chksum=0x%08X, chksum of data=0x%08X).", stored,
                  computed);
    std::cout << line << eendl;
    valid = false;
    return false;
  }
  size = length;
  pos = kHeaderSize;
  loading = true;
  return true;
}

bool eSaveGame::endLoad() {
  u8 scratch;
  while (pos % 4 != 0) swap(&scratch, 1);
  if (!valid) return false;
  if (pos == size) return true;
  std::cout << "WARNING: eSaveGame::endLoad(): Extra data present (" << size - pos << " bytes), _pos=" << pos
            << ", _size=" << size << "." << eendl;
  return false;
}

u32 eSaveGame::computeChksum(unsigned int length) const {
  const long words = (static_cast<long>(length) - kHeaderSize) / 4;
  if (words <= 0) return 0;
  const long inBuffer = (kBufferSize - kHeaderSize) / 4;
  u32 sum = 0;
  for (long i = 0; i < words && i < inBuffer; ++i) sum += word(kHeaderSize + static_cast<int>(i) * 4);
  return sum;
}

void eSaveGame::setProfileName(const char16_t* name) {
  char16_t units[kProfileNameLength];
  wcsncpy16(units, name, kProfileNameLength);
  for (int i = 0; i < kProfileNameLength; ++i) {
    buffer[kProfileAt + 2 * i] = static_cast<u8>(units[i] >> 8);
    buffer[kProfileAt + 2 * i + 1] = static_cast<u8>(units[i]);
  }
}

eSaveGame::ProfileName eSaveGame::getProfileName() const {
  ProfileName name;
  for (int i = 0; i < kProfileNameLength; ++i)
    name[i] = static_cast<char16_t>(buffer[kProfileAt + 2 * i] << 8 | buffer[kProfileAt + 2 * i + 1]);
  return name;
}

void eSaveGame::setProgress(unsigned int percent) { putWord(kProgressAt, percent); }

unsigned int eSaveGame::getProgress() const { return word(kProgressAt); }
