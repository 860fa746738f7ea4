#include "minigames/pointer/eShapeDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <vector>

#include "engine/anim/eAnimate.h"
#include "engine/render/draw2D.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eMaterialState.h"
#include "engine/render/eOrtho2D.h"
#include "engine/render/imageLoad.h"
#include "foundation/console.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "foundation/saturatedInt.h"
#include "game/hero/sceneStep.h"
#include "minigames/pointer/eChunkPaletteTexEvaluator.h"
#include "minigames/pointer/eShapeDrawingTexEvaluator.h"
#include "minigames/pointer/pointerArea.h"
#include "ui/text/eTextField.h"

E_REGISTER(eShapeDrawing, eUIItemBase, 0xfe070205);

float eShapeDrawing::pulseClock = 0.0f;

namespace {

bool eightBit(const eBitmap* b) {
  return b && b->pixels && (b->format == eBitmap::PAL8_RGBA8 || b->format == eBitmap::PAL8_RGBX8);
}

const ePoint3 kWhite(1.0f, 1.0f, 1.0f);

// A material over a raw picture: two-sided, clamped, white.
eMaterial* pictureMaterial(eBitmap* b, eMaterial::TranspMode mode, bool upload) {
  eMaterial* m = new eMaterial(b);
  m->setTwoSided(true);
  m->setTranspMode(mode);
  m->getMap(0)->setWrap(eTexture::WRAP_CLAMP);
  m->setMaterialState(new eMaterialState);
  if (upload) m->upload();
  return m;
}

// The TGA picture's material, blended and uploaded; a missing or broken
// file stops the game naming it, as every picture load does.
eMaterial* tgaPicture(const eString& path) { return pictureMaterial(tgaLoad(*path), eMaterial::TM_BLEND, true); }

// The weight of a smallest squared distance i (0 .. 35).
int overlayWeight(int i) { return 10 - 2 * static_cast<int>(std::floor(std::sqrt(static_cast<float>(i)))); }

float overlayFactor(const long long (&h)[36], long long na, long long nb) {
  if (na == 0 || nb == 0) return 0.0f;
  long long sum = 0;
  for (int i = 0; i < 36; ++i) sum += overlayWeight(i) * h[i];
  return static_cast<float>(static_cast<double>(sum) / (static_cast<double>(na) * static_cast<double>(nb)) / 10.0);
}

constexpr int kSide = eShapeDrawing::kIconSide;

}  // namespace

E_FEATURES(kShapeDrawingFeatures)
  E_BPROP("developerMode", eShapeDrawing, developerMode, false),
  E_IPROP("textureWidth", eShapeDrawing, textureWidth, 256),
  E_IPROP("textureHeight", eShapeDrawing, textureHeight, 256),
  E_IPROP("dotToleranceRadius", eShapeDrawing, dotToleranceRadius, 6),
  E_IPROP("minDotToleranceRadius", eShapeDrawing, minDotToleranceRadius, 0),
  E_IPROP("shapeCount", eShapeDrawing, shapeCount, 0),
  E_FPROP("iconWidth", eShapeDrawing, iconWidth, 32.0f),
  E_FPROP("iconHeight", eShapeDrawing, iconHeight, 32.0f),
  E_FPROP("allPointsLifeTime", eShapeDrawing, allPointsLifeTime, 500.0f),
  E_IPROP("hideFrequency", eShapeDrawing, hideFrequency, 3),
  E_IPROP("tresholdPixelValue", eShapeDrawing, tresholdPixelValue, 64),
  E_SPROP("gameName", eShapeDrawing, gameName, ""),
  E_SPROP("filePrefix", eShapeDrawing, filePrefix, ""),
  E_SPROP("touchedTextureName", eShapeDrawing, touchedTextureName, ""),
  E_SPROP("nextTextureName", eShapeDrawing, nextTextureName, ""),
  E_FPROP("drawPos.x", eShapeDrawing, drawPos.x, 200.0f),
  E_FPROP("drawPos.y", eShapeDrawing, drawPos.y, 0.0f),
  E_FPROP("drawSize.x", eShapeDrawing, drawSize.x, 400.0f),
  E_FPROP("drawSize.y", eShapeDrawing, drawSize.y, 400.0f),
  E_EVENT("rightDotTouched"),
  E_EVENT("wrongDotTouched"),
  E_EVENT("allCompleted"),
  E_SIMPLE_PROC("startDrawing", eShapeDrawing, startDrawing),
  E_SIMPLE_PROC("breakDrawing", eShapeDrawing, breakDrawing),
  E_SIMPLE_PROC("suspendDrawing", eShapeDrawing, suspendDrawing),
  E_SIMPLE_PROC("nextShape", eShapeDrawing, nextShape),
  E_SIMPLE_PROC("repeatShape", eShapeDrawing, repeatShape),
  E_SIMPLE_PROC("getAvgOverlayFactor", eShapeDrawing, getAvgOverlayFactor),
  E_SIMPLE_PROC("getPixelDiffCount", eShapeDrawing, getPixelDiffCount),
  E_SIMPLE_PROC("showExample", eShapeDrawing, showExample),
  E_SIMPLE_PROC("hideExample", eShapeDrawing, hideExample),
  E_SIMPLE_PROC("showCompletedShape", eShapeDrawing, showCompletedShape),
  E_SIMPLE_PROC("enableInterface", eShapeDrawing, enableInterface),
  E_SIMPLE_PROC("init", eShapeDrawing, init),
  E_SIMPLE_PROC("getPencilSpeed", eShapeDrawing, getPencilSpeed),
  E_SIMPLE_PROC("isDrawing", eShapeDrawing, isDrawing),
  E_SIMPLE_PROC("getLineLength", eShapeDrawing, getLineLength),
