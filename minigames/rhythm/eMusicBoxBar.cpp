#include "minigames/rhythm/eMusicBoxBar.h"

#include <cmath>

#include "engine/anim/eAnimate.h"
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/eLang.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleEmiter.h"
#include "ui/hud/hudItemKit.h"
#include "ui/text/eFont.h"
#include "ui/text/eTextField.h"

E_REGISTER(eMusicBoxBar, eUIItemBase, 0xfa030225);
E_REGISTER(eMusicBoxBarPiano, eMusicBoxBar, 0xfa030226);
E_REGISTER(eMusicBoxBarBanjo, eMusicBoxBar, 0xfa030436);

namespace {

const ePoint3 kWhite(1.0f, 1.0f, 1.0f);

eMaterial* barPicture(const eString& name, eTexture::WrapMode wrap) {
  return name.isEmpty() ? nullptr : createMaterial(*name, eMaterial::TM_BLEND, wrap, false);
}

eTransform* particleXform(const char* name, eTransform* root, eParticleEmiter* fx) {
  eTransform* t = new eTransform(eString(name), root);
  if (fx) t->attachChild(fx, -1);
  t->setPos(ePoint3(23.0f, 278.0f, 0.0f));
  return t;
}

// A symbol's size factor at x: 1.35 to 1.65 as it moves.
float symbolPulse(int x) {
  return 1.5f * (1.0f + 0.1f * std::sin(2.0f * static_cast<float>(x) * static_cast<float>(M_PI) / 180.0f));
}

void burst(eParticleEmiter* fx) {
  if (fx) fx->restartThenPlay();
}

}  // namespace

eMusicBoxBar::eMusicBoxBar() = default;
eMusicBoxBar::~eMusicBoxBar() = default;

void eMusicBoxBar::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  timeOnScreen = -1.0f;
  showOnDemand = false;
  interfaceEnabled = false;
  acceptX = 106.0f;
  const auto repeat = eTexture::WRAP_REPEAT;
  leftHand = barPicture(materialLeftHand, repeat);
  rightHand = barPicture(materialRightHand, repeat);
  rightHandAlternative = barPicture(materialRightHandAlternative, repeat);
  leftHandAlternative = barPicture(materialLeftHandAletrantive, repeat);
  multiplierFrame = barPicture(materialMultiplier, repeat);
  multiplierFill = barPicture(materialMultiplierBar, repeat);
  bar = barPicture(materialBar, repeat);
  acceptPoint = barPicture(materialAcceptPoint, eTexture::WRAP_CLAMP);
  timeBar = barPicture(materialTimeBar, repeat);
  particleGreen = hudItemKit::cloneEffect(this, fileParticleCorrectGreen);
  particleRed = hudItemKit::cloneEffect(this, fileParticleCorrectRed);
  eTransform* root = getItemRoot();
  particleXformRed = particleXform("_particleCorrectXformRed", root, particleRed);
  particleXformGreen = particleXform("_particleCorrectXformGreen", root, particleGreen);
  root->attachChild(new eDrawProxy(this), 0);
  multiplierOffset = ePoint2(0.0f, 0.0f);
  gaugeScale = 0.75f;
  multiplierTextXform = new eTransform(eString("multiplierTFXform"), root);
  multiplierText = new eTextField(10);
  multiplierTextXform->attachChild(multiplierText, -1);
  multiplierText->posX = 512.0f * gaugeScale;
  multiplierText->posY = 0.0f;
  multiplierText->scale = 0.8f * gaugeScale;
  multiplierText->setColor(ePoint4(0.8f, 0.8f, 1.0f, 0.8f), -1);
  multiplierText->setFlags(eNode::kEnabled, true);
}

void eMusicBoxBar::end(Actor* a, State* s) { eUIItemBase::end(a, s); }

void eMusicBoxBar::restart() {
  eUIItemBase::restart();
  symbols.empty();
  scroll = 0.0f;
  tempo = 0.15f;
  timeOnScreen = -1.0f;
  showTime = 0.1f;
  rate = -1;
  show();
  for (float& k : keyFlash) k = 0.0f;
}

