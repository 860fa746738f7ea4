#include "game/projectiles/eFlyingEgg.h"

#include <cmath>

#include "engine/anim/eAnimate.h"
#include "engine/scene/collision/eALBox.h"
#include "foundation/angleUnits.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/projectiles/eEggTarget.h"
#include "game/projectiles/isectHit.h"
#include "game/projectiles/projectileMath.h"
#include "script/runtime/Actor.h"

E_REGISTER(eFlyingEgg, Gadget, 0x3bf45ddf);

namespace {

eFlyingEgg* eggOf(eObject* self) { return static_cast<eFlyingEgg*>(self); }

int onAimTo(eObject* self, eMsg* msg) {
  eggOf(self)->aimTo(objectAs<eEggTarget>(paramOf(msg)));
  return -1;
}
int onEagle(eObject* self, eMsg* msg) {
  eggOf(self)->owner = objectAs<Actor>(paramOf(msg));
  return -1;
}
int onOrientation(eObject* self, eMsg* msg) {
  if (const eTransform* t = objectAs<eTransform>(paramOf(msg))) eggOf(self)->orientation = t->getWorldSRP().rotation;
  return -1;
}

}  // namespace

E_FEATURES(kFlyingEggFeatures)
  E_MSG("release"),
  E_MSG("fly", eFloat),
  E_MSG("stop"),
  E_MSG("setVisible"),
  E_MSG("setInvisible"),
  E_EVENT("released"),
  E_STATUS("anyWorldCollision"),
  E_FPROP("maxVelocity", eFlyingEgg, maxVelocity, 400.0f),
  E_FPROP("acceleration", eFlyingEgg, acceleration, 10.0f),
  E_FPROP("startZVelocity", eFlyingEgg, startZVelocity, 400.0f),
  E_FPROP("endZVelocity", eFlyingEgg, endZVelocity, 400.0f),
  E_FPROP("extraVelocity", eFlyingEgg, extraVelocity, 400.0f),
  E_FPROP("releaseTime", eFlyingEgg, releaseTimeProp, 100.0f),
  E_BPROP("autoTargeting", eFlyingEgg, autoTargeting, false),
  E_FPROP("maxDistance", eFlyingEgg, maxDistance, 10000.0f),
E_FEATURES_END

int eFlyingEgg::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kFlyingEggFeatures, self, eObject::handler);
  eFlyingEgg* g = eggOf(self);
  if (msg->equals("release")) {
    g->release();
  } else if (msg->equals("fly")) {
    const eFloat* f = objectAs<eFloat>(paramOf(msg));
    g->fly(f ? f->value : 0.0f);
  } else if (msg->equals("stop")) {
    g->flightState = kCarried;
  } else if (msg->equals("setVisible")) {
    if (g->actor) {
      g->actor->setNoCollisionFlags(0);
      g->actor->setFlags(eNode::kVisible, true);
    }
    g->flightState = kCarried;
  } else if (msg->equals("setInvisible")) {
    if (g->actor) g->actor->setFlags(eNode::kVisible, false);
  } else if (msg->equals("albox")) {
    g->box = objectAs<eALBox>(paramOf(msg));
  } else {
    return eObject::handler(self, msg);
  }
  return 1;
}

void eFlyingEgg::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->addListener(this, onAimTo, "aim_to", &eEggTarget::_TypeInfo);
  a->addListener(this, onEagle, "eagle", &Actor::_TypeInfo);
  a->addListener(this, onOrientation, "orientation", &eTransform::_TypeInfo);
  box = a->getALBox();
  flightState = kCarried;
}

void eFlyingEgg::restart() {
  flightState = kCarried;
  target = nullptr;
  speed = releaseTime = 0.0f;
  box = actor ? actor->getALBox() : nullptr;
  if (owner && actor) {
    eSRP world = actor->getWorldSRP();
    world.position = owner->getWorldSRP().position;
    actor->setWorldSRP(world);
  }
}

bool eFlyingEgg::getStatus(const eString& name, eObject* param) {
  if (name == "anyWorldCollision") {
    if (owner && actor && (actor->getWorldSRP().position - owner->getWorldSRP().position).length() > maxDistance)
      return true;
    return collided;
  }
  return Gadget::getStatus(name, param);
}

void eFlyingEgg::release() {
  releaseTime = 0.0f;
  flightState = kReleased;
  zVelocity = startZVelocity;
}

void eFlyingEgg::fly(float wait) { flightState = wait == 0.0f || !target ? kFlying : kWaiting; }

void eFlyingEgg::aimTo(eEggTarget* t) {
  target = t;
  if (t) t->setAsEggTarget(true);
}

void eFlyingEgg::update(eAnimate* player) {
  if (!actor) return;
  step = player ? player->delta : 0.0f;
  const ePoint3 p = actor->getWorldSRP().position;
  ePoint3 next = p;
  if (target && !target->eggTarget && flightState == kWaiting) flightState = kFlying;

  switch (flightState) {
    case kCarried:
      // A paused update (step 0) keeps the last measure.
      if (step > 0.0f) velocity = (p - lastPosition) * (1.0f / step);
      speed = velocity.length();
      lastPosition = p;
      break;
    case kReleased: {
      releaseTime += step;
      float z = releaseTimeProp > 0.0f
                    ? startZVelocity + (endZVelocity - startZVelocity) * releaseTime / releaseTimeProp
                    : endZVelocity;
      if (z < endZVelocity) z = endZVelocity;
      else if (z > startZVelocity) z = startZVelocity;
      zVelocity = z;
      const ePoint3 d = orientation * ePoint3(0, -extraVelocity, -z);
      next = p + (velocity + d) * step;
      projectileMath::setLocalRotation(actor, orientation);
      speed = projectileMath::horizontalLength(velocity + d);
      if (releaseTime >= releaseTimeProp) {
        velocity = velocity + d;
        sendv(actor, "released");
      }
      break;
    }
    case kFlying: {
      speed += acceleration * step;
      if (speed < 0.0f) speed = 0.0f;
      if (speed > maxVelocity) speed = maxVelocity;
      velocity = velocity.normalize();
      if (target && autoTargeting && target->eggTarget) {
        const ePoint3 t = (target->getTargetPos() - p).normalize();
        velocity = (velocity * 0.75f + t * 0.25f).normalize() * (speed * step);
        next = p + velocity;
      } else {
        next = p + orientation * ePoint3(0, -speed, 0) * step;
      }
      const eQuat q = projectileMath::facing(velocity, orientation, 3.14f, 1.57f);
      orientation = q;
      projectileMath::setLocalRotation(actor, q);
      break;
    }
    default:
      break;
  }

  collided = false;
  if ((flightState == kFlying || flightState == kWaiting) && box) {
    SphereIA ia(actor);
    ia.radius = kSphereRadius;
    ia.centre = next;
    ia.collectAll = 0;
    ia.setNoCollideMask(0x80);
    ia.ignoredNode = owner;
    if (ia.iterateColliders(box)) {
      collided = true;
      if (target && target->eggTarget) target->setAsEggTarget(false);
    }
  }
  if (flightState != kCarried) projectileMath::setLocalPosition(actor, next);
}

int eFlyingEgg::SphereIA::isectActor(ePivot* other) {
  int r = kGoOn;
  if (hitBy(*this, [&] { return eSphereIsectAction::isectActor(other); }, r)) egg->sendv(other, "touch");
  return r;
}
