// The shell's level-load pipeline and what brackets it: loadLevel in its
// preparation, compile, begin and verify phases, freeLevel, the loadScene
// override with the hero, the extra scripts, the cheats, restarts, reloads
// and the load test.
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "ai/aiRegistration.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eObserver.h"
#include "engine/render/eOrtho2D.h"
#include "engine/render/eTexture.h"
#include "engine/render/eWSGroup.h"
#include "engine/render/eXXXPadCamera.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/content/eXRef.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTrash.h"
#include "engine/scene/geometry/combineTextures.h"
#include "engine/scene/geometry/eBillboard.h"
#include "engine/scene/geometry/normalizeTexCoords.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/eLang.h"
#include "foundation/eMiscINI.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/eSystem.h"
#include "foundation/platform/gle.h"
#include "fx/effects/eFSSprite.h"
#include "fx/effects/eWaterTexGen.h"
#include "fx/eMeshInstanceMgr.h"
#include "fx/shadows/eShadowManager.h"
#include "game/base/diagnostics.h"
#include "game/hero/eParentLink.h"
#include "game/progress/eLevelList.h"
#include "script/compiler/Context.h"
#include "script/compiler/errmgr.h"
#include "script/model/eModelMgr.h"
#include "script/model/trackOptimizer.h"
#include "script/runtime/Actor.h"
#include "script/runtime/NativeFnct.h"
#include "script/runtime/StaticPool.h"
#include "script/runtime/gadgets/eActorThrower.h"
#include "script/runtime/listing/ActorListing.h"
#include "script/runtime/listing/eDumpMgr.h"
#include "script/sound/eSnd.h"
#include "sdk/os/os.h"
#include "shell/build/convertProxies.h"
#include "shell/build/createVS.h"
#include "shell/build/multiTransforms.h"
#include "shell/build/validateEverything.h"
#include "shell/build/visMasks.h"
#include "shell/configSave.h"
#include "shell/dev/dumpInstanceCounts.h"
#include "shell/dev/reloadTextures.h"
#include "shell/eLoadingScreen.h"
#include "shell/eZub2Gamelet.h"
#include "sound/eMusicManager.h"
#include "sound/eSoundDevice.h"
#include "ui/hud/eUIManager.h"
#include "ui/menu/eMenu.h"
#include "ui/text/eFont.h"

namespace {

void banner(const char* phase) { std::cout << phase << eendl; }

// The level's environment "global_env", else the scene.
eGroup* globalEnvOrScene(eScene* scene) {
  eNode* env = scene ? scene->getChild(eString("global_env")) : nullptr;
  return env && env->instanceOf(&eEnvironment::_TypeInfo) ? static_cast<eGroup*>(env) : scene;
}

}  // namespace

// ---- Names ----

eString eZub2Gamelet::getLevelName() const {
  return levelNameOf(_loadedLevel, _userLevelName);
}

eString eZub2Gamelet::archiveName(const eString& name, bool alwaysMiscIni) {
  const char* text = *name;
  const char* slash = std::strrchr(text, '/');
  const char* back = std::strrchr(text, '\\');
  const char* tail = slash > back ? slash : back;
  if (!tail) return eString("levels/psp/") + name;
  if (alwaysMiscIni) return eString("levels/psp/") + eString(tail);
  return name;
}

// ---- The load ----

void eZub2Gamelet::loadLevel(int level) {
  eTexture_InCompileMode = true;
  const LevelLoad load = prepareLevelLoad(level);
  compileLoadedLevel(load, level);
  beginLoadedLevel();
  verifyLoadedLevel(load, level);
  eTexture_InCompileMode = false;
}

// A host request waiting from the menus: the multiplayer mode, the network
// host started or stopped, the dummy meta-game.
void eZub2Gamelet::applyMPHostRequest() {
  const bool mp = _mpHostRequest == 1;
  theGame.setMPMode(mp);
  // The network game takes as many clients as the multiplayer game has players.
  _mpHostRequest = -1;
  if (mp) {
    std::cout << "starting up mp-host..." << eendl;
    if (!_splitScreenOnly) {
      theNetMgr.setHostName(eString());
      theNetMgr.start(true);
    }
  } else {
    std::cout << "shuting down mp-host..." << eendl;
    theNetMgr.stop();
  }
  startDummyMetaGame(mp);
}

