// eShapeDrawingTexEvaluator: paints single pen stamps at given pixels, e.g.
// the soft dots of a connect-the-dots picture. Points are in pixels, not
// normalised; each setNewPoint plots the pen once at (trunc x, trunc y).
//
//   eRef<eShapeDrawingTexEvaluator> ev = new eShapeDrawingTexEvaluator;
//   ev->setLineDrawer(&softPen); ev->init(bitmap);   // pen colour 255, pixels 0
//   ev->setNewPoint(ePoint2(10.7f, 3.2f));           // stamps pixel (10, 3)
#pragma once
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "foundation/eRefCounter.h"

class eBitmap;
class eMaterial;
class eBresenhamLine;

class eShapeDrawingTexEvaluator : public eRefCounter {
 public:
  virtual void setNewPoint(const ePoint2& p);
  // Stores the bitmap and its size, gives them to the pen with colour 255
  // and clears every pixel. The pen must be set first.
  virtual void init(eBitmap* b);
  virtual void setLineDrawer(eBresenhamLine* drawer) { lineDrawer = drawer; }
  // Every pixel to 0.
  virtual void endDrawing();

  // The grey drawing texture of eTextureDrawingTexEvaluator::initTexture.
  static void initTexture(int width, int height, eRef<eBitmap>& bitmap, eRef<eMaterial>& material);

  eBitmap* bitmap = nullptr;             // not owned
  eBresenhamLine* lineDrawer = nullptr;  // not owned
  int width = 0, height = 0;
};
