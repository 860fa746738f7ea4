#include "game/eGameApplication.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "foundation/eMiscINI.h"
#include "foundation/errors.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "game/camera/eGameCamera.h"
#include "game/base/diagnostics.h"
#include "game/collision/eHShape.h"
#include "game/motion/eMathHelpers.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
#include "game/progress/eLevelList.h"
#include "game/progress/eMemoryCard.h"
#include "game/physics/ePushPhysics.h"
#include "game/powerups/ePowerUpManager.h"
#include "game/projectiles/targeting.h"
#include "script/model/eModelMgr.h"
#include "script/model/trackOptimizer.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "sdk/host/options.h"
#include "script/sound/eSnd.h"

namespace {
eGameAppLink theGameAppLink;
}  // namespace
const eGameAppLink& gameAppLink() { return theGameAppLink; }
void setGameAppLink(const eGameAppLink& link) { theGameAppLink = link; }

const float SLOPE_NORMAL_Z = std::cos(0.698132f);
int _mpc = -1;
bool _useSingleMpScript = false;
const char* const _mpAvatars[2] = {"Orvendal", "Morvak"};

namespace {

constexpr u32 kHeroCategory = 1;

eString numbered(const char* form, int n) {
  char text[64];
  std::snprintf(text, sizeof text, form, n);
  return eString(text);
}

// The local, initial and world transform of a at the node's world rotation
// and position, keeping a's scale.
void placeAt(Actor* a, const eSRP& world) {
  eSRP t(world.rotation, world.position, a->getLocalSRP().scale);
  a->setLocalSRP(t);
  a->setInitialSRP(t);
  a->setWorldSRP(t);
}

bool scriptIsKindOf(eNode* node, const char* className) {
  return node->instanceOf(&Actor::_TypeInfo) && static_cast<Actor*>(node)->isKindOf(className);
}

eProxy* heroProxy(eNode* node) {
  if (!node->instanceOf(&eProxy::_TypeInfo)) return nullptr;
  eProxy* p = static_cast<eProxy*>(node);
  return static_cast<u32>(p->getCategory()) == kHeroCategory ? p : nullptr;
}

// The level's environment "global_env", else the scene: where heroes and
// companions go.
eGroup* environment(eScene* scene) {
  eNode* env = scene ? scene->findNode(eString("global_env")) : nullptr;
  return env && env->instanceOf(&eGroup::_TypeInfo) ? static_cast<eGroup*>(env) : scene;
}

}  // namespace

void reportHeroes(const char* verb, bool withStates) {
  for (int i = 0; i < theMPGame.getPlayerCount(); ++i)
    if (Actor* a = theMPGame.getPlayer(i)) {
      const ePoint3& p = a->getWorldSRP().position;
      std::cout << "'" << *a->getName() << "' " << verb << " at (" << p.x << ", " << p.y << ", " << p.z << ")";
      if (withStates) {
        std::cout << " in '";
        for (int d = 0; d < a->pathLength; ++d)
          std::cout << (d ? " " : "") << (a->activePath[d] ? *a->activePath[d]->name : "-");
        std::cout << "'";
      }
      std::cout << eendl;
      // The energy it is left with, for a hero that keeps one.
      if (withStates)
        if (auto* m = static_cast<ePowerUpManager*>(a->findGadget(&ePowerUpManager::_TypeInfo)))
          std::cout << "'" << *a->getName() << "' " << verb << " with energy " << m->getEnergy() << eendl;
      // And its frags, for a hero of the multiplayer games.
      if (withStates)
        if (auto* mp = static_cast<ePowerUpManagerMP*>(a->findGadget(&ePowerUpManagerMP::_TypeInfo)))
          std::cout << "'" << *a->getName() << "' " << verb << " with " << mp->getNumFrags() << " frags" << eendl;
    }
}

Actor* gameHero() {
  eGameApplication* app = eGameApplication::current();
  return app ? app->getHero() : nullptr;
}

eGameApplication::eGameApplication() = default;

eGameApplication::~eGameApplication() {
  // The heroes end with the application, while the game's globals live.
  reportHeroes("ends", true);
  theMPGame.detachAllPlayers();
  if (observer) {
    if (eALBox* box = observer->getALBox()) box->removeFromAxisList();
  }
  checkpoint = nullptr;
  startPoints.empty();
  startPointNames.empty();
  hero = nullptr;
}

