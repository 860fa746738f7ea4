#include "ui/menus/eNoPadMenu.h"

#include "foundation/eLang.h"
#include "foundation/platform/eInputManager.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/ePopupMgr.h"
#include "ui/menus/eBootMenu.h"

namespace {

// The controllers needed: remotes 0..last, each with its nunchuk when asked.
struct PadNeeds {
  int last = 0;
  bool nunchuk = false;
};

PadNeeds padNeeds(eWiiPadRequirements* r) {
  if (!r) return {};
  return {r->isSecondWiimoteRequired() ? 1 : 0, r->isNunchucksRequired()};
}

bool remoteConnected(int k) { return eInputManager::isWiiConnectedByIndex(k + 1); }
bool nunchukConnected(int k) { return eInputManager::isNunchuckConnectedByIndex(k + 1); }

}  // namespace

eNoPadMenu::~eNoPadMenu() {
  for (int slot = 0; slot < ePopupMgr::kSlots; ++slot)
    if (thePopupMgr.popups[slot].group == this) thePopupMgr.setPopup(slot, nullptr);
}

bool eNoPadMenu::isActive() {
  const PadNeeds needs = theMenu && !theMenu->isActive() ? padNeeds(_WiiPadRequirements) : PadNeeds{};
  if (remoteConnected(0)) firstTime = false;
  for (int k = 0; k <= needs.last; ++k)
    if (!remoteConnected(k) || (needs.nunchuk && !nunchukConnected(k))) return true;
  return false;
}

eStringW eNoPadMenu::message() {
  if (firstTime) return texts.wii_pad_connect_first_time;
  const PadNeeds needs = padNeeds(_WiiPadRequirements);
  for (int k = 0; k <= needs.last; ++k) {
    if (!remoteConnected(k))
      return k == 0 ? texts.wii_pad_communication_interrupted : texts.wii_pad_communication_interrupted_2;
    if (needs.nunchuk && !nunchukConnected(k))
      return eLang::convertWithVariable("disconect_nunchucl", "%NICKNAME%", _WiiPadRequirements->getPadOwnerName(k));
  }
  return {};
}

eMenuResult eNoPadMenu::update(float) {
  if (cardSlave) cardSlave->checkCardStateChange(true);
  return {};
}

void eNoPadMenu::draw(eDrawContext* dc, eFont* font, float alpha) { drawText(dc, font, message(), alpha); }
