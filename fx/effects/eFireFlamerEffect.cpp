#include "fx/effects/eFireFlamerEffect.h"

#include <algorithm>
#include <cmath>

#include "app/eMPGame.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/collision/eTracer.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/angleUnits.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/multiplayer/ePowerUpManagerMP.h"
#include "game/world/viewCone.h"
#include "script/runtime/Actor.h"

E_REGISTER(eFireFlamerEffect, Gadget, 0xFA132132);

namespace {

eFireFlamerLink& linkSlot() {
  static eFireFlamerLink link;
  return link;
}

constexpr float kHeroEye = 64.0f;
const char* const kDisarmed[] = {"Mine", "Skorpion", "AutoMissile", "BombaRzucana", "PowerGlove"};

ePoint3 unit(const ePoint3& v) { return v * (1.0f / v.length()); }

// The effect archive's emitter, begun and compiled, under a new transform
// appended to parent; null when the archive holds none.
eParticleEmiter* effect(const char* path, eTransform* carrier) {
  eRef<eRefCounter> loaded = theFactory.clone(path, loadArchive);
  if (!loaded || !loaded->instanceOf(&eParticleEmiter::_TypeInfo)) return nullptr;
  auto* emitter = static_cast<eParticleEmiter*>(loaded.get());
  carrier->attachChild(emitter, -1);
  emitter->begin();
  compileScene(emitter);
  return emitter;
}

eMaterial* streamMaterial(const char* bitmap, eMaterial::TranspMode mode) {
  eMaterial* m = new eMaterial(eBitmap::get(bitmap).get());
  m->setTranspMode(mode);
  return m;
}

}  // namespace

const eFireFlamerLink& fireFlamerLink() { return linkSlot(); }
void setFireFlamerLink(const eFireFlamerLink& link) { linkSlot() = link; }

ePowerUpManagerMP* eFireFlamerLink::heroManager(Actor* hero) {
  return static_cast<ePowerUpManagerMP*>(hero->findGadget(&ePowerUpManagerMP::_TypeInfo));
}

// ---- Geometry ----

void eFireFlamerEffectGeometry::setTotalCount(int n) {
  eParticleGeometry::setTotalCount(n);
  particles.empty();
  for (int i = 0; i < n; ++i) particles.add(Particle{});
  liveCount = 0;
  rate = 3.0f;
  lastTime = -1.0f;
  lifetime = 20.0f;
  speed = 20.0f;
  colourStart = {1, 1, 1, 0.9f};
  colourEnd = {1, 1, 1, 0.4f};
  sizeStart = 8.0f;
  sizeEnd = 20.0f;
  spinRate = 1000.0f;
  spread = 0.2f;
  fixedAngle = -1;
}

void eFireFlamerEffectGeometry::restart() {
  emitting = false;
  liveCount = 0;
  activeCount = 0;
}

void eFireFlamerEffectGeometry::addParticle(float age) {
  if (liveCount >= particles.length() - 1) return;
  Particle& p = particles[liveCount];
  p.age = age;
  p.lifetime = lifetime;
  p.speed = speed;
  const eSRP world = root ? root->getWorldSRP() : eSRP(eCtorIDENTITY);
  if (chained && leader && leader->liveCount > 2) {
    const int idx = static_cast<int>(eRnd::ranf() * static_cast<float>(leader->liveCount));
    const ePoint3 p1 = leader->particles[idx].position;
    ePoint3 p2 = idx + 1 < leader->liveCount ? leader->particles[idx + 1].position : p1;
    if ((p2 - p1).length() > 148.0f) p2 = p1;
    const float r2 = eRnd::ranf(), r3 = eRnd::ranf();
    p.direction = world.rotation * unit(ePoint3(spread * (r3 - 0.5f), 0, spread * (r2 - 0.5f)));
    const float r4 = eRnd::ranf();
    p.position = p1 * r4 + p2 * (1.0f - r4);
  } else {
    const float r1 = eRnd::ranf(), r2 = eRnd::ranf();
    p.direction = world.rotation * unit(ePoint3(spread * (r2 - 0.5f), -1, spread * (r1 - 0.5f)));
    p.position = world.position + p.direction * (age * speed);
  }
  p.angle = static_cast<s16>(fixedAngle == -1 ? static_cast<int>(65535.0f * eRnd::ranf()) : fixedAngle);
  ++liveCount;
}

