#include "foundation/eLevelStream.h"

#include <cstring>
#include <iostream>
#include <new>

#include "foundation/console.h"
#include "foundation/eFSRaw.h"
#include "foundation/errors.h"

namespace {

constexpr u32 kBufferSize = 131072;
constexpr u32 kHeaderSize = 128;
constexpr u32 kStreamNameField = 48;  // at offset 16 of the stream header
constexpr u32 kEntryNameField = 112;  // at offset 16 of an entry header
constexpr u32 kMaxLangs = 8;

u32 le32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

// A NUL-terminated name field, never read past its end.
eString nameField(const u8* p, u32 size) {
  eString s;
  s.create(reinterpret_cast<const char*>(p), int(strnlen(reinterpret_cast<const char*>(p), size)));
  return s;
}

// One of the group's two read buffers; running out of memory is fatal.
u8* streamBuffer(const eString& file) {
  try {
    return static_cast<u8*>(eFS::allocBuffer(kBufferSize));
  } catch (const std::bad_alloc&) {
    errorf("eFS::beginGroup(): %s: no memory.", *file);
  }
}

struct Stream {
  int handle = -1;  // the stream file; -1 while no group is open
  u8* buffers[2] = {};
  int current = 0;          // the buffer being consumed
  u8* data = nullptr;       // its next unread byte
  u32 bytesLeftInBuffer = 0;
  u32 bytesPending = 0;     // the read in flight into the other buffer
  bool pendingInLPart = false;
  bool currentInLPart = false;
  u32 bytesLeftToRead = 0;  // of the part being read, not yet asked for
  u32 streamPos = 0;        // file offset of the next read
  u32 streamSize = 0;       // common part + chosen language part
  u32 lSize = 0;            // the chosen language part (0: none)
  u32 lPartOffset = 0;
  bool alreadyInLPart = false;  // reads have moved to the language part
  u32 progress = 0;             // bytes reported to the progress callback
  bool entryOpen = false;
  u32 entrySize = 0;
  eString entryName;
};

Stream s;
eFS::StreamProgressCallback* _Progress = nullptr;

void notifyProgress() {
  if (_Progress) _Progress->notifyStreamProgress(int(s.progress), int(s.streamSize));
}

// Starts reading the next block of the current part into the idle buffer,
// moving on to the language part once the common part is asked for.
void issueNext() {
  if (s.bytesLeftToRead == 0 && s.lSize && !s.alreadyInLPart) {
    s.alreadyInLPart = true;
    s.streamPos = s.lPartOffset;
    s.bytesLeftToRead = s.lSize;
  }
  const u32 n = s.bytesLeftToRead < kBufferSize ? s.bytesLeftToRead : kBufferSize;
  if (!n) return;
  eFSRaw::seekFile(s.handle, s.streamPos);
  eFSRaw::ireadFile(s.handle, s.buffers[s.current ^ 1], n);
  s.bytesPending = n;
  s.pendingInLPart = s.alreadyInLPart;
  s.streamPos += n;
  s.bytesLeftToRead -= n;
}

// The current buffer is used up: the pending block becomes current.
void refill() {
  if (!s.bytesPending) errorf("stream broken: no pending bytes.");
  s.progress += s.bytesPending;
  notifyProgress();
  eFSRaw::isyncFile(s.handle);
  s.current ^= 1;
  s.data = s.buffers[s.current];
  s.bytesLeftInBuffer = s.bytesPending;
  s.currentInLPart = s.pendingInLPart;
  s.bytesPending = 0;
  issueNext();
}

// Takes n bytes (into out unless it is null), refilling as the buffer empties.
void consume(u8* out, u32 n) {
  while (n) {
    if (!s.bytesLeftInBuffer) refill();
    const u32 k = n < s.bytesLeftInBuffer ? n : s.bytesLeftInBuffer;
    if (out) {
      std::memcpy(out, s.data, k);
      out += k;
    }
    s.data += k;
    s.bytesLeftInBuffer -= k;
    n -= k;
  }
}

// The bytes of the stream not consumed yet: the current buffer, the read in
// flight, the rest of the current part and, before the move, the language part.
u64 bytesLeftInStream() {
  u64 n = u64(s.bytesLeftInBuffer) + s.bytesPending + s.bytesLeftToRead;
  if (!s.alreadyInLPart) n += s.lSize;
  return n;
}

// Entries and buffers start on 128-byte boundaries, so the padding after an
// entry is what the buffer holds beyond the last boundary.
void skipPadding() { consume(nullptr, s.bytesLeftInBuffer % kHeaderSize); }

}  // namespace

bool eLevelStream::isOpen() { return s.handle != -1; }

