#include "engine/anim/eIKLimbSlaveCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/eTransform.h"
#include "foundation/eArchive.h"
#include "foundation/eGeom.h"

E_REGISTER(eIKLimbChainProxy, eCtrl<float>, 0x77021003);
E_REGISTER(eIKLimbSlaveCtrl, eCtrl<eSRP>, 0x77021002);

namespace {


// acos of a cosine that rounding (or a target at the joint) pushed outside [-1, 1].
float acosClamped(float c) { return std::acos(c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c); }

// p in the space whose world transform is t: the inverse of t's matrix, the
// point as a row vector, divided by the homogeneous coordinate.
ePoint3 intoSpace(const eSRP& t, const ePoint3& p) {
  const eMatrix4 m = t.toMatrix4().getInverse();
  const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  return m.xform43(p) / w;
}

eQuat worldRotationOf(eTransform* t) { return t ? t->getWorldSRP().rotation : eQuat::identityQuat; }

}  // namespace

// ---- Solver ----

void eIKLimbSolver::solve(float upperScale, float lowerScale) {
  const ePoint3 p(frameX % target, frameY % target, frameZ % target);
  const float a = upperScale * upperLength;
  const float b = upperScale * lowerScale * lowerLength;
  const float d = p.length();
  pitch = std::atan2(p.z, std::sqrt(p.x * p.x + p.y * p.y));
  if (d >= a + b || (flags & kSingleBone)) {
    upperBend = lowerBend = 0.0f;
  } else if (d <= a - b) {
    upperBend = 0.0f;
    lowerBend = ePI;
  } else {
    upperBend = acosClamped((a * a + d * d - b * b) / (2.0f * a * d));
    lowerBend = ePI - acosClamped((a * a + b * b - d * d) / (2.0f * a * b));
  }
  yaw = std::atan2(p.y, p.x);
}

// ---- Chain ----

eIKLimbChainProxy::eIKLimbChainProxy(eIKLimbChainProxy& source, eCloner& cloner)
    : eCtrl<float>(source, cloner),
      twistCtrl(source.twistCtrl),
      spareRef(cloner.clone(source.spareRef)),
      solver(source.solver) {}

eObject* eIKLimbChainProxy::clone(eCloner& cloner) { return new eIKLimbChainProxy(*this, cloner); }

void eIKLimbChainProxy::serialize(eArchive& ar) {
  ar << solver.upperLength << solver.lowerLength << solver.frameZ << solver.frameX << solver.flags;
  ar << twistCtrl << spareRef;
  if (!ar.isLoading()) return;
  // Either may name a record this one is read in (the chain itself): a loop
  // of counts that nothing frees.
  ar.notBeingRead(twistCtrl, "counts");
  ar.notBeingRead(spareRef, "counts");
  deriveFrame();
}

void eIKLimbChainProxy::deriveFrame() {
  solver.frameY = (solver.frameZ ^ solver.frameX).normalize();
  const ePoint3 rows[3] = {solver.frameX, solver.frameY, solver.frameZ};
  eQuat_eCoords(solver.frameRotation, rows);
}

// ---- Bone controllers ----

eIKLimbSlaveCtrl::eIKLimbSlaveCtrl(eIKLimbSlaveCtrl& source, eCloner& cloner)
    : eCtrl<eSRP>(source, cloner),
      chain(cloner.clone(source.chain)),
      follower(source.follower),
      target(cloner.clone(source.target)),
      srp(source.srp),
      upperNode(cloner.clone(source.upperNode)) {
  srpCtrl = cloneCtrl(cloner, source.srpCtrl.get(), &_TypeInfo);
  for (int i = 0; i < 3; ++i) bones[i] = cloner.clone(source.bones[i]);
}

eObject* eIKLimbSlaveCtrl::clone(eCloner& cloner) { return new eIKLimbSlaveCtrl(*this, cloner); }

void eIKLimbSlaveCtrl::serialize(eArchive& ar) {
  ar.serializeObject(chain);
  ar << follower;
  ar.serializeObject(target);
  ar << srpCtrl << srp;
  ar.serializeObject(upperNode);
  for (eIKLimbSlaveCtrl*& b : bones) ar.serializeObject(b);
}

int eIKLimbSlaveCtrl::numBones() const {
  return chain && (chain->solver.flags & eIKLimbSolver::kSingleBone) ? 2 : 3;
}

bool eIKLimbSlaveCtrl::canSolve() const {
  if (!chain || !chain->twistCtrl || !target || !upperNode) return false;
  return std::all_of(bones, bones + numBones(), [](const eIKLimbSlaveCtrl* b) { return b != nullptr; });
}