eGameApplication* eGameApplication::current() {
  eApplication* app = eApplication::_Current;
  return app ? dynamic_cast<eGameApplication*>(app) : nullptr;
}

Actor* eGameApplication::getHero() { return hero; }
void eGameApplication::setHero(Actor* a) { hero = a; }

eRef<Actor> eGameApplication::factoryActor(const eString& path) {
  const eFactory::Loader loadActor = proxyScriptLink().loadActor;
  if (!loadActor) {
    std::cout << ered << "no actor loader: '" << *path << "' not made" << enormal << eendl;
    return nullptr;
  }
  eRef<eRefCounter> o = theFactory.clone(path, loadActor);
  if (!o || !o->instanceOf(&Actor::_TypeInfo)) return nullptr;
  return static_cast<Actor*>(o.get());
}

// ---- Start-up and options ----

bool eGameApplication::init() {
  defaultFontLink().create(false);
  return eApplication::init();
}

namespace {
constexpr host::Option kGameApplicationOptions[] = {
    {"-f", false, "create the default font at start-up"},
    {"-start=", true, "the start point's name in the level"},
    {"-np=", true, "number of players (1 to 4)"},
    {"-mpgame", true, "multiplayer game"},
    {"-mpc=", true, "multiplayer character (0 or 1)"},
    {"-usesinglempscript", true, "one hero script for every player"},
};
constexpr host::OptionTable kGameApplicationOptionTable{"eGameApplication", kGameApplicationOptions};
}  // namespace

const host::OptionTable& eGameApplication::optionTable() { return kGameApplicationOptionTable; }

bool eGameApplication::parseOption(const eString& option) {
  if (eApplication::parseOption(option)) return true;
  if (!kGameApplicationOptionTable.find(*option)) return false;
  const char* o = *option;
  auto prefix = [o](const char* p) { return std::strncmp(o, p, std::strlen(p)) == 0; };
  if (std::strcmp(o, "-f") == 0) {
    defaultFontLink().create(true);
    return true;
  }
  if (prefix("-start=")) {
    startName = eString(o + 7);
    return true;
  }
  if (prefix("-np=")) {
    const int n = std::atoi(o + 4);
    if (n < 1 || n > 4) errorf("Wrong number of players (%i).", n);
    theMPGame.numPlayers = n;
    return true;
  }
  if (prefix("-mpgame")) {
    theGame.setMPMode(true);
    return true;
  }
  if (prefix("-mpc=")) {
    const int n = std::atoi(o + 5);
    if (n < 0 || n >= 2) errorf("'%s' out of range (max %i).", o, 2);
    _mpc = n;
    return true;
  }
  if (prefix("-usesinglempscript")) {
    _useSingleMpScript = true;
    return true;
  }
  return false;
}

// ---- Heroes ----

void eGameApplication::loadHero(eString scriptName) {
  eInputManager::_HasTwoPlayers = false;
  observer = nullptr;
  deleteHero();
  displayLoadingScreen();
  int divider = 1;
  if (theGame.isMPMode() && !_useSingleMpScript && !std::strstr(*scriptName, "StartDerid")) {
    theMPGame.numPlayers = 2;
    for (const char* avatar : _mpAvatars) loadNextHero(eString("characters/zub/scripts/") + avatar, true);
  } else {
    const int n = theMPGame.numPlayers;
    for (int i = 1; i <= n; ++i) {
      loadNextHero(scriptName, true);
      if (i != 1 || n <= 1) continue;
      const int type = hero && hero->script ? hero->script->getMiscIntProp("multiplayerType", 0) : 0;
      eInputManager::_HasTwoPlayers = type != 0;
      if (type == 1) {
        theMPGame.setMPOneScreenMode();
      } else if (type == 2) {
        theMPGame.setMPSplitScreenMode();
        divider = 2;
        scriptName = scriptName + "2";
      } else if (type == 3) {
        theMPGame.setMPOneScreenMode();
        eRef<Actor> second = new Actor;
        theMPGame.attachPlayer(second, observer);
        break;
      }
    }
  }
  const int v = theMPGame.activeViewport < 0 ? 0 : theMPGame.activeViewport;
  if (v < theMPGame.viewportCount) observer = theMPGame.getObserver(v);
  gleSetTVFramerateDivider(divider);
}

