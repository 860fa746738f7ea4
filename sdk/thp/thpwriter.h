// Writes movies in the container THPSimpleOpen reads (tools, tests and the
// fuzz seeds build their movies with it).
#pragma once
#include <vector>

#include "sdk/types.h"

struct ThpFrameSource {
  std::vector<u8> rgb;                 // width x height x 3, rows top to bottom
  std::vector<std::vector<s16>> tracks;  // per track, channels interleaved
};

struct ThpMovieSource {
  u16 width = 0, height = 0;
  u32 rateMilli = 60000;
  u32 frequency = 32000;
  u16 channels = 2;
  u16 trackCount = 0;
  int quality = 90;  // JPEG quality
};

// The file bytes. Each frame is compressed as a baseline JPEG (4:2:0).
std::vector<u8> thpWrite(const ThpMovieSource& movie, const std::vector<ThpFrameSource>& frames);

// The test movie's pictures and sound: colour bars with the frame number drawn
// as blocks, and track k a tone of 220 * (k + 1) Hz.
std::vector<u8> thpTestFrameRgb(u16 width, u16 height, u32 frame);
std::vector<s16> thpTestTone(u32 track, u32 firstSample, u32 samples, u16 channels, u32 frequency);
std::vector<u8> thpWriteTestMovie(u16 width, u16 height, u32 frames, u16 tracks, u32 rateMilli = 60000);
