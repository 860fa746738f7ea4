#include "ui/menus/eMultiplayerMenu.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "app/net/eNetMgr.h"
#include "foundation/console.h"
#include "foundation/eLang.h"
#include "game/progress/eLevelList.h"
#include "sdk/host/options.h"

namespace {

constexpr host::Option kMultiplayerMenuOptions[] = {
    {"-fl=", true, "frag limit of a hosted network game (20)"},
    {"-tl=", true, "time limit of a hosted network game in minutes (5)"},
    {"-gtd", true, "the hosted game's first game flag on"},
};
constexpr host::OptionTable kMultiplayerMenuOptionTable{"eMultiplayerMenu", kMultiplayerMenuOptions};

}  // namespace

const host::OptionTable& eMultiplayerMenu::optionTable() { return kMultiplayerMenuOptionTable; }

eMultiplayerMenu::eMultiplayerMenu() {
  theNetMgr._hostInfo.game.gt = 0;
  theNetMgr._game.gt = 0;
  theNetMgr.setNetLog(&vote);
}

eMultiplayerMenu::~eMultiplayerMenu() {
  if (theNetMgr._netLog == &vote) theNetMgr.setNetLog(nullptr);
}

bool eMultiplayerMenu::parseOption(const eString& option) {
  const std::string_view text = static_cast<const char*>(option);
  const host::Option* o = kMultiplayerMenuOptionTable.find(text);
  if (!o) return false;
  const int value = o->prefix ? std::atoi(text.data() + 4) : 0;
  if (text.starts_with("-fl=")) {
    fragLimit = value;
    std::cout << ewhite << "Frag limit: " << fragLimit << enormal << eendl;
  } else if (text.starts_with("-tl=")) {
    timeLimit = value;
    std::cout << ewhite << "Time limit: " << timeLimit << " minute(s)" << enormal << eendl;
  } else {
    gtFlag = 1;
  }
  return true;
}

void eMultiplayerMenu::getGameParamsFromUI() {
  fragLimit = 20;
  timeLimit = 5;
  gtFlag = 1;
  wtFlag = 0;
}

void eMultiplayerMenu::setupMPMenu(eMenuItem* optionsItem, eMenuItem* debugItem, eMenuItemGroup*) {
  titleItem.set(theLang.convert("Multiplayer_menu"), 0, nullptr);
  titleItem.scale = 1.5f;
  titleItem.enabled = false;
  panel.addItem(&titleItem);
  if (debugItem) panel.addItem(debugItem);
  else hostItem.spacing = 64.0f;
  for (eMenuItem* item : {&hostItem, &joinItem, &newMatchItem, &changeMapItem, &objectivesItem})
    panel.addItem(item);
  if (optionsItem) panel.addItem(optionsItem);
  panel.addItem(&disconnectEntry.entry);
  panel.addItem(&backEntry.entry);

  multiplayerEntry.setup("Multiplayer_menu", "enter_Multiplayer_mode_uns_character", nullptr, MC_MP_GAME, false);
  backEntry.setup("back to SP", "enter_Adventure_mode", nullptr, MC_SP_GAME, false);
  disconnectEntry.setup("disconnect", "leave_current_game", nullptr, MC_MP_DISCONNECT, false);

  hostItem.set(theLang.convert("host game"), MC_MP_HOST, &hostPanel);
  startItem.set(theLang.convert("start arena"), 0, nullptr);

  hostPanel.posX = 140.0f;
  hostPanel.posY = 150.0f;
  hostPanel.minWidth = 270.0f;
  hostPanel.minHeight = 330.0f;
  hostPanel.setBackCommand(MC_MP_HOST_BACK);
  hostPanel.objectives = &objectivesPanel;
  hostPanel.addExtra(&objectivesPanel);

  joinItem.set(theLang.convert("join game"), 0, &joinPanel);
  joinItem.scale = 1.0f;
  joinPanel.setJoinMenuCommand(MC_JOIN_SERVER);
  joinPanel.minWidth = 250.0f;
  joinPanel.minHeight = 264.0f;
  joinPanel.posX = 140.0f;

  objectivesItem.set(theLang.convert("mission_objective"), 0, &objectivesPanel);
  objectivesItem.scale = 1.0f;
  objectivesItem.visible = false;

  newMatchItem.set(theLang.convert("mp_new_match"), MC_NEW_MATCH, nullptr);
  newMatchItem.spacing = 16.0f;
  changeMapItem.set(theLang.convert("change map"), MC_CHANGE_MAP, &hostPanel);
}

void eMultiplayerMenu::configureMenu(bool frontEnd) {
  backEntry.setVisible(frontEnd);
  disconnectEntry.setVisible(!frontEnd);
  hostItem.visible = joinItem.visible = frontEnd;
  objectivesItem.visible = !frontEnd;
  panel.enableMenuExit(!frontEnd);
  panel.setDefaultItem();
}

void eMultiplayerMenu::configureVoting(bool on) {
  objectivesItem.spacing = on ? 0.0f : 32.0f;
  newMatchItem.visible = changeMapItem.visible = on;
  enableVoteItems();
}

namespace {

void setVoteItems(eMenuItem& a, eMenuItem& b, bool on) {
  const float c = on ? 1.0f : 0.5f;
  for (eMenuItem* item : {&a, &b}) {
    item->enabled = on;
    item->colour[0] = item->colour[1] = item->colour[2] = c;
  }
}

}  // namespace

void eMultiplayerMenu::enableVoteItems() { setVoteItems(newMatchItem, changeMapItem, true); }
void eMultiplayerMenu::disableVoteItems() { setVoteItems(newMatchItem, changeMapItem, false); }

void eMultiplayerMenu::setMissionObjectiveLevelId(int level) {
  if (level <= 1 || level == kUserLevel) {
    objectivesPanel.setParams(0, eStringW());
    return;
  }
  char key[32];
  std::snprintf(key, sizeof key, "mp_level_%i", level);
  objectivesPanel.setParams(level - 2, theLang.convert(key));
}

void eMultiplayerMenu::setupGameParams(const eString& level) {
  theNetMgr.setLevelName(level);
  for (eGameDesc* g : {&theNetMgr._hostInfo.game, &theNetMgr._game}) {
    g->fl = static_cast<u16>(fragLimit);
    g->tl = static_cast<u16>(timeLimit);
    g->gt = static_cast<u16>(gtFlag);
    g->wt = static_cast<u16>(wtFlag);
  }
}

void eMultiplayerMenu::requestChangeLevel(const eString& level) {
  theNetMgr.requestChangeLevel(level, timeLimit, fragLimit, gtFlag, wtFlag);
}

void eMultiplayerMenu::loadMedia() {
  vote.loadMedia();
  joinPanel.loadMedia();
  objectivesPanel.loadMedia();
  const eArray<eLevelDesc*>& levels = theGame.getActiveList();
  for (int i = 1; i < levels.length(); ++i) hostPanel.addLevel(eStringW(static_cast<const char*>(levels[i]->_name)), nullptr);
}

void eMultiplayerMenu::freeMedia() {
  vote.freeMedia();
  joinPanel.freeMedia();
  hostPanel.freeMedia();
  objectivesPanel.freeMedia();
}
