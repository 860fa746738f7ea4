#include "minigames/pointer/eSurroundComancheTexEvaluator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "engine/render/eBitmap.h"
#include "foundation/console.h"
#include "foundation/saturatedInt.h"
#include "minigames/pointer/eBresenhamLine.h"
#include "minigames/pointer/eTextureDrawingTexEvaluator.h"

namespace {

// The opposite-side rule of a vertex on the ray: a point on the ray's line
// belongs to the side y <= line.
bool loopRayUpperSide(const ePoint2& q, float line) { return q.y <= line; }

}  // namespace

void eSurroundComancheTexEvaluator::init(eBitmap* b) {
  bitmap = b;
  width = b ? b->width : 0;
  height = b ? b->height : 0;
  if (lineDrawer) {
    lineDrawer->setBitmap(bitmap, width, height);
    lineDrawer->setColor(255);
  }
  lastPoint = ePoint2(64.0f, 64.0f);
  if (bitmap && bitmap->pixels && width > 0 && height > 0)
    std::memset(bitmap->pixels, 0, static_cast<std::size_t>(width) * height);
}

void eSurroundComancheTexEvaluator::initTexture(int w, int h, eRef<eBitmap>& b, eRef<eMaterial>& m) {
  eTextureDrawingTexEvaluator::initTexture(w, h, b, m);
}

void eSurroundComancheTexEvaluator::startDrawing(const ePoint2& p) {
  currentPoint = ePoint2(p.x * static_cast<float>(width), p.y * static_cast<float>(height));
  lastPoint = currentPoint;
  points.push_back(currentPoint);
}

bool eSurroundComancheTexEvaluator::setNewPoint(const ePoint2& p) {
  currentPoint = ePoint2(p.x * static_cast<float>(width), p.y * static_cast<float>(height));
  const float dx = currentPoint.x - lastPoint.x, dy = currentPoint.y - lastPoint.y;
  if (saturatedInt(std::sqrt(dx * dx + dy * dy)) <= step) return false;
  points.push_back(currentPoint);
  segment(lastPoint, currentPoint, false);
  lastPoint = currentPoint;
  return true;
}

void eSurroundComancheTexEvaluator::endDrawing() {
  if (bitmap && bitmap->pixels && width > 0 && height > 0)
    std::memset(bitmap->pixels, 0, static_cast<std::size_t>(width) * height);
  points.clear();
  points.shrink_to_fit();
}

void eSurroundComancheTexEvaluator::segment(const ePoint2& from, const ePoint2& to, bool remove) {
  if (lineDrawer)
    lineDrawer->line(saturatedInt(from.x), saturatedInt(from.y), saturatedInt(to.x), saturatedInt(to.y), remove);
}

// ---- The loop test ----

// In doubles the differences of two floats and their products are exact, and
// the one rounding of the last subtraction keeps the sign: the sign is the
// exact one. The float sum of six products it replaces could flip it for
// points along one slanted line, so that pieces of a straight stroke crossed.
double eSurroundComancheTexEvaluator::area2(const ePoint2& p, const ePoint2& q, const ePoint2& r) {
  return (double(q.x) - p.x) * (double(r.y) - p.y) - (double(q.y) - p.y) * (double(r.x) - p.x);
}

