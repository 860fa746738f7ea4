// Shared set-up of the pointer games' tests: a disc in a temporary folder
// with the renderer (appKit), drawing bitmaps made by code, and the network
// files the reader is fed.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/appKit.h"
#include "engine/render/eBitmap.h"
#include "minigames/pointer/eNeuralNetwork.h"
#include "minigames/pointer/eShapeRecognition.h"

namespace pointerKit {

// A zeroed PAL8_RGBA8 bitmap.
inline eRef<eBitmap> bitmap(int w, int h) {
  eRef<eBitmap> b = new eBitmap(w, h, eBitmap::PAL8_RGBA8);
  std::fill(b->pixels, b->pixels + w * h, 0);
  return b;
}

// The 32 x 32 image of these rows ('#' drawn, anything else not), top row
// first; rows not given stay empty.
inline eRef<eBitmap> image(const std::vector<std::string>& rows) {
  eRef<eBitmap> b = bitmap(32, 32);
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size() && x < 32; ++x)
      if (rows[y][x] == '#') b->pixels[y * 32 + x] = 255;
  return b;
}

// Eleven outputs, all `rest` but output `at`, which is `best`.
inline std::vector<float> outputs(int at, float best, float rest = 0.1f) {
  std::vector<float> o(eShapeRecognition::kOutputs, rest);
  if (at >= 0) o[at] = best;
  return o;
}

struct PointerTest : appKit::AppTest {
  void writeFile(const std::string& name, const std::vector<u8>& bytes) {
    writeDiscFile(name, bytes.data(), bytes.size());
  }
};

}  // namespace pointerKit
