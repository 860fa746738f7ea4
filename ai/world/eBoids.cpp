#include "ai/world/eBoids.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/eAnimate.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/angleUnits.h"
#include "foundation/eCloner.h"
#include "foundation/eFactory.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/compiler/ActorLoad.h"
#include "script/runtime/GameLink.h"

E_REGISTER(eBoids, Gadget, 0x3b061261);

namespace {


}  // namespace

E_FEATURES(kBoidsFeatures)
  E_FPROP("boidsNeighbourhood", eBoids, boidsNeighbourhood, 512.0f),
  E_FPROP("separation", eBoids, separation, 200.0f),
  E_FPROP("cohesion", eBoids, cohesion, 0.9f),
  E_FPROP("alignment", eBoids, alignment, 0.36f),
  E_FPROP("dirInterpolation", eBoids, dirInterpolation, 0.1f),
  E_FPROP("boundInfluence", eBoids, boundInfluence, 1024.0f),
  E_FPROP("heroRadius", eBoids, heroRadius, 256.0f),
  E_FPROP("heroInfluence", eBoids, heroInfluence, 512.0f),
  E_FPROP("heroVelocityInfluence", eBoids, heroVelocityInfluence, 32.0f),
  E_FPROP("hardTurnSpeedIncrease", eBoids, hardTurnSpeedIncrease, 0.04f),
  E_FPROP("easyTurnSpeedDecrease", eBoids, easyTurnSpeedDecrease, 0.3f),
  E_FPROP("maxVelocityFactor", eBoids, maxVelocityFactor, 2.0f),
  E_FPROP("minVelocityFactor", eBoids, minVelocityFactor, 0.5f),
  E_FPROP("velocity", eBoids, velocity, 20.0f),
  E_FPROP("animRateFactor", eBoids, animRateFactor, 1.0f),
  E_FPROP("zDirectionDumper", eBoids, zDirectionDumper, 0.9f),
  E_IPROP("animUp", eBoids, animUp, 0),
  E_IPROP("animDown", eBoids, animDown, 0),
  E_FPROP("directionUpAlignFactor", eBoids, directionUpAlignFactor, 1.0f),
  E_FPROP("directionDownAlignFactor", eBoids, directionDownAlignFactor, 1.0f),
  E_FPROP("zDirectionSpeedChange", eBoids, zDirectionSpeedChange, 1.0f),
  E_FPROP("minX", eBoids, minX, 0.0f),
  E_FPROP("minY", eBoids, minY, 0.0f),
  E_FPROP("minZ", eBoids, minZ, 0.0f),
  E_FPROP("maxX", eBoids, maxX, 0.0f),
  E_FPROP("maxY", eBoids, maxY, 0.0f),
  E_FPROP("maxZ", eBoids, maxZ, 0.0f),
  E_IPROP("numBoids", eBoids, numBoids, 8),
  E_SPROP("boidName", eBoids, boidName, ""),
  E_FPROP("boidsScale", eBoids, boidsScale, 1.0f),
  E_BPROP("useXrefProxy", eBoids, useXrefProxy, true),
  E_BPROP("run2D", eBoids, run2D, false),
  E_BPROP("wrap", eBoids, wrap, true),
  E_FPROP("beginBlendRange", eBoids, beginBlendRange, 150.0f),
E_FEATURES_END

E_TABLE_HANDLER(eBoids, eObject, kBoidsFeatures)

eString eBoids::meshSource(const eString& mesh) {
  return eString("?simulated actor rybeczka { prop misc.mesh = \"") + mesh + "\" prop misc.xref = true }";
}

const char* eBoids::refuseMeshName(const eString& mesh) {
  for (const char* c = *mesh; *c; ++c)
    if (*c == '"' || *c == '\\' || *c == '\n' || *c == '\r') return "holds a quote, a backslash or a line break";
  return nullptr;
}

void eBoids::loadARFile(eRef<Actor>& out, const eString& name, eFlockLoadMode mode) {
  eRef<eRefCounter> made;
  if (mode == kFlockLoadScript) {
    made = theFactory.clone(name, loadActorForCache);
  } else if (useXrefProxy) {
    made = theFactory.clone(meshSource(name), loadActorForCache);
  } else {
    made = theFactory.clone(meshSource(name), loadObjectProxy);
  }
  out = made && made->instanceOf(&Actor::_TypeInfo) ? static_cast<Actor*>(made.get()) : nullptr;
  if (out && mode != kFlockLoadScript && useXrefProxy) out->setScript(nullptr);
}

