#include "engine/render/eBitmap.h"

#include <algorithm>
#include <cstring>

#include "engine/render/eIfl.h"
#include "engine/render/eQuantizer.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/errors.h"
#include "sdk/os/os.h"

E_REGISTER(eBitmap, eRefCounter, 0x1001);

bool eBitmap::_ImageSerializationMode = false;
int eBitmap::_InstanceCount = 0;

namespace {

bool isBlockFormat(eBitmap::BitmapFormat f) { return f == eBitmap::CMPR || f == eBitmap::DXT1; }
bool isDirect4(eBitmap::BitmapFormat f) { return f == eBitmap::RGBA8 || f == eBitmap::RGBX8; }
bool isPal8(eBitmap::BitmapFormat f) { return f == eBitmap::PAL8_RGBA8 || f == eBitmap::PAL8_RGBX8; }

u32 imageBytes(int w, int h, eBitmap::BitmapFormat f) {
  const u32 n = u32(w) * u32(h);
  return isBlockFormat(f) ? n / 2 : n * u32(eBitmap::getTexelSize(f));
}

// The tiled device image of a bitmap in whole GX tiles (CMPR, C8 or RGBA8).
u32 deviceImageBytes(int w, int h, eBitmap::BitmapFormat f) {
  const u32 gxFormat = isBlockFormat(f) ? u32(GX_TF_CMPR) : eBitmap::hasPalette(f) ? u32(GX_TF_C8) : u32(GX_TF_RGBA8);
  return GXGetTexBufferSize(u16(w), u16(h), gxFormat, GX_FALSE, 0);
}

// Stores a colour word least significant byte first.
void putLE(u8* p, u32 c) {
  for (int i = 0; i < 4; ++i) p[i] = u8(c >> (8 * i));
}

}  // namespace

eBitmap::eBitmap(int w, int h, BitmapFormat f)
    : width(w), height(h), storedWidth(w), storedHeight(h), format(f) {
  ++_InstanceCount;
  pixels = new u8[getImageSize()];
  if (hasPalette()) palette = new u8[kPaletteSize];
}

eBitmap::eBitmap(eBitmap& other, eCloner& cloner)
    : eRefCounter(other, cloner),
      width(other.width),
      height(other.height),
      storedWidth(other.storedWidth),
      storedHeight(other.storedHeight),
      format(other.format) {
  ++_InstanceCount;
  copyMemory(pixels, other.pixels, getImageSize());
  copyMemory(palette, other.palette, kPaletteSize);
}

eBitmap::~eBitmap() {
  unload();
  delete[] pixels;
  delete[] palette;
  --_InstanceCount;
}

// ---- Sizes and format --------------------------------------------------------

int eBitmap::getTexelSize(BitmapFormat f) {
  switch (f) {
    case RGBA8:
    case RGBX8:
    case RGBA8_SWIZZLED:
    case RGBX8_SWIZZLED:
      return 4;
    case RGB8:
      return 3;
    case PAL8_RGBA8:
    case PAL8_RGBX8:
    case PAL8_RGBA8_IDTEX8:
    case PAL8_RGBX8_IDTEX8:
    case FORMAT_46:
    case FORMAT_47:
    case CMPR:
    case DXT1:
      return 1;
  }
  return 0;
}

bool eBitmap::hasPalette(BitmapFormat f) {
  return isPal8(f) || f == PAL8_RGBA8_IDTEX8 || f == PAL8_RGBX8_IDTEX8 || f == FORMAT_46 || f == FORMAT_47;
}

u32 eBitmap::getImageSize() const { return imageBytes(storedWidth, storedHeight, format); }

bool eBitmap::hasAlpha() const {
  return format == RGBA8 || format == PAL8_RGBA8 || format == PAL8_RGBA8_IDTEX8 || format == RGBA8_SWIZZLED;
}

bool eBitmap::isValidExtend(int n) { return n >= 1 && n <= 2048 && (n & (n - 1)) == 0; }

eString eBitmap::getTypeName() const {
  switch (format) {
    case RGBA8: return "RGBA8";
    case RGB8: return "RGB8";
    case PAL8_RGBA8: return "PAL8_RGBA8";
    case PAL8_RGBX8: return "PAL8_RGBX8";
    case RGBX8: return "RGBX8";
    case PAL8_RGBA8_IDTEX8: return "PAL8_RGBA8_IDTEX8";
    case PAL8_RGBX8_IDTEX8: return "PAL8_RGBX8_IDTEX8";
    case RGBA8_SWIZZLED: return "RGBA8_SWIZZLED";
    case RGBX8_SWIZZLED: return "RGBX8_SWIZZLED";
    case CMPR: return "CMPR";
    case DXT1: return "DXT1";
    default: return "unknown";
  }
}

