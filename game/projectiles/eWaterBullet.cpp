#include "game/projectiles/eWaterBullet.h"

#include <cmath>

#include "app/eMPGame.h"
#include "engine/anim/eAnimate.h"
#include "engine/anim/eBezierSplineNode.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eCylNode.h"
#include "engine/scene/collision/ePhysicProp.h"
#include "engine/scene/collision/eTracer.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/angleUnits.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/projectiles/isectHit.h"
#include "game/projectiles/projectileMath.h"
#include "script/runtime/Actor.h"

E_REGISTER(eWaterBullet, Gadget, 0x3ac45edf);
E_REGISTER(eGloveBullet, eWaterBullet, 0x3de45edf);
E_REGISTER(eWaterTarget, eEggTarget, 0x3bfa6dcd);
E_REGISTER(eGloveTarget, eEggTarget, 0x3deabedf);

namespace {

eWaterBullet* bulletOf(eObject* self) { return static_cast<eWaterBullet*>(self); }

int onBulletAimTo(eObject* self, eMsg* msg) {
  bulletOf(self)->target = objectAs<eEggTarget>(paramOf(msg));
  bulletOf(self)->aimedAtStart = false;
  return -1;
}
int onBulletEagle(eObject* self, eMsg* msg) {
  bulletOf(self)->owner = objectAs<Actor>(paramOf(msg));
  return -1;
}
int onBulletOrientation(eObject* self, eMsg* msg) {
  eWaterBullet* b = bulletOf(self);
  if (const eTransform* t = objectAs<eTransform>(paramOf(msg))) {
    b->orientation = t->getWorldSRP().rotation;
    const float n = std::sqrt(b->orientation.x * b->orientation.x + b->orientation.y * b->orientation.y +
                              b->orientation.z * b->orientation.z + b->orientation.w * b->orientation.w);
    const eQuat unit = n > 0.0f ? b->orientation * (1.0f / n) : eQuat(0, 0, 0, 1);
    projectileMath::setLocalRotation(b->actor, eWaterBullet::computeRotation(unit * ePoint3(0, -b->speed, 0)));
  }
  return -1;
}

constexpr float kDegreesToRadians = 1.0f / kDegreesPerRadianFromPi;
constexpr u32 kDestroyable = ePhysicProp::DESTROYABLE;

u32 surfaceOf(const eGeometry* geo) {
  const eMaterial* m = geo ? geo->getMaterial() : nullptr;
  return m ? m->physicProp().surfaceType : 0u;
}

}  // namespace

// ---- The sphere query ----

int eBulletSphereIsectAction::isectActor(ePivot* a) {
  int r = kGoOn;
  if (hitBy(*this, [&] { return eSphereIsectAction::isectActor(a); }, r)) actorHit = true;
  return r;
}

void eBulletSphereIsectAction::destroyIfHit(eGeometry* geo, bool hit) {
  if (!hit || !(surfaceOf(geo) & kDestroyable)) return;
  if (Actor* n = objectAs<Actor>(notifier)) n->sendv(geo, "destroy");
}

int eBulletSphereIsectAction::isectMesh(eTriMesh* mesh) {
  int r = kGoOn;
  destroyIfHit(mesh, hitBy(*this, [&] { return eIsectAction::isectMesh(mesh); }, r));
  return r;
}

int eBulletSphereIsectAction::isectCylNode(eCylNode* node) {
  int r = kGoOn;
  destroyIfHit(node, hitBy(*this, [&] { return eSphereIsectAction::isectCylNode(node); }, r));
  return r;
}

int eBulletSphereIsectAction::processMesh(eTriMesh* mesh) {
  if (int r = eSphereIsectAction::processMesh(mesh)) return r;
  return surfaceOf(mesh) == ePhysicProp::EARWALK ? 1 : 0;
}

// ---- The bullet ----

