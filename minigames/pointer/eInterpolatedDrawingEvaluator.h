// eInterpolatedDrawingEvaluator: a drawing evaluator that cuts every pointer
// movement into pieces of at most 4 texture pixels, so that a fast stroke
// stays smooth and every piece gets its own point in the stroke.
//
// A movement of length d pixels gives n = trunc(d / 4) pieces at fractions
// 0, 1/n, ... (n - 1)/n of the way (the piece at 0 plots one pixel), then the
// last piece to the point itself; under 4 pixels (n = 0) it is one piece.
//
//   eRef<eInterpolatedDrawingEvaluator> ev = new eInterpolatedDrawingEvaluator;
//   ev->setLineDrawer(&pen); ev->init(bitmap);
//   ev->startDrawing(p0); ev->setNewPoint(p1);   // p1 eight pixels away: 3 points kept
#pragma once
#include "minigames/pointer/eTextureDrawingTexEvaluator.h"

class eInterpolatedDrawingEvaluator : public eTextureDrawingTexEvaluator {
 public:
  void setNewPoint(const ePoint2& p) override;

 protected:
  // Called before the intermediate piece at fraction i / n is drawn.
  virtual void beforePiece(int /*i*/, int /*n*/) {}
  // Called before the last piece (to the point itself) is drawn.
  virtual void beforeLastPiece() {}
};
