#include "minigames/eDorvoGamelet.h"

#include "ai/aiRegistration.h"
#include "app/startup.h"
#include "foundation/errors.h"
#include "fx/particleRegistration.h"
#include "game/eGameApplication.h"
#include "game/gameRegistration.h"
#include "game/progress/eLevelList.h"
#include "minigames/flow/dorvoGameName.h"
#include "minigames/dorvoRegistration.h"
#include "minigames/flow/dummyMetaGame.h"
#include "minigames/flow/eDorvoLoadingScreen.h"
#include "minigames/flow/eMetaGame.h"
#include "ui/menu/menuRegistration.h"

E_REGISTER(eDorvoGamelet, eZub2Gamelet, 0x07060219);

eApplication* create() {
  aiRegistration();
  gameRegistration();
  dorvoRegistration();
  menuRegistration();
  particleRegistration();
  eLogf_setLogName(GAME_NAME_LOG_NAME);
  return new eDorvoGamelet;
}

bool eDorvoGamelet::parseOption(const eString& option) {
  if (parseMpSeqOption(option, mpSeqNumPlayers)) return true;
  return eZub2Gamelet::parseOption(option);
}

void eDorvoGamelet::restartMinigame() {
  theMetaGame.cancelMinigame();
  eApplication::restartMinigame();
}

void eDorvoGamelet::startDummyMetaGame(bool multiplayer) {
  eZub2Gamelet::startDummyMetaGame(multiplayer);
  ::startDummyMetaGame(multiplayer, mpSeqNumPlayers);
}

eLoadingScreen* eDorvoGamelet::createLoadingScreen() { return new eDorvoLoadingScreen; }

namespace {

void startProfileGame() {
  theMetaGame.startSingleplayer();
  theMetaGame.addPlayer(eStringW(theGame._profileName));
}

}  // namespace

void eDorvoGamelet::onLoadGame() {
  startProfileGame();
  eZub2Gamelet::onLoadGame();
}

void eDorvoGamelet::onNewGame() {
  startProfileGame();
  eZub2Gamelet::onNewGame();
}

void eDorvoGamelet::onQuitGame() {
  theMetaGame.quitGame();
  eZub2Gamelet::onQuitGame();
}

void eDorvoGamelet::loadMedia() {
  eZub2Gamelet::loadMedia();
  multiplayerMenu.loadMedia();
}

void eDorvoGamelet::freeMedia() {
  multiplayerMenu.freeMedia();
  eZub2Gamelet::freeMedia();
}

void eDorvoGamelet::processMenu(int command) {
  multiplayerMenu.processMenu(command, [this](int c) { eZub2Gamelet::processMenu(c); });
}

void eDorvoGamelet::setupMultiplayerMenu(eMenuItemGroup* group) { multiplayerMenu.setupMultiplayerMenu(group); }

void eDorvoGamelet::setupMultiplayerItemVisible(bool visible) { multiplayerMenu.setEntryVisible(visible); }
