#include "minigames/pointer/eInterpolatedDrawingEvaluator.h"

#include <cmath>

#include "foundation/saturatedInt.h"

void eInterpolatedDrawingEvaluator::setNewPoint(const ePoint2& p) {
  currentPoint = toPixels(p);
  if (currentPoint.x == previousPoint.x && currentPoint.y == previousPoint.y) return;
  const ePoint2 from = previousPoint;
  const float dx = currentPoint.x - from.x, dy = currentPoint.y - from.y;
  const int n = saturatedInt(std::sqrt(dx * dx + dy * dy) / 4.0f);
  for (int i = 0; i < n; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(n);
    const ePoint2 q(from.x + f * dx, from.y + f * dy);
    beforePiece(i, n);
    segment(previousPoint, q, false);
    points.push_back(q);
    previousPoint = q;
  }
  beforeLastPiece();
  segment(previousPoint, currentPoint, false);
  points.push_back(currentPoint);
  previousPoint = currentPoint;
}
