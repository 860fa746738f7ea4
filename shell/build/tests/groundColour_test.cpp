// Colour conversion of the ground tint.
#include "shell/build/groundColour.h"

#include <gtest/gtest.h>

namespace {

TEST(HLS, KnownColoursAndRoundTrip) {
  const struct {
    float rgb[3], hls[3];
  } cases[] = {
      {{1, 0, 0}, {0, 0.5f, 1}},          {{0, 1, 0}, {120, 0.5f, 1}},      {{0, 0, 1}, {240, 0.5f, 1}},
      {{0.5f, 0.5f, 0.5f}, {0, 0.5f, 0}}, {{1, 0, 0.5f}, {330, 0.5f, 1}},   {{0.8f, 0.9f, 0.6f}, {80, 0.75f, 0.6f}},
  };
  for (const auto& c : cases) {
    float hls[3], rgb[3];
    rgb2hls(hls, c.rgb);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(hls[i], c.hls[i], 1e-4f) << i;
    hls2rgb(rgb, hls);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], c.rgb[i], 1e-5f) << i;
  }
}

TEST(HLS, LighteningStaysWithinRange) {
  float rgb[3] = {0.95f, 0.97f, 0.99f}, hls[3];
  rgb2hls(hls, rgb);
  hls[1] = std::min(hls[1] + 0.1f, 1.0f);
  hls2rgb(rgb, hls);
  for (float v : rgb) {
    EXPECT_LE(v, 1.0f);
    EXPECT_GE(v, 0.0f);
  }
}

}  // namespace