void eMusicBoxBar::update(eAnimate* player) {
  eUIItemBase::update(player);
  const float dt = player ? player->delta : 1.0f;
  rateTimer -= dt;
  if (rateTimer < 0.0f) {
    rateTimer = 0.0f;
    rate = -1;
  }
  if (autoUpdateTime) updateSymbolBar(dt);
}

void eMusicBoxBar::keyPressed(int symbol) {
  if (symbol >= 0 && symbol < 5) keyFlash[symbol] = 1.5f;
}

void eMusicBoxBar::addSymbol(float time, int symbol) { symbols.add(eMusicSymbol{symbol, time, true}); }

void eMusicBoxBar::updateSymbolBar(float ticks) { scroll += ticks * tempo; }

void eMusicBoxBar::hideSymbol(float time) {
  for (eMusicSymbol& s : symbols) {
    if (s.time != time) continue;
    s.visible = false;
    if (s.symbol == 1) burst(particleRed);
    if (s.symbol == 2) burst(particleGreen);
  }
}

void eMusicBoxBar::setMultiplier(float m) {
  if (multiplierText) multiplierText->setText(*eString::printf("x%d", static_cast<int>(m)), false);
}

void eMusicBoxBar::setMultiplierCounter(float c) { multiplierCounter = c; }

void eMusicBoxBar::setRate(int r, int symbol) {
  rate = r;
  rateTimer = 8.0f;
  rateSymbol = static_cast<float>(symbol);
}

void eMusicBoxBar::setMultiplierOffset(float x, float y) {
  multiplierOffset = ePoint2(x, y);
  if (!multiplierText) return;
  multiplierText->posX = x - 10.0f;
  multiplierText->posY = y - 66.0f;
  multiplierText->setText("", false);
}

Cell* eMusicBoxBar::setMultiplierOffsetT(Cell* top) {
  setMultiplierOffset(top[-2].f, top[-1].f);
  return top - 2;
}

Cell* eMusicBoxBar::addSymbolT(Cell* top) {
  addSymbol(top[-2].f, top[-1].i);
  return top - 2;
}

void eMusicBoxBar::setupMaterial(int symbol, eDrawContext* dc) {
  eMaterial* const bySymbol[5] = {nullptr, leftHand, rightHand, rightHandAlternative, leftHandAlternative};
  if (symbol >= 1 && symbol <= 4) use(dc, bySymbol[symbol]);
}

void eMusicBoxBar::use(eDrawContext* dc, eMaterial* m) {
  if (m && dc) dc->setMaterial(m, 0);
}

void eMusicBoxBar::rect(eDrawContext* dc, eMaterial* m, float x, float y, float w, float h) {
  use(dc, m);
  drawTexturedAlphaRect(x, y, w, h, kWhite, 1.0f);
}

void eMusicBoxBar::draw(eDrawContext* dc) {
  if (!interfaceEnabled || symbols.isEmpty()) return;
  const float y = barYPosition;
  for (eTransform* t : {particleXformRed.get(), particleXformGreen.get()})
    if (t) t->setPos(ePoint3(21.0f, y - 83.0f, 0.0f));
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  rect(dc, bar, 0.0f, y + 2.0f, acceptX - 12.0f, 24.0f);
  rect(dc, bar, acceptX + 42.0f, y + 2.0f, ORTHO_W - 26.0f - acceptX, 24.0f);
  drawTimeBar(dc, y + 32.0f);
  for (const eMusicSymbol& s : symbols) {
    const float u = symbolU(s);
    if (s.visible && u >= -acceptX && u < 400.0f) drawItem(dc, static_cast<int>(acceptX + 2.0f * u - 8.0f), s.symbol);
  }
  drawAcceptPoint(dc);
  drawGauge(dc);
  drawButtons(dc);
  drawRate(120.0f);
  dc->endOrtho2D();
}

void eMusicBoxBar::drawTimeBar(eDrawContext* dc, float y) {
  const float last = symbols.isEmpty() ? 0.0f : symbols[symbols.length() - 1].time;
  if (tempo == 0.0f || last == 0.0f) return;
  rect(dc, timeBar, 0.0f, y, ORTHO_W * (scroll / tempo) / last, 4.0f);
}

