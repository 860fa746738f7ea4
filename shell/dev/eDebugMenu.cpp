#include "shell/dev/eDebugMenu.h"

#include <cstdio>

#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/collision/eAxisList.h"
#include "engine/scene/eKeyToggles.h"
#include "foundation/errors.h"
#include "foundation/platform/eSystem.h"
#include "game/progress/eLevelList.h"
#include "script/runtime/Actor.h"
#include "script/runtime/listing/ActorListing.h"
#include "ui/text/eFont.h"

const char* const eDebugMenu::kPlotNames[kPlots] = {
    "0.  system performance",  "1.  camera - general",      "2.  qhash",
    "3.  camera and hero velocities", "4.  camera - path",  "5.  hra interpolator",
    "6.  hero vel and motionVec",     "7.  x",              "8.  camera and hero positions",
    "9.  qyl performance",     "10. isectActions",          "11. network",
    "12. vel camera vs center",
};

namespace {

struct CheatDesc {
  const char* caption;
  int id;
};
constexpr CheatDesc kCheats[3] = {{"Show hero pos", eCheatCode::SHOW_HERO_POS},
                                  {"Enable Immortality", eCheatCode::UNLIMITED_ENERGY},
                                  {"Easy Enemy Killing", eCheatCode::EASY_KILLING}};

void setItem(eMenuItem& item, const char* text, int command, float scale, bool enabled = true) {
  item.set(eStringW(text), command, nullptr);
  item.scale = scale;
  item.enabled = enabled;
}

}  // namespace

eDebugMenu::eDebugMenu() {
  for (CheatRow& row : cheatRows) {
    row.cheat.setDefaultValue(false);
    row.cheat.backupValue();
  }
  eProfiler_useSingleFrame = true;
}

void eDebugMenu::setupMenu(bool withUserLevel, const eString& userLevelName) {
  if (theGame.getActiveList().length() > kMaxLevels) errorf("Too many levels. Increase MAX_LEVELS.");
  createDebugFeaturesMenu(withUserLevel, userLevelName);
  quickSaveItem.set(eStringW("QuickSave"), MC_QUICK_SAVE, nullptr);
  featuresPanel.emptyItems();
  for (eMenuItem* item : {&restartItem, &reloadItem, &nextItem, &chooseItem})
    featuresPanel.addItem(item);
  for (CheatRow& row : cheatRows) featuresPanel.addItem(&row.item);
  featuresPanel.addItem(&unlockItem);
  featuresPanel.posX = 140.0f;
}

void eDebugMenu::createDebugFeaturesMenu(bool withUserLevel, const eString& userLevelName) {
  rootItem.set(eStringW("Debug features "), 0, &featuresPanel);
  rootItem.scale = 1.0f;
  rootItem.colour[0] = 0.0f, rootItem.colour[1] = 0.5f, rootItem.colour[2] = 0.0f;
  restartItem.set(eStringW("Restart "), MC_RESTART, nullptr);
  restartItem.colour[0] = restartItem.colour[1] = restartItem.colour[2] = 1.0f;
  restartItem.spacing = 64.0f;
  reloadItem.set(eStringW("Reload "), MC_RELOAD_LEVEL, nullptr);
  reloadItem.colour[0] = reloadItem.colour[1] = reloadItem.colour[2] = 1.0f;
  plotsItem.set(eStringW("Plots "), -1, &plotsPanel);
  for (int i = 0; i < 3; ++i) {
    CheatRow& row = cheatRows[i];
    row.item.set(eStringW("xxx"), 0, nullptr);
    row.item.align = 1;
    row.item.attached = &row.cheat;
    row.cheat.caption = eStringW(kCheats[i].caption);
    row.cheat.cheatId = kCheats[i].id;
    row.cheat.setDefaultValue(false);
    row.cheat.backupValue();
  }
  unlockItem.set(eStringW("Unlock all levels"), kUnlockAll, nullptr);
  unlockItem.acceptOnly = true;
  chooseItem.set(eStringW("Choose level"), 0, &levelPanel);
  nextItem.set(eStringW("Next level "), MC_NEXT_LEVEL, nullptr);
  createPlotsList();
  createLevelList(withUserLevel, userLevelName);
}

