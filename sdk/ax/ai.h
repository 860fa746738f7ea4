// AI: the audio interface, host stand-in.
//
// One output path: every audio frame AI clears a block of AX_FRAME_SAMPLES
// stereo samples, calls the DMA callback to fill it (AX installs its mixer
// there; a movie player may wrap that callback and add its own sound to the
// block), and hands the block to the host's audio outputs.
#pragma once
#include "sdk/types.h"

using AIDCallback = void (*)();

constexpr u32 AI_SAMPLERATE_32KHZ = 0;
constexpr u32 AI_SAMPLERATE_48KHZ = 1;

// The stack argument of the console call is not needed here (pass null). A
// second call keeps the DMA callback and restarts the host's frame schedule.
void AIInit(u8* stack);
BOOL AICheckInit();
// Returns the previous callback.
AIDCallback AIRegisterDMACallback(AIDCallback callback);
u32 AIGetDSPSampleRate();  // always AI_SAMPLERATE_32KHZ
// The block being filled, valid inside the DMA callback: interleaved left and
// right 16-bit samples in host order; null outside the callback.
s16* AIGetDMAStartAddr();
u32 AIGetDMALength();  // bytes in that block
