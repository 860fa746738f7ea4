#include "script/model/trackOptimizer.h"

#include <cmath>
#include <iostream>

#include "engine/anim/eMultiCtrl.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/angleUnits.h"
#include "foundation/console.h"
#include "foundation/errors.h"
#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/Anim.h"
#include "script/runtime/Script.h"

eArray<eRef<trackOptimizer::Entry>> trackOptimizer::theEntries;
trackOptimizer::Stat trackOptimizer::theStats;

void trackOptimizer::Stat::add(const Stat& o) {
  killedCtrls += o.killedCtrls;
  killedNodes += o.killedNodes;
  removedTracks += o.removedTracks;
  unpluggedCtrls += o.unpluggedCtrls;
}

bool trackOptimizer::Entry::match(const eString& other) const { return stricmp(*name, *other) == 0; }

void trackOptimizer::registerActorToOptimize(Actor* actor) {
  if (!actor || !actor->script) return;
  eString name = actor->script->getMiscStringProp("mesh", eString(""));
  if (name.isEmpty()) return;
  name.makeLower();
  for (Entry* e : theEntries)
    if (e->match(name)) {
      e->actors.add(actor);
      return;
    }
  eRef<Entry> e = new Entry(name);
  e->actors.add(actor);
  theEntries.add(e);
}

void trackOptimizer::processAllActors() {
  theStats = Stat();
  const eArray<eRef<Entry>> entries = theEntries;
  theEntries.empty();
  for (Entry* e : entries) e->process("<removed>");
  std::cout << "trackOptimizer: " << theStats.removedTracks << " tracks, " << theStats.killedCtrls << " ctrls, "
            << theStats.killedNodes << " nodes, " << theStats.unpluggedCtrls << " ctrls unplugged." << eendl;
}

namespace {

// The actor's Anim gadget (its first gadget), or null.
const Anim* animOf(const Actor* a) {
  const Gadget* first = a->gadgets.isEmpty() ? nullptr : a->gadgets[0].get();
  return first && first->instanceOf(&Anim::_TypeInfo) ? static_cast<const Anim*>(first) : nullptr;
}

// The tracks that a state of the actor's script plays for this actor (as its
// Anim resolved them with its own prefix), and track 0.
eArray<bool> usedTracks(Actor* a, int n) {
  eArray<bool> used;
  for (int i = 0; i < n; ++i) used.add(false);
  const Anim* anim = animOf(a);
  for (State* s : a->script->states) {
    const int t = s && anim ? anim->getTrackID(s) : -1;
    if (t >= 0 && t < n) used[t] = true;
  }
  if (n > 0) used[0] = true;
  return used;
}

bool any(const eArray<bool>& used) {
  for (bool u : used)
    if (u) return true;
  return false;
}

template <class C>
eMultiCtrl<C>* multiOf(C* c, int tracks) {
  if (!c || !c->instanceOf(&eMultiCtrl<C>::_TypeInfo)) return nullptr;
  auto* m = static_cast<eMultiCtrl<C>*>(c);
  return m->numTracks() == tracks ? m : nullptr;
}

bool near(float a, float b) { return std::fabs(a - b) <= 0.001f; }
bool near(const eSRP& a, const eSRP& b) { return trackOptimizer::UnplugCtrls::equals(a, b); }

// The used tracks' controllers are all unanimated with one value (within the
// tolerance): that value, in *value.
template <class C>
bool constantOver(eMultiCtrl<C>* m, const eArray<bool>& used, typename C::Value* value) {
  bool first = true;
  for (int i = 0; i < used.length(); ++i) {
    if (!used[i]) continue;
    C* c = m->getTrack(i);
    if (!c || c->isAnimated()) return false;
    const typename C::Value v = c->getValue(0.0f);
    if (first) {
      *value = v;
      first = false;
    } else if (!near(v, *value)) {
      return false;
    }
  }
  return !first;
}

// The used tracks' controllers all equal the first one: that one.
template <class C>
C* sharedOver(eMultiCtrl<C>* m, const eArray<bool>& used) {
  C* ref = nullptr;
  for (int i = 0; i < used.length(); ++i) {
    if (!used[i]) continue;
    C* c = m->getTrack(i);
    if (!ref) {
      ref = c;
      if (!ref) return nullptr;
    } else if (!ref->equals(c)) {
      return nullptr;
    }
  }
  return ref;
}

eString fullName(Actor* a) { return a->getFullName(); }

}  // namespace