void eFireFlamerEffectGeometry::liveParticle(float dt) {
  for (int i = 0; i < liveCount;) {
    Particle& p = particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles[liveCount - 1];
      --liveCount;
      continue;
    }
    p.position = p.position + p.direction * (dt * p.speed);
    p.position.z -= dt * gravity * p.age * p.age;
    p.speed -= dt * deceleration;
    p.angle = static_cast<s16>(p.angle + static_cast<int>(spinRate * dt));
    ++i;
  }
}

void eFireFlamerEffectGeometry::step(float now, float dt) {
  float elapsed = lastTime == -1.0f ? 1.0f : now - lastTime;
  lastTime = now;
  liveParticle(dt);
  if (!emitting || rate <= 0.0f) return;
  const float interval = 1.0f / rate;
  int k = 0;
  while (elapsed > interval) {
    elapsed -= interval;
    addParticle(static_cast<float>(k) * interval);
    ++k;
  }
  lastTime -= elapsed;
}

void eFireFlamerEffectGeometry::updateParticles(eDrawContext*) {
  eScene* scene = eScene::current();
  step(sceneOuterTime(scene), scene ? scene->getPlayer().delta : 0.0f);
}

void eFireFlamerEffectGeometry::fillArrays() {
  activeCount = std::min(liveCount, getTotalCount());
  for (int i = 0; i < activeCount; ++i) {
    const Particle& p = particles[i];
    const float u = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
    positions[i] = {p.position.x, p.position.y, p.position.z, sizeStart * (1.0f - u) + sizeEnd * u};
    const float a = 1.0f - u * u, b = u * u;
    colors[i] = {colourStart.x * a + colourEnd.x * b, colourStart.y * a + colourEnd.y * b,
                 colourStart.z * a + colourEnd.z * b, colourStart.w * a + colourEnd.w * b};
    const float angle = static_cast<float>(p.angle) * kRadiansPerUnit;
    rotations[i] = {0, 0, std::sin(angle), std::cos(angle)};
  }
}

void eFireFlamerEffectGeometry::innerDraw(eDrawContext* dc) {
  updateParticles(dc);
  fillArrays();
  ++dc->numVisibleObjects;
  eParticleGeometry::innerDraw(dc);
}

// ---- Disarm query ----

int eFireFlamerEffectIA::processActor(ePivot* a) {
  if (processNode(a) != 0 || !a->instanceOf(&Actor::_TypeInfo)) return 1;
  auto* target = static_cast<Actor*>(a);
  if (!eFireFlamerEffect::checkIfActorInFireFlamesCone(shooter, target, range)) return 1;
  for (const char* kind : kDisarmed)
    if (target->isKindOf(kind)) {
      target->sendv(target, "dissarm");
      return 0;
    }
  return 1;
}

// ---- Gadget ----

E_FEATURES(kFireFlamerFeatures)
  E_MSG("startFlame"),
  E_MSG("stopFlame"),
  E_FPROP("effectStartLatency", eFireFlamerEffect, effectStartLatency, 4.0f),
E_FEATURES_END

int eFireFlamerEffect::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kFireFlamerFeatures, self, eObject::handler);
  auto* g = static_cast<eFireFlamerEffect*>(self);
  if (g && msg->equals("startFlame")) {
    g->startFlame();
    return 1;
  }
  if (g && msg->equals("stopFlame")) {
    g->stopFlame();
    return 1;
  }
  return eObject::handler(self, msg);
}

eFireFlamerEffect::~eFireFlamerEffect() = default;

