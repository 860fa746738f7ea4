#include "ui/hud/eUISpriteBars.h"

#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/scene/eGroup.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/gle.h"

E_REGISTER(eUISimpleBar, eUIItemBase, 0x20077002);
E_REGISTER(eUIBarItem2, eUIItemBase, 0x24082007);

namespace {

// A repeating blended material of the picture; null for an empty name.
eMaterial* spritePicture(const eString& name) {
  return name.isEmpty() ? nullptr : createMaterial(*name, eMaterial::TM_BLEND, eTexture::WRAP_REPEAT, false);
}

}  // namespace

void attachDrawProxy(eUIItemBase* item, eDrawProxyTarget* target) {
  item->getItemRoot()->attachChild(new eDrawProxy(target), -1);
}

// ---- eUISimpleBar ----

eUISimpleBar::eUISimpleBar() = default;
eUISimpleBar::~eUISimpleBar() = default;

void eUISimpleBar::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  attachDrawProxy(this, this);
  node->setName(eString("eUISimpleBar"));
  material = spritePicture(barTextureName);
  setMax(defaultMax);
}

void eUISimpleBar::update(eAnimate* player) {
  eUIItemBase::update(player);
  updateBar();
}

void eUISimpleBar::draw(eDrawContext* dc) {
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  const float sc = node ? node->getWorldSRP().scale : 1.0f;
  const float x = screenPos.x, y = screenPos.y, f = bar.fraction;
  const float W = barSize.x * sc, H = barSize.y * sc;
  dc->setMaterial(material, 0);
  // Mirrored swaps the left and right texture columns.
  if (horizontal) drawSprite2D(x, y, f * W, H, mirrored ? f : 0.0f, 0.0f, mirrored ? 0.0f : f, 1.0f);
  else drawSprite2D(x, y + (1.0f - f) * H, W, f * H, mirrored ? 1.0f : 0.0f, 1.0f - f, mirrored ? 0.0f : 1.0f, 1.0f);
  dc->endOrtho2D();
}

// ---- eUIBarItem2 ----

eUIBarItem2::eUIBarItem2() = default;
eUIBarItem2::~eUIBarItem2() = default;

void eUIBarItem2::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  attachDrawProxy(this, this);
  node->setName(eString("eUIBarItem2"));
  barMaterial = spritePicture(barTextureName);
  borderMaterial = spritePicture(borderTextureName);
  iconMaterial = spritePicture(iconTextureName);
  setMax(defaultMax);
}

void eUIBarItem2::update(eAnimate* player) {
  eUIItemBase::update(player);
  updateBar();
}

void eUIBarItem2::draw(eDrawContext* dc) {
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  const float sc = node ? node->getWorldSRP().scale : 1.0f;
  const float x = screenPos.x, y = screenPos.y, f = bar.fraction;
  dc->setMaterial(barMaterial, 0);
  drawSprite2D(x + barOffset.x * sc, y + barOffset.y * sc, f * barSize.x * sc, barSize.y * sc, 0.0f, 0.0f, f, 1.0f);
  dc->setMaterial(borderMaterial, 0);
  drawTexturedAlphaRect(x, y, borderSize.x * sc, borderSize.y * sc, ePoint3(1, 1, 1), 1.0f);
  dc->setMaterial(iconMaterial, 0);
  drawTexturedAlphaRect(x + iconOffset.x * sc, y + iconOffset.y * sc, iconSize.x * sc, iconSize.y * sc,
                        ePoint3(1, 1, 1), 1.0f);
  dc->endOrtho2D();
}

// ---- Script interfaces ----

E_FEATURES(kSimpleBarFeatures)
  E_SPROP("barTextureName", eUISimpleBar, barTextureName, ""),
  E_FPROP("barSize.x", eUISimpleBar, barSize.x, 100.0f),
  E_FPROP("barSize.y", eUISimpleBar, barSize.y, 30.0f),
  E_FPROP("defaultMax", eUISimpleBar, defaultMax, 100.0f),
  E_BPROP("horizontal", eUISimpleBar, horizontal, false),
  E_BPROP("mirrored", eUISimpleBar, mirrored, false),
  E_SIMPLE_PROC("setMax", eUISimpleBar, setMax),
  E_SIMPLE_PROC("setValue", eUISimpleBar, setValue),
E_FEATURES_END

E_TABLE_HANDLER(eUISimpleBar, eUIItemBase, kSimpleBarFeatures)

E_FEATURES(kBarItem2Features)
  E_SPROP("barTextureName", eUIBarItem2, barTextureName, ""),
  E_SPROP("borderTextureName", eUIBarItem2, borderTextureName, ""),
  E_SPROP("iconTextureName", eUIBarItem2, iconTextureName, ""),
  E_FPROP("barSize.x", eUIBarItem2, barSize.x, 100.0f),
  E_FPROP("barSize.y", eUIBarItem2, barSize.y, 30.0f),
  E_FPROP("borderSize.x", eUIBarItem2, borderSize.x, 104.0f),
  E_FPROP("borderSize.y", eUIBarItem2, borderSize.y, 34.0f),
  E_FPROP("iconSize.x", eUIBarItem2, iconSize.x, 32.0f),
  E_FPROP("iconSize.y", eUIBarItem2, iconSize.y, 32.0f),
  E_FPROP("barOffset.x", eUIBarItem2, barOffset.x, 2.0f),
  E_FPROP("barOffset.y", eUIBarItem2, barOffset.y, 2.0f),
  E_FPROP("iconOffset.x", eUIBarItem2, iconOffset.x, 0.0f),
  E_FPROP("iconOffset.y", eUIBarItem2, iconOffset.y, 0.0f),
  E_FPROP("defaultMax", eUIBarItem2, defaultMax, 100.0f),
  E_SIMPLE_PROC("setMax", eUIBarItem2, setMax),
  E_SIMPLE_PROC("setValue", eUIBarItem2, setValue),
E_FEATURES_END

E_TABLE_HANDLER(eUIBarItem2, eUIItemBase, kBarItem2Features)
