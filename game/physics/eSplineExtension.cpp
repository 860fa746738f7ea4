#include "game/physics/eSplineExtension.h"

#include <cmath>
#include <iostream>

#include "engine/scene/eKeyToggles.h"
#include "foundation/console.h"
#include "foundation/eGeom.h"
#include "game/camera/cameraHelpers.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eSplineExtension, eSplineBase, 0x12345678);

namespace {
constexpr float kBehind = 0.00001f;
}

// "setSpline" is the base's declaration; this class only handles it
// differently.
E_FEATURES(kSplineExtensionFeatures)
  E_MSG("enableMovement"),
  E_MSG("disableMovement"),
  E_STATUS("isMovementEnabled"),
E_FEATURES_END

int eSplineExtension::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSplineExtensionFeatures, self, eSplineBase::handler);
  eSplineExtension* g = static_cast<eSplineExtension*>(self);
  if (msg->equals("enableMovement") || msg->equals("disableMovement")) {
    g->movementEnabled = msg->equals("enableMovement");
    return 1;
  }
  if (msg->equals("setSpline")) {
    eBezierSplineNode* node = objectAs<eBezierSplineNode>(paramOf(msg));
    if (g->spline || !node) return 1;
    if (eisKeyToggled('w')) getSplineFromMsg(msg, 0, true);
    g->spline = node;
    g->restoreCommited();
    g->setActorPosAndRot();
    return 1;
  }
  return eSplineBase::handler(self, msg);
}

void eSplineExtension::begin(Actor* a, State* s) {
  eSplineBase::begin(a, s);
  if (eScene* scene = eScene::current()) scene->addCommitable(this);
  committedT = 0.00001f;
  committedPrevT = 0.0f;
  committedRollBackT = 0.0f;
}

void eSplineExtension::end(Actor* a, State* s) {
  if (eScene* scene = eScene::current()) scene->removeCommitable(this);
  Gadget::end(a, s);
}

bool eSplineExtension::getStatus(const eString& name, eObject* param) {
  if (name == "isMovementEnabled") return movementEnabled;
  return eSplineBase::getStatus(name, param);
}

void eSplineExtension::commit() {
  std::cout << "eSplineExtension::commit ()" << eendl;
  committedT = time;
  committedPrevT = prevTime;
  committedRollBackT = rollBackT;
}

void eSplineExtension::restoreCommited() {
  time = committedT;
  prevTime = committedPrevT;
  rollBackT = committedRollBackT;
}

void eSplineExtension::restart() {
  eSplineBase::restart();
  movementEnabled = false;
  restoreCommited();
  if (!actor) return;
  if (spline) {
    const ePoint3 p = spline->getWSPoint(time);
    actor->setPos(p);
    eSRP world = actor->getWorldSRP();
    world.position = p;
    actor->setWorldSRP(world);
    actor->dirtySphBound();
  }
  const ePoint3& w = actor->getWorldSRP().position;
  std::cout << "eSplineExtension::restart : (" << w.x << ", " << w.y << ", " << w.z << ")" << eendl;
}

void eSplineExtension::translate(ePoint3& P, const ePoint3& delta) {
  if (!spline || length2D(delta) < 0.000001f) return;
  ePoint3 Q = P;
  time = integrateSplineToGetOffset(Q, time, delta);
  P.x = Q.x;
  P.y = Q.y;
  if (time > kBehind) {
    prevTime = time - kBehind;
  } else {
    prevTime = time;
    time -= kBehind;
  }
  rollBackT = prevTime;
}

void eSplineExtension::rollBack(ePoint3& P) {
  time = prevTime;
  prevTime = rollBackT;
  if (!spline) return;
  const ePoint3 w = spline->getWSPoint(time);
  P.x = w.x;
  P.y = w.y;
}

float eSplineExtension::integrateSplineToGetOffset(ePoint3& out, float t, const ePoint3& delta) {
  const ePoint3 flat(delta.x, delta.y, 0.0f);
  float L = flat.length();
  const ePoint3 u = flat / L;
  const ePoint3 T = spline->getWSDeriv(t).normalize();
  const float along = T % u;
  if (std::fabs(along) < 0.1f) return t;
  if (along < 0.0f) L = -L;
  const float target = std::fabs(L);

  const eSpline3D* S = spline->getSpline();
  if (!S) return t;
  ePoint3 P0 = S->getValue(t);
  float h = S->length < 100.0f ? 0.1f : target < 1.0f ? 1.0f / S->length : 0.6f * target / S->length;
  if (L < 0.0f) h = -h;
  float s = 0.0f;
  for (;;) {
    t += h;
    const ePoint3 P = S->getValue(t);
    const float d = std::fabs((P.x - P0.x) * u.x + (P.y - P0.y) * u.y);
    if (d <= 0.000001f) {
      out = P;
      return t;
    }
    if (t >= 1.0f && s + d < target) {
      out = spline->getValue(1.0f);
      return 1.0f;
    }
    if (s + d >= target) {
      t -= h;
      // Close enough: the last point kept, never one past the distance.
      if (target - s < 0.01f) {
        out = P0;
        return t;
      }
      // Too far: half the step again from the last point kept.
      h /= 2.0f;
      continue;
    }
    s += d;
    P0 = P;
  }
}
