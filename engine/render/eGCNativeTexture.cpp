#include "engine/render/eGCNativeTexture.h"

#include <algorithm>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/platform/gcn_malloc.h"
#include "sdk/os/os.h"

void* gcnAlloc(u32 size) {
  void* p = OSMem1Alloc(size);
  if (!p) errorf("Failed to allocate %u bytes\n", size);
  return p;
}

void gcnFree(void* p) { OSMem1Free(p); }

namespace {

int tilesAcross(int n, int tile) { return (n + tile - 1) / tile; }

// Copies tiles of tw x th texels of bpp bytes between linear rows (pitch w)
// and the tiled layout in which each tile's rows follow one another. Tiles
// cover the whole image as GX reads it: a side that is not a whole number of
// tiles ends in a part tile, whose texels past the image are zero.
template <bool kToTiles>
void tileRows(u8* dst, const u8* src, int w, int h, int tw, int th, int bpp) {
  const int rowBytes = tw * bpp;
  u8* tiled = kToTiles ? dst : const_cast<u8*>(src);
  for (int ty = 0; ty < tilesAcross(h, th); ++ty)
    for (int tx = 0; tx < tilesAcross(w, tw); ++tx)
      for (int r = 0; r < th; ++r, tiled += rowBytes) {
        const int y = ty * th + r, x = tx * tw;
        const int inside = y < h ? std::min(tw, w - x) * bpp : 0;
        const size_t linear = (size_t(y) * w + x) * bpp;
        if constexpr (kToTiles) {
          if (inside) std::memcpy(tiled, src + linear, size_t(inside));
          std::memset(tiled + inside, 0, size_t(rowBytes - inside));
        } else if (inside) {
          std::memcpy(dst + linear, tiled, size_t(inside));
        }
      }
}

template <bool kToTiles>
void rgba8(u8* dst, const u8* src, int w, int h) {
  u8* tile = kToTiles ? dst : const_cast<u8*>(src);
  for (int ty = 0; ty < tilesAcross(h, 4); ++ty)
    for (int tx = 0; tx < tilesAcross(w, 4); ++tx, tile += 64)
      for (int i = 0; i < 16; ++i) {
        const int x = tx * 4 + i % 4, y = ty * 4 + i / 4;
        const bool inside = x < w && y < h;
        const size_t at = (size_t(y) * w + x) * 4;
        u8* ar = tile + 2 * i;
        u8* gb = ar + 32;
        if constexpr (kToTiles) {
          static constexpr u8 kPast[4] = {};
          const u8* t = inside ? src + at : kPast;
          ar[0] = t[3], ar[1] = t[0], gb[0] = t[1], gb[1] = t[2];
        } else if (inside) {
          u8* t = dst + at;
          t[0] = ar[1], t[1] = gb[0], t[2] = gb[1], t[3] = ar[0];
        }
      }
}

// Between DXT1 order and GX order: endpoints byte-swapped, the four 2-bit
// fields of each index byte reversed. Its own inverse.
void convertBlock(u8* d, const u8* s) {
  d[0] = s[1], d[1] = s[0], d[2] = s[3], d[3] = s[2];
  for (int i = 4; i < 8; ++i) {
    const u8 b = s[i];
    d[i] = u8((b << 6) | ((b << 2) & 0x30) | ((b >> 2) & 0x0C) | (b >> 6));
  }
}

// Moves the four blocks of one CMPR tile, (bx, by) (bx + 1, by) (bx, by + 1)
// (bx + 1, by + 1), between the tile and a grid of blocksX x blocksY blocks
// whose rows are rowBytes long. Blocks past the grid are zero in the tile.
void moveTileBlocks(u8* tile, u8* grid, int bx, int by, int blocksX, int blocksY, int rowBytes, bool toTile) {
  for (int b = 0; b < 4; ++b) {
    const int x = bx + (b & 1), y = by + (b >> 1);
    u8* inTile = tile + 8 * b;
    if (x >= blocksX || y >= blocksY) {
      if (toTile) std::memset(inTile, 0, 8);
      continue;
    }
    u8* block = grid + size_t(y) * rowBytes + size_t(x) * 8;
    if (toTile)
      convertBlock(inTile, block);
    else
      convertBlock(block, inTile);
  }
}

void s3(u8* tiled, u8* linear, int w, int h, bool toTiles) {
  const int rowBytes = (w * 2) & ~7;
  for (int ty = 0; ty < tilesAcross(h, 8); ++ty)
    for (int tx = 0; tx < tilesAcross(w, 8); ++tx, tiled += 32)
      moveTileBlocks(tiled, linear, 2 * tx, 2 * ty, rowBytes / 8, h / 4, rowBytes, toTiles);
}

void putIA8(u8* entry, u8 alpha, u8 intensity) { entry[0] = alpha, entry[1] = intensity; }

}  // namespace

void gcnSwizzleRGBA8(void* dst, const void* src, int w, int h) {
  rgba8<true>(static_cast<u8*>(dst), static_cast<const u8*>(src), w, h);
}
void gcnUnSwizzleRGBA8(void* dst, const void* src, int w, int h) {
  rgba8<false>(static_cast<u8*>(dst), static_cast<const u8*>(src), w, h);
}
void gcnSwizzle16(void* dst, const void* src, int w, int h) {
  tileRows<true>(static_cast<u8*>(dst), static_cast<const u8*>(src), w, h, 4, 4, 2);
}
void gcnSwizzlePAL8_RGBA8(void* dst, const void* src, int w, int h) {
  tileRows<true>(static_cast<u8*>(dst), static_cast<const u8*>(src), w, h, 8, 4, 1);
}
void gcnUnSwizzlePAL8_RGBA8(void* dst, const void* src, int w, int h) {
  tileRows<false>(static_cast<u8*>(dst), static_cast<const u8*>(src), w, h, 8, 4, 1);
}
void gcnSwizzleS3Texture(void* dst, const void* src, int w, int h) {
  s3(static_cast<u8*>(dst), static_cast<u8*>(const_cast<void*>(src)), w, h, true);
}
void gcnUnSwizzleS3Texture(void* dst, const void* src, int w, int h) {
  s3(static_cast<u8*>(const_cast<void*>(src)), static_cast<u8*>(dst), w, h, false);
}

void pack32ByteTile(void* dst, const void* src, int rowBytes) {
  moveTileBlocks(static_cast<u8*>(dst), static_cast<u8*>(const_cast<void*>(src)), 0, 0, 2, 2, rowBytes, true);
}

void gcnUploadPal8RGBA8(eGCNativeTexture* native, u8* palette, const u8* pixels, u32 /*imageSize*/, int w, int h,
                        int format) {
  gcnSwizzlePAL8_RGBA8(native->image, pixels, w, h);
  constexpr int kPal8RGBX8 = 3;
  for (int i = 0; i < 256; ++i) {
    u8* c = palette + 4 * i;
    if (format == kPal8RGBX8) c[3] = 255;
    putIA8(native->tlutData0 + 2 * i, c[1], c[0]);
    putIA8(native->tlutData1 + 2 * i, c[3], c[2]);
  }
  DCFlushRange(native->image, GXGetTexBufferSize(u16(w), u16(h), GX_TF_C8, GX_FALSE, 0));
  DCFlushRange(native->tlutData0, sizeof native->tlutData0);
  DCFlushRange(native->tlutData1, sizeof native->tlutData1);
}
