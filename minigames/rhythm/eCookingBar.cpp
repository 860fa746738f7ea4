#include "minigames/rhythm/eCookingBar.h"

#include "engine/anim/eAnimate.h"
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleEmiter.h"
#include "script/runtime/Actor.h"

E_REGISTER(eCookingBar, eMusicBoxBar, 0xfa030227);

namespace {

const ePoint3 kCookingWhite(1.0f, 1.0f, 1.0f);

}  // namespace

E_FEATURES(kCookingBarFeatures)
  E_SPROP("materialAcceptFill", eCookingBar, materialAcceptFill, "menu\\UserInterface\\cookingBox\\acceptFill.tga"),
  E_SPROP("materialShaking", eCookingBar, materialShaking, "menu\\UserInterface\\cookingBox\\shaking.tga"),
  E_STACK_PROC("eatSymbolInAcceptBar", eCookingBar, eatSymbolInAcceptBarT, T_BOOL, T_INT),
  E_SIMPLE_PROC("reset", eCookingBar, reset),
  E_SIMPLE_PROC("isShaking", eCookingBar, isShaking),
E_FEATURES_END

E_TABLE_HANDLER(eCookingBar, eMusicBoxBar, kCookingBarFeatures)

eCookingBar::eCookingBar() = default;
eCookingBar::~eCookingBar() = default;

void eCookingBar::begin(Actor* a, State* s) {
  eMusicBoxBar::begin(a, s);
  auto picture = [](const eString& name) -> eMaterial* {
    return name.isEmpty() ? nullptr : createMaterial(*name, eMaterial::TM_BLEND, eTexture::WRAP_REPEAT, false);
  };
  acceptFill = picture(materialAcceptFill);
  shakingStrip = picture(materialShaking);
  acceptX = ORTHO_W / 3.0f;
  acceptEnd = 2.0f * ORTHO_W / 3.0f;
}

void eCookingBar::reset() {
  firstSymbol = 0;
  scroll = 0.0f;
  for (float& k : keyFlash) k = 0.0f;
  for (eMusicSymbol& s : symbols) s.visible = true;
}

void eCookingBar::restart() {
  eMusicBoxBar::restart();
  reset();
}

void eCookingBar::update(eAnimate* player) {
  eUIItemBase::update(player);
  const float delta = player ? player->delta : 1.0f;
  rateTimer -= delta;
  if (rateTimer < 0.0f) {
    rateTimer = 0.0f;
    rate = -1;
  }
  if (autoUpdateTime) updateSymbolBar(delta);
  shaking = false;
  for (int i = 0; i < symbols.length(); ++i) {
    eMusicSymbol& s = symbols[i];
    if (s.time < -64.0f) {
      firstSymbol = i;
      s.visible = false;
    }
    if (!s.visible) continue;
    float factor = 1.35f;
    if (inRegion(s.time)) {
      factor = 0.65f;
      if (s.symbol == 5 || s.symbol == 6) shaking = true;
    }
    s.time -= factor * tempo * delta;
  }
  if (!symbols.isEmpty() && !symbols[symbols.length() - 1].visible && actor) sendv(actor, "noMoreSymbols");
}

bool eCookingBar::eatSymbolInAcceptBar(int symbol) {
  for (eMusicSymbol& s : symbols) {
    if (!s.visible || !inRegion(s.time) || s.symbol != symbol) continue;
    s.visible = false;
    for (eTransform* t : {particleXformRed.get(), particleXformGreen.get()})
      if (t) t->setPos(ePoint3(s.time - 80.0f, 278.0f, 0.0f));
    if (particleGreen) particleGreen->restartThenPlay();
    return true;
  }
  return false;
}

Cell* eCookingBar::eatSymbolInAcceptBarT(Cell* top) {
  const bool eaten = eatSymbolInAcceptBar(top[-1].i);
  return pushCell(top - 1, eaten);
}

void eCookingBar::setupMaterial(int symbol, eDrawContext* dc) {
  if (symbol == 5) {
    use(dc, shakingStrip);
    return;
  }
  eMusicBoxBar::setupMaterial(symbol, dc);
}

void eCookingBar::drawAcceptPoint(eDrawContext* dc) {
  rect(dc, acceptFill, acceptX, barYPosition - 17.0f, acceptEnd - acceptX + 8.0f, 64.0f);
}

void eCookingBar::drawSymbol(eDrawContext* dc, int i) {
  const eMusicSymbol& s = symbols[i];
  if (s.symbol == 6) return;
  const float x = s.time - 16.0f;
  if (x > 800.0f) return;
  setupMaterial(s.symbol, dc);
  const float y = barYPosition - 8.0f;
  if (s.symbol == 5) {
    // The strip reaches the next symbol, or the frame's right edge after the last.
    const float to = i + 1 < symbols.length() ? symbols[i + 1].time - 16.0f : ORTHO_W;
    const float w = to - x;
    drawSprite2D(x, y, w, 48.0f, 0.0f, 0.0f, w / 64.0f, 1.0f);
    return;
  }
  drawTexturedAlphaRect(x, y, 48.0f, 48.0f, kCookingWhite, 1.0f);
}

void eCookingBar::draw(eDrawContext* dc) {
  if (!interfaceEnabled || symbols.isEmpty()) return;
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  rect(dc, bar, 0.0f, barYPosition - 8.0f, ORTHO_W, 48.0f);
  drawAcceptPoint(dc);
  for (int i = firstSymbol < 0 ? 0 : firstSymbol; i < symbols.length(); ++i)
    if (symbols[i].visible) drawSymbol(dc, i);
  drawGauge(dc);
  drawRate(120.0f);
  dc->endOrtho2D();
}
