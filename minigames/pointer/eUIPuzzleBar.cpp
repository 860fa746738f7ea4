#include "minigames/pointer/eUIPuzzleBar.h"

#include <iostream>

#include "engine/anim/eAnimate.h"
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eIfl.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/console.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eUIPuzzleBar, eUICookingBar, 0x27082007);

namespace {

const char* const kNoSymbols = "No symbols in queue!";

}  // namespace

E_FEATURES(kUIPuzzleBarFeatures)
  E_SPROP("frameTextureName", eUIPuzzleBar, frameTextureName, ""),
  E_FPROP("frameSize.x", eUIPuzzleBar, frameSize.x, 100.0f),
  E_FPROP("frameSize.y", eUIPuzzleBar, frameSize.y, 100.0f),
  E_FPROP("frameOffset.x", eUIPuzzleBar, frameOffset.x, 0.0f),
  E_FPROP("frameOffset.y", eUIPuzzleBar, frameOffset.y, 0.0f),
  E_SPROP("effectIflName", eUIPuzzleBar, effectIflName, ""),
  E_FPROP("effectAnimRate", eUIPuzzleBar, effectAnimRate, 1.0f),
  E_FPROP("takenBitmapSize.x", eUIPuzzleBar, takenBitmapSize.x, 40.0f),
  E_FPROP("takenBitmapSize.y", eUIPuzzleBar, takenBitmapSize.y, 40.0f),
  E_FPROP("scaleFrames", eUIPuzzleBar, scaleFrames, 30.0f),
  E_FPROP("blendCycle", eUIPuzzleBar, blendCycle, 30.0f),
  E_FPROP("minAlpha", eUIPuzzleBar, minAlpha, 0.3f),
  E_SIMPLE_PROC("frameOn", eUIPuzzleBar, frameOn),
  E_SIMPLE_PROC("frameOff", eUIPuzzleBar, frameOff),
  E_SIMPLE_PROC("effectOn", eUIPuzzleBar, effectOn),
  E_SIMPLE_PROC("effectOff", eUIPuzzleBar, effectOff),
  E_SIMPLE_PROC("takeFirstSymbol", eUIPuzzleBar, takeFirstSymbol),
  E_STACK_PROC("moveFirstSymbol", eUIPuzzleBar, moveFirstSymbolT, T_VOID, T_FLOAT, T_FLOAT),
  E_STACK_PROC("getFirstSymbolPos", eUIPuzzleBar, getFirstSymbolPosT, T_PT2F),
E_FEATURES_END

E_TABLE_HANDLER(eUIPuzzleBar, eUICookingBar, kUIPuzzleBarFeatures)

eUIPuzzleBar::eUIPuzzleBar() = default;
eUIPuzzleBar::~eUIPuzzleBar() = default;

void eUIPuzzleBar::begin(Actor* a, State* s) {
  eUICookingBar::begin(a, s);
  frameMaterial = frameTextureName.isEmpty() ? nullptr
                                             : createMaterial(*commonPicture(frameTextureName), eMaterial::TM_ADDITIVE,
                                                              eTexture::WRAP_CLAMP, false);
  effect = nullptr;
  if (!effectIflName.isEmpty()) {
    effect = new eIfl;
    effect->upload(*commonPicture(effectIflName), eMaterial::TM_BLEND, false);
  }
  getItemRoot()->setName("eUIPuzzleBar");
}

void eUIPuzzleBar::restart() {
  eUICookingBar::restart();
  effectVisible = false;
  stackPos = takeTime = blendTime = 0.0f;
}

void eUIPuzzleBar::addSymbol(int symbol) {
  const int before = queue.length();
  eUICookingBar::addSymbol(symbol);
  if (queue.length() == before) return;  // refused
  const int last = queue.length() - 1;
  positions.add(barPos(last));
  queue[last].taken = false;
  takeTime = blendTime = 0.0f;
}

void eUIPuzzleBar::update(eAnimate* player) {
  eUIItemBase::update(player);
  if (!running) return;
  const float move = speed * (player ? player->delta : 1.0f);
  for (int k = 0; k < queue.length(); ++k) {
    Entry& e = queue[k];
    if (e.reached) continue;
    const float n = e.pos - move;
    if (n > stackPos) {
      e.pos = n;
      continue;
    }
    e.pos = stackPos;
    e.reached = true;
    ++reachedCount;
    stackPos += slot();
    if (e.pos == 0.0f && actor) sendv(actor, "symbolReachedEnd");
  }
  for (int k = 0; k < queue.length() && k < positions.length(); ++k)
    if (!queue[k].reached) positions[k] = barPos(k);
  if (queue.isEmpty()) return;
  eScene* scene = eScene::current();
  const float dt2 = scene ? scene->getPlayer().delta : 0.0f;
  if (queue[0].taken && takeTime + dt2 <= scaleFrames) takeTime += dt2;
  blendTime = blendTime + dt2 > blendCycle ? 0.0f : blendTime + dt2;
}

