#include "minigames/eDorvoGamelet.h"

#include "ai/aiRegistration.h"
#include "app/eMPGame.h"
#include "app/startup.h"
#include "foundation/eFS.h"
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

void eDorvoGamelet::loadHero(eString scriptName) {
  const bool inTurns = theGame.isMPMode() && theMetaGame.isMultiplayerSequence() &&
                       theGame.getLevelBoolProp(_loadedLevel - 1, "mp", false);
  const eString riders = inTurns ? eString() : duelRidersScript();
  // A duel starts on the split screen; a riders script may ask for one
  // screen, which must not outlast its level.
  if (theGame.isMPMode() && !inTurns && theMPGame.activeViewport == eMPGame::kOneScreen)
    theMPGame.setMPSplitScreenMode();
  if (!inTurns && riders.isEmpty()) {
    eZub2Gamelet::loadHero(scriptName);
    return;
  }
  const bool singleScript = _useSingleMpScript;
  _useSingleMpScript = true;
  theMPGame.numPlayers = inTurns ? 1 : 2;
  eZub2Gamelet::loadHero(inTurns ? scriptName : riders);
  _useSingleMpScript = singleScript;
}

eString eDorvoGamelet::duelRidersScript() const {
  if (!theGame.isMPMode() || theMetaGame.isMultiplayerSequence()) return eString();
  const eString name = getLevelName();
  if (name.isEmpty()) return eString();
  const eString script = eString("scripts/") + name + "MP";
  return eFS::exists(*(script + ".def")) ? script : eString();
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