void eGameApplication::loadNextHero(eString scriptName, bool withCamera) {
  const int N = theMPGame.playerCount + 1;
  hero = nullptr;
  if (observer) {
    if (theMPGame.numPlayers > 1 && theMPGame.activeViewport == eMPGame::kOneScreen)
      withCamera = false;
    else
      observer = nullptr;
  }
  hero = factoryActor(scriptName + ".def");
  if (!hero) errorf("loadNextHero: no hero from '%s.def'.", *scriptName);
  hero->setName(N == 1 ? eString("$hero") : numbered("$hero-%i", N));
  if (theMPGame.activeViewport >= 0) {
    if (N - 1 == theNetMgr.getClientIndex())
      hero->enableActivateMode();
    else
      hero->disableActivateMode();
  }
  // Heroes and their companions live side by side in the level's environment
  // (a companion finds its hero as "../$hero").
  if (eGroup* group = environment(scene)) group->attachChild(hero, -1);
  if (withCamera) {
    createObserver();
    if (eGameCamera* cam = gameCamera()) cam->setActivePad(N - 1);
    if (N > 1 && observer) observer->setName(numbered("$observer-%i", N));
  }
  theMPGame.attachPlayer(hero, observer);
  eSRP t = hero->getLocalSRP();
  t.position.x = 100.0f * static_cast<float>(N - 1);
  hero->setInitialSRP(t);
  hero->setPos(t.position);

  const eString child = hero->script ? hero->script->getMiscStringProp("childName", eString()) : eString();
  if (!child.isEmpty()) {
    if (eRef<Actor> companion = factoryActor(child)) {
      companion->setName(numbered("$child-%i", N));
      if (eGroup* group = environment(scene)) group->attachChild(companion, -1);
      eRefMsg msg(eString("#setParentChild"), companion);
      send(hero, &msg);
    }
  }
  hero = theMPGame.getPlayer(0);
  observer = theMPGame.getObserver(0);
}

eGameCamera* eGameApplication::gameCamera() const {
  eObserver* o = observer.get();
  return o && o->instanceOf(&eGameCamera::_TypeInfo) ? static_cast<eGameCamera*>(o) : nullptr;
}

void eGameApplication::createObserver() {
  if (!hero) {
    eApplication::createObserver();
    return;
  }
  if (observer) observer->detach();
  observer = new eGameCamera(eString("Observer"));
  observer->setName(eString("$observer"));
  if (scene) scene->attachChild(observer, -1);
  if (!observer->getALBox()) new eALBox(observer, eBox3({-50, -50, -50}, {50, 50, 50}));
  observer->setNoCollisionFlags(0xFF);
}

// ---- Levels ----

void eGameApplication::loadLevel(eString name) {
  levelName = name;
  checkpoint = nullptr;
  std::cout << eendl << (theGame.isMPMode() ? "(mpduel-level)" : "(sp-level)") << eendl;
  load(*(name + ".ar"), true, 0xFFFFFFFF, true);
  enumStartPoints();
  startPointIndex = 0;
  putHeroAtHeroProxy();
}

void eGameApplication::freeLevel() {
  startPoints.empty();
  startPointNames.empty();
}

// ---- Start points ----

void eGameApplication::EnumStartPoints::insert(const eString& name, eTransform* node) {
  int at = 0;
  if (name != "zub01") {
    if (names->length() > 0 && (*names)[0] == "zub01") at = 1;
    while (at < names->length() && std::strcmp(*(*names)[at], *name) <= 0) ++at;
  }
  names->add(name);
  nodes->add(node);
  for (int i = names->length() - 1; i > at; --i) {
    std::swap((*names)[i], (*names)[i - 1]);
    std::swap((*nodes)[i], (*nodes)[i - 1]);
  }
}

