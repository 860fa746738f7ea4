// The boot screens' and the loading screen's pictures drawn by code, for the
// test disc (tools/menudisc) and the shell's tests: the wrist-strap pages A
// and B in the six languages, the licence screen, the two legal texts and a
// loading picture per level. Each page carries the language's three colours
// as a band across its top; page A shows the remote with an amber warning
// sign, page B the strap's loop round the wrist. Text is drawn as bars.
//
//   for (const bootPictures::Picture& p : bootPictures::all())
//     write(media / p.path, bootPictures::bmpBytes(*p.bitmap));
#pragma once
#include <string>
#include <vector>

#include "engine/render/eBitmap.h"
#include "sdk/types.h"

namespace bootPictures {

struct Picture {
  std::string path;  // below the media path, as on the disc ("menu/TRC/strapon/strapAen.bmp")
  eRef<eBitmap> bitmap;
};

// The languages of the strap pages.
extern const char* const kLanguages[6];

// Every boot picture once: the strap pages (A then B of each language), the
// licence, the legal texts (en, fr).
std::vector<Picture> all();
// The loading picture of a level ("levels/<name>/loading.bmp"), or the
// common one ("levels/loading.bmp") for an empty name: a 512 x 256 band.
Picture loading(const std::string& level);
// The loading screen's progress bar ("misc/powerBars/loading_bar.ebt", a
// bitmap archive where the screen reads ".tga"): 64 x 8, white at its top
// fading to amber.
Picture loadingBar();
// The bitmap (RGBA8 or RGBX8, width a multiple of 4) as a 24-bit BMP file,
// the form the boot screens read.
std::vector<u8> bmpBytes(const eBitmap& bitmap);

}  // namespace bootPictures