eString eBitmap::toString() const {
  return eString::printf("%3ix%3i/%2i %30s - %s", width, height, getTexelSize() * 8, *name, *getTypeName());
}

// ---- Texels ------------------------------------------------------------------

u32 eBitmap::getPixel(int x, int y, bool wrapX, bool wrapY) const {
  x = wrapX ? x & (width - 1) : std::clamp(x, 0, width - 1);
  y = wrapY ? y & (height - 1) : std::clamp(y, 0, height - 1);
  const int i = y * width + x;
  const u8* t;
  switch (format) {
    case RGBA8:
    case RGBX8:
      t = pixels + 4 * i;
      break;
    case RGB8:
      t = pixels + 3 * i;
      return u32(t[0]) << 24 | u32(t[1]) << 16 | u32(t[2]) << 8 | 0xFF;
    case PAL8_RGBA8:
    case PAL8_RGBX8:
      t = palette + 4 * pixels[i];
      break;
    default:
      return 0xFFFFFFFF;
  }
  return u32(t[0]) << 24 | u32(t[1]) << 16 | u32(t[2]) << 8 | t[3];
}

void eBitmap::convertTo(BitmapFormat target) {
  if (target == format) return;
  const u32 n = u32(storedWidth) * u32(storedHeight);
  // The texels expanded to `bytes` per texel: from the palette, or from three
  // bytes with 255 added.
  auto expand = [&](int bytes) {
    u8* out = new u8[n * bytes];
    for (u32 i = 0; i < n; ++i) {
      const u8* src = format == RGB8 ? pixels + 3 * i : isPal8(format) ? palette + 4 * pixels[i] : pixels + 4 * i;
      u8* d = out + i * bytes;
      d[0] = src[0], d[1] = src[1], d[2] = src[2];
      if (bytes == 4) d[3] = format == RGB8 ? 255 : src[3];
    }
    setImage(out);
  };
  auto quantise = [&] {
    eQuantizer q(pixels, storedWidth, storedHeight);
    setImage(q.takeIndices());
    delete[] palette;
    palette = q.takePalette();
  };

  if (isDirect4(format) && target == RGB8) {
    expand(3);
  } else if (format == RGB8 && isDirect4(target)) {
    expand(4);
  } else if ((isDirect4(format) && isDirect4(target)) || (isPal8(format) && isPal8(target)) ||
             (format == PAL8_RGBA8_IDTEX8 && target == PAL8_RGBA8) ||
             (format == PAL8_RGBX8_IDTEX8 && target == PAL8_RGBX8)) {
    // Only the format changes.
  } else if (isPal8(format) && (isDirect4(target) || target == RGB8)) {
    expand(target == RGB8 ? 3 : 4);
    delete[] palette;
    palette = nullptr;
  } else if (isDirect4(format) && isPal8(target)) {
    quantise();
  } else if (format == RGB8 && isPal8(target)) {
    expand(4);
    quantise();
  } else {
    errorf("eBitmap::convertTo: unknown combination (%i -> %i)", int(format), int(target));
  }
  format = target;
}

void eBitmap::scale(int w, int h) {
  if (w == 0 && h == 0) {
    copyMemory(pixels, nullptr, 0);
    copyMemory(palette, nullptr, 0);
    return;
  }
  if (w == width && h == height) return;

  const int ts = getTexelSize();
  u8* out = new u8[isBlockFormat(format) ? size_t(w) * h / 2 : size_t(ts) * w * h];
  if (isBlockFormat(format)) {
    // Nearest texel, a 4 x 4 block at a time: a block's eight bytes code its
    // sixteen texels together, and the array holds half a byte per texel.
    const int bw = w / 4, bh = h / 4, sourceBlocksPerRow = storedWidth / 4;
    for (int by = 0; by < bh; ++by)
      for (int bx = 0; bx < bw; ++bx)
        std::memcpy(out + (size_t(by) * bw + bx) * 8,
                    pixels + (size_t(by * 4 * height / h / 4) * sourceBlocksPerRow + bx * 4 * width / w / 4) * 8, 8);
  } else if (ts == 1 || w > width || h > height) {
    // Nearest texel (enlarging direct-colour bitmaps too).
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        std::memcpy(out + (size_t(y) * w + x) * ts,
                    pixels + (size_t(y * height / h) * storedWidth + x * width / w) * ts, ts);
  } else {
    const int fx = width / w, fy = height / h;
    const u32 area = u32(fx * fy);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int b = 0; b < ts; ++b) {
          u32 sum = 0;
          for (int j = 0; j < fy; ++j)
            for (int i = 0; i < fx; ++i) sum += pixels[(size_t(y * fy + j) * storedWidth + x * fx + i) * ts + b];
          out[(size_t(y) * w + x) * ts + b] = u8(sum / area);
        }
  }
  setImage(out);
  width = storedWidth = w;
  height = storedHeight = h;
}

