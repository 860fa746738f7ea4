// Shared set-up of the text tests: the renderer's fixture with the four
// built-in fonts made fresh for each test (and released before the host's
// memory goes), a 2D frame over the virtual screen, a disc in a temporary
// folder, and a font of hand-made records whose glyphs are all 10 units wide.
#pragma once
#include <string>
#include <vector>

#include "engine/render/tests/renderKit.h"
#include "foundation/eFS.h"
#include "sdk/dvd/dvd.h"
#include "sdk/gx/gxhost.h"
#include "sdk/host/tests/tempdir.h"
#include "ui/text/eFont.h"

namespace textKit {

struct TextTest : renderKit::RenderTest {
  void SetUp() override {
    RenderTest::SetUp();
    releaseTheFonts();
    createTheFont(false);
  }
  void TearDown() override {
    releaseTheFonts();
    RenderTest::TearDown();
  }

  // The 2D frame of the menus (ORTHO_W × ORTHO_H, y down) with the font bound.
  void frame2D(eFont* font) {
    dc.beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
    GXSetCullMode(GX_CULL_NONE);
    dc.disableTexture();
    dc.setMaterial(font, 0);
  }
  // The picture as 8-bit RGB rows.
  static std::vector<u8> rgb() {
    std::vector<u8> out;
    for (const gxtest::Rgba& p : picture()) out.insert(out.end(), {p.r, p.g, p.b});
    return out;
  }
  // Pixels in the rectangle whose colour passes the test.
  template <class F>
  static int count(int x0, int y0, int x1, int y1, F&& test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(gxtest::efb(x, y));
    return n;
  }
  static u64 triangles() { return gxHostStats().triangles; }

  // A disc in a temporary folder, its media path "media/".
  void useDisc() {
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
  }
  void writeMedia(const std::string& name, const std::vector<u8>& bytes) {
    tmp.write("disc/media/" + name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    host::dvd::refresh();
  }
  TempDir tmp;
};

// The bytes of a built-in image.
inline std::vector<u8> bytesOf(const eFontImage& image) { return {image.data, image.data + image.size}; }

// Every code of `codes` (ascending) as a glyph 10 units wide and 20 high at
// scale 1, except those of `wide`, 200 wide.
inline eRef<eFont> fixedFont(const std::u16string& codes, const std::u16string& wide = u"") {
  eRef<eFont> f = new eFont;
  for (char16_t c : codes) {
    eFontGlyph& g = f->glyphs[f->numGlyphs++];
    const bool isWide = wide.find(c) != std::u16string::npos;
    g = {c, 0, 0, (isWide ? 200.0f : 10.0f) / 256.0f, 20.0f / 256.0f, 256, 256};
  }
  return f;
}
// Printable ASCII without "#" and "&", the A button and the fallback box.
inline std::u16string asciiCodes() {
  std::u16string s;
  for (char16_t c = 0x20; c < 0x7F; ++c)
    if (c != u'#' && c != u'&') s += c;
  return s + u"\uFB01\uFEFE";
}

}  // namespace textKit