E_FEATURES(kWaterBulletFeatures)
  E_FPROP("initialVelocity", eWaterBullet, initialVelocity, 100.0f),
  E_FPROP("endVelocity", eWaterBullet, endVelocity, 0.0f),
  E_FPROP("liveTime", eWaterBullet, liveTime, 50.0f),
  E_BPROP("enableRotation", eWaterBullet, enableRotation, false),
  E_FPROP("radius", eWaterBullet, radius, 40.0f),
  E_FPROP("zOffset", eWaterBullet, zOffset, 0.0f),
  E_BPROP("autoTargeting", eWaterBullet, autoTargeting, false),
  E_BPROP("autoTargetingAtStart", eWaterBullet, autoTargetingAtStart, false),
  E_BPROP("align", eWaterBullet, align, true),
  E_SPROP("splineName", eWaterBullet, splineName, "Circle01"),
  E_BPROP("splineMode", eWaterBullet, splineMode, false),
  E_BPROP("useTraceLineCollisions", eWaterBullet, useTraceLineCollisions, false),
  E_BPROP("setProcessAllCheckers", eWaterBullet, setProcessAllCheckers, true),
  E_MSG("start"),
  E_MSG("die"),
  E_MSG("setOrientationOffset", eFloat),
  E_EVENT("finished"),
  E_EVENT("actorContact"),
  E_EVENT("anyContact"),
E_FEATURES_END

int eWaterBullet::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kWaterBulletFeatures, self, eObject::handler);
  eWaterBullet* b = bulletOf(self);
  if (msg->equals("start")) {
    b->start();
  } else if (msg->equals("die")) {
    if (b->actor) b->actor->setFlags(eNode::kVisible, false);
  } else if (msg->equals("setOrientationOffset")) {
    const eFloat* f = objectAs<eFloat>(paramOf(msg));
    b->orientation = b->orientation * quatOfRadians(ePoint3(0, 0, 1), (f ? f->value : 0.0f) * kDegreesToRadians);
  } else {
    return eObject::handler(self, msg);
  }
  return 1;
}

void eWaterBullet::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  a->addListener(this, onBulletAimTo, "aim_to", &eEggTarget::_TypeInfo);
  a->addListener(this, onBulletEagle, "eagle", &Actor::_TypeInfo);
  a->addListener(this, onBulletOrientation, "orientation", &eTransform::_TypeInfo);
  a->setNoCollisionFlags(0x90);
  spline = nullptr;
  if (splineMode) {
    eScene* scene = eScene::current();
    spline = scene ? objectAs<eBezierSplineNode>(
                         findNodeByNameStartsWith(scene, splineName, &eBezierSplineNode::_TypeInfo))
                   : nullptr;
    if (!spline) error("_spineMode is turned on. No spline named '%s' found in scene. ", *splineName);
  }
}

void eWaterBullet::start() {
  active = true;
  time = 0;
  if (splineMode && spline && actor) splineParam = spline->findNearestPoint(actor->getWorldSRP().position, 1.0f, false);
}

eQuat eWaterBullet::computeRotation(const ePoint3& d) {
  return projectileMath::facing(d, eQuat(0, 0, 0, 1), ePI, ePI / 2);
}

int eWaterBullet::sweepSteps(float length, float r, int maxSteps) {
  if (!(r > 0.0f)) return maxSteps;
  const float n = std::ceil(length / (1.8f * r));
  if (!(n >= 1.0f)) return 1;
  return n > static_cast<float>(maxSteps) ? maxSteps : static_cast<int>(n);
}

void eWaterBullet::sweepCentres(ePoint3 c, const ePoint3& move, int n, ePoint3* out) {
  const ePoint3 step = move / static_cast<float>(n);
  for (int k = 0; k <= n; ++k) out[k] = c = c + step;
}

void eWaterBullet::sendDieNotify(const char* event) {
  sendv(actor, event);
  active = false;
}

