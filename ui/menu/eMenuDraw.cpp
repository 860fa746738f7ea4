// Drawing the menus in the 2D frame (ORTHO_W × ORTHO_H, y down): the node's
// background and door transition, panels with their titles, items and
// selection bar, the pointer hover, and the rounded box. A drawn y is rolled:
// roll × (y + 448) - 448, so roll 0 puts a panel one frame above the screen.
#include <algorithm>
#include <cmath>

#include "app/eApplication.h"
#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/ngl.h"
#include "foundation/platform/gle.h"
#include "sound/eVirtualSound.h"
#include "ui/menu/eCursor.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/ePopupMgr.h"
#include "ui/menu/menuLines.h"
#include "ui/text/eFont.h"

namespace {

const ePoint3 kWhite(1, 1, 1), kBlack(0, 0, 0);
constexpr float kSelectedColour[3] = {0.988f, 0.902f, 0.227f};
constexpr float kRollHeight = 448.0f;

// A rectangle of the bound material with texture corners (s0, t0) to (s1, t1).
void quad(float x, float y, float w, float h, const ePoint3& c, float alpha, float s0 = 0, float t0 = 0, float s1 = 1,
          float t1 = 1) {
  ets_setVtxAlphaMode(true);
  glColor4f(c.x, c.y, c.z, alpha);
  drawSprite2D(x, y, w, h, s0, t0, s1, t1);
  ets_setVtxAlphaMode(false);
}

float rolled(float y, float roll) { return roll * (y + kRollHeight) - kRollHeight; }

// Height in pixels of the font's first glyph: the unit of line height.
float glyphHeight(eFont* font) {
  const eFontGlyph& g = font->glyph(0);
  return g.dv * g.texHeight;
}

// The menu's background rectangle, or its default without a menu.
void backgroundSpan(float& left, float& width) {
  left = theMenu ? theMenu->backgroundLeft : 50.0f;
  width = theMenu ? theMenu->backgroundWidth : ORTHO_W - 100.0f;
}

}  // namespace

// ---- Panels ----

void eMenuItemGroup::draw(eDrawContext* dc, eFont* font, float alpha) {
  const float s = getScale();
  float y = posY * s + 20.0f;
  if (!title.isEmpty()) {
    menuLines::forEach(font, title, 60, 70, s, true, [&](const eStringW& line) {
      font->drawString(line, posX, rolled(y, alpha), s, 2, 1, 1, 1, 0, alpha, false, false, true);
      y += 30 * s;
    });
    y += 5 * s;
    font->noFormat();
  }
  for (int i = 0; i < items.length(); ++i) {
    eMenuItem* item = items[i];
    if (!item->visible) continue;
    drawItem(dc, font, alpha, item, y, posX > 0 ? item->x + posX : item->x, i, alpha);
  }
}

void eMenuItemGroup::drawItem(eDrawContext* dc, eFont* font, float alpha, eMenuItem* item, float& y, float x, int index,
                              float roll) {
  if (!item->visible) return;
  if (item->spacing > 0) y += item->spacing;
  const float s = getScale(), si = item->scale * s;
  const float yd = rolled(y, roll);
  const float lineHeight = (item->scale * glyphHeight(font) + 2) * s;
  if (item->selectable() && index != selected) {
    float left, width;
    backgroundSpan(left, width);
    if (item->checkMouse(left, yd + 2, width, lineHeight - 4, nullptr, true)) {
      selectionChanged(selected, index);
      setSelectedItemIndex(index);
      if (theMenu) theMenu->playMoveSound();
    }
  }
  float scale = si, textY = yd;
  const float* colour = item->colour;
  if (item->selectable() && index == selected) {
    scale = si + 0.1f;
    textY = yd - 0.05f * lineHeight;
    colour = kSelectedColour;
    drawSelectionBar(dc, item, font, yd, index);
  }
  if (item->attached) {
    float ax = x, ay = yd;
    item->attached->drawMenuItem(ax, ay, si, font, item, colour[0], colour[1], colour[2], alpha);
  } else if (item->multiLine) {
    menuLines::forEach(font, item->text, 40, 10, scale, false, [&](const eStringW& line) {
      font->drawString(line, x, textY, scale, item->align, colour[0], colour[1], colour[2], 0, alpha, false, false,
                       false);
      textY += 30 * scale;
      y += 30 * scale;
    });
  } else {
    font->drawString(item->text, x, textY, scale, item->align, colour[0], colour[1], colour[2], 0, alpha, false, false,
                     false);
  }
  if (item->spacing < 0) y += si * -item->spacing;
  y += 40 * si;
}

