#include "minigames/pointer/eMarkDrawing.h"

#include <algorithm>
#include <cstring>

#include "engine/render/draw2D.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "foundation/saturatedInt.h"
#include "minigames/pointer/pointerArea.h"

E_REGISTER(eMarkDrawing, eUIItemBase, 0x21052007);

// ---- Marks ----

void eErasingEvaluator::emptyRectangle() {
  currentMark.left = width - 1;
  currentMark.top = height - 1;
  currentMark.right = 0;
  currentMark.bottom = 0;
}

void eErasingEvaluator::beginMark(float x, float y) {
  const bool negative = x < 0.0f && y < 0.0f;
  currentMark.keyX = negative ? 0 : saturatedInt(x);
  currentMark.keyY = negative ? 0 : saturatedInt(y);
  emptyRectangle();
  savedPoint = previousPoint;
  isTracking = true;
}

void eErasingEvaluator::finishMark() {
  marks.add(currentMark);
  previousPoint = savedPoint;
  isTracking = false;
}

void eErasingEvaluator::resetMark() {
  currentMark.keyX = currentMark.keyY = 0;
  emptyRectangle();
  savedPoint = previousPoint;
  isTracking = false;
}

void eErasingEvaluator::setNewPoint(const ePoint2& p) {
  if (isTracking) {
    const ePoint2 q = toPixels(p);
    const int x = saturatedInt(q.x), y = saturatedInt(q.y);
    currentMark.left = std::min(currentMark.left, x);
    currentMark.top = std::min(currentMark.top, y);
    currentMark.right = std::max(currentMark.right, x);
    currentMark.bottom = std::max(currentMark.bottom, y);
  }
  eTextureDrawingTexEvaluator::setNewPoint(p);
}

void eErasingEvaluator::eraseTo(const ePoint2& p) {
  const ePoint2 q = toPixels(p);
  if (q.x == previousPoint.x && q.y == previousPoint.y) return;
  segment(previousPoint, q, true);
  previousPoint = q;
}

bool eErasingEvaluator::isMarkErased(int keyX, int keyY, int pixelThreshold, int percentThreshold) const {
  for (const Mark& m : marks) {
    if (m.keyX != keyX || m.keyY != keyY) continue;
    const int left = std::max(m.left, 0), top = std::max(m.top, 0);
    const int right = std::min(m.right, width - 1), bottom = std::min(m.bottom, height - 1);
    if (left > right || top > bottom || !bitmap || !bitmap->pixels) return true;
    int drawn = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) drawn += bitmap->pixels[y * width + x] >= pixelThreshold ? 1 : 0;
    const float area = static_cast<float>(right - left + 1) * static_cast<float>(bottom - top + 1);
    return 100.0f * static_cast<float>(drawn) / area < static_cast<float>(percentThreshold);
  }
  return true;
}

// ---- The item ----

E_FEATURES(kMarkDrawingFeatures)
  E_FPROP("drawPos.x", eMarkDrawing, drawPos.x, 0.0f),
  E_FPROP("drawPos.y", eMarkDrawing, drawPos.y, 0.0f),
  E_FPROP("drawSize.x", eMarkDrawing, drawSize.x, 640.0f),
  E_FPROP("drawSize.y", eMarkDrawing, drawSize.y, 480.0f),
  E_FPROP("strokeLength", eMarkDrawing, strokeLength, 20.0f),
  E_IPROP("pixelTreshold", eMarkDrawing, pixelTreshold, 128),
  E_IPROP("erasingTreshold", eMarkDrawing, erasingTreshold, 20),
  E_SIMPLE_PROC("startDrawing", eMarkDrawing, startDrawing),
  E_SIMPLE_PROC("endDrawing", eMarkDrawing, endDrawing),
  E_SIMPLE_PROC("clear", eMarkDrawing, clear),
  E_SIMPLE_PROC("startErasing", eMarkDrawing, startErasing),
  E_SIMPLE_PROC("endErasing", eMarkDrawing, endErasing),
  E_STACK_PROC("drawXMark", eMarkDrawing, drawXMarkT, T_VOID, T_FLOAT, T_FLOAT),
  E_STACK_PROC("isMarkErased", eMarkDrawing, isMarkErasedT, T_BOOL, T_FLOAT, T_FLOAT),
E_FEATURES_END

E_TABLE_HANDLER(eMarkDrawing, eUIItemBase, kMarkDrawingFeatures)

eMarkDrawing::eMarkDrawing() = default;
eMarkDrawing::~eMarkDrawing() = default;

namespace {

// Whether the paletted bitmap's pixels are all 0.
bool allZero(const eBitmap& b) {
  const u8* p = b.pixels;
  const std::size_t n = std::size_t(b.width) * std::size_t(b.height);
  return !p || n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0);
}

}  // namespace

