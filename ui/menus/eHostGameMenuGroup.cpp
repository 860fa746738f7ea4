#include "ui/menus/eHostGameMenuGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eTexture.h"
#include "engine/render/ngl.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "ui/menu/eMenu.h"
#include "ui/menus/eMissionObjectives.h"
#include "ui/text/eFont.h"

namespace {

float hostMenuClock() { return theMenu ? theMenu->time : 0.0f; }

void hostSprite(eDrawContext* dc, eMenu::eMenuMaterials m, float x, float y, float w, float h) {
  theMenu->setMenuMaterial(dc, m);
  drawSprite2D(x, y, w, h);
}

}  // namespace

eHostGameMenuGroup::eHostGameMenuGroup() { addItem(&placeholder); }

int eHostGameMenuGroup::wrap(int i) const {
  const int n = names.length();
  return n ? ((i % n) + n) % n : 0;
}

void eHostGameMenuGroup::addLevel(const eStringW& name, eBitmap* picture) {
  names.add(name);
  eRef<eMaterial> m;
  if (picture) {
    m = new eMaterial(picture);
    m->flags = static_cast<u8>((m->flags | 3) & ~4);
    if (eTexture* t = m->getMap(0)) t->flags |= 1 | 2 | 8;
    m->upload();
  }
  images.add(m);
}

void eHostGameMenuGroup::enter() {
  scroll = 0;
  scrollStart = 0.0f;
  stickLatch = 0.0f;
}

eMenuResult eHostGameMenuGroup::update(float dt) {
  updatePad();
  return eMenuItemGroup::update(dt);
}

int eHostGameMenuGroup::enterItem(eMenuItemGroup**, eMenuListener* listener) {
  if (listener && !names.isEmpty()) listener->menuCallback(MC_HOST_LEVEL + highlighted);
  return 0;
}

void eHostGameMenuGroup::updatePad() {
  if (names.isEmpty() || scroll != 0 || scrollStart > 0.0f) return;
  const float y = eInputManager::getLY();
  if (std::fabs(y) > 0.85f) {
    if (y > 0.0f && stickLatch != 1.0f) {
      stickLatch = 1.0f;
      --highlighted;
    } else if (y < 0.0f && stickLatch != -1.0f) {
      stickLatch = -1.0f;
      ++highlighted;
    }
    scroll = int(-stickLatch);
    scrollStart = hostMenuClock();
  } else {
    stickLatch = 0.0f;
  }
  highlighted = wrap(highlighted);
  if (objectives) objectives->setParams(highlighted, names[highlighted]);
}

void eHostGameMenuGroup::drawPicture(eDrawContext* dc, int level, float alpha) {
  if (!dc) return;
  dc->setMaterial(images[level].get(), 0);
  drawTexturedAlphaRect((ORTHO_W - kPictureW) / 2.0f, kPictureY, kPictureW, kPictureH, ePoint3(1, 1, 1), alpha);
}

void eHostGameMenuGroup::draw(eDrawContext* dc, eFont* font, float) {
  if (names.isEmpty()) return;
  float t = 0.0f;
  if (scroll != 0) {
    t = (hostMenuClock() - scrollStart) / kScrollTime;
    if (t >= 1.0f) {
      scroll = 0;
      scrollStart = 0.0f;
      stickLatch = 0.0f;
    }
  }
  const bool menuMaterials = dc && theMenu && theMenu->hasMaterials();
  if (scroll == 0) {
    drawPicture(dc, highlighted, 1.0f);
    if (menuMaterials) theMenu->setMenuMaterial(dc, eMenu::MM_FONT);
    if (!font) return;
    for (int i = 1; i <= 3; ++i) {
      const bool middle = i == 2;
      if (middle) drawSelectionBar(dc, font, 1.0f, kListBase + 2 * kPitch);
      font->drawString(names[levelOnLine(i)], 0, kListBase + kPitch * float(i), 1.0f, 0, 1, 1, middle ? 0.0f : 1.0f,
                       0, 1.0f, false, false, true);
    }
    return;
  }
  t = std::clamp(t, 0.0f, 1.0f);
  const int s = scroll;
  const int previous = wrap(highlighted - s);
  drawPicture(dc, previous, 1.0f - t);
  drawPicture(dc, highlighted, t);
  if (menuMaterials) theMenu->setMenuMaterial(dc, eMenu::MM_FONT);
  if (!font) return;
  const float barOffset = (1.0f - t) * kPitch * float(s);
  const float textOffset = float(s) * kPitch * t;
  const int first = s > 0 ? 1 : 0;
  for (int i = first; i < first + 4; ++i) {
    if (i == 2) drawSelectionBar(dc, font, 1.0f, kListBase + 2 * kPitch + barOffset);
    float alpha = 1.0f;
    if (i == first) alpha = s > 0 ? 1.0f - t : t;
    if (i == first + 3) alpha = s > 0 ? t : 1.0f - t;
    font->drawString(names[wrap(previous + i - 2)], 0, kListBase + kPitch * float(i) - textOffset, 1.0f, 0, 1, 1, 1,
                     0, alpha, false, false, true);
  }
}

void eHostGameMenuGroup::drawSelectionBar(eDrawContext* dc, eFont* font, float s, float y) {
  if (!dc || !font || !theMenu || !theMenu->hasMaterials()) return;
  const float g = std::trunc(font->glyph(0).dv * float(font->glyph(0).texHeight));
  const float x = theMenu->backgroundLeft, w = theMenu->backgroundWidth;
  glColor4f(1, 1, 1, 0.8f);
  hostSprite(dc, eMenu::MM_SELECTION, x + 4, y, w - 8, g * s + 2);
  glColor4f(1, 1, 1, 1);
  hostSprite(dc, eMenu::MM_LINE, x + 4, y, w - 8, 4);
  hostSprite(dc, eMenu::MM_LINE, x + 4, y + g * s, w - 8, 4);
  const float h = (32 + g * s + 2) * s;
  const float top = y - (h - (g * s + 2)) / 2;
  hostSprite(dc, eMenu::MM_SCROLL_BORDER, x - 3, top, 22, h);
  hostSprite(dc, eMenu::MM_SCROLL_BORDER, x + w - 15, top, 22, h);
  theMenu->setMenuMaterial(dc, eMenu::MM_FONT);
}

void eHostGameMenuGroup::freeMedia() {
  images.empty();
  names.empty();
}