E_FEATURES_END

E_TABLE_HANDLER(eShapeDrawing, eUIItemBase, kShapeDrawingFeatures)

eShapeDrawing::eShapeDrawing() = default;
eShapeDrawing::~eShapeDrawing() = default;

// ---- Pictures ----

eString eShapeDrawing::checkReference(const eBitmap* b, const char* path) {
  if (!eightBit(b) || b->width != 256 || b->height < 256)
    return eString::printf("eShapeDrawing: \"%s\": the reference picture must be 8-bit, 256 wide and at least 256 high!",
                           path);
  return eString();
}

eString eShapeDrawing::checkDots(const eBitmap* b, int w, int h, const char* path) {
  if (!eightBit(b) || b->width != w || b->height != h)
    return eString::printf("eShapeDrawing: \"%s\": the dots picture must be 8-bit, textureWidth x textureHeight (%dx%d)!",
                           path, w, h);
  for (int i = 0; i < w * h; ++i)
    if (b->pixels[i]) return eString();
  return eString::printf("eShapeDrawing: \"%s\": the dots picture holds no dot!", path);
}

void eShapeDrawing::reduceIcon(const u8* ref, u8* icon) {
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      const u8* p = ref + 2 * r * 256 + 2 * c;
      icon[r * kSide + c] = static_cast<u8>((p[0] + p[1] + p[256] + p[257]) >> 2);
    }
}

void eShapeDrawing::findDots(const u8* picture, int w, int h, eArray<eDotInfo>& out) {
  out.empty();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (const u8 v = picture[y * w + x]) {
        eDotInfo d;
        d.x = static_cast<float>(x);
        d.y = static_cast<float>(y);
        d.value = v;
        out.add(d);
      }
  std::stable_sort(out.begin(), out.end(), [](const eDotInfo& a, const eDotInfo& b) { return a.value > b.value; });
}

// ---- Overlay measure ----

float eShapeDrawing::calculateOverlayFactorPairs(const u8* a, const u8* b, int threshold, int& count) {
  std::vector<int> as, bs;
  for (int i = 0; i < kSide * kSide; ++i) {
    if (a[i] >= threshold) as.push_back(i);
    if (b[i] >= threshold) bs.push_back(i);
  }
  long long h[36] = {};
  for (int pa : as) {
    int m = 32768;
    for (int pb : bs) {
      const int dr = pa / kSide - pb / kSide, dc = pa % kSide - pb % kSide;
      m = std::min(m, dr * dr + dc * dc);
      if (m < 36) ++h[m];
    }
  }
  count = static_cast<int>(as.size());
  return overlayFactor(h, static_cast<long long>(as.size()), static_cast<long long>(bs.size()));
}