template <class F>
void eMarkDrawing::onBoth(F&& f) {
  if (!maskEvaluator) return;  // not begun
  maskBitmap->beginEdit();
  displayBitmap->beginEdit();
  f(*maskEvaluator);
  f(*displayEvaluator);
  displayBitmap->endEdit();
  maskBitmap->endEdit();
  displayBlank = allZero(*displayBitmap);
}

void eMarkDrawing::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  eDrawProxy* proxy = new eDrawProxy(this);
  proxy->setName(eString("eMarkDrawingDrawProxy"));
  getItemRoot()->attachChild(proxy, -1);
  getItemRoot()->setName(eString("markDrawing gadget"));
  auto layer = [](eRef<eBitmap>& bitmap, eRef<eMaterial>& material, eRef<eErasingEvaluator>& ev, eBresenhamLine& pen) {
    eTextureDrawingTexEvaluator::initTexture(kLayerSide, kLayerSide, bitmap, material);
    ev = new eErasingEvaluator;
    ev->resetMark();
    ev->setLineDrawer(&pen);
    ev->init(bitmap);
    ev->resetMark();
    bitmap->enableDynamicUsage();
    material->upload();
  };
  layer(maskBitmap, maskMaterial, maskEvaluator, maskLine);
  layer(displayBitmap, displayMaterial, displayEvaluator, displayLine);
  displayBlank = allZero(*displayBitmap);
}

ePoint2 eMarkDrawing::pointerPosition() const { return areaPosition(eInputManager::getCursorPos(), drawPos, drawSize); }

ePoint2 eMarkDrawing::framePosition(float x, float y) const {
  return areaPosition(ePoint2(x / ORTHO_W, y / ORTHO_H), drawPos, drawSize);
}

void eMarkDrawing::startDrawing() {
  const ePoint2 p = pointerPosition();
  onBoth([&](eErasingEvaluator& ev) { ev.startDrawing(p); });
  isDrawing = true;
}

void eMarkDrawing::startErasing() {
  const ePoint2 p = pointerPosition();
  onBoth([&](eErasingEvaluator& ev) { ev.startDrawing(p); });
  isErasing = true;
}

void eMarkDrawing::update(eAnimate* player) {
  eUIItemBase::update(player);
  if (isDrawing) {
    const ePoint2 p = pointerPosition();
    onBoth([&](eErasingEvaluator& ev) { ev.setNewPoint(p); });
  }
  if (isErasing) {
    const ePoint2 p = pointerPosition();
    onBoth([&](eErasingEvaluator& ev) { ev.eraseTo(p); });
  }
}

void eMarkDrawing::clear() {
  onBoth([](eErasingEvaluator& ev) { ev.endDrawing(); });
}

void eMarkDrawing::restart() {
  eUIItemBase::restart();
  clear();
  if (maskEvaluator) maskEvaluator->resetMark();
  isDrawing = false;
  isErasing = false;
}

void eMarkDrawing::drawXMark(float x, float y) {
  const float h = strokeLength / 2.0f;
  const ePoint2 c = framePosition(x, y);
  const ePoint2 corners[4] = {framePosition(x - h, y - h), framePosition(x + h, y + h), framePosition(x + h, y - h),
                              framePosition(x - h, y + h)};
  onBoth([&](eErasingEvaluator& ev) {
    ev.beginMark(x, y);
    ev.startDrawing(c);
    for (const ePoint2& corner : corners) {
      ev.setNewPoint(corner);
      ev.previousPoint = ePoint2(c.x * static_cast<float>(ev.width), c.y * static_cast<float>(ev.height));
    }
    ev.finishMark();
  });
}

bool eMarkDrawing::isMarkErased(float x, float y) {
  if (!maskEvaluator) return true;
  maskBitmap->beginEdit();
  displayBitmap->beginEdit();
  const bool erased = maskEvaluator->isMarkErased(saturatedInt(x), saturatedInt(y), pixelTreshold, erasingTreshold);
  displayBitmap->endEdit();
  maskBitmap->endEdit();
  return erased;
}

Cell* eMarkDrawing::drawXMarkT(Cell* top) {
  drawXMark(top[-2].f, top[-1].f);
  return top - 2;
}

Cell* eMarkDrawing::isMarkErasedT(Cell* top) {
  const bool erased = isMarkErased(top[-2].f, top[-1].f);
  return pushCell(top - 2, erased);
}

// The layer is drawn additively and leaves the depth alone: while it is blank
// it changes no pixel, and is not drawn.
void eMarkDrawing::draw(eDrawContext* dc) {
  if (!dc || !displayMaterial || displayBlank) return;
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  displayMaterial->setTranspMode(eMaterial::TM_ADDITIVE);
  dc->setMaterial(displayMaterial, 0);
  drawTexturedAlphaRect(drawPos.x, drawPos.y, drawSize.x, drawSize.y, ePoint3(1.0f, 1.0f, 1.0f), 1.0f);
  dc->endOrtho2D();
}
