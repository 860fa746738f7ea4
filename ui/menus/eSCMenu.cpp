#include "ui/menus/eSCMenu.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/eApplication.h"
#include "engine/render/draw2D.h"
#include "foundation/console.h"
#include "foundation/eLang.h"
#include "foundation/platform/eInputManager.h"
#include "ui/menu/eMenu.h"

int ___xofs = 0;
int ___yofs = 0;

void eSCMenu::backupValue() {
  backupX = x;
  backupY = y;
  std::cout << "backupValue: " << x << ", " << y << eendl;
}

void eSCMenu::restoreBackupValue() {
  x = backupX;
  y = backupY;
  setScreenPos();
  std::cout << "restoreBackupValue" << eendl;
}

void eSCMenu::incrementValue() {
  x = std::min(x + step, maxX);
  setScreenPos();
}

void eSCMenu::decrementValue() {
  x = std::max(x - step, -maxX);
  setScreenPos();
}

void eSCMenu::setScreenPos() {
  ___xofs = int(x * 2.0f);
  ___yofs = int(y * -2.0f);
  std::cout << " eSCMenu::setScreenPos() " << x << ", " << y << eendl;
}

eMenuResult eSCMenu::update(float) {
  xInput = eInputManager::getLX() + float(eInputManager::isDown(20)) - float(eInputManager::isDown(19));
  if (std::fabs(xInput) < kThreshold) {
    horizontalLatch = 0.0f;
  } else if (xInput > kThreshold && horizontalLatch != 1.0f) {
    horizontalLatch = 1.0f;
    incrementValue();
  } else if (xInput <= -kThreshold && horizontalLatch != -1.0f) {
    decrementValue();
    horizontalLatch = -1.0f;
  }
  yInput = eInputManager::getLY() + float(eInputManager::isDown(18)) - float(eInputManager::isDown(21));
  if (std::fabs(yInput) < kThreshold) {
    verticalLatch = 0.0f;
  } else if (yInput > kThreshold && verticalLatch != 1.0f) {
    verticalLatch = 1.0f;
    y = std::min(y + step, maxY);
    setScreenPos();
  } else if (yInput <= -kThreshold && verticalLatch != -1.0f) {
    verticalLatch = -1.0f;
    y = std::max(y - step, -maxY);
    setScreenPos();
  }
  return {};
}

void eSCMenu::draw(eDrawContext* dc, eFont* font, float) {
  drawText(dc, font, theLang.convert("ps2_calibrate_screen"), 1.0f);
  eDrawContext* appDc = eApplication::_Current ? eApplication::_Current->drawContext.get() : dc;
  if (!theMenu || !theMenu->hasMaterials() || !appDc) return;
  const ePoint3 white(1, 1, 1);
  theMenu->setMenuMaterial(appDc, eMenu::MM_SEPARATION_BAR_V);
  drawTexturedAlphaRect(30, 22, 580, 4, white, 1.0f);
  drawTexturedAlphaRect(30, 420, 580, 4, white, 1.0f);
  theMenu->setMenuMaterial(appDc, eMenu::MM_SEPARATION_BAR);
  drawTexturedAlphaRect(30, 22, 4, 398, white, 1.0f);
  drawTexturedAlphaRect(610, 22, 4, 402, white, 1.0f);
  theMenu->setMenuMaterial(appDc, eMenu::MM_FONT);
}