void eWaterBullet::update(eAnimate* player) {
  if (!active || !actor) return;
  const float step = player ? player->delta : 0.0f;
  const ePoint3 p = actor->getWorldSRP().position;
  if (time > liveTime) {
    sendDieNotify("finished");
    return;
  }
  // A life of no length flies at the end speed until the next update ends it.
  speed = liveTime > 0.0f ? initialVelocity + (endVelocity - initialVelocity) * time / liveTime : endVelocity;
  if (target && autoTargetingAtStart && !aimedAtStart) {
    aimedAtStart = true;
    ePoint3 d = target->getTargetPos() - p;
    if (!target->targetHorizontaly) {
      const ePoint3 forward = orientation * ePoint3(0, -1, 0);
      const float h = projectileMath::horizontalLength(d);
      d = ePoint3(forward.x * h, forward.y * h, d.z);
    }
    orientation = computeRotation(d);
    projectileMath::setLocalRotation(actor, orientation);
  }
  ePoint3 v = orientation * ePoint3(0, -speed, 0);
  if (splineMode && spline) {
    const float h = projectileMath::horizontalLength(v);
    ePoint3 point;
    if (h > 0.0001f) splineParam = spline->integrate(splineParam, h, point, 0.1f, false);
    else point = spline->getValue(splineParam);
    if (splineParam >= 1.0f) splineParam = 0.0f;
    else if (splineParam <= 0.0f) splineParam = 1.0f;
    const float inv = step != 0.0f ? 1.0f / step : 0.0f;
    v = ePoint3((point.x - p.x) * inv, (point.y - p.y) * inv, v.z * inv);
  } else if (target && autoTargeting) {
    v = (v + (target->getTargetPos() - p).normalize() * speed).normalize() * speed;
  }
  const ePoint3 m = collisionCheck(p, v * step);
  if (align) {
    orientation = computeRotation(m);
    projectileMath::setLocalRotation(actor, orientation);
  } else if (enableRotation) {
    const eQuat spin = actor->getWorldSRP().rotation *
                       quatOfRadians(ePoint3(1, 0, 0), 20.0f * step * kDegreesToRadians) *
                       quatOfRadians(ePoint3(0, 1, 0), 10.0f * step * kDegreesToRadians);
    projectileMath::setLocalRotation(actor, spin);
  }
  projectileMath::setLocalPosition(actor, p + m);
  time += step;
}

ePoint3 eWaterBullet::collisionCheck(ePoint3 p, ePoint3 move) {
  eALBox* box = actor ? actor->getALBox() : nullptr;
  if (useTraceLineCollisions) {
    if (!box) return move;
    eClosestDistanceTracer tracer(0x80);
    tracer.setNotifier(actor);
    const float d = tracer.perform(box, p, p + move);
    const float length = move.length();
    if (length - d <= 0.01f) return move;
    sendv(actor, "anyContact");
    sendDieNotify("finished");
    return length > 0.0f ? move * (d / length) : move;
  }
  if (!box) return move;
  eBulletSphereIsectAction q;
  q.radius = radius;
  q.setNoCollideMask(0x80);
  q.collectAll = 1;
  q.setNotifier(actor);
  q.ignoredNode = owner;
  q.testAllCollisionGadgets = setProcessAllCheckers ? 1 : 0;
  const int n = sweepSteps(move.length(), radius, kMaxSteps);
  ePoint3 centres[kMaxSteps + 1];
  sweepCentres(p + ePoint3(0, 0, zOffset), move, n, centres);
  for (int k = 0; k <= n; ++k) {
    q.clean();
    q.actorHit = false;
    q.centre = centres[k];
    if (!q.iterateColliders(box)) continue;
    sendv(actor, "anyContact");
    sendDieNotify(q.actorHit ? "actorContact" : "finished");
    return ePoint3(0, 0, 0);
  }
  return move;
}

// ---- The glove ----

bool eGloveBullet::touches(const ePoint3& c, const ePoint3& p) const {
  const float dx = c.x - p.x, dy = c.y - p.y;
  return std::sqrt(dx * dx + dy * dy) < radius + 30.0f && c.z > p.z - radius && c.z < p.z + 115.0f + radius;
}

ePoint3 eGloveBullet::collisionCheck(ePoint3 p, ePoint3 move) {
  const float length = move.length();
  if (active && length > 0.0f) {
    const int n = sweepSteps(length, radius, kMaxGloveSteps);
    ePoint3 centres[kMaxGloveSteps + 1];
    sweepCentres(p + ePoint3(0, 0, zOffset), move, n, centres);
    for (int k = 0; k <= n; ++k) {
      for (int i = theMPGame.getPlayerCount() - 1; i >= 0; --i) {
        Actor* player = theMPGame.getPlayer(i);
        if (!player || player == owner || !player->hasFlags(eNode::kEnabled)) continue;
        if (!touches(centres[k], player->getWorldSRP().position)) continue;
        actor->sendr(player, "touch", actor);  // from the glove itself
        sendDieNotify("actorContact");
        return move;
      }
    }
  }
  return eWaterBullet::collisionCheck(p, move);
}

// ---- The targets ----

int eWaterTarget::handler(eObject* self, eMsg* msg) { return eEggTarget::handler(self, msg); }