void eMusicBoxBar::drawAcceptPoint(eDrawContext* dc) {
  rect(dc, acceptPoint, acceptX - 16.0f, barYPosition - 17.0f, 64.0f, 64.0f);
}

void eMusicBoxBar::drawItem(eDrawContext* dc, int x, int symbol) {
  if (x > 800) return;
  const float f = symbolPulse(x);
  setupMaterial(symbol, dc);
  drawTexturedAlphaRect(static_cast<float>(x), barYPosition + 16.0f * (1.0f - f), 32.0f * f, 32.0f * f, kWhite, 1.0f);
}

void eMusicBoxBar::drawButtons(eDrawContext* dc) {
  const float y = barYPosition - 64.0f;
  const struct {
    eMaterial* m;
    int symbol;
    float x;
  } icons[] = {{leftHandAlternative, 4, 16.0f}, {leftHand, 1, 48.0f}, {rightHand, 2, 80.0f},
               {rightHandAlternative, 3, 112.0f}};
  for (const auto& i : icons) {
    const float side = 40.0f * keyFlash[i.symbol];
    rect(dc, i.m, i.x, y, side, side);
  }
  decayKeys();
}

void eMusicBoxBar::decayKeys() {
  for (float& k : keyFlash) {
    k -= 0.05f;
    if (k < 1.0f) k = 1.0f;
  }
}

eMusicBoxBar::Gauge eMusicBoxBar::gauge() const {
  const float m = 1.0f + multiplierCounter / 10.0f;
  return {(m - 1.0f) / 9.0f, m < 10.0f ? 34.0f : 42.0f};
}

void eMusicBoxBar::drawGauge(eDrawContext* dc) {
  const float s = gaugeScale;
  const Gauge g = gauge();
  if (multiplierTextXform) {
    const float R = getItemRoot()->getWorldSRP().position.x;
    multiplierTextXform->setPos(ePoint3(s * (R - g.k * s) - R, -8.0f, 0.0f));
  }
  use(dc, multiplierFill);
  drawSprite2D(16.0f + multiplierOffset.x + 8.0f * s, 20.0f + multiplierOffset.y + 12.0f * s, 244.0f * s * g.fill,
               44.0f * s, 0.0f, 0.0f, g.fill, 1.0f);
  rect(dc, multiplierFrame, 16.0f + multiplierOffset.x, 20.0f + multiplierOffset.y, 256.0f * s, 64.0f * s);
}

eStringW eMusicBoxBar::rateText() const {
  static const char* const kTags[4] = {"statistic_num_ok", "statistic_num_good", "statistic_num_great",
                                       "statistic_num_perfect"};
  if (rate < 0 || rate > 3 || !theLang.hasTag(kTags[rate])) return eStringW();
  const eStringW& text = theLang.convert(eString(kTags[rate]));
  const int drop = theLang.getLangID() == eString("fr") ? 2 : 1;
  const int n = text.length() - drop;
  return n > 0 ? text.left(n) : eStringW();
}

void eMusicBoxBar::drawRate(float x) {
  if (rate < 0 || !theFont) return;
  const float size = (0.9f * rateTimer * 0.125f + 0.6f) * 0.7f;
  const eStringW text = rateText();
  if (text.isEmpty()) return;
  const float width = theFont->getTextScreenWidth(*text, size);
  eDrawContext::_Current->setMaterial(theFont, 0);
  theFont->drawString(text, x - width / 2.0f, barYPosition - 8.0f - 32.0f * size, size, 3, 0.7f, 0.7f, 1.0f, 0.0f, size,
                      false, false, false);
}

// ---- eMusicBoxBarPiano ----

void eMusicBoxBarPiano::begin(Actor* a, State* s) {
  eMusicBoxBar::begin(a, s);
  acceptX = ORTHO_W / 2.0f + 48.0f;
  acceptX2 = ORTHO_W / 2.0f - 48.0f;
}

