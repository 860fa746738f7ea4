// Pictures of the disc sources: PNG images, and the text pictures they are
// written from (a hand-made PNG would be an opaque file in the sources).
//
// A text picture names its colours, then draws its rows with them, one
// character a texel; lines starting with "//" and empty lines are skipped:
//
//   // stone floor
//   colour . 120 112 104
//   colour # 88 82 76 255
//   ..##..##
//   ..##..##
//
// Every row has the same length; width and height are powers of two from 4
// to 1024 (the texture sizes the engine draws). A bad picture is refused with
// the file, the line and the reason.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/types.h"

namespace asset {

// A refused source: the message names the file and the reason.
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Texels R G B A, rows top to bottom.
struct Picture {
  int width = 0, height = 0;
  std::vector<u8> rgba;
};

// The picture drawn by the text; file names it in messages.
Picture readTextPicture(const std::string& text, const std::string& file);
// The PNG file of the picture.
std::vector<u8> pngBytes(const Picture& p);
// The picture of a PNG file in memory, as RGBA; refused unless its size is
// one the engine draws.
Picture decodePng(const u8* data, size_t size, const std::string& file);

}  // namespace asset
