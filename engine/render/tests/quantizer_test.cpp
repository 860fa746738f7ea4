// The colour quantiser: at most 256 colours come back exactly; more are
// reduced to 256 palette entries with a bounded error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine/render/eQuantizer.h"

namespace {

using Bytes = std::vector<u8>;

struct Result {
  Bytes indices, palette;
  int colours;
};

Result quantise(const Bytes& texels, int w, int h) {
  eQuantizer q(texels.data(), w, h);
  std::unique_ptr<u8[]> idx(q.takeIndices()), pal(q.takePalette());
  return {Bytes(idx.get(), idx.get() + w * h), Bytes(pal.get(), pal.get() + 1024), q.numColours()};
}

// w x h texels drawn from `colours` distinct random colours.
Bytes image(int w, int h, int colours, unsigned seed) {
  std::mt19937 rng(seed);
  std::set<u32> distinct;
  while (int(distinct.size()) < colours) distinct.insert(rng());
  const std::vector<u32> table(distinct.begin(), distinct.end());
  Bytes t(size_t(w) * h * 4);
  for (int i = 0; i < w * h; ++i) {
    const u32 c = table[i < colours ? i : rng() % colours];
    for (int b = 0; b < 4; ++b) t[4 * i + b] = u8(c >> (8 * b));
  }
  return t;
}

TEST(Quantizer, AtMost256ColoursMapExactly) {
  struct Case {
    int w, h, colours;
  };
  for (const Case& c : {Case{1, 1, 1}, Case{4, 4, 2}, Case{16, 8, 17}, Case{32, 32, 200}, Case{64, 32, 256}}) {
    const Bytes texels = image(c.w, c.h, c.colours, unsigned(c.colours));
    const Result r = quantise(texels, c.w, c.h);
    EXPECT_EQ(r.colours, c.colours);
    for (int i = 0; i < c.w * c.h; ++i)
      ASSERT_EQ(Bytes(r.palette.begin() + 4 * r.indices[i], r.palette.begin() + 4 * r.indices[i] + 4),
                Bytes(texels.begin() + 4 * i, texels.begin() + 4 * i + 4))
          << c.colours << " colours, texel " << i;
  }
}

TEST(Quantizer, OneColour) {
  const Bytes texels = {9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6};
  const Result r = quantise(texels, 3, 1);
  EXPECT_EQ(r.colours, 1);
  EXPECT_EQ(r.indices, (Bytes{0, 0, 0}));
  EXPECT_EQ(Bytes(r.palette.begin(), r.palette.begin() + 4), (Bytes{9, 8, 7, 6}));
}

TEST(Quantizer, ColoursDifferingOnlyInAlphaAreKeptApart) {
  const Bytes texels = {50, 60, 70, 0, 50, 60, 70, 255, 50, 60, 70, 0};
  const Result r = quantise(texels, 3, 1);
  EXPECT_EQ(r.colours, 2);
  EXPECT_NE(r.indices[0], r.indices[1]);
  EXPECT_EQ(r.palette[4 * r.indices[1] + 3], 255);
  EXPECT_EQ(r.palette[4 * r.indices[0] + 3], 0);
}

TEST(Quantizer, ManyColoursGiveAFullPaletteAndACloseImage) {
  // A smooth 64 x 64 gradient of 4096 colours.
  Bytes texels(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      u8* t = &texels[(y * 64 + x) * 4];
      t[0] = u8(x * 4), t[1] = u8(y * 4), t[2] = u8((x + y) * 2), t[3] = 255;
    }
  const Result r = quantise(texels, 64, 64);
  EXPECT_EQ(r.colours, 256);
  long error = 0;
  for (int i = 0; i < 64 * 64; ++i)
    for (int b = 0; b < 3; ++b) error += std::abs(int(r.palette[4 * r.indices[i] + b]) - texels[4 * i + b]);
  EXPECT_LT(double(error) / (64 * 64 * 3), 6.0) << "mean error per byte";
}

}  // namespace
