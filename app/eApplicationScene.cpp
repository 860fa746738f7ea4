// The application's start-up, window hooks, camera, scene loading, quick
// save of the camera, restarts and mouse camera controls.
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "app/eApplication.h"
#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/geometry/eGeometry.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/eTrash.h"
#include "foundation/console.h"
#include "foundation/eArchive.h"
#include "foundation/eFS.h"
#include "foundation/eLang.h"
#include "foundation/errors.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/eSystem.h"
#include "script/runtime/StaticPool.h"

namespace {

constexpr int kQuickSaveVersion = 20, kQuickSaveOldest = 6;
constexpr const char* kQuickSaveName = "observer.ar";
constexpr const char* kEmptyLevel = "levels/empty.ar";
constexpr const char* kRule = " =============================================================================\n";

}  // namespace

// ---- Start-up and the window ----

bool eApplication::init() {
  std::srand(static_cast<unsigned>(eSystem::getHardwareTimeUS()));
  theLang.load();
  createObserver();
  theNetMgr.start(true);
  return true;
}

void eApplication::postWindowOpen() { eInputManager::create(); }

void eApplication::preWindowClose() {
  unloadMaterials(scene);
  eInputManager::terminate();
}

void eApplication::preMainLoop() {
  if (scene) compileScene(scene);
}

// ---- The camera ----