// Preparation: the old level freed, the language group, the loading screen,
// the settings, the scene archive loaded, the menu and the cameras made.
eZub2Gamelet::LevelLoad eZub2Gamelet::prepareLevelLoad(int level) {
  freeLevel();
  theTrash.clear();
  if (_mpHostRequest >= 0) applyMPHostRequest();
  _mpLevelList = theGame.isMPMode();
  theGame.setMPMode(_mpLevelList);
  LevelLoad load;
  load.start = eSystem::getHardwareTimeUS();
  _loadedLevel = level;
  const eString name = load.name = getLevelName();
  theGame.setPersistentFloat(PF_LEVEL_PARAM,
                             level == kUserLevel ? 0.0f : theGame.getLevelFloatProp(level - 1, "levelParam", 0.0f));
  if (_loadingScreen) _loadingScreen->_fadeShowsPicture = true;
  setFrozenMask(0);
  if (_setupGameParamsPending && !theMPGame.isMPClient()) _multiplayerMenu.setupGameParams(name);
  _setupGameParamsPending = false;
  theGame.setPersistentFloat(PF_LEADER, -1.0f);
  const eString data = theLang.getLangID() == "nl" ? eString("en") : theLang.getLangID();
  eFS::beginGroup(*(_mpLevelList ? name + "_mp" : name), *data);
  for (eFont* font : {theFont.get(), theTextFont.get(), theDigitsFont.get(), theExtraFont.get()})
    if (font) font->upload();
  if (_loadingScreen) {
    _loadingScreen->beginLoadingScreen2(name, level == kUserLevel ? -1 : level - 1);
    _loadingScreen->tickLoadingScreen(0.0f, false, 1.0f, true, false);
  }
  LoadProxyObject_canConvertToCheckpoint = false;
  theFSSprite.suppressed = true;
  if (level != kUserLevel && !_mpLevelList) _saveGameMenu.loadMedia(name);
  if (level != kUserLevel || _alwaysLoadMiscIni) theMiscINI.load(name);
  theStaticPool.loadExtTypes();
  (void)std::atof(theMiscINI.getProp(eString("gamma"), "1.1"));
  setupUseBothSticksAsOneStick();
  eProxy::loadDegradationDb();
  _ar.preLoadLevel(*name);
  _raceLevel = eLevelList::isMPRaceLevel(*name) || std::strstr(*name, "chariot");
  const bool hasFolder = std::strchr(*name, '/') || std::strchr(*name, '\\');
  eString archive = archiveName(name, _alwaysLoadMiscIni);
  // seam: a disc without the "levels/psp/" folder (the test disc) keeps its
  // level archives in "levels/".
  if (archive.left(11) == "levels/psp/" && !eFS::exists(*(eFS::getBuildPath() + archive + ".ar")))
    archive = eString("levels/") + archive.right(archive.length() - 11);
  if ((!hasFolder || _alwaysLoadMiscIni) && _rebuildLevel) rebuildLevel(archive.right(archive.length() - 11));
  // Sound and music stay muted while the level loads (freeLevel muted them).
  eGameApplication::loadLevel(archive);
  theAnimBillboardMgr.postLoadLevel();
  eInputManager::update();
  _levelOrtho = new eOrtho2D;
  _levelOrtho->setName(eString("OrthoNode"));
  if (scene) scene->attachChild(_levelOrtho, -1);
  createMenu(true);
  initExtraScripts();
  syncLeader();
  if (!getHero() || _freeCamera) attachFreeCamera();
  return load;
}

void eZub2Gamelet::attachFreeCamera() {
  // The engine's plain observer even beside a hero: the game's own camera
  // ignores controllers, and the pad camera would steer nothing.
  eApplication::createObserver();
  theMPGame.attachPlayer(nullptr, getObserver());
  eRef<eCameraCtrl> pad = new eXXXPadCamera;
  getObserver()->attachCtrl(pad);
}

void eZub2Gamelet::compileLoadedLevel(const LevelLoad& load, int level) {
  const eString& name = load.name;
  banner("  -------------------------------.compile.-----------------------------");
  combineTextures(scene, false);
  _ar.postLoadLevel(*name);
  buildVis3_computeVisMasksForInstances();
  createWSGroups(scene);
  setupNoCollisionFlags(scene);
  if (!_noVS) createVS(scene, eString("singlePlayer"));
  validateEverything(scene);
  reloadTextures_process(true);
  convertProxiesToPX_OCC(scene);
  combineMultiTransforms(scene);
  moveMultiTransformsUp(scene);
  combineMultiTransforms(scene);
  if (!_noForest) convertProxiesToForest(scene);
  normalizeTexCoords(scene);
  if (levelUsesWater()) attachWaterModifiers(scene);
  aiCompileLevel(*name, level);
  syncLeader();
}