void eMusicBoxBarPiano::draw(eDrawContext* dc) {
  if (!interfaceEnabled || symbols.isEmpty()) return;
  const float y = barYPosition;
  if (particleXformRed) particleXformRed->setPos(ePoint3(150.0f, y - 83.0f, 0.0f));
  if (particleXformGreen) particleXformGreen->setPos(ePoint3(247.0f, y - 83.0f, 0.0f));
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  rect(dc, bar, 0.0f, y + 2.0f, acceptX2 - 28.0f, 24.0f);
  rect(dc, bar, acceptX2 + 26.0f, y + 2.0f, acceptX - acceptX2 - 54.0f, 24.0f);
  rect(dc, bar, acceptX + 26.0f, y + 2.0f, ORTHO_W - 26.0f - acceptX, 24.0f);
  drawTimeBar(dc, y + 24.0f);
  for (const eMusicSymbol& s : symbols) {
    const float u = symbolU(s);
    if (!s.visible || u >= 400.0f || u <= -30.0f) continue;
    if (s.symbol == 2 && u >= -acceptX) drawItem(dc, static_cast<int>(acceptX + 2.0f * u - 20.0f), 2);
    if (s.symbol == 1 && u >= -acceptX2) drawItem(dc, static_cast<int>(acceptX2 - 2.0f * u - 28.0f), 1);
  }
  drawAcceptPoint(dc);
  drawGauge(dc);
  drawRate(rateSymbol == 1.0f ? acceptX2 : acceptX);
  drawButtons(dc);
  dc->endOrtho2D();
}

void eMusicBoxBarPiano::drawAcceptPoint(eDrawContext* dc) {
  rect(dc, acceptPoint, acceptX - 32.0f, barYPosition - 17.0f, 64.0f, 64.0f);
  rect(dc, acceptPoint, acceptX2 - 32.0f, barYPosition - 17.0f, 64.0f, 64.0f);
}

void eMusicBoxBarPiano::drawItem(eDrawContext* dc, int x, int symbol) { eMusicBoxBar::drawItem(dc, x, symbol); }

void eMusicBoxBarPiano::drawButtons(eDrawContext* dc) {
  const float y = barYPosition - 50.0f;
  rect(dc, leftHand, 48.0f, y, 40.0f * keyFlash[1], 40.0f * keyFlash[1]);
  rect(dc, rightHand, 80.0f, y, 40.0f * keyFlash[2], 40.0f * keyFlash[2]);
  decayKeys();
}

// ---- eMusicBoxBarBanjo ----

void eMusicBoxBarBanjo::draw(eDrawContext* dc) {
  if (!interfaceEnabled || symbols.isEmpty()) return;
  const float y = barYPosition;
  for (eTransform* t : {particleXformRed.get(), particleXformGreen.get()})
    if (t) t->setPos(ePoint3(-221.0f, y - 83.0f, 0.0f));
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  rect(dc, bar, 0.0f, y + 2.0f, acceptX - 12.0f, 64.0f);
  use(dc, bar);
  drawSprite2D(acceptX + 42.0f, y + 2.0f, ORTHO_W - 26.0f - acceptX, 64.0f, 0.0f, 0.0f, 5.0f, 1.0f);
  drawTimeBar(dc, y + 64.0f);
  for (const eMusicSymbol& s : symbols) {
    const float u = symbolU(s);
    if (s.visible && u >= -acceptX && u < 400.0f) drawItem(dc, static_cast<int>(acceptX + 2.0f * u - 8.0f), s.symbol);
  }
  rect(dc, acceptPoint, acceptX - 20.0f, y - 18.0f, 75.0f, 100.0f);
  drawGauge(dc);
  drawButtons(dc);
  drawRate(120.0f);
  dc->endOrtho2D();
}

void eMusicBoxBarBanjo::drawItem(eDrawContext* dc, int x, int symbol) {
  if (x > 800) return;
  const float f = symbolPulse(x);
  setupMaterial(symbol, dc);
  drawTexturedAlphaRect(static_cast<float>(x), barYPosition + 16.0f * (1.0f - f) - 20.0f + 15.0f * symbol, 32.0f * f,
                        32.0f * f, kWhite, 1.0f);
}