float eShapeDrawing::calculateOverlayFactor(const u8* a, const u8* b, int threshold, int& count) {
  // Only B pixels within 5 rows and columns can bring the running smallest
  // distance under 36; between two such improvements every B pixel in row
  // order counts the smallest so far. rank[p] = B's set pixels before p.
  std::vector<int> rank(kSide * kSide + 1, 0);
  for (int i = 0; i < kSide * kSide; ++i) rank[i + 1] = rank[i] + (b[i] >= threshold ? 1 : 0);
  const long long nb = rank[kSide * kSide];
  long long h[36] = {}, na = 0;
  for (int pa = 0; pa < kSide * kSide; ++pa) {
    if (a[pa] < threshold) continue;
    ++na;
    const int ra = pa / kSide, ca = pa % kSide;
    int m = 36, since = 0;
    for (int r = std::max(0, ra - 5); r <= std::min(kSide - 1, ra + 5); ++r)
      for (int c = std::max(0, ca - 5); c <= std::min(kSide - 1, ca + 5); ++c) {
        const int pb = r * kSide + c;
        const int s = (r - ra) * (r - ra) + (c - ca) * (c - ca);
        if (b[pb] < threshold || s >= m) continue;
        if (m < 36) h[m] += rank[pb] - since;
        m = s;
        since = rank[pb];
      }
    if (m < 36) h[m] += nb - since;
  }
  count = static_cast<int>(na);
  return overlayFactor(h, na, nb);
}

// ---- Loading ----

void eShapeDrawing::begin(Actor* a, State* s) {
  useCommonGroup = true;
  eUIItemBase::begin(a, s);
  if (filePrefix.isEmpty()) errorf("File prefix not specified!");
  if (gameName.isEmpty()) errorf("Game name not specified!");
  if (shapeCount < 1) errorf("eShapeDrawing: shapeCount must be at least 1 (it is %d)!", shapeCount);
  if (textureWidth != 256 || textureHeight != 256)
    errorf("eShapeDrawing: textureWidth and textureHeight must be 256 (they are %d and %d)!", textureWidth,
           textureHeight);
  eDrawProxy* proxy = new eDrawProxy(this);
  proxy->setName(eString("eShapeDrawingDrawProxy"));
  getItemRoot()->attachChild(proxy, -1);
  getItemRoot()->setName(eString("shapeDrawing gadget"));

  const eString folder = eString::printf("misc\\%s\\%s", *gameName, *filePrefix);
  for (int n = 1; n <= shapeCount; ++n) {
    const eString refPath = eString::printf("%s%d.bmp", *folder, n);
    eRef<eBitmap> ref = bmpLoad(*refPath);
    if (eString why = checkReference(ref, *refPath); !why.isEmpty()) errorf("%s", *why);
    shapeMaterials.add(pictureMaterial(ref, eMaterial::TM_ADDITIVE, false));
    shapeBitmaps.add(ref);

    eRef<eBitmap> icon;
    eRef<eMaterial> iconMaterial;
    eTextureDrawingTexEvaluator::initTexture(kSide, kSide, icon, iconMaterial);
    reduceIcon(ref->pixels, icon->pixels);
    iconBitmaps.add(icon);
    iconMaterials.add(iconMaterial);

    const eString dotsPath = eString::printf("%s%d_dots.bmp", *folder, n);
    eRef<eBitmap> dotsPicture = bmpLoad(*dotsPath);
    if (eString why = checkDots(dotsPicture, textureWidth, textureHeight, *dotsPath); !why.isEmpty())
      errorf("%s", *why);
    dotsBitmaps.add(dotsPicture);
    completedMaterials.add(tgaPicture(eString::printf("%s%d_completed.tga", *folder, n)));

    eRef<eBitmap> dotsDraw;
    eRef<eMaterial> dotsMaterial;
    eShapeDrawingTexEvaluator::initTexture(textureWidth, textureHeight, dotsDraw, dotsMaterial);
    dotsDrawBitmaps.add(dotsDraw);
    dotsMaterials.add(dotsMaterial);
    eRef<eBresenhamLineSmoothed> pen = new eBresenhamLineSmoothed;
    eRef<eShapeDrawingTexEvaluator> ev = new eShapeDrawingTexEvaluator;
    ev->setLineDrawer(pen);
    ev->init(dotsDraw);
    dotsDraw->enableDynamicUsage();
    dotLines.add(pen);
    dotEvaluators.add(ev);
    for (int y = 0; y < textureHeight; ++y)
      for (int x = 0; x < textureWidth; ++x)
        if (dotsPicture->pixels[y * textureWidth + x])
          for (int k = 0; k < 6; ++k) ev->setNewPoint(ePoint2(static_cast<float>(x), static_cast<float>(y)));
  }

  eChunkPaletteTexEvaluator::initTexture(textureWidth, textureHeight, chunkBitmap, chunkMaterial);
  eTextureDrawingTexEvaluator::initTexture(textureWidth / 2, textureHeight / 2, strokeBitmap, strokeMaterial);
  chunkEvaluator = new eChunkPaletteTexEvaluator;
  chunkEvaluator->setLineDrawer(&chunkLine);
  chunkEvaluator->init(chunkBitmap);
  chunkBitmap->enableDynamicUsage();
  chunkMaterial->upload();
  strokeEvaluator = new eInterpolatedDrawingEvaluator;
  strokeEvaluator->setLineDrawer(&strokeLine);
  strokeEvaluator->init(strokeBitmap);
  strokeBitmap->enableDynamicUsage();
  strokeMaterial->upload();

  const eString markers = "menu\\UserInterface\\shapeDrawing\\";
  touchedMaterial = touchedTextureName.isEmpty() ? nullptr : tgaPicture(markers + touchedTextureName);
  nextMaterial = nextTextureName.isEmpty() ? nullptr : tgaPicture(markers + nextTextureName);
  speedSampleRate = 0.2f;
}

