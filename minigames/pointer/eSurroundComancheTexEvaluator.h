// eSurroundComancheTexEvaluator: the loop geometry of the surround game. It
// keeps the path the pointer draws as points in the pixels of a square
// drawing texture, rasterises every accepted segment into the texture with
// its line drawer, notices when the newest segment crosses an earlier one,
// cuts the path there into a closed polygon, answers whether a point lies
// inside it, and flood-fills the inside into (another evaluator's) texture.
//
// Coordinates are texture pixels, x right, y down; pixels are the values
// truncated toward zero. Every geometric test is built on the exact sign of
// area2 (twice a triangle's signed area): collinearity is found only where
// the coordinates make area2 exactly 0.
//
//   eRef<eSurroundComancheTexEvaluator> loop = new eSurroundComancheTexEvaluator;
//   loop->setLineDrawer(&pen);
//   loop->init(bitmap);                // clears it; pen colour 255
//   loop->setStep(5);
//   loop->startDrawing(pointer);       // pointer in [0, 1] x [0, 1]
//   if (loop->setNewPoint(pointer) && loop->isIntersection()) ...   // closed
//   fill->copyPoints(*loop); fill->fillPolygon();
//
// Invariants: after isIntersection() answered true, `points` is the closed
// polygon x, p(i+1), ..., p(n-2), x (first and last the crossing point) and
// its outline is drawn in the bitmap. The fill stops after 64000 pending
// pixels rather than grow further. The bitmap and the line drawer belong to
// the owner and must outlive the evaluator's use of them.
#pragma once
#include <vector>

#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "foundation/eRefCounter.h"

class eBitmap;
class eMaterial;
class eBresenhamLine;

class eSurroundComancheTexEvaluator : public eRefCounter {
 public:
  // What findIntersection answers, in both coordinates, for no single point.
  static constexpr float kNoIntersection = 3.37e38f;
  // The far end of the point-in-polygon ray, (kRayEnd, p.y).
  static constexpr float kRayEnd = 10000.0f;
  // The fill gives up with more pending pixels than this.
  static constexpr int kMaxFillStack = 64000;

  void setLineDrawer(eBresenhamLine* drawer) { lineDrawer = drawer; }
  void setStep(int s) { step = s; }
  // Bitmap and size stored, the pen bound with colour 255, the last point
  // (64, 64), every pixel 0.
  void init(eBitmap* b);
  // The drawing texture pair of the pointer games (grey palette, additive).
  static void initTexture(int width, int height, eRef<eBitmap>& bitmap, eRef<eMaterial>& material);

  // A new path at p (normalised); nothing drawn.
  void startDrawing(const ePoint2& p);
  // p taken when its distance from the last point, truncated, exceeds step:
  // appended, its segment drawn, true. Otherwise false and nothing kept.
  bool setNewPoint(const ePoint2& p);
  // Every pixel 0, the path emptied.
  void endDrawing();

  // Whether the newest segment crosses an older one (not its neighbour);
  // on true the path has been cut into the closed polygon.
  bool isIntersection();
  // The cut at x on the old segment (p(i), p(i+1)); see the header comment.
  void cutToIntersection(const ePoint2& x, int i);
  // The common point of ab and cd (which the segment test accepted):
  // for collinear overlaps c when it lies on ab, else a when it lies on cd;
  // kNoIntersection for parallel segments and anything not finite.
  static ePoint2 findIntersection(const ePoint2& a, const ePoint2& b, const ePoint2& c, const ePoint2& d);
  // p on the segment ab, ends included, no tolerance.
  static bool isPointInSection(const ePoint2& a, const ePoint2& b, const ePoint2& p);
  // ab and cd share a point.
  static bool isAnyIntersection(const ePoint2& a, const ePoint2& b, const ePoint2& c, const ePoint2& d);
  static double area2(const ePoint2& p, const ePoint2& q, const ePoint2& r);

  // Whether p lies inside the closed polygon of `points`: the ray from p to
  // (kRayEnd, p.y) counts the edges it crosses; a vertex on the ray belongs
  // to the side y <= p.y, so a vertex (the closing point too) counts once
  // when its neighbours lie on opposite sides and not at all otherwise, and
  // an edge along the ray counts by the edges before and after it.
  bool isPtInPolygon(const ePoint2& p) const;
  // Flood fill (four neighbours, colour 255) of the polygon's inside from a
  // seed two pixels right of the first vertex that allows one; "RETURN" on
  // the console and nothing filled when none does.
  void fillPolygon();
  // The other's points, and its pixels into this bitmap.
  void copyPoints(const eSurroundComancheTexEvaluator& other);
  const std::vector<ePoint2>& getPoints() const { return points; }

  std::vector<ePoint2> points;
  eBitmap* bitmap = nullptr;  // not owned
  ePoint2 currentPoint{0.0f, 0.0f};
  ePoint2 lastPoint{0.0f, 0.0f};
  int width = 0, height = 0;
  int step = 0;
  eBresenhamLine* lineDrawer = nullptr;  // not owned

 private:
  void segment(const ePoint2& from, const ePoint2& to, bool remove);
  bool isSet(int x, int y) const;
  // The seed of the fill, when a vertex allows one.
  bool findSeed(ePoint2& seed) const;
};
