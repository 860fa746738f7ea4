// Writes texture palettes in the layout TPLBind reads (tools and tests build
// their palettes with it).
#pragma once
#include <vector>

#include "sdk/types.h"

struct TplImageSource {
  u16 width = 0, height = 0;
  u32 format = 0;               // a GX texture format
  std::vector<u8> data;         // texels, already in the GX tiled layout
  u32 wrapS = 0, wrapT = 0;     // GX wrap modes
  u32 minFilter = 1, magFilter = 1;
  u32 tlutFormat = 0;           // colour-indexed formats only
  std::vector<u16> tlut;        // entries, written big-endian
};

// The palette bytes: header, image table, image and palette headers, then the
// data blocks each aligned to 32 bytes.
std::vector<u8> tplWrite(const std::vector<TplImageSource>& images);
