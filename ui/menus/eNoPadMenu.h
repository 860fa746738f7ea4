// eNoPadMenu: the popup that covers the screen while a remote (or nunchuk)
// the game needs is missing. It takes no input and goes by itself when the
// controllers are back. Without registered requirements only the first
// remote is needed; a running mini-game may register what it needs (a
// second remote, nunchuks) and must clear it before it goes away. In the
// front-end menus (menu node active) only the first remote counts.
//
// Messages, first rule that applies: no remote seen since start-up yet ->
// wii_pad_connect_first_time; remote 1 missing -> ..._interrupted; remote 2
// missing -> ..._interrupted_2; a nunchuk missing -> "disconect_nunchucl"
// with the owner's name.
//
//   thePopupMgr.setPopup(0, &noPad);          // shown while noPad.isActive()
//   noPad.setCardSlave(&bootPanel);           // during the boot phase
#pragma once
#include "foundation/eStringW.h"
#include "ui/menus/eTextMenu.h"

class eBootMenu;

class eWiiPadRequirements {
 public:
  virtual ~eWiiPadRequirements() = default;
  virtual bool isSecondWiimoteRequired() = 0;
  virtual bool isNunchucksRequired() = 0;
  virtual eStringW getPadOwnerName(int pad) = 0;
};

class eNoPadMenu : public eTextMenu {
 public:
  // Leaves every popup slot that shows it.
  ~eNoPadMenu();
  static void setWiiPadRequirements(eWiiPadRequirements* r) { _WiiPadRequirements = r; }
  void setCardSlave(eBootMenu* slave) { cardSlave = slave; }

  int enterItem(eMenuItemGroup**, eMenuListener*) override { return MENU_IN_PROGRESS; }
  void setDefaultItem() override {}
  eMenuResult update(float dt) override;
  void draw(eDrawContext* dc, eFont* font, float alpha) override;
  void selectionChanged(int, int) override {}
  bool exitEnabled() override { return false; }
  bool isActive() override;
  // The text draw shows now (empty: none).
  eStringW message();

  bool firstTime = true;
  eBootMenu* cardSlave = nullptr;
  static inline eWiiPadRequirements* _WiiPadRequirements = nullptr;
};
