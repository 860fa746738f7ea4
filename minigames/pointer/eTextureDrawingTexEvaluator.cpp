#include "minigames/pointer/eTextureDrawingTexEvaluator.h"

#include <cstring>

#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eMaterialState.h"
#include "foundation/saturatedInt.h"
#include "minigames/pointer/eBresenhamLine.h"

ePoint2 eTextureDrawingTexEvaluator::toPixels(const ePoint2& p) const {
  return ePoint2(p.x * static_cast<float>(width), p.y * static_cast<float>(height));
}

void eTextureDrawingTexEvaluator::segment(const ePoint2& from, const ePoint2& to, bool remove) {
  lineDrawer->line(saturatedInt(from.x), saturatedInt(from.y), saturatedInt(to.x), saturatedInt(to.y), remove);
}

void eTextureDrawingTexEvaluator::clearPixels() {
  if (bitmap && bitmap->pixels && width > 0 && height > 0)
    std::memset(bitmap->pixels, 0, static_cast<std::size_t>(width) * height);
}

void eTextureDrawingTexEvaluator::init(eBitmap* b) {
  bitmap = b;
  width = b->width;
  height = b->height;
  lineDrawer->setBitmap(b, width, height);
  lineDrawer->setColor(255);
  previousPoint = ePoint2(64, 64);
  clearPixels();
}

void eTextureDrawingTexEvaluator::startDrawing(const ePoint2& p) {
  points.clear();
  currentPoint = previousPoint = toPixels(p);
}

void eTextureDrawingTexEvaluator::endDrawing() {
  clearPixels();
  points.clear();
}

void eTextureDrawingTexEvaluator::setStartPoint(const ePoint2& p) {
  currentPoint = previousPoint = toPixels(p);
  points.push_back(currentPoint);
}

void eTextureDrawingTexEvaluator::setNewPoint(const ePoint2& p) {
  currentPoint = toPixels(p);
  if (currentPoint.x == previousPoint.x && currentPoint.y == previousPoint.y) return;
  points.push_back(currentPoint);
  segment(previousPoint, currentPoint, false);
  previousPoint = currentPoint;
}

ePoint2 eTextureDrawingTexEvaluator::removeFirstPoint() {
  if (points.size() < 2) return ePoint2(-1, -1);
  const ePoint2 first = points[0];
  segment(points[0], points[1], true);
  points.pop_front();
  lineDrawer->clear();
  for (std::size_t i = 1; i < points.size(); ++i) segment(points[i - 1], points[i], false);
  return first;
}

void eTextureDrawingTexEvaluator::updatePointAlpha(int index, float alpha) {
  if (index < 0 || static_cast<std::size_t>(index) >= points.size()) return;
  const int x = saturatedInt(points[index].x), y = saturatedInt(points[index].y);
  lineDrawer->removePixel(x, y);
  const int saved = lineDrawer->getColor();
  lineDrawer->setColor(saturatedInt(255.0f * alpha));
  // At full intensity the point stays erased and the pen keeps the new colour.
  if (!(alpha < 1.0f)) return;
  lineDrawer->putPixel(x, y);
  lineDrawer->setColor(saved);
}

void eTextureDrawingTexEvaluator::initTexture(int w, int h, eRef<eBitmap>& bitmap, eRef<eMaterial>& material) {
  newTexture(w, h, bitmap, material, eMaterial::TM_ADDITIVE);
  u8* pal = bitmap->palette;
  pal[0] = pal[1] = pal[2] = pal[3] = 0;
  for (int i = 1; i < 256; ++i) {
    pal[4 * i] = pal[4 * i + 1] = pal[4 * i + 2] = static_cast<u8>(i);
    pal[4 * i + 3] = 255;
  }
}

void eTextureDrawingTexEvaluator::newTexture(int w, int h, eRef<eBitmap>& bitmap, eRef<eMaterial>& material,
                                             int transpMode) {
  bitmap = new eBitmap(w, h, eBitmap::PAL8_RGBA8);
  material = new eMaterial(bitmap.get());
  material->setTranspMode(static_cast<eMaterial::TranspMode>(transpMode));
  material->setTwoSided(true);
  eMaterialState* state = new eMaterialState;
  state->emissive = ePoint4(1.0f, 1.0f, 1.0f, 1.0f);
  material->setMaterialState(state);
}
