#include "tools/asset/picture.h"

#include <png.h>

#include <cstring>
#include <map>
#include <sstream>

namespace asset {

namespace {

bool drawableSize(int n) { return n >= 4 && n <= 1024 && (n & (n - 1)) == 0; }

[[noreturn]] void refuse(const std::string& file, int line, const std::string& reason) {
  throw SourceError(file + (line > 0 ? ":" + std::to_string(line) : "") + ": " + reason);
}

}  // namespace

Picture readTextPicture(const std::string& text, const std::string& file) {
  std::map<char, std::vector<u8>> colours;
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    if (line.rfind("colour ", 0) == 0) {
      std::istringstream c(line.substr(7));
      std::string key;
      int v[4] = {0, 0, 0, 255}, n = 0;
      c >> key;
      while (n < 4 && c >> v[n]) ++n;
      std::string rest;
      if (key.size() != 1 || (n != 3 && n != 4) || (c >> rest))
        refuse(file, number, "a colour is one character and 3 or 4 numbers");
      for (int k = 0; k < 4; ++k)
        if (v[k] < 0 || v[k] > 255) refuse(file, number, "colour values run from 0 to 255");
      if (!rows.empty()) refuse(file, number, "colours come before the rows");
      if (colours.count(key[0])) refuse(file, number, std::string("colour '") + key[0] + "' is named twice");
      colours[key[0]] = {u8(v[0]), u8(v[1]), u8(v[2]), u8(v[3])};
      continue;
    }
    if (!rows.empty() && line.size() != rows[0].size())
      refuse(file, number, "the row has " + std::to_string(line.size()) + " texels, the first " +
                               std::to_string(rows[0].size()));
    for (char ch : line)
      if (!colours.count(ch)) refuse(file, number, std::string("no colour is named '") + ch + "'");
    rows.push_back(line);
    if (rows.size() > 1024) refuse(file, number, "more than 1024 rows");
  }
  if (rows.empty()) refuse(file, 0, "the picture has no rows");
  Picture p;
  p.width = int(rows[0].size());
  p.height = int(rows.size());
  if (!drawableSize(p.width) || !drawableSize(p.height))
    refuse(file, 0, "a picture of " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                        " texels: each side must be a power of two from 4 to 1024");
  for (const std::string& r : rows)
    for (char ch : r) p.rgba.insert(p.rgba.end(), colours[ch].begin(), colours[ch].end());
  return p;
}

std::vector<u8> pngBytes(const Picture& p) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(p.width);
  image.height = png_uint_32(p.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, p.rgba.data(), 0, nullptr))
    throw SourceError(std::string("cannot write a PNG picture: ") + image.message);
  std::vector<u8> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, p.rgba.data(), 0, nullptr))
    throw SourceError(std::string("cannot write a PNG picture: ") + image.message);
  bytes.resize(size);
  return bytes;
}

Picture decodePng(const u8* data, size_t size, const std::string& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size))
    refuse(file, 0, std::string("not a PNG picture (") + image.message + ")");
  const int w = int(image.width), h = int(image.height);
  if (!drawableSize(w) || !drawableSize(h)) {
    png_image_free(&image);
    refuse(file, 0, "a picture of " + std::to_string(w) + "x" + std::to_string(h) +
                        " texels: each side must be a power of two from 4 to 1024");
  }
  image.format = PNG_FORMAT_RGBA;
  Picture p;
  p.width = w;
  p.height = h;
  p.rgba.resize(size_t(w) * size_t(h) * 4);
  if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr))
    refuse(file, 0, std::string("a broken PNG picture (") + image.message + ")");
  return p;
}

}  // namespace asset