void eBoids::cloneBoids() {
  if (boidName.length() < 4) {
    warn("boidName \"%s\" is shorter than a name and its extension: no boids made", *boidName);
    return;
  }
  if (const char* why = refuseMeshName(boidName)) {
    warn("boidName \"%s\" %s: no boids made", *boidName, why);
    return;
  }
  const eString mesh = boidName.left(boidName.length() - 3);
  eRef<Actor> proto;
  loadARFile(proto, mesh, kFlockLoadMesh);
  if (!proto) return;
  turnCollisionOff(proto, false, false);
  for (int i = 0; i < numBoids; ++i) {
    eCloner cloner;
    actor->attachChild(cloner.clone(proto.get()), -1);
  }
}

void eBoids::getNearestMate(int i) {
  numMates = 0;
  const ePoint3 p = boids[i].actor->getLocalSRP().position;
  for (int k = 0; k < boids.length() && numMates < kMaxMates; ++k)
    if (k != i && (boids[k].actor->getLocalSRP().position - p).length() < boidsNeighbourhood) mates[numMates++] = k;
}

void eBoids::setBox(const ePoint3& o) {
  boxMin = o + ePoint3(minX, minY, minZ);
  boxMax = o + ePoint3(maxX, maxY, maxZ);
}

void eBoids::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  boids.empty();
  turnCollisionOff(a, false, false);
  setBox(a->getWorldSRP().position);
  cloneBoids();
  const ePoint3 c = (boxMin + boxMax) / 2.0f;
  for (int n = 0; n < a->numChildren(); ++n) {
    eNode* child = a->getIthChild(n);
    if (!child || !child->instanceOf(&Actor::_TypeInfo)) continue;
    Actor* boid = static_cast<Actor*>(child);
    const float u1 = eRnd::ranf(), u2 = eRnd::ranf(), u3 = eRnd::ranf();
    float x = c.x + u3 * 2.0f * separation, y = c.y + u2 * 2.0f * separation, z = c.z + u1 * separation;
    if (x < boxMin.x + 32.0f) x = boxMin.x + separation;
    if (x > boxMax.x - 32.0f) x = boxMax.x - separation;
    if (y < boxMin.y + 32.0f) y = boxMin.y + separation;
    if (y > boxMax.y - 32.0f) y = boxMax.y - separation;
    if (run2D) {
      z = boxMin.z;
    } else {
      if (z < boxMin.z + 16.0f) z = c.z;
      if (z > boxMax.z - 16.0f) z = c.z;
    }
    boid->setSRPCtrl(nullptr);
    boid->setFlags(eNode::kInheritTransform, false);
    const eSRP srp(boid->getLocalSRP().rotation, ePoint3(x, y, z), boidsScale);
    boid->setLocalSRP(srp);
    boid->setInitialSRP(srp);
    eBoidInfo info;
    info.actor = boid;
    boids.add(info);
  }
}

void eBoids::enter(State*) {
  if (actor) lastOwnerPos = actor->getWorldSRP().position;
}

void eBoids::update(eAnimate* anim) {
  if (!actor) return;
  const float dt = std::min(anim ? anim->delta : 1.0f, 1.1f);
  ePoint3 d(0, 0, 0);
  if (!boidName.isEmpty()) {
    const ePoint3 o = actor->getWorldSRP().position;
    setBox(o);
    d = o - lastOwnerPos;
    lastOwnerPos = o;
  }
  Actor* hero = scriptGameLink().getHero();
  if (!hero || boids.length() < 2) return;
  const ePoint3 heroPos = hero->getWorldSRP().position;
  for (int i = 0; i < boids.length(); ++i)
    if (!boids[i].held) moveBoid(i, heroPos, d, dt);
}

