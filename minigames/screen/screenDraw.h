// Small helpers shared by the mini-game screen's source files.
#pragma once
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/ePopupMgr.h"

namespace miniScreen {

inline const ePoint3 kWhite(1, 1, 1);

// The front-end menu or a popup has the player's attention.
inline bool somethingOver() { return (theMenu && theMenu->isActive()) || thePopupMgr.hasAnyActivePopup(); }

// The picture over the rectangle of the 2D frame, white, at that opacity;
// nothing without a picture.
inline void rect(eMaterial* m, float x, float y, float w, float h, float alpha) {
  if (!m) return;
  eDrawContext::_Current->setMaterial(m, 0);
  drawTexturedAlphaRect(x, y, w, h, kWhite, alpha);
}

}  // namespace miniScreen