void eZub2Gamelet::beginLoadedLevel() {
  banner("  -------------------------------.begin.-------------------------------");
  theStaticPool.begin();
  setupNoCollisionFlags(scene);
  theNetMgr.preBegin();
  beginScene(scene);
  applyGrayMaterialToCollisionOnlyMeshes(scene);
  applyCheatCodes();
  reattachHeroesAndCameras();
  eShadowManager::postBegin();
  eWSGroup::postBegin();
  trackOptimizer::processAllActors();
  if (_mpLevelList) _multiplayerMenu.vote.setupOrthoDraw();
  _levelOrtho->detach();
  scene->attachChild(_levelOrtho, -1);
  theNetMgr.postBegin();
}

void eZub2Gamelet::verifyLoadedLevel(const LevelLoad& load, int level) {
  const eString& name = load.name;
  banner("  -------------------------------.verify.------------------------------");
  if (_warningsAsErrors) panicOnWarnings();
  theMiscINI.check();
  scene->getCollisionMgr().setupEntries();
  combineTextures(scene, false);
  _ar.preCompileScene();
  theAnimBillboardMgr.postLoadLevel();
  reloadTextures_process(false);
  reloadTextures_gcReloadData();
  if (_showReloadPrompt) reloadTextures_showReloadPrompt();
  if (_lowQualityTextures) {
    std::cout << "HACK: scaleTextures" << eendl;
    scaleTextures(scene, 128, 128);
  }
  theModelMgr.compile();
  theAnimBillboardMgr.compile();
  eXRefManager::compileMgr();
  theMeshInstanceMgr.compileMgr();
  compileScene(scene);
  _ar.postCompileScene();
  eFS::startLang();
  eSpeechUploader::uploadAllSpeeches();
  eFS::endGroup();
  eProxy::freeDegradationDb();
  configureInitialCheckPoint();
  _multiplayerMenu.vote.characterSel.postLoadLevel(_raceLevel);
  configureActiveLoadedLevel();
  _debugMenu.restoreDebugCameraPosition(getObserver());
  theDumpMgr.beginAll();
  restartScene();
  if (_menu) {
    _mainMenu.initialize();
    thePopupMgr.setPopup(0, &_noPadMenu);
    _menu->setActive(false, true);
    _menu->setItemGroup(1, getMainMenuGroup(), false, false);
    _menu->finishAllRolls();
  }
  if (level != kUserLevel) {
    if (!theGame.isMPMode())
      theGame.beginSession(scene);
    else if (_noNetMultiplayerMenu)
      theGame.setupLastVisitedLevel();
  }
  if (_loadingScreen) _loadingScreen->endLoadingScreen2();
  theFSSprite.suppressed = false;
  if (_makeStatistics) {
    makeStatistics(scene);
    dumpTheActors();
  }
  if (_dumpInstanceCounts) dumpInstanceCounts();
  configureMenu(true);
  eInputManager::update();
  if (_menu) {
    _menu->acceptLatch = true;
    // A new game's first level opens on its menu: the single-player list's
    // on the main menu, the multiplayer list's (the network lobby) on the
    // multiplayer menu's panel.
    if (theGame._lastVisitedLevel <= 0 && !_loadTest && !_showTitle && level == 1)
      _menu->setActive(true, false);
  }
  const double seconds = static_cast<double>(eSystem::getHardwareTimeUS() - load.start) / 1e6;
  eSystem::printTimeInfo(*name, static_cast<int>(std::ceil(seconds)));
  eSystem::printMemInfo(*name);
  theMusicManager.turnOn(0);
  DCFlushRange(reinterpret_cast<void*>(0x80000000u), 0x1800000);
  gleRestartTime();
  theMusicManager.commitVolume();
  reportHeroes("starts", false);
}

void eZub2Gamelet::freeLevel() {
  _leader = nullptr;
  theUIManager.unregisterAllItems();
  _saveGameMenu.freeMedia();
  reloadTextures_freeReloadData();
  theMusicManager.mute();
  theFactory.purge();
  if (drawContext) drawContext->setMaterial(nullptr, 0);
  if (_loadedLevel != kNoLevel) {
    if (_loadedLevel != kUserLevel && !theGame.isMPMode()) theGame.endSession();
    theStaticPool.end();
  }
  if (scene) {
    endScene(scene);
    unloadMaterials(scene);
    theDumpMgr.endAll();
  }
  theModelMgr.purge();
  theAnimBillboardMgr.purge();
  theMeshInstanceMgr.purge();
  theMiscINI.free();
  theNetMgr.postEnd();
  _titleMaterial = nullptr;
  levelName = eString();
  hero = nullptr;
  observer = nullptr;
  theMPGame.detachAllPlayers();
  _levelOrtho = nullptr;
  scene = nullptr;
  eGameApplication::freeLevel();
  freeMenu();
  checkpoint = nullptr;
  startName = eString();
  theActorThrowerMgr.purge();
  eSoundDevice::removeSmpls();
  eSoundDevice::purgeCache();
  Context::freeStaticData();
  freeNativeMemberTable();
  packTheObjects();
  warnIfTheObjectsNotEmpty();
  _loadedLevel = kNoLevel;
}

