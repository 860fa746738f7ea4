// TPL: texture palettes, files of GX textures with their sampling settings.
//
// A palette is the big-endian file image as it lies in memory. TPLBind checks it
// and keeps decoded descriptors beside it (the file's 32-bit offset fields cannot
// hold host pointers, so the bytes are never rewritten in place).
#pragma once
#include <cstddef>
#include <cstdint>

#include "sdk/gx/gx.h"

struct TPLPalette;  // the raw bytes of a palette
typedef TPLPalette* TPLPalettePtr;

struct TPLHeader {
  u16 height;
  u16 width;
  u32 format;
  const void* data;
  GXTexWrapMode wrapS, wrapT;
  GXTexFilter minFilter, magFilter;
  f32 LODBias;
  u8 edgeLODEnable, minLOD, maxLOD, unpacked;
};

struct TPLClutHeader {
  u16 numEntries;
  u8 unpacked;
  u32 format;
  const void* data;
};

struct TPLDescriptor {
  TPLHeader* textureHeader;
  TPLClutHeader* CLUTHeader;  // null for formats without a palette
};
typedef TPLDescriptor* TPLDescriptorPtr;

constexpr u32 kTplMagic = 0x0020AF30;

// Binds a palette of `size` bytes (the default trusts an embedded palette's own
// offsets). A malformed palette (an offset, format, wrap mode or filter out of
// range, an image over 1024 texels a side) is reported and stays unbound:
// false. A size of 0 so unbinds a palette.
bool TPLBind(TPLPalettePtr pal, std::size_t size = SIZE_MAX);
// Descriptor `id` of a bound palette; null when unbound or out of range.
TPLDescriptorPtr TPLGet(TPLPalettePtr pal, u32 id);
// A texture object for image `id`, with the wrap and filters of its header.
void TPLGetGXTexObjFromPalette(TPLPalettePtr pal, GXTexObj* obj, u32 id);
// The same for colour-indexed images, with their TLUT object for `tlut`.
void TPLGetGXTexObjFromPaletteCI(TPLPalettePtr pal, GXTexObj* obj, GXTlutObj* tlutObj, GXTlut tlut, u32 id);
