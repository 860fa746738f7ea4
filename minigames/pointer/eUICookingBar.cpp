#include "minigames/pointer/eUICookingBar.h"

#include "engine/anim/eAnimate.h"
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eUICookingBar, eUIItemBase, 0x6072007);

eString eUICookingBar::commonPicture(const eString& name) { return eString(kHudPictures) + "Common\\" + name; }

E_FEATURES(kUICookingBarFeatures)
  E_IPROP("numBitmaps", eUICookingBar, numBitmaps, 5),
  E_IPROP("numSymbolsOnScreen", eUICookingBar, numSymbolsOnScreen, 10),
  E_SPROP("bitmapNamePrefix", eUICookingBar, bitmapNamePrefix, ""),
  E_SPROP("barTextureName", eUICookingBar, barTextureName, ""),
  E_FPROP("bitmapSize.x", eUICookingBar, bitmapSize.x, 32.0f),
  E_FPROP("bitmapSize.y", eUICookingBar, bitmapSize.y, 32.0f),
  E_FPROP("barSizeY", eUICookingBar, barSizeY, 32.0f),
  E_FPROP("barOffsetY", eUICookingBar, barOffsetY, 400.0f),
  E_FPROP("barOffscreenWidth", eUICookingBar, barOffscreenWidth, 0.0f),
  E_FPROP("symbolOffsetY", eUICookingBar, symbolOffsetY, 0.0f),
  E_FPROP("defaultInterval", eUICookingBar, defaultInterval, 60.0f),
  E_FPROP("symbolCycle", eUICookingBar, symbolCycle, 300.0f),
  E_FPROP("symbolsSpacingX", eUICookingBar, symbolsSpacingX, 8.0f),
  E_EVENT("symbolReachedEnd"),
  E_SIMPLE_PROC("queueLength", eUICookingBar, queueLength),
  E_SIMPLE_PROC("getIthSymbol", eUICookingBar, getIthSymbol),
  E_SIMPLE_PROC("addSymbol", eUICookingBar, addSymbol),
  E_SIMPLE_PROC("setSpeed", eUICookingBar, setSpeed),
  E_SIMPLE_PROC("start", eUICookingBar, start),
  E_SIMPLE_PROC("stop", eUICookingBar, stop),
  E_SIMPLE_PROC("peekFirst", eUICookingBar, peekFirst),
  E_SIMPLE_PROC("removeFirst", eUICookingBar, removeFirst),
  E_SIMPLE_PROC("queueFull", eUICookingBar, queueFull),
  E_SIMPLE_PROC("getNumVisibleSymbols", eUICookingBar, getNumVisibleSymbols),
E_FEATURES_END

E_TABLE_HANDLER(eUICookingBar, eUIItemBase, kUICookingBarFeatures)

eUICookingBar::eUICookingBar() = default;
eUICookingBar::~eUICookingBar() = default;

void eUICookingBar::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  if (bitmapNamePrefix.isEmpty()) error("You must set bitmap prefix!");
  symbolMaterials.empty();
  for (int n = 1; n <= numBitmaps; ++n) {
    const eString name = commonPicture(bitmapNamePrefix + *eString::printf("%i.tga", n));
    symbolMaterials.add(eRef<eMaterial>(createMaterial(*name, eMaterial::TM_BLEND, eTexture::WRAP_CLAMP, false)));
  }
  barMaterial = barTextureName.isEmpty()
                    ? nullptr
                    : createMaterial(*commonPicture(barTextureName), eMaterial::TM_BLEND, eTexture::WRAP_CLAMP, false);
  getItemRoot()->attachChild(new eDrawProxy(this), -1);
  getItemRoot()->setName("eUICookingBar");
}

void eUICookingBar::end(Actor* a, State* s) { eUIItemBase::end(a, s); }

void eUICookingBar::restart() {
  eUIItemBase::restart();
  stop();
  setSpeed(1.0f);
  emptyQueue();
}

