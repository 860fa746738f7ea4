// The texture unit: texture and TLUT objects, decoding of the console's tiled
// big-endian formats into a cache, sampling with wrap and filter, and encoding
// for texture copies.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "sdk/gx/gxhost.h"
#include "sdk/gx/gxinternal.h"
#include "sdk/gx/gxpixel.h"

namespace gx {
namespace {

struct TileShape {
  int w, h, bytes;
};

TileShape tileShape(u32 fmt) {
  switch (fmt) {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR:
      return {8, 8, 32};
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8:
      return {8, 4, 32};
    case GX_TF_RGBA8:
      return {4, 4, 64};
    default:
      return {4, 4, 32};
  }
}

std::size_t imageBytes(u32 fmt, int w, int h) {
  TileShape t = tileShape(fmt);
  return std::size_t((w + t.w - 1) / t.w) * std::size_t((h + t.h - 1) / t.h) * std::size_t(t.bytes);
}

u32 expand(int r5, int g6, int b5, int a) {
  return packRGBA(u32(r5 << 3 | r5 >> 2), u32(g6 << 2 | g6 >> 4), u32(b5 << 3 | b5 >> 2), u32(a));
}

u32 rgb565(u16 v) { return expand(v >> 11, (v >> 5) & 63, v & 31, 255); }

u32 rgb5a3(u16 v) {
  if (v & 0x8000) {
    int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    return packRGBA(u32(r << 3 | r >> 2), u32(g << 3 | g >> 2), u32(b << 3 | b >> 2), 255);
  }
  int a = (v >> 12) & 7;
  return packRGBA(u32(((v >> 8) & 15) * 17), u32(((v >> 4) & 15) * 17), u32((v & 15) * 17),
                  u32(a << 5 | a << 2 | a >> 1));
}

u32 intensity(u32 i, u32 a) { return packRGBA(i, i, i, a); }

u32 tlutEntry(const Tlut& t, u32 index) {
  if (index >= t.entries.size()) return 0;
  u16 v = t.entries[index];
  switch (t.format) {
    case GX_TL_RGB565:
      return rgb565(v);
    case GX_TL_RGB5A3:
      return rgb5a3(v);
    default:
      return intensity(v & 0xFF, v >> 8);  // (alpha, intensity)
  }
}

// One 4 x 4 block of a CMPR tile; `out` receives 16 texels in row order.
void decodeDxt1(const u8* b, u32 out[16]) {
  u16 c0 = be16(b), c1 = be16(b + 2);
  u32 pal[4];
  pal[0] = rgb565(c0);
  pal[1] = rgb565(c1);
  auto mix = [&](int w0, int w1, int div) {
    u32 r = 0;
    for (int c = 0; c < 3; ++c) r |= u32((chanOf(pal[0], c) * w0 + chanOf(pal[1], c) * w1) / div) << (8 * c);
    return r | 0xFF000000u;
  };
  if (c0 > c1) {
    pal[2] = mix(2, 1, 3);
    pal[3] = mix(1, 2, 3);
  } else {
    pal[2] = mix(1, 1, 2);
    pal[3] = pal[2] & 0x00FFFFFFu;  // transparent
  }
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) out[y * 4 + x] = pal[(b[4 + y] >> (6 - 2 * x)) & 3];
}

// The texel at (x, y) inside one tile.
u32 tileTexel(const u8* tile, u32 fmt, int x, int y, const Tlut* tlut) {
  switch (fmt) {
    case GX_TF_I4: {
      u8 b = tile[y * 4 + x / 2];
      u32 i = (x & 1) ? (b & 15) : (b >> 4);
      return intensity(i * 17, i * 17);
    }
    case GX_TF_I8:
      return intensity(tile[y * 8 + x], tile[y * 8 + x]);
    case GX_TF_IA4: {
      u8 b = tile[y * 8 + x];
      return intensity(u32(b & 15) * 17, u32(b >> 4) * 17);
    }
    case GX_TF_IA8: {
      const u8* p = tile + (y * 4 + x) * 2;
      return intensity(p[1], p[0]);
    }
    case GX_TF_RGB565:
      return rgb565(be16(tile + (y * 4 + x) * 2));
    case GX_TF_RGB5A3:
      return rgb5a3(be16(tile + (y * 4 + x) * 2));
    case GX_TF_RGBA8: {
      const u8* ar = tile + (y * 4 + x) * 2;
      const u8* gb = ar + 32;
      return packRGBA(ar[1], gb[0], gb[1], ar[0]);
    }
    case GX_TF_C4: {
      u8 b = tile[y * 4 + x / 2];
      return tlutEntry(*tlut, (x & 1) ? (b & 15) : (b >> 4));
    }
    case GX_TF_C8:
      return tlutEntry(*tlut, tile[y * 8 + x]);
    case GX_TF_C14X2:
      return tlutEntry(*tlut, be16(tile + (y * 4 + x) * 2) & 0x3FFF);
    default:
      return 0;
  }
}

void decode(Decoded& d, const Tlut* tlut) {
  const int w = d.width, h = d.height;
  d.texels.assign(std::size_t(w) * std::size_t(h), 0);
  TileShape ts = tileShape(d.format);
  const int tilesX = (w + ts.w - 1) / ts.w, tilesY = (h + ts.h - 1) / ts.h;
  const u8* tile = d.image;
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx, tile += ts.bytes) {
      if (d.format == GX_TF_CMPR) {
        for (int blk = 0; blk < 4; ++blk) {
          u32 texels[16];
          decodeDxt1(tile + blk * 8, texels);
          int bx = tx * 8 + (blk & 1) * 4, by = ty * 8 + (blk >> 1) * 4;
          for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
              if (bx + x < w && by + y < h) d.texels[std::size_t(by + y) * w + bx + x] = texels[y * 4 + x];
        }
        continue;
      }
      for (int y = 0; y < ts.h; ++y)
        for (int x = 0; x < ts.w; ++x) {
          int px = tx * ts.w + x, py = ty * ts.h + y;
          if (px < w && py < h) d.texels[std::size_t(py) * w + px] = tileTexel(tile, d.format, x, y, tlut);
        }
    }
  }
  if ((w & (w - 1)) == 0 && (h & (h - 1)) == 0) {
    d.quads.resize(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
      const u32* row = &d.texels[std::size_t(y) * w];
      const u32* below = &d.texels[std::size_t((y + 1) & (h - 1)) * w];
      u32* out = &d.quads[std::size_t(y) * w * 4];
      for (int x = 0; x < w; ++x, out += 4) {
        const int right = (x + 1) & (w - 1);
        out[0] = row[x];
        out[1] = row[right];
        out[2] = below[x];
        out[3] = below[right];
      }
    }
  }
}