void eMenuItemGroup::drawSelectionBar(eDrawContext* dc, eMenuItem* item, eFont* font, float y, int index) {
  if (!theMenu || !theMenu->hasMaterials() || !theMenu->activeContext || theMenu->activeContext->current != this)
    return;
  const float s = getScale();
  const float h = (std::trunc(glyphHeight(font)) * item->scale + 2) * s;
  theMenu->setMenuMaterial(dc, eMenu::MM_SELECTION);
  if (item->barStyle == 0) {
    int before = 0;
    for (int i = 0; i < index && i < items.length(); ++i) before += items[i]->visible;
    item->barStyle = before % 2 == 1 || item->previousBarStyle == 2 ? 3 : 1;
  }
  float left, width;
  backgroundSpan(left, width);
  const float top = y - 16 * item->scale;
  if (item->barStyle == 1 || item->barStyle == 2)
    quad(left + 22, top, width - 57, 2 * h, kWhite, 1);
  else if (item->barStyle == 3)
    quad(left + 40, top, width - 57, 2 * h, kWhite, 1, 1, 1, 0, 0);
  dc->setMaterial(font, 0);
}

void eMenuItemGroup::drawRoundedRect(eDrawContext* dc, float x, float y, float w, float h, const ePoint3&, float alpha) {
  if (!theMenu || !theMenu->hasMaterials()) return;
  theMenu->setMenuMaterial(dc, eMenu::MM_BACKGROUND);
  quad(x, y, w, h, kWhite, 1);
  theMenu->setMenuMaterial(dc, eMenu::MM_BACKGROUND_BORDER);
  for (float ey : {y, y + h - 8}) quad(x + 8, ey, w - 16, 8, kWhite, 1, 0, 0, (w - 16) / 16, 1);
  theMenu->setMenuMaterial(dc, eMenu::MM_BAR_V);
  for (float ex : {x, x + w - 8}) quad(ex, y, 8, h, kWhite, 1, 0, 0, 1, h / 16);
  theMenu->setMenuMaterial(dc, eMenu::MM_CORNER);
  drawTexturedAlphaRectUV(x - 16, y - 16, 32, 32, kWhite, alpha, 0);
  drawTexturedAlphaRectUV(x - 16, y + h - 16, 32, 32, kWhite, alpha, 1);
  drawTexturedAlphaRectUV(x + w - 16, y - 16, 32, 32, kWhite, alpha, 2);
  drawTexturedAlphaRectUV(x + w - 16, y + h - 16, 32, 32, kWhite, alpha, 3);
  theMenu->setMenuMaterial(dc, eMenu::MM_FONT);
}

// ---- The node ----

void eMenu::centre(eMenuItemGroup* p) {
  if (p->posX < 0) p->boxX = 0.5f * (ORTHO_W - p->width) - 4;
  if (p->posY < 0) p->boxY = 0.5f * (ORTHO_H - p->height) - 4;
}

void eMenu::innerDraw(eDrawContext* dc) {
  dc->syncTransform();
  if (active && activeContext && activeContext->current && font) {
    eMenuItemGroup* first = activeContext->current;
    while (first->chainPrev && first->chainPrev != activeContext->current) first = first->chainPrev;
    if (hasMaterials()) drawBackground(dc, blend);
    dc->setMaterial(font.get(), 0);
    // The chain ends at its last panel, or where it comes back to its first.
    for (eMenuItemGroup* p = first; p; p = p->chainNextPanel == first ? nullptr : p->chainNextPanel) {
      if (p->autoSize) p->calculateWH(font.get());
      centre(p);
      p->draw(dc, font.get(), roll.output);
      p->drawLegend(dc, font.get(), blend);
    }
  }
  thePopupMgr.draw(dc);
}

