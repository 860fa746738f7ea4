#include "minigames/pointer/eChunkPaletteTexEvaluator.h"

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "foundation/saturatedInt.h"
#include "minigames/pointer/eBresenhamLine.h"

void eChunkPaletteTexEvaluator::startDrawing(const ePoint2& p) {
  colors.clear();
  eInterpolatedDrawingEvaluator::startDrawing(p);
}

void eChunkPaletteTexEvaluator::endDrawing() {
  colors.clear();
  eInterpolatedDrawingEvaluator::endDrawing();
}

void eChunkPaletteTexEvaluator::setNewPoint(const ePoint2& p) {
  pointColor = lineDrawer->getColor();
  fromClass = lineDrawer->getPrevColor() / 16;
  classStep = static_cast<short>(pointColor / 16 - fromClass);
  eInterpolatedDrawingEvaluator::setNewPoint(p);
}

void eChunkPaletteTexEvaluator::beforePiece(int i, int n) {
  const float f = static_cast<float>(i) / static_cast<float>(n);
  const int c = ((fromClass + saturatedInt(f * static_cast<float>(classStep))) * 16 + 15) & 0xFF;
  lineDrawer->setColor(c);
  colors.push_back(c);
}

void eChunkPaletteTexEvaluator::beforeLastPiece() { lineDrawer->setColor(pointColor); }

ePoint2 eChunkPaletteTexEvaluator::removeFirstPoint() {
  if (points.size() < 2) return ePoint2(-1, -1);
  const ePoint2 first = points[0];
  segment(points[0], points[1], true);
  points.pop_front();
  if (!colors.empty()) colors.pop_front();
  lineDrawer->clear();
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (i < colors.size()) lineDrawer->setColor(colors[i]);
    segment(points[i - 1], points[i], false);
  }
  return first;
}

void eChunkPaletteTexEvaluator::paletteEntry(int v, unsigned char rgba[4]) {
  const int hi = (v >> 4) & 15, lo = v & 15;
  const int g = 255 - hi * 255 / 16;
  rgba[0] = 255;
  rgba[1] = rgba[2] = static_cast<unsigned char>(g);
  rgba[3] = static_cast<unsigned char>(16 * lo);
}

void eChunkPaletteTexEvaluator::initTexture(int w, int h, eRef<eBitmap>& bitmap, eRef<eMaterial>& material) {
  newTexture(w, h, bitmap, material, eMaterial::TM_BLEND);
  for (int v = 0; v < 256; ++v) paletteEntry(v, bitmap->palette + 4 * v);
}
