#include "ui/uiLinks.h"

#include "app/eApplication.h"
#include "app/net/eLobby.h"
#include "engine/render/eDrawContext.h"
#include "foundation/eFSRaw.h"
#include "game/gameRegistration.h"
#include "game/progress/eAutosaver.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/multiplayer/eItemSelector.h"
#include "ui/hud/eTextWriterFields2.h"
#include "ui/hud/eUIManager.h"
#include "ui/menu/eCursor.h"
#include "ui/menu/eMenu.h"
#include "ui/menus/eSCMenu.h"
#include "ui/text/eFont.h"
#include "ui/text/errorBox.h"
#include "ui/text/eTextField.h"

void installUiLinks() {
  setDefaultFontLink({
      .create = [](bool fromDisc) { createTheFont(fromDisc); },
      .select = [](eDrawContext* dc) { dc->setMaterial(theFont, 0); },
      .width = [](const eStringW& text, float scale) { return theFont ? theFont->getTextScreenWidth(*text, scale) : 0.0f; },
      .draw =
          [](const eStringW& text, float x, float y, float scale, int centring, const ePoint4& c) {
            if (theFont) theFont->drawString(text, x, y, scale, centring, c.x, c.y, c.z, 0, c.w, false, false, false);
          },
  });
  eFSRaw::setBoxLink({.errorBox = [](int kind, int frames, float alpha, float y) {
    errorBox(static_cast<ErrorBoxEnum>(kind), frames, alpha, y);
  }});
  // The lobby's texts with the text font, its sound and clock from the menu.
  setLobbyDrawLink({
      .drawVoteLine =
          [](const eStringW& text, float y0, float alpha, eDrawContext* dc) {
            if (!theTextFont) return;
            dc->syncTransform();
            dc->setMaterial(theTextFont, 0);
            eStringW rest = text;
            for (int i = 0; i < 3 && !rest.isEmpty(); ++i) {
              const eStringW line = theTextFont->getTextLine(rest, 80, 80, 1.2f, false, nullptr);
              theTextFont->drawString(line, 0, y0 + 32.0f * i, 1.2f, 0, 1, 1, 1, 0, alpha, true, false, false);
            }
          },
      .playFailSound = [] { if (theMenu) theMenu->playFailSound(); },
      .holdMenuButton = [] { if (theMenu) theMenu->menuBlocked = true; },
      .menuClock = [] { return theMenu ? theMenu->time : 0.0f; },
  });
  // A save keeps the calibration panel's screen offsets.
  setScreenOffsetLink({.xofs = [] { return ___xofs; }, .yofs = [] { return ___yofs; }});
  // The power-ups' counts and energy are the HUD's counts.
  setPowerUpHudLink({
      .getCount = [](int type, Actor* actor) { return theUIManager.getCount(type, actor); },
      .setCount = [](int type, float value, Actor* actor) { theUIManager.setCount(type, value, actor); },
      .modifyCount = [](int type, float delta, Actor* actor) { theUIManager.modifyCount(type, delta, actor); },
      .powerupEaten = [](Actor* eater, ePowerUp* powerUp) { return theUIManager.powerupEaten(eater, powerUp); },
  });
  // The item selector counts down in a text field of the menus' text layer.
  setItemSelectorTextLink({
      .makeTextField = [](int capacity, float x, float y, float scale) -> eNode* {
        eTextField* f = new eTextField(capacity);
        f->posX = x;
        f->posY = y;
        f->scale = scale;
        return f;
      },
      .setText =
          [](eNode* field, const char16_t* text) {
            if (auto* f = objectAs<eTextField>(field)) f->setText(text, false);
          },
  });
  // The game package's classes that live with the menus.
  setGamePackageLink({
      .timerGadgetType = &eTimerGadget::_TypeInfo,
      .screenCounterType = &eScreenCounter::_TypeInfo,
      .cursorType = &eCursor::_TypeInfo,
  });
}