template <class Eval>
eSRP eIKLimbSlaveCtrl::evaluate(Eval eval) {
  if (follower) return srp;
  for (int i = 0, n = numBones(); i < n; ++i)
    if (eIKLimbSlaveCtrl* b = bones[i]; b && b->srpCtrl) b->srp = eval(b->srpCtrl.get());
  if (canSolve()) solve(eval(chain->twistCtrl.get()));
  return srp;
}

eSRP eIKLimbSlaveCtrl::getValue(float time) {
  return evaluate([time](auto* c) { return c->getValue(time); });
}

eSRP eIKLimbSlaveCtrl::getValue(eAnimate* player) {
  return evaluate([player](auto* c) { return c->getValue(player); });
}

void eIKLimbSlaveCtrl::solve(float twist) {
  eIKLimbSolver& s = chain->solver;
  const ePoint3 restRows[3] = {s.frameX, s.frameY, s.frameZ};
  const eQuat restRotation = s.frameRotation;
  eTransform* space = upperNode->getParentTransform();
  eQuat frame = s.frameRotation;
  if (s.flags & eIKLimbSolver::kSingleBone) {
    twist = 0.0f;
  } else if (s.flags & eIKLimbSolver::kFollowTargetParent) {
    const eQuat qa = worldRotationOf(space), qb = worldRotationOf(target->getParentTransform());
    frame = frame * (qb * qa.inverse());
    s.frameRotation = frame;
    s.frameX = frame * ePoint3(1, 0, 0);
    s.frameY = frame * ePoint3(0, 1, 0);
    s.frameZ = frame * ePoint3(0, 0, 1);
  }
  ePoint3 t = target->getWorldSRP().position;
  if (space) t = intoSpace(space->getWorldSRP(), t);
  s.target = t - srp.position;
  s.twist = twist;
  s.solve(bones[0]->srp.scale, bones[1]->srp.scale);

  const eQuat q1 = buildQuat(0, 0, 1, -s.yaw), q2 = buildQuat(0, -1, 0, -s.pitch);
  const eQuat q3 = buildQuat(1, 0, 0, -s.twist), q4 = buildQuat(0, 0, 1, -s.upperBend);
  bones[0]->srp.rotation = q4 * q3 * q2 * q1 * frame;
  if (s.flags & eIKLimbSolver::kSingleBone) {
    bones[1]->srp.position = ePoint3(s.lowerLength, 0, 0);
  } else {
    bones[1]->srp.position = ePoint3(s.upperLength, 0, 0);
    bones[1]->srp.rotation = buildQuat(0, 0, 1, s.lowerBend);
    bones[2]->srp.position = ePoint3(s.lowerLength, 0, 0);
  }
  // The stored frame stays as loaded.
  s.frameX = restRows[0], s.frameY = restRows[1], s.frameZ = restRows[2];
  s.frameRotation = restRotation;
}

// ---- Sorting ----

int eIKLimbSortAction::action(eNode* node) {
  if (node->instanceOf(&eTransform::_TypeInfo)) {
    eCtrl<eSRP>* c = static_cast<eTransform*>(node)->getSRPCtrl();
    if (c && c->instanceOf(&eIKLimbSlaveCtrl::_TypeInfo)) nodes.add(node);
  }
  return kContinue;
}

namespace {

// Among the first pair of siblings (q: the target or an ancestor, s: n or an
// ancestor), moves q's branch in front of s's unless it already comes first.
void moveTargetBefore(eNode* n, eNode* target) {
  for (eNode* q = target; q && q->getParent(); q = q->getParent()) {
    eGroup* g = q->getParent();
    for (eNode* s = n; s; s = s->getParent()) {
      if (s->getParent() != g) continue;
      const int qi = g->indexOfChild(q), si = g->indexOfChild(s);
      if (qi <= si) return;
      eRef<eNode> hold(q);
      g->detachChild(q);
      g->attachChild(q, si);
      return;
    }
  }
}

}  // namespace

void sortIKChains(eNode* root) {
  eIKLimbSortAction collect;
  root->traverse(collect);
  for (eNode* n : collect.nodes) {
    // An IK controller may wrap another; a wrapped cycle is walked once.
    eArray<eCtrl<eSRP>*> seen;
    for (eCtrl<eSRP>* c = static_cast<eTransform*>(n)->getSRPCtrl();
         c && c->instanceOf(&eIKLimbSlaveCtrl::_TypeInfo) && seen.find(c) < 0;
         c = static_cast<eIKLimbSlaveCtrl*>(c)->srpCtrl) {
      seen.add(c);
      moveTargetBefore(n, static_cast<eIKLimbSlaveCtrl*>(c)->target);
    }
  }
}
