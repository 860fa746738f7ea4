#include "minigames/pointer/eSymbolStringManager.h"

#include "app/eApplication.h"
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/eRnd.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"
#include "foundation/platform/gle.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/hero/sceneStep.h"
#include "sdk/os/os.h"
#include "ui/hud/hudItemKit.h"

E_REGISTER(eSymbolStringManager, eUIItemBase, 0x20070220);

namespace {

const ePoint3 kWhite(1.0f, 1.0f, 1.0f);
constexpr const char* kPictures = "menu\\UserInterface\\ShapeRecognition\\";

eMaterial* barPicture(const eString& name, eMaterial::TranspMode mode) {
  if (name.isEmpty()) return nullptr;
  return createMaterial(*(eString(kPictures) + name), mode, eTexture::WRAP_REPEAT, false);
}

// The effect's node under root, the effect attached; both null without an effect.
void effectNode(eRef<eTransform>& node, eParticleEmiter* fx, const char* name, eTransform* root, float scale) {
  node = nullptr;
  if (!fx) return;
  node = new eTransform(eString(name), root);
  node->setScl(scale);
  node->attachChild(fx, -1);
}

void play(eTransform* node, eParticleEmiter* fx) {
  if (!fx) return;
  node->setFlags(eNode::kEnabled, true);
  fx->restartThenPlay();
}

}  // namespace

E_FEATURES(kSymbolStringFeatures)
  E_FPROP("tempo", eSymbolStringManager, tempo, 1.5f),
  E_FPROP("endSymbolScale", eSymbolStringManager, endSymbolScale, 0.5f),
  E_FPROP("width", eSymbolStringManager, width, 64.0f),
  E_FPROP("height", eSymbolStringManager, height, 64.0f),
  E_FPROP("barWidth", eSymbolStringManager, barWidth, 72.0f),
  E_FPROP("barHeight", eSymbolStringManager, barHeight, 72.0f),
  E_FPROP("fireplacePosY", eSymbolStringManager, fireplacePosY, 400.0f),
  E_FPROP("particleTime", eSymbolStringManager, particleTime, 20.0f),
  E_FPROP("goodParticleScale", eSymbolStringManager, goodParticleScale, 1.0f),
  E_FPROP("badParticleScale", eSymbolStringManager, badParticleScale, 1.0f),
  E_IPROP("maxSymbolsOnScreen", eSymbolStringManager, maxSymbolsOnScreen, 3),
  E_SPROP("barTextureName", eSymbolStringManager, barTextureName, ""),
  E_SPROP("acceptPointTextureName", eSymbolStringManager, acceptPointTextureName, ""),
  E_SPROP("fallDownParticleName", eSymbolStringManager, fallDownParticleName, ""),
  E_SPROP("goodParticleName", eSymbolStringManager, goodParticleName, ""),
  E_SPROP("symbol1TextureName", eSymbolStringManager, symbol1TextureName, ""),
  E_SPROP("symbol2TextureName", eSymbolStringManager, symbol2TextureName, ""),
  E_SPROP("symbol3TextureName", eSymbolStringManager, symbol3TextureName, ""),
  E_SPROP("symbol4TextureName", eSymbolStringManager, symbol4TextureName, ""),
  E_SPROP("symbol5TextureName", eSymbolStringManager, symbol5TextureName, ""),
  E_SPROP("symbol6TextureName", eSymbolStringManager, symbol6TextureName, ""),
  E_SPROP("symbol7TextureName", eSymbolStringManager, symbol7TextureName, ""),
  E_SPROP("symbol8TextureName", eSymbolStringManager, symbol8TextureName, ""),
  E_SPROP("symbol9TextureName", eSymbolStringManager, symbol9TextureName, ""),
  E_SPROP("symbol10TextureName", eSymbolStringManager, symbol10TextureName, ""),
  E_SPROP("symbol11TextureName", eSymbolStringManager, symbol11TextureName, ""),
  E_EVENT("symbolFallDown"),
  E_EVENT("beginFalling"),
  E_EVENT("allSymbolsFinished"),
  E_STATUS("falling"),
  E_STATUS("started"),
  E_SIMPLE_PROC("isSymbol", eSymbolStringManager, isSymbol),
  E_SIMPLE_PROC("hideSymbol", eSymbolStringManager, hideSymbol),
  E_SIMPLE_PROC("dropSymbol", eSymbolStringManager, dropSymbol),
  E_SIMPLE_PROC("start", eSymbolStringManager, start),
  E_SIMPLE_PROC("stop", eSymbolStringManager, stop),
  E_SIMPLE_PROC("stopAndHide", eSymbolStringManager, stopAndHide),
  E_SIMPLE_PROC("addSymbols", eSymbolStringManager, addSymbols),
  E_SIMPLE_PROC("getNumSymbols", eSymbolStringManager, getNumSymbols),
