#include "engine/render/imageLoad.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/eFS.h"
#include "foundation/errors.h"

namespace {

// The readers' debug printer: prints nothing in this build.
void dsilent(const char*, ...) {}

u16 le16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
u32 le32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

// A file in memory, read front to back; no read leaves it. The first
// failure is kept as the decoder's message.
class ImageFile {
 public:
  ImageFile(const char* name, const u8* data, u32 size, eString& error)
      : name_(name), data_(data), size_(size), error_(error) {}

  // Whether n more bytes are in the file.
  bool need(u64 n) {
    if (n <= size_ - pos_) return true;
    fail("%s: reading failure at %i (requested size is %lld).", name_, static_cast<int>(pos_),
         static_cast<long long>(n));
    return false;
  }
  // The next n bytes, or null.
  const u8* read(u64 n) {
    if (!need(n)) return nullptr;
    const u8* p = data_ + pos_;
    pos_ += static_cast<u32>(n);
    return p;
  }
  // Records the message; null for the decoder to return.
  eBitmap* fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    error_ = text;
    return nullptr;
  }

 private:
  const char* name_;
  const u8* data_;
  u32 size_;
  u32 pos_ = 0;
  eString& error_;
};

// Texels first and last, n apart, exchange, then the next pair inwards.
void reverseTexels(u8* p, u64 n, int texelBytes) {
  if (n == 0) return;
  for (u64 i = 0, j = n - 1; i < j; ++i, --j)
    std::swap_ranges(p + i * texelBytes, p + (i + 1) * texelBytes, p + j * texelBytes);
}

// Row y exchanges with row height - 1 - y.
void reverseRows(u8* p, int width, int height, int texelBytes) {
  const size_t row = size_t(width) * texelBytes;
  for (int y = 0; y < height / 2; ++y) std::swap_ranges(p + y * row, p + (y + 1) * row, p + (height - 1 - y) * row);
}

// So that row 0 is the top row and texel 0 the left one, from the origin
// the file's rows start at: 0 bottom left, 1 bottom right, 2 top left, 3 top right.
void orient(u8* p, int width, int height, int texelBytes, int origin) {
  switch (origin) {
    case 0:
      reverseRows(p, width, height, texelBytes);
      break;
    case 1:  // turned by 180 degrees
      reverseTexels(p, u64(width) * height, texelBytes);
      break;
    case 3:
      for (int y = 0; y < height; ++y) reverseTexels(p + size_t(y) * width * texelBytes, width, texelBytes);
      break;
    default:
      break;
  }
}

using Decoder = eBitmap* (*)(const char*, const u8*, u32, eString&);

// Loads the file, decodes it, frees the file; a decoding failure is fatal.
eBitmap* loadFromDisc(const char* path, Decoder decode) {
  u32 size = 0;
  void* data = eFS::loadFile(path, size, 0);
  eString error;
  eBitmap* b = decode(path, static_cast<const u8*>(data), size, error);
  eFS::freeBuffer(data);
  if (!b) errorf("%s", *error);
  return b;
}

}  // namespace

eBitmap* bmpDecode(const char* name, const u8* data, u32 size, eString& error) {
  dsilent("bmpLoad: Loading file: \"%s\".\n", name);
  ImageFile f(name, data, size, error);
  const u8* magic = f.read(2);
  const u8* header = magic ? f.read(52) : nullptr;
  if (!header) return nullptr;
  const u8* h = header - 2;  // indexed by file offset
  const u32 infoSize = le32(h + 14), width = le32(h + 18), height = le32(h + 22);
  const u16 bpp = le16(h + 28);
  const u32 compression = le32(h + 30), coloursUsed = le32(h + 46);
  if (magic[0] != 'B' || magic[1] != 'M' || infoSize != 40 || compression != 0)
    return f.fail("bmp8B_Load: \"%s\": not supported BMP format!", name);
  if (width % 4 != 0 || width == 0 || width > 8192) return f.fail("bmp8B_Load: \"%s\": invalid bitmap width.", name);
  if (height == 0) return f.fail("bmp8B_Load: \"%s\": invalid bitmap height.", name);
  const u64 texels = u64(width) * height;

  // Every read is checked before the bitmap is made.
  eBitmap* b;
  if (bpp == 8) {
    const u32 colours = coloursUsed == 0 || coloursUsed > 256 ? 256 : coloursUsed;
    const u8* table = f.read(4 * colours);
    const u8* indices = table ? f.read(texels) : nullptr;
    if (!indices) return nullptr;
    b = new eBitmap(int(width), int(height), eBitmap::PAL8_RGBX8);
    std::memset(b->palette, 0xFF, eBitmap::kPaletteSize);
    std::memcpy(b->palette, table, 4 * colours);
    for (int i = 0; i < 256; ++i) {
      u8* e = b->palette + 4 * i;
      std::swap(e[0], e[2]);
      e[3] = 255;
    }
    std::memcpy(b->pixels, indices, texels);
    reverseRows(b->pixels, int(width), int(height), 1);
  } else if (bpp == 24) {
    const u8* src = f.read(3 * texels);
    if (!src) return nullptr;
    b = new eBitmap(int(width), int(height), eBitmap::RGBX8);
    for (u32 y = 0; y < height; ++y) {
      const u8* in = src + u64(height - 1 - y) * width * 3;
      u8* out = b->pixels + u64(y) * width * 4;
      for (u32 x = 0; x < width; ++x, in += 3, out += 4) out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 255;
    }
  } else {
    return f.fail("%s: unsupported bmp bpp: %i", name, bpp);
  }
  b->name = name;
  return b;
}