void eFireFlamerEffect::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  root = new eTransform;
  eNode* gun = actor ? findNodeByNameAndType(actor, "+waterGun", &eTransform::_TypeInfo) : nullptr;
  eGroup* holder = gun ? static_cast<eGroup*>(gun) : actor;
  if (holder) holder->attachChild(root, -1);

  stream = new eFireFlamerEffectGeometry;
  stream->setName("flamerGeometry1");
  bubbles = new eFireFlamerEffectGeometry;
  bubbles->setName("flamerGeometry2");
  bubbles->setMaterial(streamMaterial("particle\\textures\\banka_2.tga", eMaterial::TM_ADDITIVE));
  stream->setMaterial(streamMaterial("particle\\textures\\sopel.tga", eMaterial::TM_BLEND));
  for (eFireFlamerEffectGeometry* g : {stream.get(), bubbles.get()}) {
    root->attachChild(g, -1);
    g->setSphBound({{0, 0, 0}, 1024.0f});
    g->setSphBoundStatic(false);
    g->root = root;
  }

  for (int i = 0; i < theMPGame.getPlayerCount() && i < kPlayers; ++i) {
    Actor* hero = theMPGame.getPlayer(i);
    managers[i] = hero ? fireFlamerLink().findManagerMP(hero) : nullptr;
    if (hero && !managers[i]) error("Cannot find ePowerUpManagerMP gadget in hero ");
  }

  eTransform* muzzle = new eTransform;
  muzzle->setLocalSRP(eSRP(eQuat(eAxisAngle(ePoint3(1, 0, 0), unitsOfDegrees(-90.0f), true)), ePoint3(0, 0, 0), 1));
  root->attachChild(muzzle, -1);
  muzzleEmitter = effect("particle//fx//waterGunEffect.ar", muzzle);
  groundXform = new eTransform;
  groundXform->setName("_bubbleGunGroundXform");
  root->attachChild(groundXform, -1);
  groundEmitter = effect("particle//fx//waterGunGroundEffect.ar", groundXform);
}

void eFireFlamerEffect::end(Actor* a, State* s) {
  Gadget::end(a, s);
  root = nullptr;
  stream = nullptr;
  bubbles = nullptr;
}

void eFireFlamerEffect::restart() {
  if (!stream || !bubbles) return;
  eFireFlamerEffectGeometry& s = *stream;
  s.setTotalCount(50);
  s.lifetime = 20.0f, s.speed = 30.0f;
  s.colourStart = s.colourEnd = {1, 1, 1, 1};
  s.sizeStart = s.sizeEnd = 12.0f;
  s.spinRate = 0.0f, s.fixedAngle = 0, s.spread = 0.0f;
  s.chained = false, s.leader = nullptr;
  s.gravity = 0.52f, s.deceleration = 0.2f, s.rate = 3.0f;
  eFireFlamerEffectGeometry& b = *bubbles;
  b.setTotalCount(150);
  b.lifetime = 8.0f, b.speed = 10.0f;
  b.colourStart = {1, 1, 1, 0.7f}, b.colourEnd = {1, 1, 1, 0};
  b.sizeStart = 8.0f, b.sizeEnd = 12.0f;
  b.spinRate = -1000.0f, b.fixedAngle = -1, b.spread = 0.5f;
  b.chained = true, b.leader = stream;
  b.gravity = 0.0f, b.deceleration = 0.0f, b.rate = 3.0f;
  s.restart();
  b.restart();
  flaming = blocked = false;
}

void eFireFlamerEffect::startFlame() {
  flaming = true;
  elapsed = 0.0f;
  if (muzzleEmitter) muzzleEmitter->restartThenPlay();
}

void eFireFlamerEffect::stopFlame() {
  if (stream) stream->stopEmit();
  if (bubbles) bubbles->stopEmit();
  if (muzzleEmitter) muzzleEmitter->finishEmit();
  if (groundEmitter) groundEmitter->finishEmit();
  flaming = false;
}

void eFireFlamerEffect::update(eAnimate* anim) { advance(anim ? anim->delta : 0.0f); }

