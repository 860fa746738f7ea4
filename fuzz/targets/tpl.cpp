// Texture palettes (TPL): bound from a 32-byte aligned copy, then every image
// turned into texture objects and drawn from, as the Home-button icon is.
#include <cstring>
#include <memory>
#include <new>

#include "fuzz/harness.h"
#include "sdk/gx/gx.h"
#include "sdk/gx/gxhost.h"
#include "sdk/gx/gxinternal.h"
#include "sdk/tpl/tpl.h"
#include "sdk/tpl/tplwriter.h"

namespace {

struct Aligned {
  void operator()(u8* p) const { ::operator delete[](p, std::align_val_t(32)); }
};

void one(fuzz::Input in) {
  std::unique_ptr<u8[], Aligned> copy(new (std::align_val_t(32)) u8[in.size() + 1]);
  if (!in.empty()) std::memcpy(copy.get(), in.data(), in.size());
  auto* pal = reinterpret_cast<TPLPalettePtr>(copy.get());
  if (!TPLBind(pal, in.size())) return;
  for (u32 id = 0; TPLDescriptorPtr d = TPLGet(pal, id); ++id) {
    GXTexObj obj;
    GXTlutObj tlut;
    if (d->CLUTHeader) {
      TPLGetGXTexObjFromPaletteCI(pal, &obj, &tlut, GX_TLUT0, id);
      GXLoadTlut(&tlut, GX_TLUT0);
    } else {
      TPLGetGXTexObjFromPalette(pal, &obj, id);
    }
    GXLoadTexObj(&obj, GX_TEXMAP0);
    gx::resolveMap(GX_TEXMAP0);  // decodes the texels
  }
  gxHostInvalidateRange(copy.get(), in.size() + 1);
  TPLBind(pal, 0);  // a palette of no bytes: unbound
}

TplImageSource image(u16 w, u16 h, u32 format, std::size_t bytes) {
  TplImageSource s;
  s.width = w;
  s.height = h;
  s.format = format;
  s.data.assign(bytes, 0x5A);
  return s;
}

void seeds(fuzz::Seeds& out) {
  out.seed("icon", tplWrite({image(56, 56, GX_TF_RGB5A3, 56 * 56 * 2)}));
  TplImageSource ci = image(8, 4, GX_TF_C8, 32);
  ci.tlutFormat = GX_TL_RGB565;
  ci.tlut = {0xF800, 0x07E0, 0x001F};
  TplImageSource c4 = image(8, 8, GX_TF_C4, 32);
  c4.tlutFormat = GX_TL_RGB5A3;
  c4.tlut.assign(16, 0x8000);
  out.seed("indexed", tplWrite({ci, c4, image(8, 8, GX_TF_CMPR, 32), image(8, 4, GX_TF_I4, 16)}));
  // Fixed finding: a palette whose TLUT format is 12.
  fuzz::Bytes bad = tplWrite({ci});
  const u32 table = u32(bad[8]) << 24 | u32(bad[9]) << 16 | u32(bad[10]) << 8 | bad[11];
  const u32 clut = u32(bad[table + 4]) << 24 | u32(bad[table + 5]) << 16 | u32(bad[table + 6]) << 8 | bad[table + 7];
  bad[clut + 7] = 12;
  out.regression("tlut-format-12", bad);
  // Fixed finding: a 65535 x 65535 image, whose size wraps in 32 bits.
  fuzz::Bytes huge = tplWrite({image(8, 8, GX_TF_RGBA8, 256)});
  const u32 header = u32(huge[12]) << 24 | u32(huge[13]) << 16 | u32(huge[14]) << 8 | huge[15];
  for (int i = 0; i < 4; ++i) huge[header + i] = 0xFF;
  out.regression("size-wraps", huge);
}

}  // namespace

FUZZ_TARGET("tpl", seeds, one)
