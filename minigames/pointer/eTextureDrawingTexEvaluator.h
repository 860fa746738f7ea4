// eTextureDrawingTexEvaluator: turns pointer positions into pen segments in a
// drawing texture, and keeps the points of the current stroke.
//
// A drawing texture is an 8-bit paletted bitmap (PAL8_RGBA8) whose value i
// shows grey i, 0 transparent, drawn additively (initTexture makes one).
// Points handed in are normalised, (0, 0) the top-left corner and (1, 1) the
// bottom-right; the evaluator keeps them in pixels (x * width, y * height)
// and hands the pen their ints (toward zero, saturated).
//
//   eRef<eBitmap> bitmap; eRef<eMaterial> material;
//   eTextureDrawingTexEvaluator::initTexture(256, 256, bitmap, material);
//   eRef<eTextureDrawingTexEvaluator> ev = new eTextureDrawingTexEvaluator;
//   ev->setLineDrawer(&pen);   // before init
//   ev->init(bitmap);          // clears the pixels; the next segment starts at (64, 64)
//   bitmap->enableDynamicUsage(); material->upload();
//   ev->startDrawing(p0); ev->setNewPoint(p1); ...; ev->endDrawing();
//
// Owners bracket each batch of calls with the bitmap's beginEdit/endEdit.
#pragma once
#include <deque>

#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "foundation/eRefCounter.h"

class eBitmap;
class eMaterial;
class eBresenhamLine;

class eTextureDrawingTexEvaluator : public eRefCounter {
 public:
  // Stores the bitmap and its size, gives them to the pen with colour 255,
  // sets the next start to (64, 64) and clears every pixel.
  virtual void init(eBitmap* b);
  // Empties the points; the current and previous points become p. Draws nothing.
  virtual void startDrawing(const ePoint2& p);
  // Clears every pixel and empties the points.
  virtual void endDrawing();
  virtual void setLineDrawer(eBresenhamLine* drawer) { lineDrawer = drawer; }
  // Draws the segment from the previous point to p and keeps p, unless p is
  // the previous point exactly.
  virtual void setNewPoint(const ePoint2& p);
  // Like startDrawing, but keeps p as the stroke's first point.
  virtual void setStartPoint(const ePoint2& p);
  // Drops the stroke's oldest segment (erase, clear, redraw the rest) and
  // returns the point dropped, in pixels; (-1, -1) and nothing changed when
  // fewer than two points are kept.
  virtual ePoint2 removeFirstPoint();
  // Redraws the pixel of point `index` (oldest first) with intensity alpha:
  // erased, the pen set to 255 x alpha, and when alpha < 1 drawn again and
  // the pen's colour restored (at 1 or more the pixel stays erased and the
  // pen keeps 255 x alpha). An index outside the stroke changes nothing.
  virtual void updatePointAlpha(int index, float alpha);

  // A new width x height PAL8_RGBA8 bitmap with the grey palette (entry 0
  // transparent black, entry i opaque grey i) and its material: additive,
  // two-sided, emissive white. The pixels are left as they are.
  static void initTexture(int width, int height, eRef<eBitmap>& bitmap, eRef<eMaterial>& material);

  eBitmap* bitmap = nullptr;  // not owned
  ePoint2 currentPoint{0, 0};
  ePoint2 previousPoint{0, 0};
  std::deque<ePoint2> points;  // in pixels, oldest first
  int width = 0, height = 0;
  eBresenhamLine* lineDrawer = nullptr;  // not owned

 protected:
  // A new width x height PAL8_RGBA8 bitmap (palette unset) and its material:
  // two-sided, emissive white, of the given eMaterial::TranspMode.
  static void newTexture(int width, int height, eRef<eBitmap>& bitmap, eRef<eMaterial>& material, int transpMode);
  ePoint2 toPixels(const ePoint2& p) const;
  void segment(const ePoint2& from, const ePoint2& to, bool remove);
  void clearPixels();
};