// ---- Script interface ----

E_FEATURES(kMusicBoxBarFeatures)
  E_STACK_PROC("setMultiplierOffset", eMusicBoxBar, setMultiplierOffsetT, T_VOID, T_FLOAT, T_FLOAT),
  E_FPROP("barYPosition", eMusicBoxBar, barYPosition, 393.0f),
  E_FPROP("multiplierSmallOffset.x", eMusicBoxBar, multiplierSmallOffset.x, 184.0f),
  E_FPROP("multiplierSmallOffset.y", eMusicBoxBar, multiplierSmallOffset.y, -4.0f),
  E_BPROP("autoUpdateTime", eMusicBoxBar, autoUpdateTime, false),
  E_SPROP("materialLeftHand", eMusicBoxBar, materialLeftHand, "menu\\UserInterface\\musicBox\\left.tga"),
  E_SPROP("materialLeftHandAletrantive", eMusicBoxBar, materialLeftHandAletrantive,
          "menu\\UserInterface\\musicBox\\leftAlternative.tga"),
  E_SPROP("materialRightHand", eMusicBoxBar, materialRightHand, "menu\\UserInterface\\musicBox\\right.tga"),
  E_SPROP("materialRightHandAlternative", eMusicBoxBar, materialRightHandAlternative,
          "menu\\UserInterface\\musicBox\\rightAlternative.tga"),
  E_SPROP("materialAcceptPoint", eMusicBoxBar, materialAcceptPoint, "menu\\UserInterface\\Common\\tanczenie\\kolko.tga"),
  E_SPROP("materialTimeBar", eMusicBoxBar, materialTimeBar, "menu\\UserInterface\\musicBox\\timeBar.tga"),
  E_SPROP("materialRateOk", eMusicBoxBar, materialRateOk, "menu\\UserInterface\\musicBox\\ok.tga"),
  E_SPROP("materialRateGood", eMusicBoxBar, materialRateGood, "menu\\UserInterface\\musicBox\\good.tga"),
  E_SPROP("materialRatGreat", eMusicBoxBar, materialRatGreat, "menu\\UserInterface\\musicBox\\great.tga"),
  E_SPROP("materialRatePerfect", eMusicBoxBar, materialRatePerfect, "menu\\UserInterface\\musicBox\\perfect.tga"),
  E_SPROP("materialMultiplier", eMusicBoxBar, materialMultiplier, "menu\\UserInterface\\Common\\loading.tga"),
  E_SPROP("materialMultiplierBar", eMusicBoxBar, materialMultiplierBar, "menu\\UserInterface\\Common\\loading_bar.tga"),
  E_SPROP("materialBar", eMusicBoxBar, materialBar, "menu\\UserInterface\\Common\\tanczenie\\pasek.tga"),
  E_SPROP("fileParticleCorrectGreen", eMusicBoxBar, fileParticleCorrectGreen, "particle\\fx\\noteonGreen.ar"),
  E_SPROP("fileParticleCorrectRed", eMusicBoxBar, fileParticleCorrectRed, "particle\\fx\\noteonRed.ar"),
  E_SIMPLE_PROC("enableInterface", eMusicBoxBar, enableInterface),
  E_SIMPLE_PROC("updateSymbolBar", eMusicBoxBar, updateSymbolBarP),
  E_SIMPLE_PROC("hideSymbol", eMusicBoxBar, hideSymbolP),
  E_SIMPLE_PROC("setMultiplier", eMusicBoxBar, setMultiplierP),
  E_SIMPLE_PROC("setMultiplierCounter", eMusicBoxBar, setMultiplierCounterP),
  E_SIMPLE_PROC("setTempo", eMusicBoxBar, setTempo),
  E_SIMPLE_PROC("getMultiplier", eMusicBoxBar, getMultiplier),
  E_STACK_PROC("addSymbol", eMusicBoxBar, addSymbolT, T_VOID, T_FLOAT, T_INT),
E_FEATURES_END

E_TABLE_HANDLER(eMusicBoxBar, eUIItemBase, kMusicBoxBarFeatures)
