// The pointer games' raw pictures: 8-bit and 24-bit BMPs and TGAs through
// the decoders, and the connect-the-dots pictures through what the item's
// begin does with them: the reference checked and reduced to its icon (then
// rated against itself), the dots picture checked, searched and painted.
// The first byte says which file the rest is: 0 a reference, 1 a dots
// picture, 2 a TGA (a completed picture or a marker).
#include "engine/render/eBitmap.h"
#include "engine/render/imageLoad.h"
#include "engine/render/eMaterial.h"
#include "fuzz/harness.h"
#include "minigames/pointer/eBresenhamLine.h"
#include "minigames/pointer/eShapeDrawing.h"
#include "minigames/pointer/eShapeDrawingTexEvaluator.h"
#include "minigames/pointer/pointerPictures.h"

namespace {

void one(fuzz::Input in) {
  if (in.empty()) return;
  const int kind = in[0] % 3;
  eString error;
  eRef<eBitmap> b = kind == 2 ? tgaDecode("fuzz.tga", in.data() + 1, static_cast<u32>(in.size() - 1), error)
                              : bmpDecode("fuzz.bmp", in.data() + 1, static_cast<u32>(in.size() - 1), error);
  if (!b) {
    FUZZ_CHECK(!error.isEmpty());
    return;
  }
  FUZZ_CHECK(b->width > 0 && b->height > 0 && b->pixels);
  if (kind == 0 && eShapeDrawing::checkReference(b, "fuzz.bmp").isEmpty()) {
    std::vector<u8> icon(128 * 128);
    eShapeDrawing::reduceIcon(b->pixels, icon.data());
    int count = 0;
    const float f = eShapeDrawing::calculateOverlayFactor(icon.data(), icon.data(), 64, count);
    FUZZ_CHECK(f >= 0.0f && f <= 1.0f);
  }
  if (kind == 1 && eShapeDrawing::checkDots(b, 256, 256, "fuzz_dots.bmp").isEmpty()) {
    eArray<eShapeDrawing::eDotInfo> dots;
    eShapeDrawing::findDots(b->pixels, 256, 256, dots);
    FUZZ_CHECK(!dots.isEmpty());
    for (int k = 1; k < dots.length(); ++k) FUZZ_CHECK(dots[k - 1].value >= dots[k].value);
    eRef<eBitmap> painted;
    eRef<eMaterial> material;
    eShapeDrawingTexEvaluator::initTexture(256, 256, painted, material);
    eBresenhamLineSmoothed pen;
    eRef<eShapeDrawingTexEvaluator> ev = new eShapeDrawingTexEvaluator;
    ev->setLineDrawer(&pen);
    ev->init(painted);
    for (const eShapeDrawing::eDotInfo& d : dots) ev->setNewPoint(ePoint2(d.x, d.y));
  }
}

// The disc tool's pictures, each as the kind of file it is.
void seeds(fuzz::Seeds& out) {
  for (const pointerPictures::File& f : pointerPictures::all()) {
    int kind = -1;
    if (f.path.ends_with("_dots.bmp")) kind = 1;
    else if (f.path.ends_with(".bmp")) kind = 0;
    else if (f.path.ends_with(".tga")) kind = 2;
    if (kind < 0) continue;
    std::vector<u8> bytes{static_cast<u8>(kind)};
    bytes.insert(bytes.end(), f.bytes.begin(), f.bytes.end());
    std::string name = f.path.substr(f.path.find_last_of('/') + 1);
    out.seed(name, bytes);
  }
  // A dots picture without a dot, and one of the wrong size.
  out.seed("no-dot", [] {
    std::vector<u8> b{1};
    const std::vector<u8> file = pointerPictures::bmp8(256, 256, std::vector<u8>(256 * 256, 0));
    b.insert(b.end(), file.begin(), file.end());
    return b;
  }());
  out.seed("narrow-reference", [] {
    std::vector<u8> b{0};
    const std::vector<u8> file = pointerPictures::bmp8(128, 256, std::vector<u8>(128 * 256, 255));
    b.insert(b.end(), file.begin(), file.end());
    return b;
  }());
}

}  // namespace

FUZZ_TARGET("pointer_pictures", seeds, one)
