#include "minigames/pointer/eShapeDrawingTexEvaluator.h"

#include <cstring>

#include "engine/render/eBitmap.h"
#include "foundation/saturatedInt.h"
#include "minigames/pointer/eBresenhamLine.h"
#include "minigames/pointer/eTextureDrawingTexEvaluator.h"

void eShapeDrawingTexEvaluator::setNewPoint(const ePoint2& p) {
  const int x = saturatedInt(p.x), y = saturatedInt(p.y);
  if (lineDrawer) lineDrawer->line(x, y, x, y, false);
}

void eShapeDrawingTexEvaluator::init(eBitmap* b) {
  bitmap = b;
  width = b->width;
  height = b->height;
  lineDrawer->setBitmap(b, width, height);
  lineDrawer->setColor(255);
  endDrawing();
}

void eShapeDrawingTexEvaluator::endDrawing() {
  if (bitmap && bitmap->pixels && width > 0 && height > 0)
    std::memset(bitmap->pixels, 0, static_cast<std::size_t>(width) * height);
}

void eShapeDrawingTexEvaluator::initTexture(int w, int h, eRef<eBitmap>& bitmap, eRef<eMaterial>& material) {
  eTextureDrawingTexEvaluator::initTexture(w, h, bitmap, material);
}
