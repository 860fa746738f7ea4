#include "minigames/pointer/pointerArea.h"

#include <algorithm>
#include <cmath>

#include "foundation/platform/gle.h"

namespace {

float areaCoord(float p, float pos, float size, float frame) {
  if (!(size != 0.0f) || !(frame != 0.0f)) return 0.0f;
  const float a = pos / frame, w = size / frame;
  const float lo = std::min(a, a + w), hi = std::max(a, a + w);
  const float u = (std::clamp(p, lo, hi) - a) / w;
  return std::isfinite(u) ? std::clamp(u, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

ePoint2 areaPosition(const ePoint2& p, const ePoint2& pos, const ePoint2& size) {
  return ePoint2(areaCoord(p.x, pos.x, size.x, ORTHO_W), areaCoord(p.y, pos.y, size.y, ORTHO_H));
}