void trackOptimizer::Entry::process(const eString& removedName) {
  if (actors.isEmpty()) return;
  Actor* A = actors[0];
  eAnimate& pa = A->getPlayer();
  const int n = pa.numTracks();
  for (int k = 1; k < actors.length(); ++k) {
    Actor* B = actors[k];
    eAnimate& pb = B->getPlayer();
    if (pb.numTracks() != n)
      errorf("%s: [%s [%s] (%i) vs %s [%s] (%i)] numTracks does not match.", *name, *fullName(A), *A->scriptName, n,
             *fullName(B), *B->scriptName, pb.numTracks());
    for (int i = 0; i < n; ++i) {
      const eTrack* ta = pa.getTrack(i);
      const eTrack* tb = pb.getTrack(i);
      if (ta->name != tb->name)
        errorf("%s: [%s/%s vs %s/%s] track %i name does match.", *name, *fullName(A), *ta->name, *fullName(B),
               *tb->name, i);
      if (ta->interval.min != tb->interval.min || ta->interval.max != tb->interval.max)
        errorf("%s: [%s/%s vs %s/%s] track %i inverval does match.", *name, *fullName(A), *ta->name, *fullName(B),
               *tb->name, i);
      if (ta->loopType != tb->loopType)
        errorf("%s: [%s/%s/%i vs %s/%s/%i] track %i looptype does match.", *name, *fullName(A), *ta->name,
               static_cast<int>(ta->loopType), *fullName(B), *tb->name, static_cast<int>(tb->loopType), i);
    }
  }

  eArray<bool> used;
  for (int i = 0; i < n; ++i) used.add(false);
  for (Actor* a : actors) {
    const eArray<bool> own = usedTracks(a, n);
    for (int i = 0; i < n; ++i) used[i] = used[i] || own[i];
  }
  if (any(used))
    for (Actor* a : actors) {
      for (int i = 0; i < n; ++i)
        if (!used[i]) {
          a->getPlayer().tracks[i]->name = removedName;
          ++stat.removedTracks;
        }
      KillSomeCtrls kill(used, &stat.killedCtrls, a);
      a->traverse(kill);
    }
  for (Actor* a : actors) {
    KillSomeNodes kill(used, &stat.killedNodes, a);
    a->traverse(kill);
  }
  for (Actor* a : actors) {
    const eArray<bool> own = usedTracks(a, n);
    if (!any(own)) continue;
    UnplugCtrls unplug(own, &stat.unpluggedCtrls, a);
    a->traverse(unplug);
  }
  theStats.add(stat);
}

bool trackOptimizer::Action::foreignPivot(eNode* node) const {
  return node != actor && node->instanceOf(&ePivot::_TypeInfo);
}

int trackOptimizer::KillSomeCtrls::action(eNode* node) {
  if (foreignPivot(node)) return kSkip;
  auto kill = [&](auto* multi) {
    for (int i = 0; multi && i < used.length(); ++i)
      if (!used[i] && multi->children[i]) {
        multi->children[i] = nullptr;
        ++*counter;
      }
  };
  kill(multiOf(node->getVisCtrl(), used.length()));
  if (node->instanceOf(&eTransform::_TypeInfo))
    kill(multiOf(static_cast<eTransform*>(node)->getSRPCtrl(), used.length()));
  return kContinue;
}

int trackOptimizer::KillSomeNodes::action(eNode* node) {
  if (foreignPivot(node)) return kSkip;
  if (!node->instanceOf(&eTriMesh::_TypeInfo)) return kContinue;
  if (const Anim* anim = animOf(actor); anim && anim->isTriMeshActive(node)) return kContinue;
  for (eNode* ref : actor->nodeRefs)
    if (ref == node) return kContinue;
  ++*counter;
  return kDetach;
}

int trackOptimizer::UnplugCtrls::action(eNode* node) {
  if (foreignPivot(node)) return kSkip;
  if (auto* vis = multiOf(node->getVisCtrl(), used.length())) {
    float r = 0;
    if (constantOver(vis, used, &r)) {
      node->setAlpha(r);
      node->setFlags(eNode::kVisible, r >= 0.5f);
      node->setVisCtrl(nullptr);
      ++*counter;
    } else if (eCtrl<float>* shared = sharedOver(vis, used)) {
      node->setVisCtrl(shared);
      ++*counter;
    }
  }
  if (node->instanceOf(&eTransform::_TypeInfo)) {
    eTransform* t = static_cast<eTransform*>(node);
    if (auto* srp = multiOf(t->getSRPCtrl(), used.length())) {
      eSRP r{eCtorIDENTITY};
      if (constantOver(srp, used, &r)) {
        t->setLocalSRP(r);
        t->setSRPCtrl(nullptr);
        ++*counter;
      } else if (eCtrl<eSRP>* shared = sharedOver(srp, used)) {
        eRef<eCtrl<eSRP>> keep = shared;
        t->setSRPCtrl(shared);
        ++*counter;
      }
    }
  }
  return kContinue;
}

namespace {

// Axis and angle (1/65536 of a turn) of a rotation, w taken as stored.
void axisAngle(const eQuat& q, ePoint3* axis, int* angle) {
  const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  if (l > 1e-6f) {
    *axis = ePoint3(q.x / l, q.y / l, q.z / l);
    *angle = 2 * unitsOfRadians(std::acos(q.w));
  } else {
    *axis = ePoint3(0, 0, 1);
    *angle = 0;
  }
}

float distance(const ePoint3& a, const ePoint3& b) {
  const ePoint3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

bool trackOptimizer::UnplugCtrls::equals(const eSRP& a, const eSRP& b) {
  if (distance(a.position, b.position) > 0.1f || std::fabs(a.scale - b.scale) > 0.1f) return false;
  ePoint3 axisA, axisB;
  int angleA, angleB;
  axisAngle(a.rotation, &axisA, &angleA);
  axisAngle(b.rotation, &axisB, &angleB);
  if (distance(axisA, axisB) > 0.1f) return false;
  return std::abs(static_cast<s16>(angleA - angleB)) <= 1;
}
