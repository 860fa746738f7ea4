// A DSP-ADPCM encoder for the host side: the test disc's tools and the tests
// make their samples with it. Per 14-sample frame it tries every predictor
// and scale of one fixed coefficient set against the decoder's own arithmetic
// and keeps the closest, so what it reports as decoded is exactly what AX
// plays back.
//
//   axhost::AdpcmEncoding enc = axhost::encodeAdpcm(pcm, 0, 0);
//   AXPBADPCM p = enc.params();         // the 40 header bytes for the first frame
//   // enc.data: 8 bytes per frame (header byte, 14 nibbles)
#pragma once
#include <utility>
#include <vector>

#include "sdk/ax/ax.h"

namespace axhost {

constexpr int kAdpcmFrameSamples = 14;
constexpr int kAdpcmFrameBytes = 8;
constexpr int kAdpcmFrameNibbles = 16;  // two of them the frame's header

// The coefficient pairs every encoding uses, in header order.
extern const int kAdpcmCoefs[16];

// One sample from a nibble at the decoder's state: predictor, scale, history.
int decodeAdpcmNibble(int pred, int scale, int nibble, int h1, int h2);

struct AdpcmEncoding {
  std::vector<u8> data;                      // the frames; a short last frame is padded with silence
  std::vector<int> decoded;                  // what a decoder produces, 14 per frame
  std::vector<u8> headers;                   // predictor and scale per frame
  std::vector<std::pair<int, int>> history;  // decoder history before each frame

  // The 40 parameter bytes as a file header holds them (big-endian).
  AXPBADPCM params() const;
  // Predictor, scale and history at the start of a frame, as a loop context.
  AXPBADPCMLOOP loopContext(int frame) const;
};

// h1 and h2: the decoder's history before the first sample.
AdpcmEncoding encodeAdpcm(const std::vector<int>& pcm, int h1, int h2);

}  // namespace axhost
