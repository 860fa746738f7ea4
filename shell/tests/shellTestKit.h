// What the shell's tests share: pictures as the BMP files the shell reads,
// and the remotes from a script whose frames count from now.
//
//   writeMedia("levels/loading.bmp", shellTestKit::bmpFile(64, 64, [](int x, int y) { return 0xFF0000u; }));
//   host::settings().inputScript = shellTestKit::scriptFromNow("frame 10 press a\n");
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/eBitmap.h"
#include "sdk/host/input.h"
#include "shell/bootPictures.h"

namespace shellTestKit {

// A 24-bit BMP whose pixel (x, y), y from the top, is colour(x, y) as 0xRRGGBB.
template <class F>
std::vector<u8> bmpFile(int w, int h, F&& colour) {
  eRef<eBitmap> b = new eBitmap(w, h, eBitmap::RGBX8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const u32 c = colour(x, y);
      u8* p = b->pixels + 4 * (size_t(y) * size_t(w) + size_t(x));
      p[0] = u8(c >> 16), p[1] = u8(c >> 8), p[2] = u8(c), p[3] = 255;
    }
  return bootPictures::bmpBytes(*b);
}

// Writes an input script in which "frame N" counts from the remotes' frame
// now (a connected remote from now on) and returns its path, a new file at
// each call: the host reads a script again only under a new name.
inline std::string scriptFromNow(const std::string& lines) {
  static int scripts = 0;
  const u32 f0 = host::input::frame();
  std::string text = "frame " + std::to_string(f0) + " connect\n";
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::size_t end = lines.find('\n', at);
    const std::string line = lines.substr(at, end - at);
    int f = 0;
    char rest[64] = {};
    if (std::sscanf(line.c_str(), "frame %d %63[^\n]", &f, rest) == 2)
      text += "frame " + std::to_string(f0 + u32(f)) + " " + rest + "\n";
    at = end == std::string::npos ? lines.size() : end + 1;
  }
  const std::string path = ::testing::TempDir() + "shellInput." + std::to_string(++scripts) + ".input";
  std::ofstream(path) << text;
  return path;
}

}  // namespace shellTestKit
