#include "game/eSlowMotionCtrl.h"

#include <cmath>

#include "app/eApplication.h"
#include "foundation/eGeom.h"
#include "game/eGameApplication.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eSlowMotionCtrl, Gadget, 0x6082219);

eSlowMotionCtrl theSlowMotionCtrl;

E_FEATURES(kSlowMotionFeatures)
  E_SIMPLE_PROC("leaderDied", eSlowMotionCtrl, leaderDied),
  E_SIMPLE_PROC("stopTrackingEnemy", eSlowMotionCtrl, stopTrackingEnemy),
  E_SIMPLE_PROC("showDeadFrames", eSlowMotionCtrl, showDeadFrames),
  E_MSG("startTrackingEnemy", Actor),
  E_SIMPLE_PROC("isTrackingEnemy", eSlowMotionCtrl, isTrackingEnemy),
  E_SIMPLE_PROC("setSlowDownFactor", eSlowMotionCtrl, setSlowDownFactor),
E_FEATURES_END

int eSlowMotionCtrl::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSlowMotionFeatures, self, eObject::handler);
  auto* c = static_cast<eSlowMotionCtrl*>(self);
  if (c && msg->equals("startTrackingEnemy")) {
    c->trackedEnemy = objectAs<Actor>(paramOf(msg));
    return 1;
  }
  return eObject::handler(self, msg);
}

eSlowMotionCtrl::eSlowMotionCtrl() {
  setName(eString("theSlowMotionCtrl"));
  if (this == &theSlowMotionCtrl) mkRef();  // the static object is never freed
}

void eSlowMotionCtrl::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  scene = eScene::current();
  if (scene) scene->addPostUpdateCallback(this);
}

void eSlowMotionCtrl::end(Actor* a, State* s) {
  if (scene) scene->removePostUpdateCallback(this);
  scene = nullptr;
  Gadget::end(a, s);
}

void eSlowMotionCtrl::restart() {
  leaderDead = false;
  deadTime = 0;
  trackedEnemy = nullptr;
  slowDownFactor = 1;
}

void eSlowMotionCtrl::postUpdate() {
  eScene* current = eScene::current();
  update(current ? current->getPlayer().delta : 1.0f);
}

void eSlowMotionCtrl::showDeadFrames(int n) {
  if (eApplication::_Current) eApplication::_Current->setNumDeadFrames(n);
}

void eSlowMotionCtrl::setSlowDownFactor(float f) {
  if (!(f >= 0)) {
    warn("setSlowDownFactor(%g): taken as 0", static_cast<double>(f));
    f = 0;
  }
  slowDownFactor = f;
}

float eSlowMotionCtrl::update(float dt) {
  float rate = 1;
  eGameApplication* app = eGameApplication::current();
  Actor* hero = app ? app->getHero() : nullptr;
  if (trackedEnemy && hero) {
    const eSRP& enemy = trackedEnemy->getLocalSRP();
    const ePoint3 P = enemy.position + enemy.rotation * ePoint3(0, 0, kEnemyHeight);
    const float d = dist2D(hero->getLocalSRP().position, P);
    if (d < kSlowDistance) rate *= std::fmax(d, kNearDistance) / kSlowDistance;
  }
  if (leaderDead) {
    deadTime += dt;
    rate *= std::exp(-deadTime / kDeathFrames);
  }
  rate *= slowDownFactor;
  if (eApplication::_Current) eApplication::_Current->setSlowRate(rate);
  return rate;
}