// ---- Shapes ----

void eShapeDrawing::findDots() {
  findDots(dotsBitmaps[currentShape]->pixels, textureWidth, textureHeight, dots);
  for (eRef<eTransform>& t : dotNumberNodes) t->detach();
  dotNumberNodes.empty();
  dotNumberTexts.empty();
  if (!developerMode) return;
  for (int k = 0; k < dots.length(); ++k) {
    eTransform* t = new eTransform(eString("DotNumber"), getItemRoot());
    t->setPos(ePoint3(drawPos.x + drawSize.x / static_cast<float>(textureWidth) * dots[k].x - screenPos.x,
                      drawPos.y + drawSize.y / static_cast<float>(textureHeight) * dots[k].y - screenPos.y, 0.0f));
    t->setScl(0.75f);
    eTextField* text = new eTextField(2);
    text->setText(*eString::printf("%d", k + 1), false);
    t->attachChild(text, -1);
    dotNumberNodes.add(t);
    dotNumberTexts.add(text);
  }
}

void eShapeDrawing::nextShape_(bool advance) {
  if (shapeMaterials.isEmpty()) return;  // not begun
  started = true;
  if (advance) currentShape = currentShape >= shapeCount - 1 ? 0 : currentShape + 1;
  exampleMaterial = shapeMaterials[currentShape];
  exampleBitmap = shapeBitmaps[currentShape];
  findDots();
  drawing = false;
  dotsHidden = false;
  nextDot = 0;
  touchedCount = 0;
  std::cout << eblue << "dots touched = " << 0 << " [0]" << enormal << eendl;
  completedTimer = -1.0f;
  allPointsTimer = allPointsLifeTime;
  speedSampleClock = 0.0f;
  speedSamplePos = eInputManager::getCursorPos();
}

void eShapeDrawing::wipeStrokes() {
  drawing = false;
  drawingEnabled = false;
  if (!chunkEvaluator) return;
  chunkBitmap->beginEdit();
  strokeBitmap->beginEdit();
  chunkEvaluator->endDrawing();
  strokeEvaluator->endDrawing();
  strokeBitmap->endEdit();
  chunkBitmap->endEdit();
}

void eShapeDrawing::init() {
  wipeStrokes();
  exampleFading = false;
  drawingEnabled = false;
  dotsHidden = false;
  exampleOpacity = 1.0f;
  exampleFadeClock = 0.0f;
  speedSampleClock = 0.0f;
  currentShape = 0;
  lineLength = 0.0f;
  nextShape_(false);
}

void eShapeDrawing::restart() {
  eUIItemBase::restart();
  init();
}

void eShapeDrawing::breakDrawing() { wipeStrokes(); }

void eShapeDrawing::suspendDrawing() {
  drawing = false;
  drawingEnabled = false;
  dotsHidden = true;
}

void eShapeDrawing::showExample() {
  exampleOpacity = 1.0f;
  exampleFading = false;
  drawingEnabled = false;
}

void eShapeDrawing::hideExample() {
  exampleOpacity = 1.0f;
  exampleFading = true;
  drawingEnabled = true;
}