void eZub2Gamelet::loadScene(const char* path) {
  deleteHero();
  if (_levelOrtho) _levelOrtho->detach();
  eApplication::loadScene(path);
  if (_levelOrtho && scene) scene->attachChild(_levelOrtho, -1);
  loadCharacter();
}

bool eZub2Gamelet::levelUsesWater() { return theMiscINI.getBoolProp("useWaterModifier", true); }

void eZub2Gamelet::configureActiveLoadedLevel() {
  if (_loadedLevel != kUserLevel && (!theGame.isMPMode() || _noNetMultiplayerMenu)) {
    theGame.setActiveLevel(_loadedLevel - 1);
    return;
  }
  theGame.setActiveLevel(-1);
  if (theGame.isMPMode()) _multiplayerMenu.setMissionObjectiveLevelId(_loadedLevel);
}

void eZub2Gamelet::initExtraScripts() {
  if (_extraScripts.length() == 0 || !scene) return;
  eGroup* env = globalEnvOrScene(scene);
  for (int i = 0; i < _extraScripts.length(); ++i) {
    eProxy* proxy = new eProxy;
    env->attachChild(proxy, -1);
    eString entry = _extraScripts[i];
    if (const char* at = std::strchr(*entry, '@')) {
      float x = 0, y = 0, z = 0, angle = 0;
      std::sscanf(at + 1, "%f,%f,%f,%f", &x, &y, &z, &angle);
      const int turn = static_cast<int>(angle * 182.04444f) % 65536;
      const float h = static_cast<float>(turn / 2) * 2.0f * ePI / 65536.0f;
      const eSRP srp(eQuat(0, 0, std::sin(h), std::cos(h)), ePoint3(x, y, z), 1.0f);
      proxy->setLocalSRP(srp);
      proxy->setWorldSRP(srp);
      entry = entry.left(static_cast<int>(at - *entry));
    }
    proxy->setTargetName(entry);
    proxy->setCategory(4);
    char number[16];
    std::snprintf(number, sizeof number, "%i", i);
    proxy->setName(eString(number));
  }
  if (!noProxy) eProxy::uploadProxies(env, 0xFFFFFFFF, false);
}

void eZub2Gamelet::applyCheatCodes() {
  eCheatCode& cheats = theGame._cheatCode;
  if (cheats._enabled[eCheatCode::OPEN_NEXT_LEVEL]) {
    cheats._enabled[eCheatCode::OPEN_NEXT_LEVEL] = false;
    if (_menu) _menu->setActive(false, true);
    std::cout << "OPEN_NEXT_LEVEL: _loadedLevel: " << _loadedLevel << eendl;
    theGame.clearCheckPointData();
    menuCallback(MC_NEXT_LEVEL);
  }
  if (cheats._enabled[eCheatCode::LOADTEST]) {
    cheats._enabled[eCheatCode::LOADTEST] = false;
    _loadTest = true;
    if (_menu) _menu->setActive(false, true);
  }
  if (cheats._enabled[eCheatCode::OPEN_ALL_LEVELS]) {
    cheats._enabled[eCheatCode::OPEN_ALL_LEVELS] = false;
    for (eLevelDesc* d : theGame.getActiveList()) d->makeAccessible();
  }
}

// ---- Heroes ----

eString eZub2Gamelet::getLoadHeroName() {
  eString name(theMiscINI.getProp(eString("heroScript"), "Orvendal"));
  if (!_heroScriptName.isEmpty()) name = _heroScriptName;
  if ((*name)[0] == '\\' || (*name)[0] == '/') return name;
  return eString("characters/zub/") + _heroScriptDir + "scripts/" + name;
}

void eZub2Gamelet::loadCharacter() {
  const bool skipTracker = _noTrackers || _raceLevel || theMiscINI.getBoolProp("noTrackers", false);
  eGroup* env = globalEnvOrScene(scene);
  if (_noHero || env == scene.get()) {
    eInputManager::setMouseExclusive(false);
    return;
  }
  loadHero(getLoadHeroName());
  if (skipTracker || theGame.isMPMode()) return;
  eRef<Actor> tracker = loadTracker("$hero-2", "characters/zub/scripts/Morvak.def");
  theMPGame.attachPlayer(tracker, getObserver());
  theMPGame.setMPOneScreenMode();
}

