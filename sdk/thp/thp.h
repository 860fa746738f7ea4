// THP: the movie player, host stand-in (one movie at a time, as the console's
// simple player).
//
// Movies are files of our own container, read through the DVD stand-in (so
// scripted drive states reach them), every field big-endian:
//
//   0   "BTHP"
//   4   u32 version (1)
//   8   u32 file size in bytes
//   12  u16 width, u16 height     (both multiples of 16, at most 1024)
//   16  u32 frame count           (at least 1)
//   20  u32 frame rate in 1/1000 frames per second
//   24  u32 audio frequency in Hz (0 when there are no tracks)
//   28  u16 audio channels (1 or 2), u16 track count (0 to 8)
//   32  the offset table: per frame u32 offset, u32 size (the frame's bytes)
//
// A frame: u32 JPEG size, one baseline JPEG of width x height, then per track a
// u32 sample count (per channel) and its PCM16 samples, channels interleaved.
// Every offset and size is checked against the file before it is used: a broken
// file fails at open, or at the frame that breaks (THPSimpleDecode returns 1).
//
// Decoded frames are Y (w x h), U and V (w/2 x h/2) planes in GX I8 tile layout,
// kept in the buffer handed over by THPSimpleSetBuffer. Drawing goes through GX
// with a TEV program that turns the three maps into RGB. The movie's audio
// track is mixed into the AI output while the player owns the DMA callback.
#pragma once
#include "sdk/gx/gx.h"
#include "sdk/gx/gxrendermode.h"
#include "sdk/types.h"

constexpr u32 kThpMagic = 0x42544850;  // "BTHP"
constexpr u32 kThpVersion = 1;
constexpr u32 kThpHeaderSize = 32;
constexpr u32 kThpMaxTracks = 8;
constexpr u32 kThpMaxSide = 1024;

struct THPVideoInfo {
  u32 xSize;
  u32 ySize;
  u32 videoType;  // always 0 (progressive)
};

struct THPAudioInfo {
  u32 sndChannels;
  u32 sndFrequency;
  u32 sndNumSamples;  // samples per channel of one track over the whole movie
  u32 sndNumTracks;
};

// The player's state as the callers read it.
struct THPSimpleControl {
  s32 curFrame = -1;        // the frame last decoded; -1 before the first
  u8* yImage = nullptr;     // I8 tiles, xSize x ySize
  u8* uImage = nullptr;     // I8 tiles, xSize/2 x ySize/2
  u8* vImage = nullptr;
  u32 xSize = 0, ySize = 0;
  u32 totalFrames = 0;
  u32 rateMilli = 0;
};

BOOL THPSimpleInit(s32 audioSystem);
void THPSimpleQuit();
// FALSE when the file is missing or its header or offset table is broken.
BOOL THPSimpleOpen(const char* fileName);
BOOL THPSimpleClose();
BOOL THPSimpleGetVideoInfo(THPVideoInfo* info);
BOOL THPSimpleGetAudioInfo(THPAudioInfo* info);
u32 THPSimpleCalcNeedMemory();
BOOL THPSimpleSetBuffer(u8* buffer);
BOOL THPSimplePreLoad(s32 loop);
u32 THPSimpleGetTotalFrame();
// volume 0..127; the fade time is ignored.
BOOL THPSimpleSetVolume(s32 volume, s32 time);
// Reads and decodes the next frame with audio track `track` (the last track
// when past the count; no audio with no tracks). 0 on success, 1 on failure
// (the drive failed, the frame is broken, or the movie ended without loop).
s32 THPSimpleDecode(s32 track);
// Draws the current frame into x, y, w, h of the 2D screen, opacity 0..1 as
// alpha against the frame buffer; returns its frame number (-1 before the first).
s32 THPSimpleDrawCurrentFrame(const GXRenderModeObj* rmode, u32 x, u32 y, u32 w, u32 h, f32 opacity = 1,
                              s32 unused = 1);
BOOL THPSimpleAudioStart();
BOOL THPSimpleAudioStop();
BOOL THPSimpleLoadStop();
const THPSimpleControl* THPGetSimpleControl();
// Movie audio off (the AX mixer alone), or mixed in again.
void THPSimpleRestoreOldAIDCallback();
void THPSimpleSetOwnAIDCallback();
// TEV, texture coordinate 0 and colour channel set to turn maps 0 (Y), 1 (U)
// and 2 (V), sampled with coordinate 0, into RGB with alpha `opacity`. The
// projection, matrices and vertex format are left alone.
void THPGXYuv2RgbSetup(const GXRenderModeObj* rmode, f32 opacity = 1, s32 flag = 0);
