// eChunkPaletteTexEvaluator: the evaluator of the connect-the-dots game's
// visible stroke. Like eInterpolatedDrawingEvaluator it cuts movements into
// pieces of at most 4 pixels, and it keeps a colour per point (`colors`, in
// step with `points`): the pieces take distance classes stepped from the
// previous colour's class toward the new one, each (class x 16 + 15).
//
// The caller sets the pen's colour for a point, calls setNewPoint and then
// appends that colour itself (the evaluator appends only the pieces').
//
// Its texture (initTexture) uses the chunk palette: a pixel is a distance
// class (high nibble, white 0 to red 15) and a coverage (low nibble, the
// opacity 16 x coverage), drawn blended.
#pragma once
#include <deque>

#include "minigames/pointer/eInterpolatedDrawingEvaluator.h"

class eChunkPaletteTexEvaluator : public eInterpolatedDrawingEvaluator {
 public:
  void startDrawing(const ePoint2& p) override;
  void endDrawing() override;
  void setNewPoint(const ePoint2& p) override;
  // Drops the oldest point and colour and redraws the rest with their colours.
  ePoint2 removeFirstPoint() override;

  // The chunk palette's entry for byte v: (255, g, g, 16 x lo), g from 255
  // (class 0) down to 16 (class 15).
  static void paletteEntry(int v, unsigned char rgba[4]);
  // A width x height PAL8_RGBA8 bitmap with the chunk palette and its
  // material: blended, two-sided, white. The pixels are left as they are.
  static void initTexture(int width, int height, eRef<eBitmap>& bitmap, eRef<eMaterial>& material);

  std::deque<int> colors;  // oldest first

 protected:
  void beforePiece(int i, int n) override;
  void beforeLastPiece() override;

 private:
  int fromClass = 0, classStep = 0, pointColor = 0;  // of the movement being cut
};