E_FEATURES_END

E_TABLE_HANDLER(eSymbolStringManager, eUIItemBase, kSymbolStringFeatures)

eSymbolStringManager::eSymbolStringManager() = default;

eSymbolStringManager::~eSymbolStringManager() {
  if (registeredDraw && eApplication::_Current) eApplication::_Current->removePostDrawCallback(this);
}

void eSymbolStringManager::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  if (eApplication::_Current && !registeredDraw) {
    eApplication::_Current->addPostDrawCallback(this);
    registeredDraw = true;
  }
  eTransform* root = getItemRoot();
  root->setName(eString("SymbolBar"));
  timeOnScreen = -1.0f;
  showTime = 0.1f;
  showOnDemand = true;
  for (int i = 0; i < kShapes; ++i) {
    if (symbolTextureName(i).isEmpty()) {
      if (i != 3) errorf("Texture for symbol %d not specified!", i);
      continue;
    }
    symbolMaterials[i] = barPicture(symbolTextureName(i), eMaterial::TM_ADDITIVE);
  }
  barMaterial = barPicture(barTextureName, eMaterial::TM_BLEND);
  if (barMaterial) {
    barMesh = createMeshWH(barMaterial, barWidth, height * static_cast<float>(maxSymbolsOnScreen) + barHeight);
    barMesh->setName(eString("SymbolBarMesh"));
    root->attachChild(barMesh, -1);
  }
  acceptPointMaterial = barPicture(acceptPointTextureName, eMaterial::TM_BLEND);
  if (acceptPointMaterial) {
    acceptPointNode = new eTransform(eString("AcceptPoint"), root);
    acceptPointNode->setPos(
        ePoint3(0.0f, height * static_cast<float>(maxSymbolsOnScreen - 1) - (screenPos.y - 100.0f), 0.0f));
    acceptPointMesh = createMeshWH(acceptPointMaterial, width, height);
    acceptPointNode->attachChild(acceptPointMesh, -1);
  }
  fallDownParticle = hudItemKit::cloneEffect(this, fallDownParticleName);
  effectNode(fallDownParticleNode, fallDownParticle, "ShapeFallIntoFireParticle", root, badParticleScale);
  if (fallDownParticleNode) fallDownParticleNode->setPos(ePoint3(0.0f, height * 0.5f + fireplacePosY, 0.0f));
  goodParticle = hudItemKit::cloneEffect(this, goodParticleName);
  effectNode(goodParticleNode, goodParticle, "ShapeCorrectParticle", root, goodParticleScale);
  forbiddenSymbols.empty();
  for (int f : {3, 0, 8, 9, 10}) forbiddenSymbols.add(f);
}

void eSymbolStringManager::end(Actor* a, State* s) {
  eUIItemBase::end(a, s);
  if (registeredDraw && eApplication::_Current) eApplication::_Current->removePostDrawCallback(this);
  registeredDraw = false;
}

bool eSymbolStringManager::getStatus(const eString& name, eObject* param) {
  if (name == "falling") return falling;
  if (name == "started") return started;
  return Gadget::getStatus(name, param);
}

void eSymbolStringManager::restart() {
  eUIItemBase::restart();
  falling = false;
  hidden = false;
  show();
  symbols.empty();
  stop();
}

const eString& eSymbolStringManager::symbolTextureName(int shape) const {
  const eString* names[kShapes] = {&symbol1TextureName, &symbol2TextureName, &symbol3TextureName,  &symbol4TextureName,
                                   &symbol5TextureName, &symbol6TextureName, &symbol7TextureName,  &symbol8TextureName,
                                   &symbol9TextureName, &symbol10TextureName, &symbol11TextureName};
  return *names[shape];
}

bool eSymbolStringManager::isSymbolForbidden(int shape) const {
  for (int f : forbiddenSymbols)
    if (f == shape) return true;
  return false;
}

int eSymbolStringManager::front() const {
  for (int i = 0; i < symbols.length(); ++i)
    if (symbols[i].state == eSymbolInfo::kOnBar) return i;
  return -1;
}

void eSymbolStringManager::addSymbols(int n) {
  eRnd::randomSeed = static_cast<u32>(OSTicksToSeconds(OSGetTime()));
  for (int k = 0; k < n; ++k) {
    int shape;
    do shape = static_cast<int>(10.9999f * eRnd::ranf());
    while (isSymbolForbidden(shape));
    eSymbolInfo s;
    s.shape = shape;
    // Joining a running column: one height above the record before it.
    if (started && !symbols.isEmpty()) s.y = symbols[symbols.length() - 1].y - height;
    symbols.add(s);
  }
}