void eBoids::moveBoid(int i, const ePoint3& heroPos, const ePoint3& ownerMotion, float dt) {
  eBoidInfo& b = boids[i];
  Actor* a = b.actor;
  ePoint3 p = a->getLocalSRP().position;
  getNearestMate(i);

  ePoint3 sep(0, 0, 0), coh(0, 0, 0), ali(0, 0, 0);
  for (int m = 0; m < numMates; ++m) {
    const ePoint3 q = boids[mates[m]].actor->getLocalSRP().position;
    const ePoint3 d = p - q;
    const float d2 = d.norm();
    sep = sep + (d2 < 1.0f ? d : d / d2);
    coh = coh + (q - p);
    ali = ali + boids[mates[m]].dir;
  }
  if (numMates > 0) {
    coh = (coh / static_cast<float>(numMates)).normalize();
    ali = (ali / static_cast<float>(numMates)).normalize();
  }

  // Walls: a box of no extent on an axis adds nothing on it (no 1/0).
  ePoint3 walls(0, 0, 0);
  if (!wrap) {
    const auto wall = [](float v, float lo, float hi) {
      if (!(hi > lo)) return 0.0f;
      const float a = v - lo, b = v - hi;
      return (a != 0.0f ? 1.0f / a : 0.0f) + (b != 0.0f ? 1.0f / b : 0.0f);
    };
    walls = ePoint3(wall(p.x, boxMin.x, boxMax.x), wall(p.y, boxMin.y, boxMax.y), wall(p.z, boxMin.z, boxMax.z));
    if (walls.length() > 0.5f)
      b.speed -= 0.01f;
    else if (b.speed < 1.0f)
      b.speed += 0.01f;
  }

  ePoint3 away(0, 0, 0);
  const ePoint3 h = heroPos - p;
  const float hl = h.length();
  if (hl < heroRadius && hl > 0.0f) {
    away = -h / h.norm();
    b.speed += std::clamp(heroVelocityInfluence / hl, 0.01f, 1.0f);
  } else if (b.speed > 1.0f) {
    b.speed -= 0.01f;
  }

  ePoint3 steer = walls * boundInfluence + sep * separation + coh * cohesion + ali * alignment + away * heroInfluence +
                  ownerMotion;
  if (run2D) steer.z = 0.0f;
  steer = steer * dt;

  float turn = -dt * (steer.normalize() % b.dir);
  if (turn > 0.0f) turn *= hardTurnSpeedIncrease;
  if (turn < 0.0f) turn *= easyTurnSpeedDecrease;
  b.speed = std::clamp(b.speed + turn - dt * zDirectionSpeedChange * b.dir.z, minVelocityFactor, maxVelocityFactor);

  a->getPlayer().setRate(animRateFactor * b.speed + static_cast<float>(i) / 100.0f, 0.0f);

  ePoint3 n = b.dir * (1.0f - dirInterpolation) + steer * dirInterpolation;
  n.z *= zDirectionDumper;
  if (run2D) n.z = 0.0f;
  n = n.normalize();

  if (wrap) {
    const float w = boxMax.x - boxMin.x, l = boxMax.y - boxMin.y;
    if (p.x < boxMin.x) p.x += w;
    if (p.x > boxMax.x) p.x -= w;
    if (p.y < boxMin.y) p.y += l;
    if (p.y > boxMax.y) p.y -= l;
  }
  p = p + n * (dt * velocity * b.speed);
  if (!wrap) {
    const auto inside = [](float v, float lo, float hi) {
      if (v < lo + 1.0f) v = lo + 1.0f;
      if (v > hi - 1.0f) v = hi - 1.0f;
      return v;
    };
    p = ePoint3(inside(p.x, boxMin.x, boxMax.x), inside(p.y, boxMin.y, boxMax.y), inside(p.z, boxMin.z, boxMax.z));
  }
  a->setPos(p);
  b.dir = n;

  const eQuat yaw = quatOfRadians(ePoint3(0, 0, 1), kPiFiveDigits + std::atan2(n.x, n.y));
  eQuat target = yaw;
  const float flat = std::sqrt(n.x * n.x + n.y * n.y);
  if (flat > 0.0001f) {
    const float nz = n.z > 0.0f ? n.z * directionUpAlignFactor : n.z < 0.0f ? n.z * directionDownAlignFactor : n.z;
    const ePoint3 axis = (yaw * ePoint3(1, 0, 0)).normalize();
    target = yaw * quatOfRadians(axis, 1.570795f + std::atan2(-flat, nz));
  }
  eQuat turned;
  turned.slerp(target, a->getWorldSRP().rotation, 0.2f);
  a->setRot(turned);
}