bool isCI(u32 fmt) { return fmt == GX_TF_C4 || fmt == GX_TF_C8 || fmt == GX_TF_C14X2; }

// Never destroyed, like the raster queue (gxraster.cpp) whose batches point
// into the decodes: an exit that skips the frame's end (a panic in mid-frame)
// leaves raster threads drawing while static destructors run, and they must
// find the texels where the batches say.
std::vector<std::unique_ptr<Decoded>>& cache() {
  static auto* c = new std::vector<std::unique_ptr<Decoded>>;
  return *c;
}

// Decodes kept of one image, each with its own palette.
constexpr int kDecodesPerImage = 8;

// Texture-cache invalidations (one a frame) so far, and how many a decode may
// go unused before it is dropped.
u64 invalidations = 0;
constexpr u64 kIdleInvalidations = 120;

// Drops the cached decodes that `drop` selects; maps resolve again at their next draw.
template <class Pred>
void dropWhere(Pred drop) {
  auto& c = cache();
  const auto doomed = [&](const std::unique_ptr<Decoded>& d) { return drop(*d); };
  if (std::none_of(c.begin(), c.end(), doomed)) return;
  finishDrawing();  // queued batches read the decodes
  c.erase(std::remove_if(c.begin(), c.end(), doomed), c.end());
  for (TexMap& m : state().maps) m.decoded = nullptr;
}

}  // namespace

const Decoded* resolveMap(int map) {
  TexMap& m = state().maps[map];
  if (!m.loaded || !m.obj.image || !m.obj.width || !m.obj.height) return nullptr;
  if (m.decoded) return m.decoded;
  const GXTexObj& o = m.obj;
  const Tlut* tlut = nullptr;
  int tlutSlot = -1;
  if (isCI(o.format)) {
    tlutSlot = int(o.tlut % kNumTluts);
    tlut = &state().tluts[tlutSlot];
  }
  static const std::vector<u16> kNoPalette;
  const std::vector<u16>& palette = tlut ? tlut->entries : kNoPalette;
  const u32 paletteFormat = tlut ? tlut->format : 0;
  const u8* image = static_cast<const u8*>(o.image);
  const std::size_t bytes = imageBytes(o.format, o.width, o.height);
  // A load of an image is most often the same picture bound again, and a
  // paletted picture is drawn with a few palettes in turn: a decode stands
  // while the image's bytes and its palette are those it was made from.
  auto& c = cache();
  Decoded* samePalette = nullptr;
  int decodesOfImage = 0;
  for (auto& d : c) {
    if (d->image != image || d->format != o.format || d->width != o.width || d->height != o.height ||
        d->tlut != tlutSlot)
      continue;
    ++decodesOfImage;
    if (d->paletteFormat != paletteFormat || d->palette != palette) continue;
    if (std::equal(d->source.begin(), d->source.end(), image)) {
      d->lastUse = invalidations;
      return m.decoded = d.get();
    }
    samePalette = d.get();
  }
  Decoded* found = samePalette;
  if (found) {
    finishDrawing();  // queued batches read the decode made over again here
  } else {
    if (decodesOfImage >= kDecodesPerImage) {  // the image's oldest palette makes way
      finishDrawing();
      c.erase(std::find_if(c.begin(), c.end(), [&](const std::unique_ptr<Decoded>& d) {
        return d->image == image && d->format == o.format && d->width == o.width && d->height == o.height &&
               d->tlut == tlutSlot;
      }));
      for (TexMap& other : state().maps) other.decoded = nullptr;
    }
    c.push_back(std::make_unique<Decoded>());
    found = c.back().get();
    found->image = image;
    found->format = o.format;
    found->width = o.width;
    found->height = o.height;
    found->bytes = bytes;
    found->tlut = tlutSlot;
  }
  ++state().decodes;
  found->lastUse = invalidations;
  found->palette = palette;
  found->paletteFormat = paletteFormat;
  found->source.assign(image, image + bytes);
  decode(*found, tlut);
  return m.decoded = found;
}