void eMenu::drawBackground(eDrawContext* dc, float alpha) {
  float f;
  if (rollMode == BG_UP_IN_PROGRESS) {
    f = roll.output;
    eCursor::setGlobalAlpha(f);
  } else {
    f = backgroundRoll.output;
    alpha *= f;
  }
  if (rollMode == BG_UP_IN_PROGRESS && roll.value == roll.target) {
    drawDoor(dc, alpha);
    return;
  }
  const float left = backgroundLeft, width = backgroundWidth;
  dc->setMaterial(&backgroundMaterial, 0);
  quad(0, 0, ORTHO_W, ORTHO_H, kBlack, 0.5f * f * alpha);
  setMenuMaterial(dc, MM_BACKGROUND);
  quad(0, -72, ORTHO_W, 592, kBlack, fadeMenuBackground ? alpha : 1.0f);
  setMenuMaterial(dc, MM_BAR_V);
  const float d = -100 * (1 - f);
  drawTexturedAlphaRectUV(left + d - 16, -56, 64, 560, kWhite, 1, 3);
  drawTexturedAlphaRectUV(left + width - d - 32, -56, 64, 560, kWhite, 1, 3);
  setMenuMaterial(dc, MM_BACKGROUND_BORDER);
  for (float y : {-72.0f, 508.0f}) quad(left + 16, y, width - 32, 12, kBlack, alpha, width / 24, 0, 0, 1);
  setMenuMaterial(dc, MM_BACKGROUND_CORNER);
  drawTexturedAlphaRectUV(left, -72, 16, 16, kWhite, alpha, 0);
  drawTexturedAlphaRectUV(left + width - 16, -72, 16, 16, kWhite, alpha, 2);
  drawTexturedAlphaRectUV(left, 504, 16, 16, kWhite, alpha, 1);
  drawTexturedAlphaRectUV(left + width - 16, 504, 16, 16, kWhite, alpha, 3);
  setMenuMaterial(dc, MM_FONT);
}

// The closed door opens and grows over black while the background roll ends;
// with a command pending (a level follows) the open door stays opaque.
void eMenu::drawDoor(eDrawContext* dc, float alpha) {
  mVol = 0.0f;
  const bool keepDoor = activeContext && activeContext->pendingCommand > 0;
  doorFade = std::clamp(doorFade - 0.03f * 30.0f * eApplication_tick_delta, 0.0f, 1.0f);
  const float cx = 0.5f * ORTHO_W, cy = 0.5f * ORTHO_H;
  const auto door = [&](eMenuMaterials m, float w, float h, float a) {
    setMenuMaterial(dc, m);
    quad(cx - 0.5f * w, cy - 0.5f * h, w, h, kWhite, a);
  };
  if (doorFade > 0.4f) {
    dc->setMaterial(&backgroundMaterial, 0);
    quad(0, 0, ORTHO_W, ORTHO_H, kBlack, 1);
    if (doorFade > 0.7f)
      door(MM_DOOR_CLOSED, 89.6f, 179.2f, alpha);
    else
      door(MM_DOOR_OPEN, 179.2f, 179.2f, alpha);
  } else {
    const float k = doorFade > 0.2f ? 1.0f : doorFade / 0.2f;
    const float s = 256 * (0.7f + 8 * (1 - doorFade / 0.4f));
    dc->setMaterial(&backgroundMaterial, 0);
    quad(0, 0, ORTHO_W, ORTHO_H, kBlack, k);
    door(MM_DOOR_OPEN, s, s, keepDoor ? 1.0f : k * alpha);
  }
  setMenuMaterial(dc, MM_FONT);
}
