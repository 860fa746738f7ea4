#include "ui/menu/eCursor.h"

#include <algorithm>
#include <iostream>

#include "app/eMPGame.h"
#include "engine/scene/geometry/createMesh.h"
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "foundation/console.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "sdk/gx/gx.h"
#include "ui/menu/ePopupMgr.h"

E_REGISTER(eCursor, Gadget, 0x20070219);

eCursor* eCursor::_CurrentCursors[E_MAX_CURSORS] = {};
float eCursor::_GlobalAlpha = 1.0f;

eCursor::eCursor(const eString& name, float s) : cursorFileName(name), size(s) { uploadMaterial(); }

eCursor::~eCursor() { unbind(); }

void eCursor::begin(Actor* a, State* s) {
  state = s;
  Gadget::begin(a, s);
  player = theMPGame.convertActorNameToMPViewportIndex(a);
  if (player >= E_MAX_CURSORS) {
    warn("Too many players - increase E_MAX_CURSORS.");
    player = E_MAX_CURSORS - 1;
  }
  uploadMaterial();
}

void eCursor::enter(State* entered) {
  if (entered == state) activate();
}

void eCursor::leave(State* left) {
  if (left == state) passivate();
}

void eCursor::restart() {
  unbind();
  setGlobalAlpha(1.0f);
}

void eCursor::updatePointer() {
  const bool any = std::any_of(std::begin(_CurrentCursors), std::end(_CurrentCursors), [](eCursor* c) { return c; });
  if (any)
    eInputManager::enableWiiPointer();
  else
    eInputManager::disableWiiPointer();
}

void eCursor::activate() {
  for (int i = firstSlot(); i <= lastSlot(); ++i) {
    eCursor* old = _CurrentCursors[i];
    _CurrentCursors[i] = this;
    updatePointer();
    eInputManager::setWiiPointerSensitivity(playRadius, sensitivity);
    _oldCursors[i] = old;
    if (player < 0 && old == this)
      std::cout << "WARNING: " << __FILE__ << ":" << __LINE__ << ": _oldCursors[i] == this" << eendl;
  }
}

void eCursor::passivate() {
  for (int i = firstSlot(); i <= lastSlot(); ++i) {
    eCursor* restored = _oldCursors[i];
    _CurrentCursors[i] = restored;
    updatePointer();
    if (restored) eInputManager::setWiiPointerSensitivity(restored->playRadius, restored->sensitivity);
  }
}

void eCursor::unbind() {
  for (eCursor*& c : _CurrentCursors)
    if (c == this) c = nullptr;
}

void eCursor::uploadMaterial() {
  const eString folder("menu\\UserInterface\\cursors\\");
  if (cursorFileName.isEmpty()) {
    materials[0] = nullptr;
  } else {
    materials[0] = createMaterial(*(folder + cursorFileName), eMaterial::TM_BLEND, eTexture::WRAP_CLAMP, false);
  }
  materials[1] = cursorFileName2.isEmpty()
                     ? materials[0]
                     : eRef<eMaterial>(createMaterial(*(folder + cursorFileName2), eMaterial::TM_BLEND,
                                                        eTexture::WRAP_CLAMP, false));
}

void eCursor::setGlobalAlpha(float a) { _GlobalAlpha = std::max(0.0f, 1.0f - 4.0f * (1.0f - a)); }

void eCursor::draw(eDrawContext* dc) {
  const auto hasPicture = [](const eCursor* c) { return c && c->materials[0]; };
  if (!hasPicture(_CurrentCursors[0]) && !hasPicture(_CurrentCursors[1])) return;
  if (thePopupMgr.hasAnyActivePopup()) return;
  const u32 depth = gleGetSetDepthFunc(GX_ALWAYS);
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  const bool bright = !(_CurrentCursors[0] && _CurrentCursors[0]->player < 0);
  const int n = std::clamp(theMPGame.numPlayers, 1, E_MAX_CURSORS);
  for (int i = n - 1; i >= 0; --i) {
    eCursor* c = _CurrentCursors[i];
    if (!c || !eInputManager::isWiiConnectedByIndex(i + 1)) continue;
    dc->setMaterial(c->materials[c->player < 0 ? 0 : c->player].get(), 0);
    c->drawSingleCursor(i + 1, bright || i == 0);
  }
  dc->endOrtho2D();
  gleGetSetDepthFunc(depth);
}

void eCursor::drawSingleCursor(int pad, bool bright) {
  eInputManager::setActivePad(pad);
  const ePoint2 p = eInputManager::getCursorPos();
  const float x = ORTHO_W * (viewportScaleLo.x + p.x * (viewportScaleHi.x - viewportScaleLo.x));
  const float y = ORTHO_H * (viewportScaleLo.y + p.y * (viewportScaleHi.y - viewportScaleLo.y));
  const float g = _GlobalAlpha;
  const float k = bright ? 1.0f : 0.7f;
  drawTexturedAlphaRect(x - offset.x * size, y - offset.y * size, size, size, ePoint3(k * g, k * g, k * g),
                        bright ? g : 0.5f * g);
  eInputManager::setActivePad(0);
}

E_FEATURES(kCursorFeatures)
  E_FPROP("size", eCursor, size, 64.0f),
  E_FPROP("offset.x", eCursor, offset.x, 0.5f),
  E_FPROP("offset.y", eCursor, offset.y, 0.5f),
  E_FPROP("viewportScaleLo.x", eCursor, viewportScaleLo.x, 0.0f),
  E_FPROP("viewportScaleLo.y", eCursor, viewportScaleLo.y, 0.0f),
  E_FPROP("viewportScaleHi.x", eCursor, viewportScaleHi.x, 1.0f),
  E_FPROP("viewportScaleHi.y", eCursor, viewportScaleHi.y, 1.0f),
  E_SPROP("cursorFileName", eCursor, cursorFileName, ""),
  E_SPROP("cursorFileName2", eCursor, cursorFileName2, ""),
  E_SIMPLE_PROC("passivate", eCursor, passivate),
  E_SIMPLE_PROC("activate", eCursor, activate),
  E_SIMPLE_PROC("setGlobalAlpha", eCursor, setGlobalAlphaFromScript),
  E_FPROP("playRadius", eCursor, playRadius, 0.03f),
  E_FPROP("sensitivity", eCursor, sensitivity, 0.45f),
E_FEATURES_END

E_TABLE_HANDLER(eCursor, eObject, kCursorFeatures)
