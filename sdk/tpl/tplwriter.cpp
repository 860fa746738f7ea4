#include "sdk/tpl/tplwriter.h"

#include <cstring>

#include "sdk/tpl/tpl.h"

namespace {

void put16(std::vector<u8>& b, std::size_t at, u32 v) {
  b[at] = u8(v >> 8);
  b[at + 1] = u8(v);
}

void put32(std::vector<u8>& b, std::size_t at, u32 v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v);
}

std::size_t align32(std::size_t n) { return (n + 31) & ~std::size_t(31); }

bool isCI(u32 fmt) { return fmt == GX_TF_C4 || fmt == GX_TF_C8 || fmt == GX_TF_C14X2; }

}  // namespace

std::vector<u8> tplWrite(const std::vector<TplImageSource>& images) {
  const std::size_t n = images.size();
  std::size_t headers = 12 + 8 * n;  // file header and image table
  std::vector<std::size_t> imageHeader(n), clutHeader(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    imageHeader[i] = headers;
    headers += 36;
    if (isCI(images[i].format)) {
      clutHeader[i] = headers;
      headers += 12;
    }
  }
  std::vector<u8> out(align32(headers), 0);
  put32(out, 0, kTplMagic);
  put32(out, 4, u32(n));
  put32(out, 8, 12);
  for (std::size_t i = 0; i < n; ++i) {
    const TplImageSource& img = images[i];
    put32(out, 12 + 8 * i, u32(imageHeader[i]));
    put32(out, 16 + 8 * i, u32(clutHeader[i]));
    const std::size_t h = imageHeader[i];
    put16(out, h, img.height);
    put16(out, h + 2, img.width);
    put32(out, h + 4, img.format);
    put32(out, h + 8, u32(out.size()));
    put32(out, h + 12, img.wrapS);
    put32(out, h + 16, img.wrapT);
    put32(out, h + 20, img.minFilter);
    put32(out, h + 24, img.magFilter);
    out.insert(out.end(), img.data.begin(), img.data.end());
    out.resize(align32(out.size()), 0);
    if (clutHeader[i]) {
      const std::size_t c = clutHeader[i];
      put16(out, c, u32(img.tlut.size()));
      put32(out, c + 4, img.tlutFormat);
      put32(out, c + 8, u32(out.size()));
      std::size_t at = out.size();
      out.resize(align32(at + 2 * img.tlut.size()), 0);
      for (u16 e : img.tlut) {
        put16(out, at, e);
        at += 2;
      }
    }
  }
  return out;
}
