#include "minigames/pointer/eDorvoBoids.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "engine/scene/eTraverseAction.h"
#include "foundation/console.h"
#include "foundation/eCloner.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/gle.h"
#include "game/projectiles/targeting.h"

E_REGISTER(eDorvoBoids, eBoids, 0x20070402);

namespace {

// A uniform integer in [0, n) from the C library's rand, without the bias
// of a plain remainder.
int spreadRandBelow(int n) {
  const long span = static_cast<long>(RAND_MAX) + 1;
  const long limit = span - span % n;
  long r;
  do r = std::rand();
  while (r >= limit);
  return static_cast<int>(r % n);
}

// The local position that puts boid a at the world point w. The base's
// boids keep out of the owner's transform (their local transform is their
// world transform); one that inherits it goes through its parent's.
ePoint3 boidLocalOf(Actor* a, const ePoint3& w) {
  eTransform* parent = a->hasFlags(eNode::kInheritTransform) ? a->getParentTransform() : nullptr;
  return parent ? parent->getWorldSRP().inverse() * w : w;
}

}  // namespace

E_FEATURES(kDorvoBoidsFeatures)
  E_IPROP("numSpecies", eDorvoBoids, numSpecies, 3),
  E_IPROP("numBoidsForced", eDorvoBoids, numBoidsForced, 8),
  E_SPROP("boidPrefix", eDorvoBoids, boidPrefix, ""),
  E_SIMPLE_PROC("spread", eDorvoBoids, spread),
E_FEATURES_END

E_TABLE_HANDLER(eDorvoBoids, eBoids, kDorvoBoidsFeatures)

eDorvoBoids::eDorvoBoids() = default;
eDorvoBoids::~eDorvoBoids() = default;

void eDorvoBoids::begin(Actor* a, State* s) {
  if (boidPrefix.isEmpty()) boidPrefix = "strzalka";
  if (numSpecies < 1) errorf("eDorvoBoids: numSpecies must be at least 1 (it is %d)!", numSpecies);
  eBoids::begin(a, s);
}

void eDorvoBoids::cloneBoids() {
  speciesTemplates.empty();
  boidInfo.empty();
  lastSurroundedIdx = -1;
  surroundedMsg = false;
  for (int sp = 0; sp < numSpecies; ++sp) {
    eRef<Actor> t;
    loadARFile(t, eString::printf("%s%d.def", *boidPrefix, sp + 1), kFlockLoadScript);
    if (t) turnCollisionOff(t, false, true);
    speciesTemplates.add(t);
  }
  const int k = numBoidsForced / numSpecies;
  for (int sp = 0; sp < numSpecies; ++sp) {
    for (int j = 0; j < k; ++j) {
      if (!speciesTemplates[sp]) continue;
      eCloner cloner;
      actor->attachChild(cloner.clone(speciesTemplates[sp].get()), -1);
      BoidInfo info;
      info.species = sp;
      boidInfo.add(info);
    }
  }
}

void eDorvoBoids::restart() {
  for (int i = 0; i < getNumBoids(); ++i) unholdBoid(i);
  spread();
}

Actor* eDorvoBoids::getBoidActor(int i) const { return i >= 0 && i < boids.length() ? boids[i].actor.get() : nullptr; }

void eDorvoBoids::hideBoid(int i) {
  boids[i].held = true;
  if (Actor* a = getBoidActor(i)) a->setFlags(eNode::kVisible, false);
}

void eDorvoBoids::showBoid(int i) {
  boids[i].held = false;
  if (Actor* a = getBoidActor(i)) a->setFlags(eNode::kVisible, true);
}

bool eDorvoBoids::isBoidVisible(int i) const {
  const Actor* a = getBoidActor(i);
  return a && a->hasFlags(eNode::kVisible);
}

void eDorvoBoids::removeBoid(int i, int target) {
  BoidInfo& b = boidInfo[i];
  b.removing = true;
  b.lerpT = 0.0f;
  const Actor* t = getBoidActor(target);
  b.targetPos = t ? t->getWorldSRP().position : ePoint3(0.0f, 0.0f, 0.0f);
  b.targetIdx = target;
}

void eDorvoBoids::lerpBoidPos(int i, float dt) {
  BoidInfo& b = boidInfo[i];
  Actor* a = getBoidActor(i);
  if (!a) return;
  const float s = kMergeRate * dt;
  const ePoint3 p = a->getWorldSRP().position;
  if (b.lerpT + s > 1.0f || (b.targetPos - p).length() < kMergeNear) {
    b.lerpT = 1.0f;
    b.removing = false;
    a->setFlags(eNode::kVisible, false);
    if (b.targetIdx >= 0 && b.targetIdx < boids.length()) boids[b.targetIdx].held = false;
    if (removingCompleted()) {
      lastSurroundedIdx = i;
      surroundedMsg = true;
    }
  } else {
    b.lerpT += s;
  }
  a->setPos(boidLocalOf(a, p + (b.targetPos - p) * b.lerpT));
  a->dirtySphBound();
}

bool eDorvoBoids::removingCompleted() const {
  for (const BoidInfo& b : boidInfo)
    if (b.removing) return false;
  return true;
}

bool eDorvoBoids::getMsg() { return std::exchange(surroundedMsg, false); }

void eDorvoBoids::resetBoids() {
  surroundedMsg = false;
  for (int i = 0; i < getNumBoids(); ++i) {
    if (Actor* a = getBoidActor(i)) {
      a->setFlags(eNode::kVisible, false);
      a->setScl(boidsScale);
    }
    boids[i].held = true;
    if (i < boidInfo.length()) boidInfo[i].removing = false;
  }
  lastSurroundedIdx = -1;
}

void eDorvoBoids::enumPositions(eArray<ePoint2>& out) const {
  for (int i = 0; i < getNumBoids(); ++i) {
    const Actor* a = getBoidActor(i);
    if (!a) continue;
    ePoint3 p = a->getWorldSRP().position;
    if (convert3DPointInto2DScreenSpace(p, 1.0f)) {
      out.add(ePoint2(p.x, p.y));
    } else {
      out.add(ePoint2(std::fmin(std::fmax(p.x, 0.0f), ORTHO_W), std::fmin(std::fmax(p.y, 0.0f), ORTHO_H)));
      std::cout << ered << "conversion error!" << eendl;
    }
  }
}

void eDorvoBoids::spread() {
  eArray<int> shown;
  for (int i = 0; i < getNumBoids(); ++i)
    if (isBoidVisible(i)) shown.add(i);
  const int n = shown.length();
  if (n == 0) return;
  for (int j = 0; j + 1 < n; ++j) std::swap(shown[j], shown[j + spreadRandBelow(n - j)]);
  std::cout << ewhite << "spread, " << n << " boids" << eendl;
  // The half circle stands in the owner's space, wherever the level placed,
  // turned or scaled the owner.
  const eSRP owner = actor ? actor->getWorldSRP() : eSRP(eCtorIDENTITY);
  const float step = 180.0f / static_cast<float>(n);
  for (int k = 0; k < n; ++k) {
    const float a = (static_cast<float>(k) * step - 90.0f) * static_cast<float>(M_PI) / 180.0f;
    const float s = std::sin(a), c = std::cos(a);
    const int i = shown[k];
    if (Actor* boid = getBoidActor(i))
      boid->setPos(boidLocalOf(boid, owner * ePoint3(kSpreadRadius * s, kSpreadRadius * c, 0.0f)));
    boids[i].dir = (owner.rotation * ePoint3(-s, -c, 0.0f)).normalize();
  }
}