void invalidateTextures() {
  ++invalidations;
  dropWhere([](const Decoded& d) { return d.lastUse + kIdleInvalidations < invalidations; });
  for (TexMap& m : state().maps) m.decoded = nullptr;
}

void dropTextureCache() {
  finishDrawing();
  cache().clear();
  for (TexMap& m : state().maps) m.decoded = nullptr;
}

void encodeTexture(u8* dest, u32 fmt, int w, int h, const std::vector<u32>& rgba) {
  TileShape ts = tileShape(fmt);
  const int tilesX = (w + ts.w - 1) / ts.w, tilesY = (h + ts.h - 1) / ts.h;
  u8* tile = dest;
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx, tile += ts.bytes) {
      for (int y = 0; y < ts.h; ++y) {
        for (int x = 0; x < ts.w; ++x) {
          int px = std::min(tx * ts.w + x, w - 1), py = std::min(ty * ts.h + y, h - 1);
          u32 c = rgba[std::size_t(py) * w + px];
          u32 r = chanOf(c, 0), g = chanOf(c, 1), b = chanOf(c, 2), a = chanOf(c, 3);
          u8 lum = u8((r * 77 + g * 150 + b * 29 + 128) >> 8);
          int i = y * ts.w + x;
          switch (fmt) {
            case GX_TF_I8:
              tile[i] = lum;
              break;
            case GX_TF_IA8:
              tile[2 * i] = u8(a);
              tile[2 * i + 1] = lum;
              break;
            case GX_TF_RGB565:
              putBe16(tile + 2 * i, u16((r >> 3) << 11 | (g >> 2) << 5 | b >> 3));
              break;
            case GX_TF_RGB5A3:
              putBe16(tile + 2 * i, a >= 224 ? u16(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
                                             : u16((a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4));
              break;
            default:  // RGBA8
              tile[2 * i] = u8(a);
              tile[2 * i + 1] = u8(r);
              tile[32 + 2 * i] = u8(g);
              tile[32 + 2 * i + 1] = u8(b);
              break;
          }
        }
      }
    }
  }
}

}  // namespace gx

using gx::state;

void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, u32 format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool) {
  *obj = GXTexObj{image, width, height, format, u32(wrapS), u32(wrapT), GX_LINEAR, GX_LINEAR, 0};
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, u32 tlut) {
  GXInitTexObj(obj, image, width, height, u32(format), wrapS, wrapT, mipmap);
  obj->tlut = tlut;
}

void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t) {
  obj->wrapS = u32(s);
  obj->wrapT = u32(t);
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32, f32, f32, GXBool, GXBool,
                     GXAnisotropy) {
  obj->minFilter = u32(minFilt);
  obj->magFilter = u32(magFilt);
}

void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt format, u16 entries) {
  *obj = GXTlutObj{lut, u32(format), entries};
}

// The TLUT is copied into texture memory here, as the console does.
void GXLoadTlut(const GXTlutObj* obj, u32 name) {
  gx::Tlut& t = state().tluts[name % gx::kNumTluts];
  const u8* p = static_cast<const u8*>(obj->data);
  t.entries.resize(p ? obj->entries : 0);
  for (std::size_t i = 0; i < t.entries.size(); ++i) t.entries[i] = gx::be16(p + 2 * i);
  t.format = obj->format;
  for (gx::TexMap& m : state().maps) m.decoded = nullptr;  // resolved again against the new entries
}

void GXLoadTexObj(const GXTexObj* obj, u32 map) {
  if (map >= gx::kNumMaps) return;
  gx::TexMap& m = state().maps[map];
  m.obj = *obj;
  m.loaded = true;
  m.decoded = nullptr;  // resolved again at its next draw, against the image's bytes now
}

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool, u8) {
  return u32(gx::imageBytes(format, width, height));
}

void gxHostInvalidateRange(const void* p, std::size_t size) {
  const auto lo = reinterpret_cast<std::uintptr_t>(p), hi = lo + size;
  gx::dropWhere([&](const gx::Decoded& d) {
    const auto begin = reinterpret_cast<std::uintptr_t>(d.image);
    return begin < hi && lo < begin + d.bytes;
  });
}