void eSymbolStringManager::start() {
  if (symbols.length() < maxSymbolsOnScreen) errorf("No symbols added to the symbol manager or too few symbols!");
  for (int k = 0; k < symbols.length(); ++k) {
    eSymbolInfo& s = symbols[k];
    s.state = k <= maxSymbolsOnScreen ? eSymbolInfo::kOnBar : eSymbolInfo::kWaiting;
    s.y = height * static_cast<float>(maxSymbolsOnScreen - 1 - k) - 130.0f;
    s.scale = 1.0f;
  }
  started = true;
}

bool eSymbolStringManager::isSymbol(int shape) {
  const int f = front();
  return f >= 0 && symbols[f].shape == shape;
}

void eSymbolStringManager::nextShape(int i) {
  if (i >= symbols.length()) return;
  const int k = i + maxSymbolsOnScreen;
  if (k >= 0 && k < symbols.length()) symbols[k].state = eSymbolInfo::kOnBar;
}

void eSymbolStringManager::hideSymbol() {
  const int f = front();
  if (f < 0) return;
  symbols[f].state = eSymbolInfo::kFinished;
  nextShape(f + 1);
  if (goodParticle) {
    goodParticleNode->setFlags(eNode::kEnabled, true);
    goodParticleNode->setPos(ePoint3(0.0f, symbols[f].y + height / 2.0f - screenPos.y, 0.0f));
    goodParticle->restartThenPlay();
  }
}

void eSymbolStringManager::dropSymbol() {
  if (actor) sendv(actor, "beginFalling");
  const int f = front();
  if (f < 0) return;
  symbols[f].state = eSymbolInfo::kFalling;
  symbols[f].y -= static_cast<float>(maxSymbolsOnScreen) * height;
  nextShape(f + 1);
  falling = true;
}

void eSymbolStringManager::update(eAnimate* player) {
  eUIItemBase::update(player);
  if (!started) return;
  const float s = sceneStep();
  for (eSymbolInfo& r : symbols)
    if (r.state == eSymbolInfo::kWaiting || r.state == eSymbolInfo::kOnBar) r.y += s * tempo;
  const int f = front();
  if (f < 0) {
    if (actor) sendv(actor, "allSymbolsFinished");
    stop();
  } else if (symbols[f].y >= static_cast<float>(maxSymbolsOnScreen) * height) {
    dropSymbol();
  }
}

bool eSymbolStringManager::fall(eSymbolInfo& r, float step) {
  const float lift = static_cast<float>(maxSymbolsOnScreen) * height;
  r.y += 5.0f * step;
  if (r.y + lift - screenPos.y < fireplacePosY) return true;
  if (actor) sendv(actor, "symbolFallDown");
  falling = false;
  r.state = eSymbolInfo::kFinished;
  play(fallDownParticleNode, fallDownParticle);
  return false;
}

void eSymbolStringManager::shrink(eSymbolInfo& r) {
  const float d = screenPos.y + fireplacePosY - static_cast<float>(maxSymbolsOnScreen) * height;
  if (d == 0.0f) errorf("Invalid property values - symbol scale evaluates to strange values");
  const float q = endSymbolScale * r.y / d;
  if (q > endSymbolScale) errorf("Invalid property values - symbol scale evaluates to strange values");
  r.scale = 1.0f - q;
}

void eSymbolStringManager::drawSymbol(eDrawContext* dc, const eSymbolInfo& s, float x, float y, float scale) {
  eMaterial* m = s.shape >= 0 && s.shape < kShapes ? symbolMaterials[s.shape].get() : nullptr;
  if (!m) return;
  dc->setMaterial(m, 0);
  drawTexturedAlphaRect(x, y, width * scale, height * scale, kWhite, 1.0f);
}

void eSymbolStringManager::postDraw(eDrawContext* dc) {
  if (!dc) return;
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  const float x = screenPos.x - 31.0f;
  if (started)
    for (const eSymbolInfo& s : symbols)
      if (s.state == eSymbolInfo::kOnBar) drawSymbol(dc, s, x, s.y, 1.0f);
  const float step = sceneStep();
  for (eSymbolInfo& s : symbols) {
    if (s.state != eSymbolInfo::kFalling || !fall(s, step) || hidden) continue;
    shrink(s);
    drawSymbol(dc, s, x + (width - width * s.scale) / 2.0f, s.y + static_cast<float>(maxSymbolsOnScreen) * height,
               s.scale);
  }
  dc->endOrtho2D();
}
