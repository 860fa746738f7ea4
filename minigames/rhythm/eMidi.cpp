#include "minigames/rhythm/eMidi.h"

#include <cstring>
#include <iostream>

#include "foundation/console.h"
#include "foundation/eFS.h"

namespace {

u32 be32(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | u32(p[3]); }
u16 be16(const u8* p) { return static_cast<u16>(p[0] << 8 | p[1]); }

constexpr const char* kEmptyScore = "music\\empty.mid";

}  // namespace

// ---- eMidiRiff ----

int eMidiRiff::setRiffPtr(char* d, int n) {
  data = d;
  size = n < 0 ? 0 : n;
  return 1;
}

char* eMidiRiff::findChunk(const char* id, char* destination, int length, u32* chunkLength) {
  u64 offset = 0;
  while (offset + 8 <= u64(size)) {
    const u8* chunk = reinterpret_cast<const u8*>(data) + offset;
    const u32 n = be32(chunk + 4);
    if (std::memcmp(chunk, id, 4) == 0) {
      if (destination) {
        const u64 room = u64(size) - offset - 8;
        if (length < 0 || u64(length) > n || u64(length) > room) return nullptr;
        std::memcpy(destination, chunk + 8, std::size_t(length));
      }
      if (chunkLength) *chunkLength = n;
      return data + offset + 8;
    }
    offset += u64(n) + 8;
  }
  return nullptr;
}

// ---- eMidiReader ----

eMidiReader::~eMidiReader() { freeFile(); }

void eMidiReader::freeFile() {
  eFS::freeBuffer(fileData);
  fileData = nullptr;
  fileSize = 0;
  riff.setRiffPtr(nullptr, 0);
  cursor = trackStart = nullptr;
  trackLength = 0;
}

int eMidiReader::loadMidi(const char* fileName) {
  freeFile();
  if (!eFS::exists(fileName)) return 3;
  const int handle = eFS::openFile(fileName);
  const u32 bytes = eFS::fileSize(handle);
  eFS::closeFile(handle);
  if (bytes == 0) return 3;
  fileData = static_cast<char*>(eFS::loadFile(fileName, fileSize, 0));
  // Images past 2 GB cannot be loaded anyway (one disc read's limit).
  riff.setRiffPtr(fileData, static_cast<int>(fileSize > 0x7FFFFFFFu ? 0x7FFFFFFFu : fileSize));
  u8 header[6];
  if (!riff.findChunk("MThd", reinterpret_cast<char*>(header), 6)) return 2;
  format = be16(header);
  trackCount = be16(header + 2);
  division = be16(header + 4);
  if (format != 0) return 1;
  if (division == 0) return 2;
  if (!riff.findChunk("MTrk", nullptr, 0)) return 2;
  restart();
  return 0;
}

void eMidiReader::restart() {
  u32 n = 0;
  char* track = riff.findChunk("MTrk", nullptr, 0, &n);
  if (!track) {
    cursor = trackStart = nullptr;
    trackLength = 0;
    totalTicks = 0;
    return;
  }
  const u64 room = u64(riff.size) - u64(track - riff.data);
  trackStart = cursor = reinterpret_cast<const u8*>(track);
  trackLength = u32(u64(n) < room ? n : room);
  totalTicks = 0;
  runningStatus = kNoStatus;
  runningChannel = 0;
}

bool eMidiReader::byte(u8& b) {
  if (broken || cursor >= trackEnd()) {
    broken = true;
    return false;
  }
  b = *cursor++;
  return true;
}

bool eMidiReader::vlq(u32& v) {
  v = 0;
  for (int i = 0; i < 4; ++i) {
    u8 b = 0;
    if (!byte(b)) return false;
    v = v << 7 | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  broken = true;  // a fifth byte: no MIDI quantity is that long
  return false;
}

bool eMidiReader::skip(u32 n) {
  if (broken || n > u32(trackEnd() - cursor)) {
    broken = true;
    return false;
  }
  cursor += n;
  return true;
}

int eMidiReader::getCommand(eCommand* out) {
  if (!trackStart || cursor >= trackEnd()) return 0;
  broken = false;
  eCommand c;
  u32 delta = 0;
  if (vlq(delta)) {
    totalTicks = static_cast<s32>(u32(totalTicks) + delta);
    c.ticks = totalTicks;
    u8 status = 0;
    if (cursor < trackEnd() && *cursor < 0x80) {
      midiEvent(&c);
    } else if (byte(status)) {
      if (status == 0xF0 || status == 0xF7) {
        c.channel = c.kind = 0;
        u32 n = 0;
        if (vlq(n)) skip(n);
        runningStatus = 0;
      } else if (status == 0xFF) {
        metaEvent(&c);
        runningStatus = 0;
      } else {
        runningChannel = status & 0x0F;
        runningStatus = status & 0xF0;
        midiEvent(&c);
      }
    }
  }
  if (broken) {
    cursor = trackEnd();  // the event did not fit: the track ends before it
    return 0;
  }
  *out = c;
  return 1;
}

void eMidiReader::metaEvent(eCommand* out) {
  out->channel = out->kind = 0;
  u8 type = 0;
  u32 n = 0;
  if (!byte(type) || !vlq(n)) return;
  if (n > u32(trackEnd() - cursor)) {
    broken = true;
    return;
  }
  if (type == 0x51 && n >= 3) {
    const s32 tempo = s32(cursor[0]) << 16 | s32(cursor[1]) << 8 | s32(cursor[2]);
    if (tempo != 0) {
      out->kind = 0x51;
      out->tempo = tempo;
    }
  }
  skip(n);
}

void eMidiReader::midiEvent(eCommand* out) {
  out->channel = runningChannel;
  out->kind = runningStatus;
  u8 a = 0, b = 0;
  switch (runningStatus) {
    case 0x80:
    case 0x90:
      if (byte(a) && byte(b)) {
        out->data1 = a;
        out->data2 = b;
      }
      break;
    case 0xA0:
      byte(a) && byte(b);
      break;
    case 0xB0:
      if (!byte(a) || !byte(b)) break;
      if (a == 7 || a == 10) {
        out->kind = a;
        out->data1 = b;
      } else {
        if (a == 17) std::cout << "Initial attanuation change /n" << eendl;
        out->kind = 0xFF;
      }
      break;
    case 0xC0:
      if (byte(a)) out->data1 = a;
      break;
    case 0xD0:
      byte(a);
      break;
    case 0xE0:
      if (byte(a) && byte(b)) {
        out->data1 = a;
        out->data2 = b;
      }
      break;
    default:
      break;
  }
}

// ---- eMidi ----

int eMidi::load(const char* fileName) {
  name = eString(fileName);
  commands.empty();
  position = 0;
  const int code = loadMidi(fileName);
  if (code != 0) {
    freeFile();
    return code;
  }
  if (std::strcmp(fileName, kEmptyScore) != 0) {
    eMidiReader::restart();
    eCommand c;
    while (getCommand(&c))
      if (c.kind != 0xFF) commands.add(c);
  }
  freeFile();
  return 0;
}

eCommand* eMidi::getCommand() {
  const int count = commands.length();
  if (count < 3 || position + 2 >= count) return nullptr;
  eCommand* c = commands.get(position);
  if (static_cast<float>(c->ticks) > time) return nullptr;
  ++position;
  return c;
}