eRef<Actor> eZub2Gamelet::loadTracker(const char* name, const char* script) {
  eRef<Actor> actor = factoryActor(eString(script));
  if (!actor) errorf("loadTracker: no actor from '%s'.", script);
  actor->setName(eString(name));
  scene->attachChild(actor, -1);
  return actor;
}

void eZub2Gamelet::reattachHeroesAndCameras() {
  if (!getHero() || !scene) return;
  eGroup* env = globalEnvOrScene(scene);
  env->setFlags(0x400, true);
  // A player without a hero (the free camera's) keeps its camera where it is.
  for (int i = 0; i < theMPGame.getPlayerCount(); ++i) {
    eRef<Actor> h = theMPGame.getPlayer(i);
    if (!h) continue;
    h->detach();
    env->attachChild(h, -1);
    // The node the hero carries moves with it.
    const eHeroParent* carrier = static_cast<eHeroParent*>(h->findGadget(&eHeroParent::_TypeInfo));
    if (eRef<eNode> carried = carrier ? carrier->child : nullptr) {
      carried->detach();
      env->attachChild(carried, -1);
    }
    if (eRef<eObserver> camera = theMPGame.getObserver(i)) {
      camera->detach();
      scene->attachChild(camera, -1);
    }
  }
}

void eZub2Gamelet::syncLeader() {
  _leader = theMPGame.getPlayer(theGame.getPersistentFloat(PF_LEADER) == 0.0f ? 1 : 0);
}

// ---- Restarts, reloads, the load test ----

void eZub2Gamelet::restartScene() {
  std::cout << std::string(79, '#') << eendl;
  theGame.setPersistentFloat(PF_RESTART_MARK, 999.0f);
  theGame.setPersistentFloat(PF_LEADER, -1.0f);
  syncLeader();
  theDumpMgr.restartAll();
  eGameApplication::restartScene();
  if (_quickLoadOnRestart) quickLoad();
  configureMenu(false);
  theMusicManager.postRestart();
  _multiplayerMenu.vote.characterSel.postRestart();
}

void eZub2Gamelet::deferReloadLevel() {
  std::cout << "RELOADING...: sending command " << _loadedLevel << " to gamelet..." << eendl;
  _pendingMenuCommand = _loadedLevel;
  _debugMenu.saveDebugCameraPosition(getObserver());
  if (theGame.getPersistentFloat(PF_CHECKPOINT_STATE) < -1.0f) theGame.setPersistentFloat(PF_CHECKPOINT_STATE, -1.0f);
}

void eZub2Gamelet::activateNextLevel() {
  std::cout << "_loadedLevel: " << _loadedLevel << eendl;
  eArray<eLevelDesc*>& list = theGame.getActiveList();
  if (_loadedLevel < 1 || _loadedLevel >= 27 || list.length() < 27) return;
  std::cout << "zeroBasedLevelIndex: " << _loadedLevel - 1 << eendl;
  list[_loadedLevel]->makeAccessible();
}

void eZub2Gamelet::makeLoadTest() {
  if (_pendingMenuCommand != 0 || (_menu && _menu->isActive())) return;
  if (++_loadTestFrames <= 10) return;
  ++_loadTestIndex;
  if (_loadTestIndex >= theGame.getActiveList().length()) {
    if (!theGame.isMPMode() && theGame._levelsMP.length() > 0 && !_noSPvsMP) {
      _loadTestIndex = 0;
      _mpHostRequest = 1;
      _mpLevelList = true;
    } else {
      if (_loadTestFirstEnd) {
        _loadTestFirstEnd = false;
        const u64 start = eSystem::getHardwareTimeUS();
        eFS::endLoadTest(_build);
        theGame.setMPMode(false);
        theGame.writeItemsFile();
        theGame.dumpItems("after loadtest");
        std::cout << "zub2main is going down. some artifacts may occur... " << eendl;
        const double seconds = static_cast<double>(eSystem::getHardwareTimeUS() - start) / 1e6;
        std::printf("TIMEINFO: %30s: %4i s\n", "<end loadtest>", static_cast<int>(std::ceil(seconds)));
      }
      if (_quitCounter <= 0) {
        postExitToOS();
        return;
      }
      --_quitCounter;
      _loadTestIndex = 0;
      _mpHostRequest = 0;
      _mpLevelList = false;
    }
  }
  _pendingMenuCommand = _loadTestIndex + 1;
  std::printf("\n%s\n\n", std::string(67, '/').c_str());
  _loadTestFrames = 0;
}