float eUICookingBar::slot() const {
  return symbolCycle * (bitmapSize.x + symbolsSpacingX) / (barOffscreenWidth + ORTHO_W);
}

ePoint2 eUICookingBar::barPos(int i) const {
  return ePoint2((barOffscreenWidth + ORTHO_W) * queue[i].pos / symbolCycle, barOffsetY + symbolOffsetY);
}

void eUICookingBar::update(eAnimate* player) {
  eUIItemBase::update(player);
  if (!running) return;
  const float move = speed * (player ? player->delta : 1.0f);
  const float place = slot();
  for (int k = 0; k < queue.length(); ++k) {
    Entry& e = queue[k];
    if (e.reached) continue;
    const float n = e.pos - move;
    if (n <= 0.0f) {
      e.pos = 0.0f;  // the first waits at the left end, unreported
    } else if (n <= static_cast<float>(k) * place) {
      e.reached = true;
      ++reachedCount;
      if (actor) sendv(actor, "symbolReachedEnd");
    } else {
      e.pos = n;
    }
  }
}

int eUICookingBar::queueLength() { return queue.length(); }

int eUICookingBar::getIthSymbol(int i) { return i >= 0 && i < queue.length() ? queue[i].symbol : -1; }

void eUICookingBar::addSymbol(int symbol) {
  if (symbol < 0 || symbol >= numBitmaps) {
    warn("addSymbol(%d): the bar has pictures 0 to %d only; the symbol is not queued.", symbol, numBitmaps - 1);
    return;
  }
  float pos = symbolCycle;
  if (!queue.isEmpty()) {
    const float c = queue[queue.length() - 1].pos + defaultInterval;
    pos = c > symbolCycle ? c : symbolCycle + static_cast<float>(queue.length()) * defaultInterval;
  }
  queue.add(Entry{symbol, pos, false, false});
}

void eUICookingBar::setSpeed(float s) { speed = s; }
void eUICookingBar::start() { running = true; }
void eUICookingBar::stop() { running = false; }

int eUICookingBar::peekFirst() { return queue.isEmpty() ? -1 : queue[0].symbol; }

void eUICookingBar::removeFirst() {
  if (!queue.isEmpty()) dropFirst(queue);
  for (Entry& e : queue) e.reached = false;
  reachedCount = 0;
}

void eUICookingBar::emptyQueue() {
  queue.empty();
  reachedCount = 0;
}

bool eUICookingBar::queueFull() { return reachedCount >= numSymbolsOnScreen; }

int eUICookingBar::getNumVisibleSymbols() {
  const float limit = symbolCycle * (1.0f - barOffscreenWidth / ORTHO_W);
  int n = 0;
  for (const Entry& e : queue)
    if (e.pos <= limit) ++n;
  return n;
}

ePoint2 eUICookingBar::getSymbolPos(int i) { return barPos(i); }

void eUICookingBar::rect(eDrawContext* dc, eMaterial* m, float x, float y, float w, float h, float alpha) {
  if (m && dc) dc->setMaterial(m, 0);
  drawTexturedAlphaRect(x, y, w, h, ePoint3(1.0f, 1.0f, 1.0f), alpha);
}

void eUICookingBar::draw(eDrawContext* dc) {
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  if (barMaterial) rect(dc, barMaterial, 0.0f, barOffsetY, ORTHO_W, barSizeY, 1.0f);
  for (int i = 0; i < queue.length(); ++i) drawSingleSymbol(dc, i, bitmapSize, 1.0f);
  dc->endOrtho2D();
}

void eUICookingBar::drawSingleSymbol(eDrawContext* dc, int i, ePoint2 size, float alpha) {
  const ePoint2 p = getSymbolPos(i);
  const int s = queue[i].symbol;
  eMaterial* m = s >= 0 && s < symbolMaterials.length() ? symbolMaterials[s].get() : nullptr;
  rect(dc, m, p.x, p.y, size.x, size.y, alpha);
}