float eShapeDrawing::getPencilSpeed() {
  const ePoint2 p = eInputManager::getCursorPos();
  const float dx = p.x - speedSamplePos.x, dy = p.y - speedSamplePos.y;
  return 100.0f * std::sqrt(dx * dx + dy * dy) * speedSampleRate;
}

// ---- Drawing with the pointer ----

ePoint2 eShapeDrawing::pencil() const {
  return areaPosition(eInputManager::getCursorPos(), drawPos, drawSize);
}

float eShapeDrawing::calcMinDist(float u, float v) const {
  if (!started || iconBitmaps.isEmpty()) return 0.0f;
  return minDistance(iconBitmaps[currentShape]->pixels, tresholdPixelValue, u, v);
}

float eShapeDrawing::minDistance(const u8* icon, int threshold, float u, float v) {
  const float px = kSide * u, py = kSide * v;
  float best = -1.0f;
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c)
      if (icon[r * kSide + c] >= threshold) {
        const float dx = px - static_cast<float>(c), dy = py - static_cast<float>(r);
        const float d = dx * dx + dy * dy;
        if (best < 0.0f || d < best) best = d;
      }
  return best < 0.0f ? 0.0f : std::sqrt(best);
}

int eShapeDrawing::strokeColor(float u, float v) const {
  const float d = std::clamp(calcMinDist(u, v) / 10.0f, 0.0f, 1.0f);
  return 16 * static_cast<int>(15.0f * d) + 15;
}

void eShapeDrawing::startDrawing() {
  if (!drawingEnabled || drawing || !chunkEvaluator) return;
  lineLength = 0.0f;
  const ePoint2 p = pencil();
  chunkLine.setColor(strokeColor(p.x, p.y));
  lastPencil = ePoint2(p.x - 1.0f, p.y - 1.0f);
  chunkBitmap->beginEdit();
  strokeBitmap->beginEdit();
  chunkEvaluator->startDrawing(p);
  strokeEvaluator->endDrawing();
  strokeEvaluator->startDrawing(p);
  strokeBitmap->endEdit();
  chunkBitmap->endEdit();
  drawing = true;
  startPoint.x = p.x * static_cast<float>(textureWidth);
  startPoint.y = p.y * static_cast<float>(textureHeight);
}

void eShapeDrawing::update(eAnimate* anim) {
  if (!started) return;  // before init or restart
  const float dt = anim ? anim->delta : 1.0f;
  if (drawing && !dots.isEmpty()) {
    allPointsTimer -= dt;
    if (allPointsTimer < 0.0f) {
      allPointsTimer = 0.0f;
      startPoint.x = dots[0].x;
      startPoint.y = dots[0].y;
    }
    speedSampleClock += dt;
    if (speedSampleClock > 1.0f / speedSampleRate) {
      speedSamplePos = eInputManager::getCursorPos();
      speedSampleClock = 0.0f;
    }
    const ePoint2 p = pencil();
    const int color = strokeColor(p.x, p.y);
    const float mx = p.x - lastPencil.x, my = p.y - lastPencil.y;
    const float m = std::sqrt(mx * mx + my * my);
    if (m > 0.01f) {
      lineLength += m;
      lastPencil = p;
      chunkLine.setColor(color);
      chunkBitmap->beginEdit();
      strokeBitmap->beginEdit();
      chunkEvaluator->setNewPoint(p);
      chunkEvaluator->colors.push_back(color);
      strokeEvaluator->setNewPoint(p);
      strokeBitmap->endEdit();
      chunkBitmap->endEdit();
      const float px = p.x * static_cast<float>(textureWidth), py = p.y * static_cast<float>(textureHeight);
      for (int k = 0; k < dots.length(); ++k) {
        const float r = static_cast<float>(k == nextDot ? dotToleranceRadius : minDotToleranceRadius);
        const float dx = px - dots[k].x, dy = py - dots[k].y;
        if (!(dx * dx + dy * dy < r * r)) continue;
        if (k == nextDot && touchedCount == dots.length()) {
          complete();
          break;
        }
        if (k == nextDot) {
          if (actor) sendv(actor, "rightDotTouched");
          nextDot = getNextDot(nextDot);
        }
        if (touchedCount == 0) startPoint.x = px, startPoint.y = py;
        dots[k].touched = true;
        ++touchedCount;
        std::cout << ecyan << "dots touched = " << touchedCount << " [+]" << enormal << eendl;
        break;
      }
    }
  }
  exampleFadeClock += dt;
  if (exampleFadeClock >= 1.0f) {
    if (exampleFading) {
      exampleOpacity -= 0.05f;
      if (exampleOpacity < 0.0f) exampleOpacity = 0.0f, exampleFading = false;
    }
    exampleFadeClock = 0.0f;
  }
  if (completedTimer > 0.0f && completedTimer - dt > 0.0f) completedTimer -= dt;
}

