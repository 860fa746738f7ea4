#include "sound/eSample.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/eFS.h"
#include "foundation/errors.h"
#include "foundation/platform/gcn_malloc.h"
#include "sdk/os/os.h"

namespace {

u16 be16(const u8* p) { return static_cast<u16>(p[0] << 8 | p[1]); }
u32 be32(const u8* p) { return u32{p[0]} << 24 | u32{p[1]} << 16 | u32{p[2]} << 8 | p[3]; }

// Header fields, from the header's start.
constexpr u32 kNibbles = 0x04, kRate = 0x08, kLoopFlag = 0x0C, kFormat = 0x0E, kEndAddress = 0x14;

}  // namespace

eGCAdpcm::~eGCAdpcm() { freeData(); }

bool eGCAdpcm::load(const eString& fileName) {
  u32 size = 0;
  void* bytes = eFS::loadFile(eString("sound/") + fileName, size, 0);
  return load(fileName, bytes, size);
}

bool eGCAdpcm::load(const eString& fileName, void* bytes, u32 size) {
  freeData();
  name = fileName;
  fileData = static_cast<u8*>(bytes);
  if (size < 4) broken("it has no envelope count");
  envelopeCount = u32{fileData[0]} | u32{fileData[1]} << 8 | u32{fileData[2]} << 16 | u32{fileData[3]} << 24;
  const u64 envelopeEnd = 4 + 2 * u64{envelopeCount};
  if (envelopeEnd > size) broken("its envelope of %u values runs past its end", envelopeCount);
  envelope = reinterpret_cast<s16*>(fileData + 4);
  for (u32 i = 0; i < envelopeCount; ++i) {
    const u8* p = fileData + 4 + 2 * i;
    envelope[i] = static_cast<s16>(p[0] | p[1] << 8);
  }
  const u64 at = (envelopeEnd + 31) & ~u64{31};
  if (at + kHeaderSize > size) broken("its header at %llu runs past its end", static_cast<unsigned long long>(at));
  header = fileData + at;
  if (const u16 format = be16(header + kFormat); format != 0) broken("its format %u is not ADPCM", format);
  sampleRate = be32(header + kRate);
  if (sampleRate == 0) broken("its sample rate is 0");
  const u32 nibbles = be32(header + kNibbles);
  const u64 bytesHeld = size - at - kHeaderSize;
  if ((u64{nibbles} + 1) / 2 > bytesHeld) broken("its %u nibbles of data run past its end", nibbles);
  length = dataLength(nibbles);
  dataBytes = static_cast<u32>(bytesHeld < length ? bytesHeld : length);
  const u32 end = be32(header + kEndAddress);
  if (end >= nibbles) broken("its end address %u lies past its %u nibbles of data", end, nibbles);
  if ((end & 15) < 2) broken("its end address %u lies on a frame header", end);
  loopEnd = end;
  loopStart = be16(header + kLoopFlag) ? 0 : end;
  return true;
}

void eGCAdpcm::broken(const char* format, ...) const {
  char what[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(what, sizeof what, format, args);
  va_end(args);
  errorf("'sound/%s' is not a sample file: %s.", *name, what);
}

void eGCAdpcm::createSpeechBuffer(short** out, unsigned* count) const {
  *out = new short[envelopeCount];
  std::memcpy(*out, envelope, sizeof(short) * envelopeCount);
  *count = envelopeCount;
}

void eGCAdpcm::freeData() {
  eFS::freeBuffer(fileData);
  fileData = nullptr;
  header = nullptr;
  envelope = nullptr;
}

eSample::eSample(eGCAdpcm& file, bool keepEnvelope, bool noData) : noData(noData), name(file.getName()) {
  copyData(file, keepEnvelope);
}

eSample::~eSample() {
  delete[] envelope;
  __sys_free(data);
}

void eSample::copyData(eGCAdpcm& file, bool keepEnvelope) {
  length = file.getLength();
  envelope = nullptr;
  if (!noData) {
    std::memcpy(adpcm.bytes, file.getHeader() + eGCAdpcm::kParamsOffset, sizeof adpcm.bytes);
    sampleRate = file.getFreq();
    DCFlushRange(const_cast<u8*>(file.getAdpcmData()), file.getDataBytes());
    data = static_cast<u8*>(__sys_alloc(length));
    if (!data) errorf("Cannot allocate aram for sample %s ", *name);
    std::memcpy(data, file.getAdpcmData(), file.getDataBytes());
    std::memset(data + file.getDataBytes(), 0, length - file.getDataBytes());
    DCFlushRange(data, length);
    loopStart = file.getLoopStart();
    loopEnd = endAddress = file.getLoopEnd();
    if (keepEnvelope) {
      short* copy = nullptr;
      unsigned count = 0;
      file.createSpeechBuffer(&copy, &count);
      envelope = copy;
      envelopeCount = count;
    }
  }
  file.freeData();
}
