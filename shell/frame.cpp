// The shell's frame: the boot phase and the first level load in tick, the
// frame's end in postTick (load test, quit countdown, network watchdog, the
// deferred menu command), the draw order over the scene, the update substep,
// the end of the frame and the keys.
#include <cstdio>
#include <iostream>
#include <string>

#include "ai/presentation/eCinemaMode.h"
#include "app/eMPGame.h"
#include "app/net/eNetDrv.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "fx/effects/eFSSprite.h"
#include "game/progress/eLevelList.h"
#include "shell/bootScreens.h"
#include "shell/configSave.h"
#include "shell/eLoadingScreen.h"
#include "shell/eZub2Gamelet.h"
#include "sound/eMusicManager.h"
#include "ui/hud/eUIManager.h"
#include "ui/menu/eCursor.h"
#include "ui/menu/eMenu.h"
#include "ui/menu/ePopupMgr.h"

namespace {

// The logical buttons the frame reads: 14 freezes the game in screenshot
// mode (no remote button feeds it), 16 and 17 are the remote's 1 and +.
constexpr int kFreezeButton = 14;
constexpr int kComboButtons[] = {PAD_ONE, PAD_PLUS};

// The quit countdown counts every eleventh postTick.
constexpr int kQuitFrames = 10;

// The draw context's pass of the 2D overlays.
constexpr u32 kOrthoPass = 0x20000000;

// The network link of a network game is gone: no driver, or the driver
// reports the local network down. A client is also dropped without an open
// connection to its server.
bool networkLinkBroken() {
  if (!theNetMgr._drv || theNetMgr._drv->isLanDisconnected()) return true;
  if (!theMPGame.isMPClient()) return false;
  return !(theNetMgr._enabled && !theNetMgr._isServer && theNetMgr._sv._netID != 0);
}

}  // namespace

// ---- tick ----

void eZub2Gamelet::tick(float dt) {
  // The boot phase: its panels (the storage check, the missing remote) run
  // in the menu node until neither the menu nor a popup is up.
  bool bootDone = true;
  if (_bootMenuActive && _menu) {
    if (_bootMusicPending) {
      playSilentStream();
      _bootMusicPending = false;
    }
    if (_menu->isActive() || thePopupMgr.hasAnyActivePopup()) {
      bootDone = false;
    } else {
      _bootMenuActive = false;
      _noPadMenu.setCardSlave(nullptr);
      freeMedia();
      _menu = nullptr;
      _menuOrtho = nullptr;
      stopSilentStream();
    }
  }
  // The first level loads once, on the tick that ends the boot phase (the
  // first tick without one); that frame blocks for the whole load. A shell
  // that init never chose a level for loads none.
  if (bootDone && !_firstLevelLoaded && _levelToLoad != kNoLevel) {
    _firstLevelLoaded = true;
    prepareDemo();
    loadLevel(_levelToLoad);
  }
  if (_screenshotMode) setUserFreeze(eInputManager::isDown(kFreezeButton));

  handleMenuCombos();
  eGameApplication::tick(dt);
  handleScreenShoots();
  handleAltF4();

  if (_menu) {
    eMenuItem& exitLevel = _exitLevelConfirm.entry;
    exitLevel.enabled = eCinemaMode::_ActiveCount == 0;
    const float c = exitLevel.enabled ? 1.0f : 0.5f;
    exitLevel.colour[0] = exitLevel.colour[1] = exitLevel.colour[2] = c;
    // The menu node updates as the scene updates its children.
    if (!isHOFSaveMode() && !isConfigSaveMode())
      _menu->update(scene ? &scene->getPlayer() : nullptr, 30.0f * dt * slowRate, 30.0f * simTime,
                    scene ? &scene->getLocalSRP() : nullptr, false);
  }
  theGame._cheatCode.update();
  if (freezeMask == 0)
    theGame.gameTick(dt * slowRate);
  else
    theMusicManager.postUpdate();
  applyCheatCodes();
  // The music muted around a load or a menu comes back.
  theMusicManager.fadeInMuteVolume(30.0f * dt);
}

void eZub2Gamelet::handleMenuCombos() {
  // Polled, with no effect.
  for (int button : kComboButtons) (void)eInputManager::isDown(button);
}

// ---- postTick ----

void eZub2Gamelet::postTick() {
  eGameApplication::postTick();
  if (_loadTest) makeLoadTest();
  if (_quitCounter > 0 && !_loadTest && ++_quitFrames > kQuitFrames) {
    _quitFrames = 0;
    const std::string dashes = " " + std::string(66, '-') + " ";
    std::cout << dashes << eendl << " " << eendl << " " << eendl << " _quitCounter: " << _quitCounter << eendl << " "
              << eendl << " " << eendl << dashes << eendl;
    --_quitCounter;
    _pendingMenuCommand = _quitCounter == 0 ? MC_EXIT_TO_OS : _loadedLevel;
  }
  theNetMgr.handleConnections();
  // A broken network game goes back to the hub (never from the hub itself).
  if (theMPGame.isMPClient() || theMPGame.isMPServer()) {
    if (_loadedLevel != 1 && networkLinkBroken()) {
      theNetMgr.stop();
      loadLevel(1);
    }
  }
  // The command a menu or a script left during the frame.
  if (_pendingMenuCommand != 0) {
    const int command = _pendingMenuCommand;
    _pendingMenuCommand = 0;
    processMenu(command);
  }
}

// ---- draw, update, the frame's end ----

void eZub2Gamelet::draw() {
  if (_loadingScreen) _loadingScreen->_mayBegin = true;
  _ar.preDraw(drawContext);
  eGameApplication::draw();
  _ar.postDraw(drawContext);
  pglApplyFullScreenEffects();
  theFSMB_isDisabled = false;
  theFSSprite.suppressed = false;
  processFSSprite();
  theUIManager.drawExtraOrthoGroup(drawContext);

  const bool menuShown = (_menu && _menu->isActive()) || thePopupMgr.hasAnyActivePopup();
  if (menuShown) {
    theFSMB_isDisabled = true;
    theFSSprite.suppressed = true;
    drawContext->beginFrame(getObserver());
    drawContext->endFrame();
    const u32 passes = drawContext->drawPassMask;
    drawContext->drawPassMask = kOrthoPass;
    if (_menuOrtho) _menuOrtho->innerDraw(drawContext);
    drawContext->drawPassMask = passes;
    _showTitle = false;
  } else if (_showTitle) {
    drawPimbraxTitleScreen(drawContext);
  }
  eCursor::draw(drawContext);
  _debugMenu.showHeroPos(drawContext, getHero(), *getLevelName());
  if (isConfigSaveMode()) configSaveUpdate(drawContext);
}

void eZub2Gamelet::update(float step, float time) {
  syncLeader();
  eGameApplication::update(step, time);
}

void eZub2Gamelet::postFrame() {
  if (!_screenshotMode) _debugMenu.updateStats(drawContext, eApplication_tick_delta);
  eGameApplication::postFrame();
}

void eZub2Gamelet::onKey(int key) { (void)_multiplayerMenu.vote.onKey(key); }

// ---- The boot screens ----

void eZub2Gamelet::showWristStrapOnMessages() {
  if (_loadingScreen) ::showWristStrapOnMessages(*_loadingScreen);
}

void eZub2Gamelet::prepareDemo() {
  if (_loadingScreen) ::prepareDemo(*_loadingScreen, _showBootScreens);
}

void eZub2Gamelet::drawPimbraxTitleScreen(eDrawContext* dc) {
  ::drawPimbraxTitleScreen(dc, _titleMaterial, simTime);
}
