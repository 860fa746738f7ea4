#include "shell/configSave.h"

#include "engine/render/eDrawContext.h"
#include "foundation/eLang.h"
#include "foundation/platform/gle.h"
#include "ui/menu/eMenu.h"
#include "ui/text/eFont.h"

namespace {

int _SaveConfigCounter = 0;

void setMenuOpacity(float opacity) {
  if (theMenu) theMenu->blend = opacity;
}

}  // namespace

eConfigSaveBox configSaveBox(float line2Width) {
  eConfigSaveBox b;
  b.x = (ORTHO_W - (line2Width + 80)) / 2;
  b.y = (ORTHO_H - 80) / 2;
  b.w = line2Width + 40;
  b.h = 80;
  b.line1X = b.line2X = b.x + 20;
  b.line1Y = b.y + 18;
  b.line2Y = b.y + 42;
  return b;
}

void configSave() {
  setMenuOpacity(0.0f);
  _SaveConfigCounter = 60;
}

bool configSaveUpdate(eDrawContext* dc) {
  dc->beginOrtho2D(0, ORTHO_W, ORTHO_H, 0);
  if (theFont) {
    dc->setMaterial(theFont, 0);
    const eStringW line1 = theLang.convert("menu_saving_settings");
    const eStringW line2 = theLang.convert("menu_do_not_remove_the_memory");
    const eConfigSaveBox b = configSaveBox(theFont->getTextScreenWidth(*line2, 1.0f));
    eMenuItemGroup::drawRoundedRect(dc, b.x, b.y, b.w, b.h, ePoint3(1, 1, 1), 1.0f);
    dc->setMaterial(theFont, 0);
    theFont->drawString(line1, b.line1X, b.line1Y, 1.0f, 1, 0.9f, 0.9f, 0.9f, 0, 0.8f, false, false, false);
    theFont->drawString(line2, b.line2X, b.line2Y, 1.0f, 1, 0.9f, 0.9f, 0.9f, 0, 0.8f, false, false, false);
  }
  dc->endOrtho2D();
  if (_SaveConfigCounter <= 0) return false;
  if (--_SaveConfigCounter == 0) setMenuOpacity(1.0f);
  return _SaveConfigCounter > 0;
}

bool isConfigSaveMode() { return _SaveConfigCounter > 0; }

bool isHOFSaveMode() { return false; }

void makeStatistics(eScene*) {}