eBitmap* tgaDecode(const char* name, const u8* data, u32 size, eString& error) {
  dsilent("tgaLoad: Loading file: \"%s\".\n", name);
  ImageFile f(name, data, size, error);
  const u8* a = f.read(3);
  const u8* m = a ? f.read(5) : nullptr;
  const u8* g = m ? f.read(10) : nullptr;
  if (!g) return nullptr;
  const u8 idLength = a[0], mapType = a[1], imageType = a[2];
  const u16 mapFirst = le16(m), mapLength = le16(m + 2);
  const u8 mapEntryBits = m[4];
  const u16 width = le16(g + 4), height = le16(g + 6);
  const u8 bpp = g[8], descriptor = g[9];
  dsilent("  idLength: %i, colorMapType: %i, imageType: %i\n", idLength, mapType, imageType);
  dsilent("  colorMap: first %i, length %i, entry size %i\n", mapFirst, mapLength, mapEntryBits);
  dsilent("  size: %i x %i, bpp: %i, descriptor: 0x%02X\n", width, height, bpp, descriptor);
  if (width == 0) return f.fail("tgaLoad: \"%s\": invalid bitmap width.", name);
  if (height == 0) return f.fail("tgaLoad: \"%s\": invalid bitmap height.", name);
  if (descriptor & 0xC0) return f.fail("tgaLoad: \"%s\": interleave is not supported.", name);
  const int alphaBits = descriptor & 0x0F, origin = (descriptor >> 4) & 3;
  const u64 texels = u64(width) * height;

  // Every read is checked before the bitmap is made.
  eBitmap* b;
  if (mapType == 0 && imageType == 2) {
    if (!(bpp == 24 && alphaBits == 0) && !(bpp == 32 && (alphaBits == 0 || alphaBits == 8)))
      return f.fail("tgaLoad: \"%s\": not supported TGA format!", name);
    const u32 bytes = bpp / 8;
    const u8* in = f.read(idLength) ? f.read(bytes * texels) : nullptr;
    if (!in) return nullptr;
    b = new eBitmap(width, height, alphaBits ? eBitmap::RGBA8 : eBitmap::RGBX8);
    u8* out = b->pixels;
    for (u64 i = 0; i < texels; ++i, in += bytes, out += 4)
      out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = bytes == 4 ? in[3] : 255;
    orient(b->pixels, width, height, 4, origin);
  } else if (mapType == 1 && imageType == 1) {
    if (bpp != 8 || (mapEntryBits != 24 && mapEntryBits != 32) || mapFirst + mapLength > 256)
      return f.fail("tgaLoad: \"%s\": not supported TGA format!", name);
    const u32 entryBytes = mapEntryBits / 8;
    const u8* map = f.read(idLength) ? f.read(entryBytes * mapLength) : nullptr;
    const u8* indices = map ? f.read(texels) : nullptr;
    if (!indices) return nullptr;
    b = new eBitmap(width, height, eBitmap::PAL8_RGBX8);
    // Entries the map leaves out stay white.
    std::memset(b->palette, 0xFF, eBitmap::kPaletteSize);
    std::memcpy(b->palette + mapFirst * entryBytes, map, entryBytes * mapLength);
    std::memcpy(b->pixels, indices, texels);
    // B G R (packed at 3 bytes, expanded from the end) or B G R A -> R G B A.
    for (int i = 255; i >= 0; --i) {
      const u8* in = b->palette + i * entryBytes;
      const u8 blue = in[0], green = in[1], red = in[2], alpha = entryBytes == 4 ? in[3] : 255;
      u8* out = b->palette + 4 * i;
      out[0] = red, out[1] = green, out[2] = blue, out[3] = alpha;
    }
    orient(b->pixels, width, height, 1, origin);
  } else {
    return f.fail("tgaLoad: \"%s\": compression not supported!", name);
  }
  b->name = name;
  return b;
}

eBitmap* bmpLoad(const char* path) { return loadFromDisc(path, bmpDecode); }
eBitmap* tgaLoad(const char* path) { return loadFromDisc(path, tgaDecode); }