void eBitmap::copyMemory(u8*& array, const u8* source, u32 length) {
  delete[] array;
  array = nullptr;
  if (!source) return;
  array = new u8[length];
  std::memcpy(array, source, length);
}

void eBitmap::copyFrom(const eBitmap* other) {
  unload();
  copyMemory(pixels, other->pixels, other->getImageSize());
  copyMemory(palette, other->palette, kPaletteSize);
  width = other->width;
  height = other->height;
  storedWidth = other->storedWidth;
  storedHeight = other->storedHeight;
  format = other->format;
}

void eBitmap::setImage(u8* p) {
  delete[] pixels;
  pixels = p;
}

// ---- Archive record ----------------------------------------------------------

void eBitmap::serialize(eArchive& ar) {
  const bool storedPair = ar.getVersion() >= 107;
  if (ar.isSaving() && !_ImageSerializationMode && !name.isEmpty()) {
    u32 zero = 0;
    ar << zero << zero;
    if (storedPair) ar << zero << zero;
    ar << zero << name;
    ar.discardObject();
    return;
  }

  if (ar.isLoading()) unload();
  ar << width << height;
  if (storedPair)
    ar << storedWidth << storedHeight;
  else if (ar.isLoading())
    storedWidth = width, storedHeight = height;
  u32 f = format;
  ar << f;

  if (ar.isLoading()) {
    format = BitmapFormat(f);
    // Sampling and tiling read width x height texels of the stored array.
    const u64 stored = u64(u32(storedWidth)) * u32(storedHeight);
    const u64 bytes = isBlockFormat(format) ? stored / 2 : stored * getTexelSize();
    if (width < 0 || height < 0 || storedWidth < 0 || storedHeight < 0 || u64(width) * u64(height) > stored ||
        bytes > 0xFFFFFFFFu)
      ar.broken("bitmap of %ix%i texels stored as %ix%i.", width, height, storedWidth, storedHeight);
    ar.checkCount(u32(bytes), 1);
    delete[] pixels;
    pixels = bytes ? new u8[bytes] : nullptr;
    delete[] palette;
    palette = hasPalette() ? new u8[kPaletteSize] : nullptr;
  }
  if (const u32 size = getImageSize(); size >= 1) ar.swap(pixels, size);
  if (hasPalette()) ar.swap(palette, kPaletteSize);
  ar << name;
  ar.discardObject();
}

// ---- Loading by name ---------------------------------------------------------

eRef<eBitmap> eBitmap::load(const char* imageName) {
  const eString n(imageName);
  eString archiveName;
  if (n.length() > 4) {
    const char* ext = imageName + n.length() - 3;
    if (stricmp(ext, "tga") == 0) archiveName = addExt(n, "ebt");
    if (stricmp(ext, "bmp") == 0) archiveName = addExt(n, "ebb");
    if (stricmp(ext, "ifl") == 0) return eIfl::loadFirstBitmap(imageName);
  }
  if (archiveName.isEmpty()) errorf("eBitmap::load: invalid bitmap name \"%s\".", imageName);

  eArchive ar;
  ar.load(*archiveName);
  ar.loadBegin(139, 149, false);
  eBitmap* bitmap = nullptr;
  ar.serializeObject(bitmap);
  ar.loadClose();
  return bitmap;
}

eRef<eRefCounter> eBitmap::loadResource(const char* imageName) { return load(imageName); }

eRef<eBitmap> eBitmap::get(const eString& imageName) {
  return static_cast<eBitmap*>(theFactory.get(imageName, loadResource).get());
}

// ---- Device texture ----------------------------------------------------------

