#include "app/eApplication.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "app/eMPGame.h"
#include "app/net/eNetMgr.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eObserver.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTrash.h"
#include "foundation/console.h"
#include "foundation/eFactory.h"
#include "foundation/errors.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/eSystem.h"
#include "foundation/platform/gle.h"
#include "foundation/saturatedInt.h"
#include "sound/eSoundDevice.h"
#include "sound/eVirtualSound.h"

eApplication* eApplication::_Current = nullptr;
int eApplication::_InstanceCount = 0;
eKeyToggles::Table eApplication::_KeyToggleCount = {};

namespace {
constinit eDefaultFontLink installedFontLink{};
}  // namespace

const eDefaultFontLink& defaultFontLink() { return installedFontLink; }
void setDefaultFontLink(const eDefaultFontLink& link) { installedFontLink = link; }

float eApplication_tick_delta = 0.0f;
float eApplication_fdt = 0.0f;
bool _writeDemoAsBitmaps = false;
u64 _StartFrameUS = 0;
float lastUpdateTime = 0.0f, lastDrawTime = 0.0f;

namespace {

constexpr float kFirstUpdate = 1.0f / 60.0f;
constexpr float kMaxSubstepRate = 14.9f;  // substeps per simulated second, at least

}  // namespace

eApplication::eApplication() : scene(new eScene) {
  _Current = this;
  ++_InstanceCount;
  char logName[] = "brisko";
  eLogf_Init(logName, false);
  drawContext = new eDrawContext;
  eSoundDevice::initialize(gleWindowHandle());
  eInputManager::restoreDefaults();
  resetFPS();
}

eApplication::~eApplication() {
  theFactory.purge();
  if (_Current == this) _Current = nullptr;
  --_InstanceCount;
  eSoundDevice::removeSmpls();
  eSoundDevice::terminate();
  scene = nullptr;
  postDrawCallbacks.empty();
  theNetMgr.stop();
  eLogf_Exit();
}

int eApplication::handler(eObject* self, eMsg* msg) { return eObject::handler(self, msg); }

eObserver* eApplication::getObserver() { return observer; }

// ---- The frame ----

void eApplication::frame(float dt) {
  (void)std::rand();
  dt = beginFrame(dt);
  preTick();
  tick(dt);
  postTick();
}

float eApplication::beginFrame(float dt) {
  _StartFrameUS = eSystem::getHardwareTimeUS();
  if (dt < 0.0001f) dt = 0.0001f;
  else if (dt > 1.0f / 15.0f) dt = 1.0f / 15.0f;
  return _writeDemoAsBitmaps ? 1.0f / 30.0f : dt;
}

void eApplication::preTick() { eVirtualSound::setDirtyFlagForSounds(); }

void eApplication::tick(float dt) {
  if (theNetMgr._firstClient == 0) {
    gleClear3f(0.5f, 0.5f, 0.5f);
  } else if (scene) {
    gleClear3f(scene->background[0], scene->background[1], scene->background[2]);
  }
  updateFPS(dt);
  dt *= slowRate;
  eApplication_tick_delta = dt;
  if (freezeMask == 0 && simTime == 0.0f) {
    eInputManager::update();
    update(kFirstUpdate, 0.0f);
    simTime = kFirstUpdate;
  }
  draw();
  eInputManager::update();
  if (freezeMask == 0 && deadFrames == 0) advance(dt);
  if (deadFrames > 0) --deadFrames;
}

void eApplication::advance(float dt) {
  const float step = eApplication_fdt != 0.0f ? eApplication_fdt / 30.0f : dt;
  const float total = step * animSpeed;
  const int n = saturatedInt(std::ceil(kMaxSubstepRate * total));
  substep = n > 0 ? total / static_cast<float>(n) : 0.0f;
  theTrash.start();
  theNetMgr.preUpdate(total);
  const u64 start = timerStart();
  for (int i = 0; i < n; ++i) {
    simTime += substep;
    update(substep, simTime);
  }
  lastUpdateTime = timerStop(start);
  theNetMgr.postUpdate(total);
}

void eApplication::update(float step, float time) {
  if (theNetMgr.isClientWaiting()) return;
  if (!scene) return;
  const float sceneTime = scene->getPlayer().outerTime;
  if (sceneTime <= 2.0f) std::cout << "UPDATE-UPDATE-UPDATE: getScene()->getTime() = " << sceneTime << eendl;
  drawContext->time = 30.0f * time;
  if (theNetMgr.isClient() && theNetMgr._sv._remoteFrameID < 0) return;
  scene->update(30.0f * step, 30.0f * time);
}

void eApplication::postTick() {
  if (eScene* current = eScene::current())
    eVirtualSound::updateSoundsFromPausedEmiters(current->getPlayer().delta, current->getPlayer().outerTime);
  gleFlip();
}

// ---- Post-draw callbacks ----

void eApplication::removePostDrawCallback(ePostDrawCallback* cb) {
  const int i = postDrawCallbacks.find(cb);
  if (i < 0) return;
  postDrawCallbacks.removeOrdered(cb);
  // The loop of runPostDrawCallbacks goes on with the entry that followed the
  // one running; entries before it moved down by one.
  if (postDrawCursor >= 0 && i <= postDrawCursor) --postDrawCursor;
  if (postDrawCallbacks.isEmpty()) postDrawCallbacks.empty();
}

void eApplication::runPostDrawCallbacks(eDrawContext* dc) {
  for (postDrawCursor = 0; postDrawCursor < postDrawCallbacks.length(); ++postDrawCursor)
    postDrawCallbacks[postDrawCursor]->postDraw(dc);
  postDrawCursor = -1;
}
