#include "minigames/pointer/eTextureDrawing.h"

#include <cmath>

#include "app/eApplication.h"
#include "engine/render/draw2D.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "foundation/saturatedInt.h"
#include "minigames/pointer/eTextureDrawingTexEvaluator.h"
#include "script/runtime/Actor.h"

E_REGISTER(eTextureDrawing, Gadget, 0x3f39ad2f);

E_FEATURES(kTextureDrawingFeatures)
  E_SIMPLE_PROC("startDrawing", eTextureDrawing, startDrawing),
  E_SIMPLE_PROC("endDrawing", eTextureDrawing, endDrawing),
  E_SIMPLE_PROC("getLineLength", eTextureDrawing, getLineLength),
  E_STATUS("isCircle"),
  E_STATUS("isQuad"),
  E_STATUS("isTriangle"),
  E_STATUS("isOther"),
  E_STATUS("isSlash"),
  E_STATUS("isBackslash"),
  E_STATUS("isHourglass"),
  E_STATUS("isV"),
  E_STATUS("isWigwam"),
  E_STATUS("isHorizontal"),
  E_STATUS("isVertical"),
  E_STATUS("isNotRecognized"),
  E_EVENT("classified"),
E_FEATURES_END

E_TABLE_HANDLER(eTextureDrawing, eObject, kTextureDrawingFeatures)

eTextureDrawing::eTextureDrawing() = default;

eTextureDrawing::~eTextureDrawing() {
  if (registered && eApplication::_Current) eApplication::_Current->removePostDrawCallback(this);
}

bool& eTextureDrawing::shapeFlag(eShapeType t) {
  bool* flags[kShapeTypeCount] = {&isQuad,      &isCircle, &isTriangle, &isOther,    &isSlash,     &isBackslash,
                                  &isHourglass, &isV,      &isWigwam,   &isVertical, &isHorizontal};
  return *flags[t >= 0 && t < kShapeTypeCount ? t : OTHER];
}

bool eTextureDrawing::getStatus(const eString& name, eObject* param) {
  static const struct {
    const char* name;
    eShapeType type;
  } kStatuses[] = {{"isCircle", CIRCLE},       {"isQuad", QUAD},
                   {"isTriangle", TRIANGLE},   {"isOther", OTHER},
                   {"isSlash", SLASH},         {"isBackslash", BACKSLASH},
                   {"isHourglass", HOURGLASS}, {"isV", V},
                   {"isWigwam", WIGWAM},       {"isHorizontal", HORIZONTAL_LINE},
                   {"isVertical", VERTICAL_LINE}};
  for (const auto& s : kStatuses)
    if (name == s.name) return shapeFlag(s.type);
  if (name == "isNotRecognized") {
    for (int t = 0; t < kShapeTypeCount; ++t)
      if (t != OTHER && shapeFlag(static_cast<eShapeType>(t))) return false;
    return true;
  }
  return Gadget::getStatus(name, param);
}

void eTextureDrawing::begin(Actor* a, State* state) {
  Gadget::begin(a, state);
  eTextureDrawingTexEvaluator::initTexture(32, 32, shapeCopyBitmap, shapeCopyMaterial);
  if (eApplication::_Current && !registered) {
    eApplication::_Current->addPostDrawCallback(this);
    registered = true;
  }
  eTextureDrawingTexEvaluator::initTexture(32, 32, shapeBitmap, shapeMaterial);
  shapeEvaluator = new eTextureDrawingTexEvaluator;
  shapeEvaluator->setLineDrawer(&shapeLine);
  shapeEvaluator->init(shapeBitmap);
  shapeBitmap->enableDynamicUsage();
  shapeMaterial->upload();
  eTextureDrawingTexEvaluator::initTexture(kTrailSide, kTrailSide, trailBitmap, trailMaterial);
  trailEvaluator = new eTextureDrawingTexEvaluator;
  trailEvaluator->setLineDrawer(&trailLine);
  trailEvaluator->init(trailBitmap);
  trailBitmap->enableDynamicUsage();
  trailMaterial->upload();
  recognizer = std::make_unique<eShapeRecognition>(shapeBitmap, shapeCopyBitmap);
  recognizer->deserializeNetwork(kNetworkPath);
}