void eFireFlamerEffect::advance(float d) {
  if (!flaming) {
    reachCountdown = 10.0f;
    blocked = false;
    return;
  }
  elapsed += d;
  if (reachCountdown > 0.0f) {
    reachCountdown -= d;
    // At or below 0: a countdown in whole steps lands on 0 exactly.
    if (reachCountdown <= 0.0f) {
      if (groundEmitter) groundEmitter->restartThenPlay();
      reachCountdown = 0.0f;
    }
  }
  float reach = kMaxReach;
  trace(reach);
  if (reach < 100.0f) {
    stream->stopEmit();
    bubbles->stopEmit();
    if (!blocked) {
      sendv(actor, "weaponCollisionOn");
      blocked = true;
    }
    elapsed = -3.0f;
  } else {
    if (elapsed > effectStartLatency) {
      stream->startEmit();
      bubbles->startEmit();
    }
    if (blocked) {
      sendv(actor, "weaponCollisionOff");
      blocked = false;
    }
  }
  if (elapsed < effectStartLatency) return;
  const float k = 9.0f * (1.0f + reach / kMaxReach);
  const float v = 0.1f * k + reach / k;
  stream->lifetime = 0.5f * k;
  stream->speed = 2.0f * v;
  bubbles->speed = 0.07f * v;
  stream->rate = 0.8f * (1.5f + reach / kMaxReach);
  bubbles->rate = 8.0f * (1.5f + reach / kMaxReach);
  range = (10.0f - reachCountdown) * reach / 10.0f;
  if (!theMPGame.isMPClient()) hit();
}

void eFireFlamerEffect::trace(float& reach) {
  const eSRP world = root ? root->getWorldSRP() : eSRP(eCtorIDENTITY);
  eALBox* box = actor ? actor->getALBox() : nullptr;
  auto traced = [box](const ePoint3& from, const ePoint3& to) {
    if (!box) return (to - from).length();
    eClosestDistanceTracer tracer(56);
    return tracer.perform(box, from, to);
  };
  const ePoint3 dir1 = unit(ePoint3(0, -1, -0.05f));
  const float length1 = reach / 1.9f - 8.0f;
  const ePoint3 end1 = world.position + world.rotation * dir1 * length1;
  const float d1 = traced(world.position, end1);
  reach = d1;
  ePoint3 landing = dir1 * d1;
  if (d1 / length1 > 0.999f) {
    const ePoint3 dir2 = unit(ePoint3(0, -1, -0.4f));
    const float length2 = kMaxReach / 2.1f - 8.0f;
    const float d2 = traced(end1, end1 + world.rotation * dir2 * length2);
    reach = d1 + d2;
    landing = landing + dir2 * d2 - ePoint3(0, 0, 16);
  } else {
    landing = landing - ePoint3(0, 0, 32);
  }
  if (groundXform) {
    eSRP local = groundXform->getLocalSRP();
    local.position = landing;
    groundXform->setLocalSRP(local);
  }
}

float eFireFlamerEffect::yawLimit(float range) { return 16.0f * std::min(1.0f, 0.5f + (range + 64.0f) / 800.0f); }

bool eFireFlamerEffect::checkIfActorInFireFlamesCone(Actor* shooter, Actor* target, float range) {
  const ePoint3 S = shooter->getWorldSRP().position + ePoint3(0, 0, kHeroEye);
  ePoint3 T = target->getWorldSRP().position;
  if (target->isKindOf("Hero")) T.z += kHeroEye;
  const ePoint3 D = S - T;
  if (!(std::sqrt(D.x * D.x + D.y * D.y) < range + 64.0f)) return false;
  if (D.z <= -90.0f || D.z > 90.0f) return false;
  return checkIfActorInCone(shooter, target, yawLimit(range), nullptr, -1.0f);
}

void eFireFlamerEffect::hit() {
  for (int i = 0; i < theMPGame.getPlayerCount() && i < kPlayers; ++i) {
    Actor* hero = theMPGame.getPlayer(i);
    ePowerUpManagerMP* m = managers[i];
    if (!hero || hero == actor || !m || m->isImmortal()) continue;
    if (!checkIfActorInFireFlamesCone(actor, hero, range)) continue;
    m->setLastTouchSender(actor);
    actor->sendv(hero, "fireFlamerTouch");
  }
  if (!actor || !actor->getALBox()) return;
  eFireFlamerEffectIA ia;
  ia.radius = 512.0f;
  ia.centre = actor->getWorldSRP().position;
  ia.setNotifier(actor);
  ia.shooter = actor;
  ia.range = range;
  ia.iterateColliders(actor->getALBox());
}