int eGameApplication::EnumStartPoints::action(eNode* node) {
  if (!node->instanceOf(&eTransform::_TypeInfo)) return kContinue;
  if (eProxy* p = heroProxy(node)) {
    insert(p->getName(), p);
  } else if (scriptIsKindOf(node, "Checkpoint")) {
    insert(node->getName(), static_cast<eTransform*>(node));
  } else if (scriptIsKindOf(node, "SaveGameObject")) {
    eNode* P = node;
    for (eGroup* g = node->getParent(); g; g = g->getParent())
      if (g->instanceOf(&eProxy::_TypeInfo)) {
        P = g;
        break;
      }
    eNode* target = P;
    if (P->instanceOf(&eGroup::_TypeInfo))
      if (eNode* n = static_cast<eGroup*>(P)->findNode(&eNaviPoint::_TypeInfo)) target = n;
    insert(P->getName(), static_cast<eTransform*>(target));
  }
  return kContinue;
}

int eGameApplication::SetupPlayersStarts::action(eNode* node) {
  eProxy* p = heroProxy(node);
  if (!p) return kContinue;
  const char* name = *p->getName();
  if (std::strncmp(name, "zub", 3) != 0) return kContinue;
  const int N = std::atoi(name + 3);
  if (N < 1 || N > theMPGame.playerCount) return kContinue;
  if (Actor* a = theMPGame.getPlayer(N - 1)) placeAt(a, p->getWorldSRP());
  return kContinue;
}

void eGameApplication::enumStartPoints() {
  startPoints.empty();
  startPointNames.empty();
  EnumStartPoints enumerate(&startPointNames, &startPoints);
  if (scene) scene->traverse(enumerate);
  std::cout << "startPts: ";
  for (const eString& n : startPointNames) std::cout << "'" << *n << "' ";
  std::cout << eendl;
}

int eGameApplication::findStartPoint(const eString& name) const {
  for (int i = 0; i < startPointNames.length(); ++i)
    if (startPointNames[i] == name) return i;
  return -1;
}

void eGameApplication::putHeroAt(eTransform* node) {
  Actor* h = getHero();
  if (!h || !node) return;
  placeAt(h, node->getWorldSRP());
  h->setFlags(eNode::kSphBoundDirty, true);
  if (observer) observer->attachCtrl(nullptr);
}

void eGameApplication::putHeroAtHeroProxy() {
  if (!getHero()) return;
  if (theMPGame.numPlayers <= 1 && theMPGame.activeViewport == eMPGame::kGrid) {
    if (startPointIndex < startPoints.length())
      putHeroAt(startPoints[startPointIndex]);
    else
      std::cout << "playerStart not found..." << eendl;
    return;
  }
  SetupPlayersStarts setup;
  if (scene) scene->traverse(setup);
}

void eGameApplication::configureInitialCheckPoint() {
  const std::string saved(theGame._checkPointName, strnlen(theGame._checkPointName, sizeof theGame._checkPointName));
  const eString name(saved.c_str());
  startPointIndex = 0;
  if (!name.isEmpty()) {
    const int i = findStartPoint(name);
    if (i < 0) {
      std::cout << "WARNING: savepoint '" << *name << "' not found." << eendl;
    } else {
      startPointIndex = i;
      if (scriptIsKindOf(startPoints[i], "Checkpoint")) checkpoint = static_cast<Actor*>(startPoints[i]);
    }
  }
  theGame.clearCommitablePool();
}

// ---- Frames and restarts ----

void eGameApplication::tick(float dt) {
  if (restartRequest == kRestartScene) restartScene();
  restartRequest = 0;
  eApplication::tick(dt);
}

void eGameApplication::update(float step, float time) {
  theGameAppLink.groupManagerPreUpdate();
  eApplication::update(step, time);
}

void eGameApplication::restartScene() {
  std::cout << "  -------------------------------.restart.-----------------------------" << eendl;
  if (checkpoint && getHero()) {
    placeAt(getHero(), checkpoint->getWorldSRP());
    if (observer) observer->attachCtrl(nullptr);
  } else {
    putHeroAtHeroProxy();
  }
  for (int i = 0; i < theMPGame.viewportCount; ++i)
    if (eObserver* cam = theMPGame.getObserver(i)) cam->preRestart();
  eApplication::restartScene();
  theGame.copySaveGameToFields();
  if (scene) postRestartScene(scene);
}

void eGameApplication::restartAtStartPoint(int index) {
  if (restartRequest != 0) return;
  theGame.setPersistentFloat(PF_CHECKPOINT_STATE, -2.0f);
  startPointIndex = index;
  checkpoint = nullptr;
  restartScene();
}

