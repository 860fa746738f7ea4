#include "sdk/tpl/tpl.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

struct Bound {
  std::vector<TPLHeader> headers;
  std::vector<TPLClutHeader> cluts;
  std::vector<TPLDescriptor> descriptors;
};

std::map<const TPLPalette*, Bound>& bound() {
  static std::map<const TPLPalette*, Bound> m;
  return m;
}

u16 be16(const u8* p) { return u16(p[0] << 8 | p[1]); }
u32 be32(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }

// GX samples textures of at most 1024 x 1024 texels.
constexpr u16 kMaxTextureSize = 1024;

bool isCI(u32 fmt) { return fmt == GX_TF_C4 || fmt == GX_TF_C8 || fmt == GX_TF_C14X2; }

// Reads the palette field by field, checking every offset against its size.
struct Reader {
  const u8* base;
  std::size_t size;
  bool fits(u32 offset, std::size_t n) const { return offset <= size && n <= size - offset; }
};

bool parse(const Reader& r, Bound& b) {
  if (!r.fits(0, 12) || be32(r.base) != kTplMagic) return false;
  const u32 count = be32(r.base + 4), table = be32(r.base + 8);
  if (count > 4096 || !r.fits(table, std::size_t(count) * 8)) return false;
  b.headers.resize(count);
  b.cluts.resize(count);
  b.descriptors.resize(count);
  for (u32 i = 0; i < count; ++i) {
    const u32 ho = be32(r.base + table + 8 * i), co = be32(r.base + table + 8 * i + 4);
    if (!r.fits(ho, 36)) return false;
    const u8* h = r.base + ho;
    TPLHeader& t = b.headers[i];
    t.height = be16(h);
    t.width = be16(h + 2);
    t.format = be32(h + 4);
    if (t.width > kMaxTextureSize || t.height > kMaxTextureSize) return false;
    const u32 data = be32(h + 8);
    const u32 wrapS = be32(h + 12), wrapT = be32(h + 16), minFilter = be32(h + 20), magFilter = be32(h + 24);
    if (wrapS > GX_MIRROR || wrapT > GX_MIRROR || minFilter > GX_LIN_MIP_LIN || magFilter > GX_LINEAR) return false;
    t.wrapS = GXTexWrapMode(wrapS);
    t.wrapT = GXTexWrapMode(wrapT);
    t.minFilter = GXTexFilter(minFilter);
    t.magFilter = GXTexFilter(magFilter);
    u32 bias = be32(h + 28);
    std::memcpy(&t.LODBias, &bias, 4);
    t.edgeLODEnable = h[32];
    t.minLOD = h[33];
    t.maxLOD = h[34];
    t.unpacked = h[35];
    if (!r.fits(data, GXGetTexBufferSize(t.width, t.height, t.format, GX_FALSE, 0))) return false;
    t.data = r.base + data;
    b.descriptors[i] = {&t, nullptr};
    if (isCI(t.format)) {
      if (!co || !r.fits(co, 12)) return false;
      const u8* c = r.base + co;
      TPLClutHeader& cl = b.cluts[i];
      cl.numEntries = be16(c);
      cl.unpacked = c[2];
      cl.format = be32(c + 4);
      if (cl.format > GX_TL_RGB5A3) return false;
      const u32 cd = be32(c + 8);
      if (!r.fits(cd, std::size_t(cl.numEntries) * 2)) return false;
      cl.data = r.base + cd;
      b.descriptors[i].CLUTHeader = &cl;
    }
  }
  return true;
}

}  // namespace

bool TPLBind(TPLPalettePtr pal, std::size_t size) {
  bound().erase(pal);
  Bound b;
  if (!pal || !parse({reinterpret_cast<const u8*>(pal), size}, b)) {
    std::fprintf(stderr, "TPLBind: not a valid texture palette\n");
    return false;
  }
  // The descriptors point into vectors that keep their storage when moved.
  bound().emplace(pal, std::move(b));
  return true;
}

TPLDescriptorPtr TPLGet(TPLPalettePtr pal, u32 id) {
  auto it = bound().find(pal);
  if (it == bound().end() || id >= it->second.descriptors.size()) return nullptr;
  return &it->second.descriptors[id];
}

void TPLGetGXTexObjFromPalette(TPLPalettePtr pal, GXTexObj* obj, u32 id) {
  TPLDescriptorPtr d = TPLGet(pal, id);
  if (!d) {
    *obj = GXTexObj{};
    return;
  }
  const TPLHeader& h = *d->textureHeader;
  GXInitTexObj(obj, h.data, h.width, h.height, h.format, h.wrapS, h.wrapT, GX_FALSE);
  GXInitTexObjLOD(obj, h.minFilter, h.magFilter, 0, 0, h.LODBias, GX_FALSE, h.edgeLODEnable, GX_ANISO_1);
}

void TPLGetGXTexObjFromPaletteCI(TPLPalettePtr pal, GXTexObj* obj, GXTlutObj* tlutObj, GXTlut tlut, u32 id) {
  TPLDescriptorPtr d = TPLGet(pal, id);
  if (!d || !d->CLUTHeader) {
    *obj = GXTexObj{};
    *tlutObj = GXTlutObj{};
    return;
  }
  const TPLHeader& h = *d->textureHeader;
  const TPLClutHeader& c = *d->CLUTHeader;
  GXInitTlutObj(tlutObj, c.data, GXTlutFmt(c.format), c.numEntries);
  GXInitTexObjCI(obj, h.data, h.width, h.height, GXCITexFmt(h.format), h.wrapS, h.wrapT, GX_FALSE, tlut);
  GXInitTexObjLOD(obj, h.minFilter, h.magFilter, 0, 0, h.LODBias, GX_FALSE, h.edgeLODEnable, GX_ANISO_1);
}