void eApplication::createObserver() {
  if (observer) observer->detach();
  observer = new eObserver("observer", {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f);
  observer->setName("$observer");
  if (scene) scene->attachChild(observer, -1);
  defaultObserver();
}

void eApplication::defaultObserver() {
  observer->setPersp(75.0f);
  observer->setRange(16.0f, 220000.0f);
  observer->setPos({0.0f, -1536.0f, 768.0f});
  observer->setPitchYaw(30.0f, 0.0f);
}

void eApplication::defaultOrthoObserver() {
  observer->setOrtho(-200.0f, 200.0f, -200.0f, 200.0f);
  observer->setRange(-60000.0f, 60000.0f);
}

// ---- Scenes ----

void eApplication::load(const char* path, bool, u32 proxyMask, bool proxyFlag) {
  eInputManager::resetVibration();
  scene = nullptr;
  std::cout << "\n" << kRule << "    * loading '" << path << "'...\n" << kRule << "\n" << std::flush;
  loadScene(path);
  if (!scene) return;
  scene->getCollisionMgr().dump(std::clog, false, "APP/1");
  if (noProxy) {
    proxyMask = 0;
    proxyFlag = false;
  }
  eProxy::uploadProxies(scene, proxyMask, proxyFlag);
  scene->getCollisionMgr().dump(std::clog, false, "APP/2");
}

void eApplication::loadScene(const char* path) {
  showMessageTimer = 0.0f;
  displayLoadingScreen();
  if (stricmp(path, kEmptyLevel) == 0) {
    eRef<eScene> empty(new eScene);
    eEnvironment* env = new eEnvironment("UntitledEnvironment");
    env->setName("global_env");
    empty->attachChild(env, -1);
    scene = empty;
    return;
  }
  eArchive ar;
  eObject* root = ar.load(eFS::getBuildPath() + path, eScene::AR_VERSION_MINIMAL, eScene::AR_VERSION_CURRENT, false);
  // Everything after the load draws and updates the root as the scene.
  if (!root || !root->instanceOf(&eScene::_TypeInfo))
    errorf("'%s': the archive holds %s, not a scene.", path, root ? root->getType()->getName() : "nothing");
  scene = static_cast<eScene*>(root);
}

void eApplication::unloadMaterials(eNode* root) {
  struct UnloadMaterials : eTraverseAction {
    int action(eNode* n) override {
      if (n->instanceOf(&eGeometry::_TypeInfo)) {
        eGeometry* g = static_cast<eGeometry*>(n);
        g->deleteDList();
        if (eMaterial* m = g->getMaterial()) m->unload();
      }
      return kContinue;
    }
  } unload;
  if (root) root->traverse(unload);
}

// ---- The camera's quick save ----

void eApplication::quickSave() {
  if (!observer) return;
  eArchive ar;
  ar.saveBegin(kQuickSaveVersion, true);
  observer->serialize(ar);
  ar.saveClose();
  const eString path = eFS::getLocalCommonPath() + kQuickSaveName;
  // The platform may refuse to write: only a stored file is reported saved.
  if (ar.save(path)) std::clog << "archive '" << *path << "' saved.\n" << std::flush;
}

void eApplication::quickLoad() {
  if (!observer || !eFS::exists(kQuickSaveName)) return;
  eArchive ar;
  ar.load(kQuickSaveName);
  ar.loadBegin(kQuickSaveOldest, kQuickSaveVersion, true);
  observer->serialize(ar);
  // Older saves keep the camera's look-at-origin flag after its record.
  if (ar.getVersion() < kQuickSaveVersion) {
    u8 flag = 0;
    ar.swap1(&flag);
    observer->lookAtOrigin = flag != 0;
  }
  ar.loadClose();
  std::clog << "archive '" << kQuickSaveName << "' loaded.\n" << std::flush;
}

// ---- Restarts ----

void eApplication::restartScene() {
  theTrash.empty();
  theStaticPool.restart();
  theVisMask = 0xFFFFFFFF;
  simTime = 0.0f;
  slowRate = 1.0f;
  deadFrames = 0;
  if (scene) scene->restart(&scene->getPlayer());
  std::cout << "  -------------------------------.launch.------------------------------" << eendl;
  if (scene) launchScene(scene);
  theNetMgr.restart();
}

void eApplication::restartMinigame() {
  if (theMPGame.activeViewport >= 0)
    theNetMgr.requestRestart();
  else
    restartScene();
}

// ---- Mouse camera controls ----

namespace {

// The cameras of the viewports that no controller steers.
template <class Act>
void eachFreeCamera(Act act) {
  for (int i = 0; i < theMPGame.viewportCount; ++i)
    if (eObserver* camera = theMPGame.getObserver(i); camera && !camera->getCtrl()) act(camera);
}

}  // namespace

void eApplication::onMouseDown(int button, int x, int y) {
  mouseX = x;
  mouseY = y;
  if (button >= 0 && button < 32) mouseButtons |= 1u << button;
}

void eApplication::onMouseUp(int button, int, int) {
  if (button >= 0 && button < 32) mouseButtons &= ~(1u << button);
}

void eApplication::onMouseMove(int x, int y) {
  if (observer && observer->getCtrl()) return;
  const float dx = static_cast<float>(x - mouseX), dy = static_cast<float>(y - mouseY);
  eachFreeCamera([&](eObserver* camera) {
    if (mouseButtons & 1) camera->rotate(0.9f * dy, 0.9f * dx);
    if (mouseButtons & 4) camera->setPos(camera->getLocalSRP().position + camera->right * (-10.0f * dx) + camera->dir * (10.0f * dy));
    if (mouseButtons & 2) camera->setPos(camera->getLocalSRP().position + camera->right * (-10.0f * dx) + camera->up * (10.0f * dy));
  });
  mouseX = x;
  mouseY = y;
}

void eApplication::onPassiveMouseMove(int x, int y) {
  passiveMouseX = x;
  passiveMouseY = y;
}

void eApplication::onMouseWheel(int delta) {
  eachFreeCamera([&](eObserver* camera) {
    if (camera->isOrtho) {
      const float halfWidth = std::max(camera->orthoRight - 50.0f * delta, 10.0f);
      const float halfHeight = std::max(camera->orthoTop - 50.0f * delta, 10.0f);
      camera->setOrtho(-halfWidth, halfWidth, -halfHeight, halfHeight);
    } else {
      camera->setPos(camera->getLocalSRP().position + camera->dir * (300.0f * delta));
    }
  });
}
