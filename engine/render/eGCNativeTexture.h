// The device side of a bitmap: the record that holds its tiled GX image, its
// texture objects and, for palette bitmaps, the two IA8 TLUTs; and the
// conversions between linear texel rows and the GX tile layouts.
//
// Tiles run left to right, then top to bottom, and cover the image as GX
// reads it: a width or height that is not a whole number of tiles ends in a
// part tile, whose places past the image are zero when tiling and skipped when
// untiling. The tiled side therefore takes GXGetTexBufferSize bytes.
//   RGBA8  4x4 texels, 64 bytes: the A,R pairs of the 16 texels, then the G,B pairs
//   16-bit 4x4 texels, 32 bytes: four rows of 8 bytes
//   C8     8x4 texels, 32 bytes: four rows of 8 bytes
//   CMPR   8x8 texels, 32 bytes: four DXT1 blocks (top-left, top-right,
//          bottom-left, bottom-right) with big-endian endpoints and the first
//          texel of a row in the top two bits of its index byte
#pragma once
#include <cstddef>

#include "sdk/gx/gx.h"

struct eGCNativeTexture {
  void* image;  // the tiled device image
  GXTlutObj tlut0;
  GXTlutObj tlut1;
  GXTexObj texObj0;  // every format; TLUT 0 for palette formats
  GXTexObj texObj1;  // palette formats: the same image with TLUT 1
  // IA8 entries, big-endian (alpha, intensity): tlutData0 holds (G, R) of the
  // palette, tlutData1 (A, B).
  alignas(32) u8 tlutData0[512];
  alignas(32) u8 tlutData1[512];
};

// Formats without a palette allocate only the fields up to texObj0.
constexpr std::size_t kGCNativeShortSize = offsetof(eGCNativeTexture, texObj1);
constexpr std::size_t kGCNativeFullSize = sizeof(eGCNativeTexture);

// Device memory: MEM1 first, MEM2 when MEM1 is full. Running out of both is
// fatal ("Failed to allocate %u bytes\n"), like every engine allocation.
void* gcnAlloc(u32 size);
void gcnFree(void* p);

void gcnSwizzleRGBA8(void* dst, const void* src, int w, int h);
void gcnUnSwizzleRGBA8(void* dst, const void* src, int w, int h);
void gcnSwizzle16(void* dst, const void* src, int w, int h);
void gcnSwizzlePAL8_RGBA8(void* dst, const void* src, int w, int h);
void gcnUnSwizzlePAL8_RGBA8(void* dst, const void* src, int w, int h);
// src: standard DXT1 blocks (little-endian RGB565 endpoints, first texel of a
// row in the lowest two bits), w / 4 blocks per row.
void gcnSwizzleS3Texture(void* dst, const void* src, int w, int h);
void gcnUnSwizzleS3Texture(void* dst, const void* src, int w, int h);
// Four blocks of a block grid whose rows are rowBytes long, (0,0) (1,0) (0,1)
// (1,1) from src, into one 32-byte CMPR tile at dst.
void pack32ByteTile(void* dst, const void* src, int rowBytes);

// Tiles w x h palette indices into native->image and fills both TLUTs from
// the 256-entry RGBA palette; format 3 (PAL8_RGBX8) first sets the palette's
// alpha bytes to 255.
void gcnUploadPal8RGBA8(eGCNativeTexture* native, u8* palette, const u8* pixels, u32 imageSize, int w, int h,
                        int format);