void eDebugMenu::createPlotsList() {
  plotsPanel.emptyItems();
  setItem(plotsTitle, "Plots list", 0, 1.5f, false);
  setItem(largeItem, "Large", kLarge, 1.0f);
  largeItem.spacing = 16.0f;
  setItem(smallItem, "Small", kSmall, 1.0f);
  setItem(disableItem, "Disable", kDisable, 1.0f);
  for (eMenuItem* item : {&plotsTitle, &largeItem, &smallItem, &disableItem}) plotsPanel.addItem(item);
  for (int i = 0; i < kPlots; ++i) {
    setItem(plotItems[i], kPlotNames[i], kFirstPlot + i, 0.5f);
    plotsPanel.addItem(&plotItems[i]);
  }
  plotsPanel.posX = 140.0f;
}

void eDebugMenu::createLevelList(bool withUserLevel, const eString& userLevelName) {
  levelPanel.emptyItems();
  setItem(levelTitle, "Choose level", 0, 1.5f, false);
  levelPanel.addItem(&levelTitle);
  if (withUserLevel) {
    setItem(levelItems[51], *userLevelName, kUserLevel, 1.0f);
    levelItems[51].spacing = 32.0f;
    levelPanel.addItem(&levelItems[51]);
  }
  const eArray<eLevelDesc*>& list = theGame.getActiveList();
  // setupMenu has refused lists longer than kMaxLevels: positions 1 to 49 fit.
  for (int i = 1; i < list.length() && i < kMaxLevels; ++i) {
    setItem(levelItems[i], *list[i]->_name, kSelectLevel + i, 1.0f);
    levelPanel.addItem(&levelItems[i]);
  }
  levelPanel.setScale(1.0f);
}

void eDebugMenu::menuHandler(int command) {
  switch (command) {
    case kSmall: esetKeyToggleCount('F', 1), esetKeyToggleCount('M', 0); return;
    case kLarge: esetKeyToggleCount('F', 1), esetKeyToggleCount('M', 1); return;
    case kDisable: esetKeyToggleCount('F', 0), esetKeyToggleCount('M', 0); return;
    case kUnlockAll: theGame.unlockAll(); return;
    default: break;
  }
  if (command >= kFirstPlot && command < kFirstPlot + kPlots) {
    if (egetKeyToggleCount('F') % 2 == 0) {
      esetKeyToggleCount('F', 1);
      esetKeyToggleCount('M', 1);
    }
    esetKeyToggleCount('\\', static_cast<unsigned char>(command - kFirstPlot));
  }
}

void eDebugMenu::updateCheatState() {
  for (CheatRow& row : cheatRows) row.cheat.updateCheatState();
}

void eDebugMenu::updateStats(eDrawContext*, float) {
  finishDumpFrame();
  eAABBCoord_sort_callCount = 0;
  eAABBCoord_swap_callCount = 0;
}

eString eDebugMenu::heroPosText(const ePoint3& p, const char* text) {
  char line[256];
  std::snprintf(line, sizeof line, "Hero at %i, %i, %i   %s", static_cast<int>(p.x), static_cast<int>(p.y),
                static_cast<int>(p.z), text ? text : "");
  return eString(line);
}

void eDebugMenu::showHeroPos(eDrawContext* dc, Actor* hero, const char* text) {
  if (!hero || !theGame._cheatCode.isEnabled(eCheatCode::SHOW_HERO_POS) || !dc || !theTextFont) return;
  dc->setMaterial(theTextFont, 0);
  dc->beginOrtho2D(0, 640, 480, 0);
  const eStringW line(*heroPosText(hero->getWorldSRP().position, text));
  // An outline: four black copies around the white text.
  const float around[4][2] = {{6, 5}, {4, 5}, {5, 4}, {5, 6}};
  for (const auto& at : around) theTextFont->drawString(line, at[0], at[1], 0.75f, 3, 0, 0, 0, 0, 1, false, false, true);
  theTextFont->drawString(line, 5, 5, 0.75f, 3, 1, 1, 1, 0, 1, false, false, true);
  dc->endOrtho2D();
}

void eDebugMenu::saveDebugCameraPosition(eObserver* camera) {
  cameraSaved = eisKeyToggled('*');
  if (!camera) return;
  cameraPosition = camera->getLocalSRP().position;
  cameraDirection = camera->dir;
}

void eDebugMenu::restoreDebugCameraPosition(eObserver* camera) {
  if (cameraSaved && camera) {
    cameraSaved = false;
    camera->setPos(cameraPosition);
    camera->setDir(cameraDirection);
    return;
  }
  esetKeyToggleCount('*', 0);
}
