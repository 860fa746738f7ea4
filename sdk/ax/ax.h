// AX: the audio DSP's voices, host stand-in.
//
// A pool of voices plays ADPCM or PCM16 sample data straight from memory,
// resamples it and mixes it (through MIX's channel settings) to 16-bit stereo
// at 32 kHz, one audio frame of 96 samples (3 ms) at a time. Each frame first
// calls the registered audio-frame callback ("interrupt" time: delivered from
// the host pump, never from inside an AX call), then mixes every running voice.
//
// Addresses are the DSP's: nibble addresses for ADPCM (2 x byte address),
// sample addresses for PCM16 (byte address / 2). On this host they are derived
// from host pointers and are therefore 64-bit. End addresses are inclusive
// (the last nibble or sample to play).
#pragma once
#include <cstdint>

#include "sdk/types.h"

constexpr int AX_MAX_VOICES = 64;
constexpr int AX_SAMPLE_RATE = 32000;
constexpr int AX_FRAME_SAMPLES = 96;  // per audio frame and channel

// Voice priorities: 0 is a free voice; 31 is never dropped for another request.
constexpr u32 AX_PRIORITY_FREE = 0;
constexpr u32 AX_PRIORITY_LOWEST = 1;
constexpr u32 AX_PRIORITY_NODROP = 31;

constexpr u16 AX_PB_STATE_STOP = 0;
constexpr u16 AX_PB_STATE_RUN = 1;

constexpr u16 AX_PB_TYPE_NORMAL = 0;  // a loop reloads the ADPCM loop context
constexpr u16 AX_PB_TYPE_STREAM = 1;  // a loop keeps the running decoder history

constexpr u16 AX_PB_FORMAT_ADPCM = 0x00;
constexpr u16 AX_PB_FORMAT_PCM16 = 0x0A;

constexpr u16 AX_SRC_TYPE_NONE = 0;    // one input sample per output sample
constexpr u16 AX_SRC_TYPE_LINEAR = 1;  // linear interpolation at the voice's ratio

struct AXPBADDR {
  u16 loopFlag;  // 1: at the end address play on from the loop address
  u16 format;    // AX_PB_FORMAT_*
  u64 loopAddress;
  u64 endAddress;
  u64 currentAddress;
};

// The 40 decoder-parameter bytes exactly as a DSP-ADPCM header stores them,
// big-endian: 16 coefficients (8 pairs), gain, predictor/scale, history 1, history 2.
struct AXPBADPCM {
  u8 bytes[40];
};

// The loop context, big-endian like the header: predictor/scale, history 1, history 2.
struct AXPBADPCMLOOP {
  u8 bytes[6];
};

struct AXPBSRC {
  u32 ratio;               // 16.16 fixed point: input samples per output sample
  u16 currentAddressFrac;  // fraction of the position between two input samples
  s16 last_samples[4];     // history; the linear converter uses the last two
};

struct AXPB {
  u16 state;      // AX_PB_STATE_*; a one-shot voice stops itself at its end
  u16 type;       // AX_PB_TYPE_*
  u16 srcSelect;  // AX_SRC_TYPE_*
  AXPBADDR addr;  // addr.currentAddress follows playback
  AXPBADPCM adpcm;
  AXPBADPCMLOOP adpcmLoop;
  AXPBSRC src;
};

using AXVoiceCallback = void (*)(void* voice);  // called with the dropped AXVPB*

struct AXVPB {
  u32 index;     // place in the pool, 0 .. AX_MAX_VOICES - 1
  u32 priority;  // AX_PRIORITY_FREE while not acquired
  AXVoiceCallback callback;
  std::uintptr_t userContext;
  AXPB pb;
};

using AXUserCallback = void (*)();
// data points to three s32 buffers (left, right, surround) of AX_FRAME_SAMPLES
// each: the auxiliary bus's input, processed in place and added to the output.
using AXAuxCallback = void (*)(void* data, void* context);

void AXInit();
void AXQuit();
// Returns the previous callback.
AXUserCallback AXRegisterCallback(AXUserCallback callback);
void AXRegisterAuxACallback(AXAuxCallback callback, void* context);
void AXRegisterAuxBCallback(AXAuxCallback callback, void* context);
void AXSetMode(u32 mode);
void AXSetCompressor(u32 on);

// A free voice, or, with the pool full, the lowest-priority voice below prio
// (its drop callback is called first); null when there is none.
AXVPB* AXAcquireVoice(u32 prio, AXVoiceCallback dropCallback, std::uintptr_t userContext);
void AXFreeVoice(AXVPB* v);
void AXSetVoiceType(AXVPB* v, u16 type);
void AXSetVoiceAddr(AXVPB* v, const AXPBADDR* addr);
void AXSetVoiceAdpcm(AXVPB* v, const AXPBADPCM* adpcm);
void AXSetVoiceAdpcmLoop(AXVPB* v, const AXPBADPCMLOOP* loop);
void AXSetVoiceSrcType(AXVPB* v, u16 type);
void AXSetVoiceSrc(AXVPB* v, const AXPBSRC* src);
// ratio in input samples per output sample; 0 pauses the voice, silent, in place.
void AXSetVoiceSrcRatio(AXVPB* v, f32 ratio);
void AXSetVoiceState(AXVPB* v, u16 state);

namespace axhost {
// The voice's place in the pool; a pointer that is not a voice of the pool is
// a misuse (the program stops with a message naming the call).
int voiceIndex(const AXVPB* v, const char* call);
// Peak output of a voice in the last mixed frame, per channel, in sample units.
struct VoiceLevel {
  float left = 0;
  float right = 0;
};
VoiceLevel voiceLevel(const AXVPB* v);
}  // namespace axhost
