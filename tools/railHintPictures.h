// The rails level's hint pictures, for the disc tool of the game flow to
// write: the three pictures the cart's eUIIconList shows while the hint
// spline says so ("menu/UserInterface/Common/railHint<n>.tga"): 1 an arrow
// to the left (take the bypass), 2 an arrow to the right, 3 an arrow
// arching up (jump). Each is a yellow sign (250, 210, 40) in a dark ring on
// a clear ground, 64 x 64, so that a picture of the race shows the hint.
//
//   for (const flowPictures::File& f : railHintPictures::all()) write(media / f.path, f.bytes);
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "minigames/flow/flowPictures.h"

namespace railHintPictures {

inline constexpr flowPictures::Rgba kSign{250, 210, 40, 255};
inline constexpr flowPictures::Rgba kRing{40, 30, 20, 220};

// Whether (x, y) lies on sign n, drawn inside the unit square.
inline bool onSign(int n, float x, float y) {
  if (n == 1) x = 1.0f - x;  // the left arrow is the right one mirrored
  if (n <= 2) {
    // A shaft from 0.22 to 0.55, a head from 0.5 to 0.8.
    const float dy = std::fabs(y - 0.5f);
    if (x >= 0.22f && x < 0.55f) return dy < 0.08f;
    return x >= 0.5f && x < 0.8f && dy < 0.25f * (0.8f - x) / 0.3f;
  }
  // An arch over the middle, rising from the lower left, its head at the right.
  const float dx = x - 0.5f, dy = y - 0.68f, r = std::sqrt(dx * dx + dy * dy);
  if (y < 0.68f && x < 0.62f && std::fabs(r - 0.26f) < 0.06f) return true;
  const float hx = x - 0.62f, hy = y - 0.42f;
  return hx >= 0.0f && hx < 0.18f && std::fabs(hy) < 0.02f + 0.8f * hx && hy > -0.2f && hy < 0.26f - hx;
}

inline std::vector<flowPictures::File> all() {
  std::vector<flowPictures::File> files;
  for (int n = 1; n <= 3; ++n)
    files.push_back({"menu/UserInterface/Common/railHint" + std::to_string(n) + ".ebt",
                     flowPictures::bitmapBytes(64, 64, [n](float x, float y) {
                       const float r = std::hypot(x - 0.5f, y - 0.5f);
                       if (r > 0.48f) return flowPictures::kClear;
                       if (onSign(n, x, y)) return kSign;
                       return r > 0.42f ? kRing : flowPictures::Rgba{40, 30, 20, 140};
                     })});
  return files;
}

}  // namespace railHintPictures