void eGameApplication::onKey(int key) {
  Actor* h = getHero();
  const int last = startPoints.length() - 1;
  switch (key) {
    case '!':
      if (h && gameCamera()) gameCamera()->forceDebugCamera();
      return;
    case '@':
      if (h && gameCamera()) gameCamera()->forceGameCamera();
      return;
    case 'k':
      if (h && observer) {
        if (eGameCamera* game = gameCamera()) game->forceDebugCamera();
        const eSRP& cam = observer->getWorldSRP();
        const ePoint3 p = cam.position + (cam.rotation * ePoint3(0, 1, 0)) * 128.0f;
        h->setPos(p);
        eSRP w = h->getWorldSRP();
        w.position = p;
        h->setWorldSRP(w);
        if (eGameCamera* game = gameCamera()) game->forceGameCamera();
      }
      return;
    case '$': {
      if (!observer) return;
      const eQuat q = h ? h->getWorldSRP().rotation : eQuat(0, 0, 0, 1);
      const ePoint3 p = h ? h->getWorldSRP().position : ePoint3(0, 0, 0);
      const eQuat qi = q.inverse();
      switch (egetKeyToggleCount('$') % 3) {
        case 1:
          observer->setDir(ePoint3(0, 0, -1));
          observer->setPos(p + ePoint3(0, 0, 130));
          break;
        case 2:
          observer->setDir(qi * ePoint3(1, 0, 0));
          observer->setPos(p + q * ePoint3(-130, 0, 0));
          break;
        default:
          observer->setDir(qi * ePoint3(0, 1, 0));
          observer->setPos(p + q * ePoint3(0, -130, 0));
          break;
      }
      esetKeyToggleCount('*', 1);
      defaultOrthoObserver();
      return;
    }
    case 'x':
      if (h) h->setPos(ePoint3(0, 0, 50));
      return;
    case 0x1005: restartAtStartPoint(0); return;
    case 0x1006: restartAtStartPoint(startPointIndex > 0 ? startPointIndex - 1 : 0); return;
    case 0x1007: restartAtStartPoint(startPointIndex < last ? startPointIndex + 1 : (last < 0 ? 0 : last)); return;
    case 0x1008: restartAtStartPoint(last < 0 ? 0 : last); return;
    case '*':
      std::cout << "eGameCamera::updateMouseExclusive();" << eendl;
      if (eGameCamera* cam = gameCamera()) cam->updateMouseExclusive();
      return;
    default:
      eApplication::onKey(key);
  }
}

// ---- Quick save ----
// The file: the archive header, then the state-only records of camera and
// hero.

eString eGameApplication::quickSavePath() const { return eFS::getBuildPath() + levelName + ".qs"; }

void eGameApplication::quickSave() {
  Actor* h = getHero();
  if (egetKeyToggleCount('*') % 4 == 3 || !h || !observer) {
    eApplication::quickSave();
    return;
  }
  eArchive ar;
  ar.saveBegin(kQuickSaveVersion, true);
  ar.addRef(observer.get());
  ar.addRef(h);
  observer->serialize(ar);
  h->serialize(ar);
  ar.saveClose();
  const eString path = eFS::getLocalCommonPath() + quickSavePath();
  if (ar.save(*path)) std::clog << "archive '" << *path << "' saved.\n" << std::flush;
}

void eGameApplication::quickLoad() {
  Actor* h = getHero();
  if (egetKeyToggleCount('*') % 4 == 3 || !h || !observer) {
    eApplication::quickLoad();
    return;
  }
  const eString path = quickSavePath();
  if (!eFS::exists(*path)) return;
  eArchive ar;
  ar.load(*path);
  ar.loadBegin(kQuickSaveOldest, kQuickSaveVersion, true);
  ar.addRef(observer.get());
  ar.addRef(h);
  observer->serialize(ar);
  h->serialize(ar);
  ar.loadClose();
  h->setWorldSRP(h->getLocalSRP());
  h->setInitialSRP(h->getLocalSRP());
  if (scene) h->restart(&scene->getPlayer());
  launchScene(h);
  sendv(h, "enablePlayer");
  sendv(h, "quickLoadNotification");
  if (eGameCamera* cam = gameCamera()) cam->postQuickSaveLoad();
  std::clog << "archive '" << *path << "' loaded.\n" << std::flush;
}