bool eSurroundComancheTexEvaluator::isPointInSection(const ePoint2& a, const ePoint2& b, const ePoint2& p) {
  return area2(a, b, p) == 0.0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

bool eSurroundComancheTexEvaluator::isAnyIntersection(const ePoint2& a, const ePoint2& b, const ePoint2& c,
                                                      const ePoint2& d) {
  if (isPointInSection(a, b, c) || isPointInSection(a, b, d) || isPointInSection(c, d, a) ||
      isPointInSection(c, d, b))
    return true;
  return area2(a, b, c) * area2(a, b, d) < 0.0 && area2(c, d, a) * area2(c, d, b) < 0.0;
}

ePoint2 eSurroundComancheTexEvaluator::findIntersection(const ePoint2& a, const ePoint2& b, const ePoint2& c,
                                                        const ePoint2& d) {
  const ePoint2 none(kNoIntersection, kNoIntersection);
  // Collinear overlap: c when the new segment holds it, else the old
  // segment's end d when it holds the new point a.
  auto overlap = [&]() {
    if (isPointInSection(a, b, c)) return c;
    if (isPointInSection(c, d, a)) return d;
    return none;
  };
  const bool abVertical = a.x == b.x, cdVertical = c.x == d.x;
  ePoint2 x = none;
  if (abVertical && cdVertical) {
    x = overlap();
  } else if (abVertical) {
    const float m = (c.y - d.y) / (c.x - d.x);
    x = ePoint2(a.x, m * a.x + (d.y - m * d.x));
  } else if (cdVertical) {
    const float m = (a.y - b.y) / (a.x - b.x);
    x = ePoint2(c.x, m * c.x + (b.y - m * b.x));
  } else {
    const float m1 = (a.y - b.y) / (a.x - b.x), m2 = (c.y - d.y) / (c.x - d.x);
    const float k1 = b.y - m1 * b.x, k2 = d.y - m2 * d.x;
    if (m1 == m2) {
      x = k1 == k2 ? overlap() : none;  // parallel lines meet nowhere
    } else {
      const float px = (k2 - k1) / (m1 - m2);
      x = ePoint2(px, m1 * px + k1);
    }
  }
  if (!std::isfinite(x.x) || !std::isfinite(x.y)) return none;
  return x;
}

bool eSurroundComancheTexEvaluator::isIntersection() {
  const int n = static_cast<int>(points.size());
  if (n < 4) return false;
  const ePoint2 a = points[n - 1], b = points[n - 2];
  for (int i = 0; i <= n - 4; ++i) {
    const ePoint2 c = points[i], d = points[i + 1];
    if (!isAnyIntersection(a, b, c, d)) continue;
    const ePoint2 x = findIntersection(a, b, c, d);
    if (x.x == kNoIntersection && x.y == kNoIntersection) {
      std::cout << ered << "NO VALID INTERSECTION!" << eendl;
      return false;
    }
    std::cout << egreen << "INTERSECTION: " << x << eendl;
    cutToIntersection(x, i);
    return true;
  }
  return false;
}

void eSurroundComancheTexEvaluator::cutToIntersection(const ePoint2& x, int i) {
  const int n = static_cast<int>(points.size());
  if (n < 2 || i < 0 || i + 1 >= n) return;
  const std::vector<ePoint2> old = points;
  // The newest point itself goes, even when an earlier point equals it.
  points.pop_back();
  segment(old[n - 2], old[n - 1], true);
  points.push_back(x);
  for (int k = 0; k <= i; ++k) segment(old[k], old[k + 1], true);
  points.erase(points.begin(), points.begin() + (i + 1));
  points.insert(points.begin(), x);
  // Erasing cleared pixels that the kept segments share: draw them again.
  const int count = static_cast<int>(points.size());
  for (int k = 0; k < count - 2; ++k) segment(points[k], points[k + 1], false);
  if (count >= 2) segment(points[count - 2], points[0], false);
}

// ---- Inside ----

bool eSurroundComancheTexEvaluator::isPtInPolygon(const ePoint2& p) const {
  const int n = static_cast<int>(points.size());
  if (n < 3) return false;
  const ePoint2 r(kRayEnd, p.y);
  int count = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const ePoint2& a = points[i];
    const ePoint2& b = points[i + 1];
    if (!isAnyIntersection(a, b, r, p)) continue;
    // An edge meets the ray: it crosses the ray's line when its ends lie on
    // opposite sides (a vertex on the line is on the side y <= p.y). So a
    // vertex on the ray is judged once by its two neighbours, whichever edge
    // holds it, and an edge along the ray by the edges around it.
    if (loopRayUpperSide(a, p.y) == loopRayUpperSide(b, p.y)) continue;
    ++count;
    const char* kind = a.y == p.y || b.y == p.y ? ", Case 2, A: " : ", Case 3, A: ";
    std::cout << edcyan << i << kind << a << " B: " << b << eendl;
  }
  std::cout << edcyan << "intersectionCount=" << count << eendl;
  return (count & 1) != 0;
}

// ---- Fill ----

bool eSurroundComancheTexEvaluator::isSet(int x, int y) const {
  if (!bitmap || !bitmap->pixels || x < 0 || y < 0 || x >= width || y >= height) return false;
  return bitmap->pixels[static_cast<std::size_t>(y) * width + x] != 0;
}

bool eSurroundComancheTexEvaluator::findSeed(ePoint2& seed) const {
  const int n = static_cast<int>(points.size());
  for (int i = 0; i + 1 < n; ++i) {
    const ePoint2& v = points[i];
    const ePoint2 c(v.x + 2.0f, v.y);
    const int xr = saturatedInt(c.x + 0.5f), xt = saturatedInt(c.x);
    const int yr = saturatedInt(v.y + 0.5f), yt = saturatedInt(v.y);
    if (isSet(xr, yr) || isSet(xr, yt) || isSet(xt, yr) || isSet(xt, yt)) continue;
    if (isPtInPolygon(c)) {
      seed = c;
      return true;
    }
  }
  return false;
}

void eSurroundComancheTexEvaluator::fillPolygon() {
  if (!lineDrawer || !bitmap || !bitmap->pixels) return;
  ePoint2 seed;
  if (!findSeed(seed)) {
    std::cout << eyellow << "RETURN" << eendl;
    return;
  }
  std::cout << ewhite << "Points array:" << eendl;
  for (const ePoint2& q : points) std::cout << q << eendl;
  std::vector<ePoint2> stack;
  stack.push_back(seed);
  while (!stack.empty() && static_cast<int>(stack.size()) <= kMaxFillStack) {
    const ePoint2 q = stack.back();
    stack.pop_back();
    const ePoint2 around[4] = {{q.x, q.y - 1.0f}, {q.x + 1.0f, q.y}, {q.x, q.y + 1.0f}, {q.x - 1.0f, q.y}};
    for (const ePoint2& m : around) {
      if (m.x < 0.0f || m.y < 0.0f || m.x >= static_cast<float>(width) || m.y >= static_cast<float>(height)) continue;
      const int x = saturatedInt(m.x), y = saturatedInt(m.y);
      if (bitmap->pixels[static_cast<std::size_t>(y) * width + x] != 0) continue;
      stack.push_back(m);
      lineDrawer->putPixel(x, y);
    }
  }
}

void eSurroundComancheTexEvaluator::copyPoints(const eSurroundComancheTexEvaluator& other) {
  points = other.points;
  if (bitmap && bitmap->pixels && other.bitmap && other.bitmap->pixels && width > 0 && height > 0 &&
      other.width * other.height >= width * height)
    std::memcpy(bitmap->pixels, other.bitmap->pixels, static_cast<std::size_t>(width) * height);
}
