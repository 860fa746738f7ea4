// Helpers of the bitmap and texture tests: bitmaps filled from byte lists,
// bitmap archives on the test disc, and a DXT1 block of one colour.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/eBitmap.h"
#include "foundation/eArchive.h"
#include "foundation/tests/archive_bytes.h"
#include "foundation/tests/configDisc.h"
#include "foundation/tests/deathTest.h"

namespace bitmapKit {

using Bytes = std::vector<u8>;

// A bitmap of format f whose image (and palette, when given) are these bytes.
inline eRef<eBitmap> make(int w, int h, eBitmap::BitmapFormat f, const Bytes& image, const Bytes& palette = {}) {
  eRef<eBitmap> b = new eBitmap(w, h, f);
  EXPECT_EQ(image.size(), b->getImageSize());
  std::memcpy(b->pixels, image.data(), b->getImageSize());
  if (!palette.empty()) std::memcpy(b->palette, palette.data(), palette.size());
  return b;
}

// n bytes counting up from `first`.
inline Bytes ramp(size_t n, u8 first = 0) {
  Bytes v(n);
  for (size_t i = 0; i < n; ++i) v[i] = u8(first + i);
  return v;
}

inline Bytes pixelsOf(const eBitmap& b) { return Bytes(b.pixels, b.pixels + b.getImageSize()); }
inline Bytes paletteOf(const eBitmap& b) { return Bytes(b.palette, b.palette + eBitmap::kPaletteSize); }

// A palette whose entry i is (i, 255 - i, i * 7, 200 + i % 50).
inline Bytes testPalette() {
  Bytes p(eBitmap::kPaletteSize);
  for (int i = 0; i < 256; ++i) {
    p[4 * i] = u8(i), p[4 * i + 1] = u8(255 - i), p[4 * i + 2] = u8(i * 7), p[4 * i + 3] = u8(200 + i % 50);
  }
  return p;
}

// A standard DXT1 block whose every texel is the RGB565 colour c0.
inline Bytes dxt1Block(u16 c0) { return {u8(c0), u8(c0 >> 8), 0, 0, 0, 0, 0, 0}; }

// A test disc on which bitmaps can be stored as archives.
struct BitmapDisc : ConfigDiscTest {
  void writeArchive(const std::string& name, eObject* root, int version = 149) {
    const std::vector<u8> bytes = saveToMemory(root, version);
    write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // An archived 4 x 4 RGBA8 bitmap whose texels all are `fill`.
  void writeBitmap(const std::string& name, u8 fill) {
    eRef<eBitmap> b = make(4, 4, eBitmap::RGBA8, Bytes(64, fill));
    writeArchive(name, b);
  }
};

}  // namespace bitmapKit