void eBitmap::upload() {
  if (native) return;
  if (!pixels || getTexelSize() == 0)
    errorf("eBitmap::upload: \"%s\" holds no texels of a known format (%i).", *name, int(format));

  const bool paletted = hasPalette();
  if (isBlockFormat(format)) {
    if (width < 8 || height < 8) errorf("%s: at least 8x8 required", *name);
  } else if (paletted) {
    if (width < 8 || height < 4) scale(std::max(width, 8), std::max(height, 4));
  } else {
    if (width < 4 || height < 4) scale(std::max(width, 4), std::max(height, 4));
    if (format == RGB8) convertTo(RGBX8);
  }

  const std::size_t recordSize = paletted ? kGCNativeFullSize : kGCNativeShortSize;
  native = static_cast<eGCNativeTexture*>(gcnAlloc(u32(recordSize)));
  std::memset(static_cast<void*>(native), 0, recordSize);
  // GX reads whole tiles: a side that is not a whole number of tiles ends in a
  // part tile, zero past the texels.
  const u16 w = u16(width), h = u16(height);
  const u32 imageBytes = std::max(getImageSize(), deviceImageBytes(w, h, format));
  native->image = gcnAlloc(imageBytes);
  std::memset(native->image, 0, imageBytes);
  publish();

  if (isBlockFormat(format)) {
    GXInitTexObj(&native->texObj0, native->image, w, h, GX_TF_CMPR, GX_REPEAT, GX_REPEAT, GX_FALSE);
  } else if (paletted) {
    GXInitTlutObj(&native->tlut0, native->tlutData0, GX_TL_IA8, 256);
    GXInitTlutObj(&native->tlut1, native->tlutData1, GX_TL_IA8, 256);
    GXInitTexObjCI(&native->texObj0, native->image, w, h, GX_TF_C8, GX_REPEAT, GX_REPEAT, GX_FALSE, GX_TLUT0);
    GXInitTexObjCI(&native->texObj1, native->image, w, h, GX_TF_C8, GX_REPEAT, GX_REPEAT, GX_FALSE, GX_TLUT1);
  } else {
    GXInitTexObj(&native->texObj0, native->image, w, h, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  }

  if (!dynamicUsage) {
    setImage(static_cast<u8*>(native->image));
    if (paletted) {
      delete[] palette;
      palette = reinterpret_cast<u8*>(native);
    }
  }
  uploaded = true;
}

void eBitmap::publish() {
  void* image = native->image;
  if (isBlockFormat(format)) {
    gcnSwizzleS3Texture(image, pixels, width, height);
    DCFlushRange(image, deviceImageBytes(width, height, format));
  } else if (hasPalette()) {
    gcnUploadPal8RGBA8(native, palette, pixels, getImageSize(), width, height, format);
  } else {
    if (format == RGBX8)
      for (int i = 0; i < width * height; ++i) pixels[4 * i + 3] = 255;
    gcnSwizzleRGBA8(image, pixels, width, height);
    DCFlushRange(image, deviceImageBytes(width, height, format));
  }
}

void eBitmap::unload() {
  if (!native) return;
  if (!dynamicUsage) {
    // The device copy is the only one: back to linear arrays.
    u8* linear = new u8[getImageSize()]();
    if (isBlockFormat(format)) {
      gcnUnSwizzleS3Texture(linear, native->image, width, height);
    } else if (hasPalette()) {
      palette = new u8[kPaletteSize];
      for (int i = 0; i < 256; ++i) {
        u8* c = palette + 4 * i;
        const u8* ia0 = native->tlutData0 + 2 * i;
        const u8* ia1 = native->tlutData1 + 2 * i;
        c[0] = ia0[1], c[1] = ia0[0], c[2] = ia1[1], c[3] = ia1[0];
      }
      gcnUnSwizzlePAL8_RGBA8(linear, native->image, width, height);
    } else {
      gcnUnSwizzleRGBA8(linear, native->image, width, height);
    }
    pixels = linear;
  }
  gcnFree(native->image);
  gcnFree(native);
  native = nullptr;
  uploaded = false;
}

void eBitmap::endEdit() {
  // Without dynamic use the texels are the device image itself: nothing to
  // tile again.
  if (native && dynamicUsage) {
    publish();
    uploaded = true;
  }
  editing = false;
}

// ---- Checkerboard ------------------------------------------------------------

eCheckerboard::eCheckerboard(int w, int h, int cellWidth, int cellHeight, BitmapFormat f, u32 colourA, u32 colourB)
    : eBitmap(w, h, f) {
  const bool pal = isPal8(f);
  if (!pal && !isDirect4(f)) return;
  if (pal) {
    std::memset(palette, 0xFF, kPaletteSize);
    putLE(palette + 4, colourA);
    putLE(palette + 8, colourB);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool odd = ((x / cellWidth) ^ (y / cellHeight)) & 1;
      const int i = y * w + x;
      if (pal)
        pixels[i] = odd ? 2 : 1;
      else
        putLE(pixels + 4 * i, odd ? colourB : colourA);
    }
}