void eLevelStream::begin(const char* group, const char* language) {
  if (isOpen()) errorf("eFS::beginGroup(): %s: stream already opened.", group);
  const eString file = eString(group) + ".PAK";
  const int handle = eFSRaw::openFile(file);
  s = Stream{};
  s.buffers[0] = streamBuffer(file);
  s.buffers[1] = streamBuffer(file);
  const u32 size = eFSRaw::fileSize(handle);
  if (size < 3 * kHeaderSize) errorf("eFS::beginGroup(): %s: stream broken (has %i bytes).", *file, int(size));
  s.handle = handle;  // from here on the group is open and end() frees what it holds

  const u32 first = size < kBufferSize ? size : kBufferSize;
  eFSRaw::readFile(handle, s.buffers[0], first);
  s.data = s.buffers[0];
  s.bytesLeftInBuffer = first;
  s.streamPos = first;

  u8 header[kHeaderSize];
  consume(header, kHeaderSize);
  if (std::memcmp(header, "VORP", 4) != 0) errorf("%s: stream magic (0x%08X) invalid.", group, le32(header));
  const u32 nSize = le32(header + 4);
  const u32 langs = le32(header + 12);
  if (langs > kMaxLangs) errorf("%s: too many langs (%i).", group, int(langs));

  // The parts must lie inside the file and keep entries on 128-byte boundaries.
  u64 partsEnd = nSize;
  bool aligned = nSize >= kHeaderSize && nSize % kHeaderSize == 0;
  for (u32 i = 0; i < langs; ++i) {
    const u32 partSize = le32(header + 64 + 8 * i + 4);
    partsEnd += partSize;
    aligned = aligned && partSize % kHeaderSize == 0;
  }
  if (!aligned) errorf("%s: stream broken: part sizes must be multiples of 128.", group);
  if (partsEnd > size)
    errorf("%s: stream truncated: its parts need %llu bytes, the file has %u.", group, (unsigned long long)partsEnd,
           size);

  s.lPartOffset = nSize;
  if (langs) {
    u32 chosen = langs, offset = nSize;
    for (u32 i = 0; i < langs && chosen == langs; ++i) {
      const u8* entry = header + 64 + 8 * i;
      if (std::strncmp(reinterpret_cast<const char*>(entry), language, 4) == 0) chosen = i;
      else offset += le32(entry + 4);
    }
    if (chosen == langs) {
      std::cout << "Lang not found: using 1st one..." << eendl;
      chosen = 0;
      offset = nSize;
    }
    s.lPartOffset = offset;
    s.lSize = le32(header + 64 + 8 * chosen + 4);
  }

  // A first read longer than the common part holds bytes that are not ours.
  if (first > nSize) s.bytesLeftInBuffer = nSize - kHeaderSize;
  else s.bytesLeftToRead = nSize - first;
  s.streamSize = nSize + s.lSize;
  s.progress = first < nSize ? first : nSize;
  notifyProgress();

  if (nameField(header + 16, kStreamNameField) != group) errorf("%s: stream name is invalid.", group);
  issueNext();
}

void eLevelStream::startLang() {
  if (!isOpen() || s.currentInLPart) return;
  s.bytesLeftInBuffer = 0;  // the rest of the common part is not read
  if (!s.alreadyInLPart) s.bytesLeftToRead = 0;
  if (s.bytesPending && !s.pendingInLPart) {
    refill();  // lands the common block in flight and starts the language part
    s.bytesLeftInBuffer = 0;
  } else if (!s.bytesPending) {
    issueNext();
  }
}

void eLevelStream::end() {
  if (!isOpen()) errorf("eFS::endGroup(): no stream to close.");
  if (s.bytesPending) eFSRaw::isyncFile(s.handle);  // its buffer is about to go
  eFSRaw::closeFile(s.handle);
  eFS::freeBuffer(s.buffers[0]);
  eFS::freeBuffer(s.buffers[1]);
  s = Stream{};
}

int eLevelStream::openFile(const char* name) {
  if (s.entryOpen) errorf("2 files at some time: %s and %s", *s.entryName, name);
  int skipped = 0;
  eString firstSkipped;
  for (;;) {
    u8 header[kHeaderSize];
    consume(header, kHeaderSize);
    if (!s.bytesLeftInBuffer && !s.bytesPending) {
      if (skipped)
        errorf("File '%s' not found in stream - end of stream.\n%i file(s) skipped.\n'%s' skipped first.\n", name,
               skipped, *firstSkipped);
      errorf("%s: file not found in stream - end of stream.", name);
    }
    if (std::memcmp(header, "item", 4) != 0) {
      if (skipped)
        errorf(
            "File '%s' not found in stream (or invalid file magic (0x%08X)).\n%i file(s) skipped.\n'%s' skipped "
            "first.\n",
            name, le32(header), skipped, *firstSkipped);
      errorf("%s: invalid file magic (0x%08X) (or end of stream).", name, le32(header));
    }
    s.entrySize = le32(header + 4);
    s.entryName = nameField(header + 16, kEntryNameField);
    if (stricmp(s.entryName, name) == 0) {
      // Readers take the size on trust (an archive sizes its tables by it).
      if (s.entrySize > bytesLeftInStream())
        errorf("file '%s' claims %u bytes, but the stream holds %llu more.", name, s.entrySize,
               (unsigned long long)bytesLeftInStream());
      s.entryOpen = true;
      return s.handle;
    }
    std::cout << "order of files has changed. please rebuild...\nexpected file:\n   <" << name
              << ">\n - vs -  \n  stream file:\n   <" << s.entryName << ">." << eendl;
    if (!skipped++) firstSkipped = s.entryName;
    consume(nullptr, s.entrySize);
    skipPadding();
  }
}

u32 eLevelStream::fileSize() { return s.entrySize; }

u32 eLevelStream::readFile(void* buffer, u32 n) {
  consume(static_cast<u8*>(buffer), n);
  return n;
}

void eLevelStream::grabData(u8*& data, u32& n) {
  if (!s.bytesLeftInBuffer) refill();
  if (n > s.bytesLeftInBuffer) n = s.bytesLeftInBuffer;
  data = s.data;
  s.data += n;
  s.bytesLeftInBuffer -= n;
}

void eLevelStream::closeFile() {
  skipPadding();
  s.entryOpen = false;
}

void* eLevelStream::loadFile(const char* name, u32& size, int terminate) {
  openFile(name);
  size = s.entrySize;
  if (!size) errorf("file '%s' was null - not reading", name);
  u8* data = static_cast<u8*>(eFS::allocBuffer(eFS::loadBufferSize(name, size, terminate)));
  readFile(data, size);
  if (terminate) data[size] = 0;
  closeFile();
  return data;
}

void eLevelStream::setProgressCallback(eFS::StreamProgressCallback* cb) { _Progress = cb; }