void eShapeDrawing::complete() {
  chunkBitmap->beginEdit();
  chunkEvaluator->setNewPoint(ePoint2(startPoint.x / static_cast<float>(chunkBitmap->width),
                                      startPoint.y / static_cast<float>(chunkBitmap->height)));
  chunkBitmap->endEdit();
  const u8* stroke = strokeBitmap->pixels;
  const u8* icon = iconBitmaps[currentShape]->pixels;
  int c1 = 0, c2 = 0;
  const float f1 = calculateOverlayFactor(stroke, icon, tresholdPixelValue, c1);
  const float f2 = calculateOverlayFactor(icon, stroke, tresholdPixelValue, c2);
  avgOverlayFactor = (f1 + f2) / 2.0f;
  pixelDiffCount = std::abs(c1 - c2);
  std::cout << eblue << "Average overlay factor: " << 100.0f * avgOverlayFactor << "%" << enormal << eendl;
  std::cout << eblue << "Pixel count difference: " << pixelDiffCount << enormal << eendl;
  if (actor) sendv(actor, "allCompleted");
}

// ---- Picture ----

void eShapeDrawing::markerRect(eMaterial* m, float x, float y, float scale) {
  if (eDrawContext::_Current) eDrawContext::_Current->setMaterial(m, 0);
  const float w = iconWidth * scale, h = iconHeight * scale;
  const float cx = drawPos.x + drawSize.x / static_cast<float>(textureWidth) * x;
  const float cy = drawPos.y + drawSize.y / static_cast<float>(textureHeight) * y;
  drawTexturedAlphaRect(cx - w / 2.0f, cy - h / 2.0f, w, h, kWhite, 0.8f);
}

void eShapeDrawing::draw(eDrawContext* dc) {
  if (!interfaceEnabled || !started || !dc) return;
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  // Both modes weigh the picture by its alpha and leave the depth alone: a
  // layer faded out entirely changes no pixel, and is not drawn.
  auto area = [&](eMaterial* m, eMaterial::TranspMode mode, const ePoint3& colour, float alpha) {
    if (!m || !(alpha > 0.0f)) return;
    m->setTranspMode(mode);
    dc->setMaterial(m, 0);
    drawTexturedAlphaRect(drawPos.x, drawPos.y, drawSize.x, drawSize.y, colour, alpha);
  };
  area(completedMaterials[currentShape], eMaterial::TM_BLEND, kWhite,
       completedTimer > 0.0f && completedDuration > 0.0f ? 1.0f - completedTimer / completedDuration : 0.0f);
  area(chunkMaterial, eMaterial::TM_BLEND, kWhite, 1.0f);
  area(exampleMaterial, eMaterial::TM_ADDITIVE, kWhite, exampleOpacity);
  if (!dotsHidden) area(dotsMaterials[currentShape], eMaterial::TM_ADDITIVE, ePoint3(1, 0, 0), 1.0f - exampleOpacity);
  pulseClock += sceneStep();
  if (pulseClock >= 30.0f) pulseClock = 0.0f;
  const float s = 1.5f + 0.5f * std::sin(static_cast<float>(M_PI) * pulseClock / 15.0f);
  const bool allTouched = drawingEnabled && allPointsTimer < 1.0f && touchedCount == dots.length();
  if (drawingEnabled)
    for (int k = 0; k < dots.length(); ++k) {
      if (k == nextDot && nextMaterial && touchedCount <= dots.length() && !allTouched)
        markerRect(nextMaterial, dots[k].x, dots[k].y, s);
      else if (dots[k].touched && touchedMaterial)
        markerRect(touchedMaterial, dots[k].x, dots[k].y, 1.0f);
    }
  if (allTouched && nextMaterial) markerRect(nextMaterial, startPoint.x, startPoint.y, s);
  dc->endOrtho2D();
}
