#include "ui/menu/ePopupMgr.h"

#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "foundation/platform/gle.h"
#include "foundation/errors.h"
#include "ui/menu/eMenuItemGroup.h"
#include "ui/text/eFont.h"

ePopupMgr thePopupMgr;

ePopupMgr::ePopupMgr() { overlay.duration = 10.0f; }
ePopupMgr::~ePopupMgr() = default;

void ePopupMgr::setPopup(int slot, eMenuItemGroup* group) {
  if (slot < 0 || slot >= kSlots) errorf("ePopupMgr: no popup slot %d (0 to %d)", slot, kSlots - 1);
  ePopup& p = popups[slot];
  p.animator.duration = 10.0f;
  p.animator.set(0.0f);
  p.state = 0;
  p.group = group;
  // Without a listener the popup is looked at by the first update that has one.
  if (group && listener) updatePopup(p, 8u << slot, 0.0f);
}

void ePopupMgr::reset() {
  for (ePopup& p : popups) {
    p.animator.set(0.0f);
    p.state = 0;
  }
}

bool ePopupMgr::updatePopup(ePopup& popup, unsigned int freezeBit, float dt) {
  const bool active = popup.group->isActive();
  switch (popup.state) {
    case 0:
      if (active) {
        listener->menuActivated(freezeBit);
        popup.animator.start(1.0f);
        popup.state = 1;
      }
      break;
    case 1:
      if (popup.animator.update(dt)) popup.state = 2;
      break;
    case 2:
      if (!active) {
        popup.animator.start(0.0f);
        popup.state = 3;
      }
      break;
    case 3:
      if (popup.animator.update(dt)) {
        popup.state = 0;
        listener->menuPassivated(freezeBit);
      }
      break;
  }
  return active;
}

bool ePopupMgr::update(float dt) {
  if (!listener) return false;
  bool shown = false, any = false;
  for (int s = 0; s < kSlots; ++s) {
    ePopup& p = popups[s];
    if (!p.group) continue;
    shown |= updatePopup(p, 8u << s, dt);
    any |= p.state != 0;
  }
  if (overlay.update(dt)) overlay.start(shown ? 1.0f : 0.0f);
  return any;
}

void ePopupMgr::draw(eDrawContext* dc) {
  if (!listener) return;
  if (overlay.output > 0) {
    if (!overlayMaterial) {
      overlayMaterial = std::make_unique<eMaterial>();
      overlayMaterial->setTwoSided(true);
      overlayMaterial->setTranspMode(eMaterial::TM_BLEND);
    }
    dc->setMaterial(overlayMaterial.get(), 0);
    drawTexturedAlphaRect(0, 0, ORTHO_W, ORTHO_H, ePoint3(0, 0, 0), kOverlayAlpha * overlay.output);
    dc->setMaterial(theFont, 0);
  }
  for (ePopup& p : popups)
    if (p.group && p.state != 0) p.group->draw(dc, theFont, p.animator.output);
}

bool ePopupMgr::hasAnyActivePopup() const {
  for (const ePopup& p : popups)
    if (p.group && p.state != 0) return true;
  return false;
}
