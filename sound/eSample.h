// Sample files and samples. Every sound effect and line of speech is a mono
// DSP-ADPCM sample that AX decodes straight from memory.
//
// A sample file ("sound/" + name, extension "dsp") holds, in front of the
// standard 96-byte DSP-ADPCM header, the recording's amplitude envelope:
//
//   0        u32 LE   N, the number of envelope values
//   4        N x s16 LE envelope (the speech gadgets animate and time with it)
//   4 + 2N   padding to H, the next multiple of 32 (none when already one)
//   H        the DSP-ADPCM header, big-endian: samples, nibbles, rate,
//            loop flag, format (0 = ADPCM), loop start, end address (the
//            last nibble played), current address, the 40 decoder bytes
//            (16 coefficients, gain, predictor/scale, history 1 and 2) ...
//   H + 0x60 the ADPCM frames, 8 bytes per 14 samples
//
// eGCAdpcm reads one file for the length of one cache request; eSample is
// what stays resident: its own copy of the frames (a whole number of 32-byte
// units), the decoder parameters, the loop points and, when asked for, a copy
// of the envelope. A looped sample always loops back to the start of its data
// with the initial decoder state.
//
// The reader refuses a broken file, naming it: an envelope, header or data
// that runs past the end of the file, a format other than ADPCM, a rate of 0,
// and an end address that the voice would never reach (past the data or on a
// frame header).
//
//   eGCAdpcm file;
//   file.load("zub\\stepSoft1.dsp");        // reads "sound/zub\stepSoft1.dsp"
//   eSample* s = new eSample(file, false, false);
//   s->mkRef();                             // the cache holds the first reference
#pragma once
#include <cstdint>

#include "foundation/eRefCounter.h"
#include "sdk/ax/ax.h"

class eGCAdpcm {
 public:
  static constexpr u32 kHeaderSize = 0x60;
  static constexpr u32 kParamsOffset = 0x1C;  // the 40 decoder bytes in the header

  eGCAdpcm() = default;
  eGCAdpcm(const eGCAdpcm&) = delete;
  eGCAdpcm& operator=(const eGCAdpcm&) = delete;
  ~eGCAdpcm();

  // Reads "sound/" + name whole through the file system. Always true: a
  // missing or broken file is fatal.
  bool load(const eString& name);
  // The same over a whole file already in memory: takes the buffer, which
  // must come from eFS::allocBuffer.
  bool load(const eString& name, void* fileData, u32 size);

  // Bytes of ADPCM data a nibble count needs: half of it rounded up to 32.
  static u32 dataLength(u32 nibbles) { return ((nibbles + 63) >> 1) & 0x7FFFFFE0u; }

  u32 getLength() const { return length; }
  u32 getLoopStart() const { return loopStart; }
  u32 getLoopEnd() const { return loopEnd; }
  u32 getFreq() const { return sampleRate; }
  const eString& getName() const { return name; }
  const u8* getHeader() const { return header; }
  // The frames; only the bytes the file holds (getDataBytes) are there.
  const u8* getAdpcmData() const { return header + kHeaderSize; }
  u32 getDataBytes() const { return dataBytes; }
  u32 getEnvelopeCount() const { return envelopeCount; }
  // A new copy of the envelope in out (the caller owns it) and its count.
  void createSpeechBuffer(short** out, unsigned* count) const;
  void freeData();

 private:
  [[noreturn]] void broken(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  eString name;
  u8* fileData = nullptr;  // owned, from eFS::allocBuffer
  u32 length = 0;
  u32 loopEnd = 0;
  u32 loopStart = 0;
  u32 sampleRate = 0;
  const u8* header = nullptr;
  s16* envelope = nullptr;  // inside fileData, in host order after load
  u32 envelopeCount = 0;
  u32 dataBytes = 0;  // bytes of frames the file holds (at most length)
};

class eSample : public eRefCounter {
 public:
  eSample(eGCAdpcm& file, bool keepEnvelope, bool noData);
  ~eSample() override;

  const eString& getName() const { return name; }
  void setName(const eString& n) { name = n; }
  const AXPBADPCM* getAdpcmDescriptor() const { return &adpcm; }
  // The address of the data (null for a data-less sample), as voices take it.
  void duplicateSB(std::uintptr_t* out) const { *out = reinterpret_cast<std::uintptr_t>(data); }
  bool isLooped() const { return loopStart != loopEnd; }

  u32 sampleRate = 0;
  u8* data = nullptr;      // own copy of the frames, length bytes
  u32 endAddress = 0;      // nibble address from the data's start
  s16* envelope = nullptr; // own copy, or null
  u32 envelopeCount = 0;
  bool noData;
  AXPBADPCM adpcm{};
  eString name;
  u32 length = 0;
  u32 loopStart = 0, loopEnd = 0;

 private:
  void copyData(eGCAdpcm& file, bool keepEnvelope);
};