void eTextureDrawing::end(Actor* a, State* state) {
  if (registered && eApplication::_Current) eApplication::_Current->removePostDrawCallback(this);
  registered = false;
  trailBitmap = nullptr;
  trailMaterial = nullptr;
  Gadget::end(a, state);
}

void eTextureDrawing::startDrawing() {
  if (!trailBitmap || !shapeEvaluator) return;  // not begun, or ended
  const ePoint2 p = eInputManager::getCursorPos();
  trailBitmap->beginEdit();
  shapeBitmap->beginEdit();
  shapeEvaluator->endDrawing();
  shapeEvaluator->startDrawing(p);
  trailEvaluator->startDrawing(p);
  shapeBitmap->endEdit();
  trailBitmap->endEdit();
  isDrawing = true;
  strokePoints.empty();
  lastCursorPos = p;
  lineLength = 0.0f;
}

void eTextureDrawing::update(eAnimate*) {
  if (!isDrawing || !trailBitmap) return;
  const ePoint2 p = eInputManager::getCursorPos();
  trailBitmap->beginEdit();
  trailEvaluator->setNewPoint(p);
  trailBitmap->endEdit();
  strokePoints.add(p);
  const float dx = p.x - lastCursorPos.x, dy = p.y - lastCursorPos.y;
  lineLength += std::sqrt(dx * dx + dy * dy);
  lastCursorPos = p;
}

void eTextureDrawing::endDrawing(bool classify) {
  isDrawing = false;
  lineLength = 0.0f;
  if (!trailBitmap || !shapeEvaluator) return;  // not begun, or ended
  trailBitmap->beginEdit();
  shapeBitmap->beginEdit();
  rescaleBitmap();
  trailEvaluator->endDrawing();
  if (classify) classifyStroke();
  shapeBitmap->endEdit();
  trailBitmap->endEdit();
  if (classify && actor) sendv(actor, "classified");
}

void eTextureDrawing::classifyStroke() {
  for (int t = 0; t < kShapeTypeCount; ++t) shapeFlag(static_cast<eShapeType>(t)) = false;
  const int ratio = centreAndCopy(*recognizer, shapeBitmap, shapeCopyBitmap);
  const eShapeType shape = recognizer->classify(ratio);
  shapeFlag(shape) = true;
}

int eTextureDrawing::centreAndCopy(eShapeRecognition& recognizer, eBitmap* image, eBitmap* copy) {
  recognizer.processBitmap(image, image);
  return saturatedInt(recognizer.processBitmap(copy, image));
}

void eTextureDrawing::rescaleBitmap(eArray<ePoint2>& points, eTextureDrawingTexEvaluator& evaluator) {
  float minX = 999999.0f, minY = 999999.0f, maxX = 0.0f, maxY = 0.0f;
  for (int i = 0; i < points.length(); ++i) {
    minX = std::fmin(minX, points[i].x), maxX = std::fmax(maxX, points[i].x);
    minY = std::fmin(minY, points[i].y), maxY = std::fmax(maxY, points[i].y);
  }
  const float w = maxX - minX, h = maxY - minY;
  // A stroke without extent has no scale: nothing is drawn (no 1/0, no NaN).
  if (points.length() == 0 || !(w > 0.0f || h > 0.0f)) return;
  float s = w > 0.0f && h > 0.0f ? (1.0f / w <= 1.0f / h ? 1.0f / w : 1.0f / h) : w > 0.0f ? 1.0f / w : 1.0f / h;
  if (s > 1.0f) s *= 0.8f;
  const ePoint2 c(minX + w / 2.0f, minY + h / 2.0f);
  for (int i = 0; i < points.length(); ++i) {
    points[i] = ePoint2((points[i].x - c.x) * s + 0.5f, (points[i].y - c.y) * s + 0.5f);
    if (i == 0)
      evaluator.setStartPoint(points[i]);
    else
      evaluator.setNewPoint(points[i]);
  }
}

void eTextureDrawing::postDraw(eDrawContext* dc) {
  if (!trailMaterial) return;
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  dc->setMaterial(trailMaterial, 0);
  trailMaterial->setTranspMode(eMaterial::TM_ADDITIVE);
  drawTexturedAlphaRect(0, 0, ORTHO_W, ORTHO_H, ePoint3(1, 1, 1), 0.8f);
  dc->endOrtho2D();
}