void eUIPuzzleBar::takeFirstSymbol() {
  if (queue.isEmpty()) {
    std::cout << kNoSymbols << eendl;
    return;
  }
  queue[0].reached = queue[0].taken = true;
  ++reachedCount;
  for (int k = 1; k < queue.length(); ++k)
    if (queue[k].reached) {
      queue[k].reached = false;
      --reachedCount;
    }
  stackPos = takeTime = blendTime = 0.0f;
}

void eUIPuzzleBar::moveFirstSymbol(float x, float y) {
  if (positions.isEmpty()) {
    std::cout << kNoSymbols << eendl;
    return;
  }
  positions[0] = ePoint2(x, y);
}

ePoint2 eUIPuzzleBar::getFirstSymbolPos() {
  if (positions.isEmpty()) error("%s", kNoSymbols);
  return positions[0];
}

Cell* eUIPuzzleBar::moveFirstSymbolT(Cell* top) {
  moveFirstSymbol(top[-2].f, top[-1].f);
  return top - 2;
}

Cell* eUIPuzzleBar::getFirstSymbolPosT(Cell* top) { return pushCell(top, getFirstSymbolPos()); }

void eUIPuzzleBar::removeFirst() {
  if (positions.length() != queue.length()) error("Wrong usage of removeFirst() method");
  eUICookingBar::removeFirst();
  if (!positions.isEmpty()) dropFirst(positions);
  stackPos = takeTime = blendTime = 0.0f;
}

void eUIPuzzleBar::emptyQueue() {
  eUICookingBar::emptyQueue();
  positions.empty();
  takeTime = blendTime = 0.0f;
}

bool eUIPuzzleBar::queueFull() {
  int n = 0;
  for (const Entry& e : queue)
    if (e.reached && !e.taken) ++n;
  return n >= numSymbolsOnScreen;
}

ePoint2 eUIPuzzleBar::getSymbolPos(int i) { return positions[i]; }

ePoint2 eUIPuzzleBar::grownSize() const {
  const float p = takeTime / scaleFrames;
  return ePoint2(bitmapSize.x + p * (takenBitmapSize.x - bitmapSize.x),
                 bitmapSize.y + p * (takenBitmapSize.y - bitmapSize.y));
}

float eUIPuzzleBar::symbolAlpha(int i) const {
  int head = 0;
  while (head < queue.length() && queue[head].taken) ++head;
  if (i != head) return 1.0f;
  const float phase = blendTime / blendCycle;
  return phase < 0.5f ? 1.0f + (phase / 0.5f) * (minAlpha - 1.0f) : minAlpha + ((phase - 0.5f) / 0.5f) * (1.0f - minAlpha);
}

void eUIPuzzleBar::drawSingleSymbol(eDrawContext* dc, int i, ePoint2, float) {
  const float alpha = symbolAlpha(i);
  const ePoint2 grown = grownSize();
  eUICookingBar::drawSingleSymbol(dc, i, queue[i].taken ? grown : bitmapSize, alpha);
  if (!effectVisible || !effect || effect->frames.isEmpty()) return;
  eScene* scene = eScene::current();
  const float t = effectAnimRate * (scene ? scene->getPlayer().outerTime : 0.0f);
  rect(dc, effect->getMaterialByTime(t), positions[i].x, positions[i].y, grown.x, grown.y, 1.0f);
}

void eUIPuzzleBar::draw(eDrawContext* dc) {
  eUICookingBar::draw(dc);
  if (!frameMaterial || !frameVisible || positions.isEmpty()) return;
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  const ePoint2 size = frameDrawSize();
  rect(dc, frameMaterial, frameOffset.x + positions[0].x, frameOffset.y + positions[0].y, size.x, size.y, 1.0f);
  dc->endOrtho2D();
}

ePoint2 eUIPuzzleBar::frameDrawSize() const {
  const float p = takeTime / scaleFrames;
  return ePoint2(frameSize.x * (1.0f + p * (takenBitmapSize.x / bitmapSize.x - 1.0f)),
                 frameSize.y * (1.0f + p * (takenBitmapSize.y / bitmapSize.y - 1.0f)));
}
