#include "ui/uiLinks.h"

#include "app/eApplication.h"
#include "engine/render/eDrawContext.h"
#include "foundation/eFSRaw.h"
#include "ui/text/eFont.h"
#include "ui/text/errorBox.h"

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
  eFSRaw::setBoxHooks({.errorBox = [](int kind, int frames, float alpha, float y) {
    errorBox(static_cast<ErrorBoxEnum>(kind), frames, alpha, y);
  }});
}
