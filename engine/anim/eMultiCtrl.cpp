#include "engine/anim/eMultiCtrl.h"

#include <bit>
#include <ostream>

#include "engine/anim/eAnimate.h"
#include "foundation/eArchive.h"
#include "foundation/errors.h"

namespace {
template <class C>
constexpr u32 kHashSeed = 0;
template <>
constexpr u32 kHashSeed<eCtrl<eSRP>> = 0xEFC6E6A0;
template <>
constexpr u32 kHashSeed<eCtrl<float>> = 0x1DF8DCD4;
template <>
constexpr u32 kHashSeed<eCtrl<ePoint3>> = 0x59EA967C;
template <>
constexpr u32 kHashSeed<eCtrl<eQuat>> = 0x77E37350;
}  // namespace

template <class C>
C* eMultiCtrl<C>::child(int i) const {
  if (i < 0 || i >= children.length() || !children[i])
    errorf("%s: no controller for track %i (%i tracks).", _TypeInfo.name, i, children.length());
  return children[i];
}

template <class C>
void eMultiCtrl<C>::serialize(eArchive& ar) {
  ar << children;
  // A controller whose record is still being read holds this one already.
  if (ar.isLoading())
    for (int i = 0; i < children.length(); ++i)
      if (children[i] && ar.isBeingRead(children[i]))
        ar.broken("%s: controller %i holds this one.", _TypeInfo.name, i);
}

template <class C>
eObject* eMultiCtrl<C>::clone(eCloner&) {
  eMultiCtrl* copy = new eMultiCtrl;
  copy->children = children;
  return copy;
}

template <class C>
void eMultiCtrl<C>::dump(std::ostream& os, int indent) {
  eCtrl_indent(os, indent) << "[" << _TypeInfo.name << "]" << children.length() << " keys\n";
  for (int i = 0; i < children.length(); ++i) {
    C* c = children[i];
    if (!c)
      eCtrl_indent(os, indent + 2) << "no ctrl\n";
    else if (i > 0 && c == children[i - 1].get())
      eCtrl_indent(os, indent + 2) << "[" << c->getType()->name << "] " << static_cast<void*>(c) << " <instance>\n";
    else
      c->dump(os, indent + 2);
  }
}

template <class C>
bool eMultiCtrl<C>::isAnimated() {
  // Compared with the first child present (child 0 in every loaded model).
  C* first = nullptr;
  for (const eRef<C>& c : children)
    if ((first = c)) break;
  if (!first) return false;
  if (first->isAnimated()) return true;
  const T r = first->getValue(0.0f);
  for (const eRef<C>& c : children)
    if (c && (c->isAnimated() || !eCtrl_same(c->getValue(0.0f), r))) return true;
  return false;
}

template <class C>
bool eMultiCtrl<C>::equals(eObject* other) {
  if (!other) return false;
  if (other == this) return true;
  if (!other->instanceOf(&_TypeInfo)) return false;
  const eMultiCtrl* o = static_cast<const eMultiCtrl*>(other);
  if (o->children.length() != children.length()) return false;
  for (int i = 0; i < children.length(); ++i) {
    C* a = children[i];
    C* b = o->children[i];
    if (a ? !a->equals(b) : b != nullptr) return false;
  }
  return true;
}

template <class C>
u32 eMultiCtrl<C>::hashcode() const {
  u32 h = (static_cast<u32>(children.length()) + kHashSeed<C>) ^ 0x9010u;
  for (const eRef<C>& c : children) h = std::rotl(h, 16) ^ (c ? c->hashcode() : 0u);
  return h;
}

template <class C>
typename eMultiCtrl<C>::T eMultiCtrl<C>::getValue(float t) {
  return child(0)->getValue(t);
}

template <class C>
typename eMultiCtrl<C>::T eMultiCtrl<C>::getValue(eAnimate* player) {
  const eAnimState& base = player->activeState(0);
  T v = child(base.track)->getValue(base.time);
  for (int i = 1; i < player->count; ++i) {
    const eAnimState& s = player->activeState(i);
    v = eCtrl_mix(v, child(s.track)->getValue(s.time), s.weight);
  }
  return v;
}

template <class C>
typename eMultiCtrl<C>::T eMultiCtrl<C>::getDelta(eAnimate* player) {
  T d = getDelta(&player->activeState(0));
  for (int i = 1; i < player->count; ++i) {
    eAnimState& s = player->activeState(i);
    d = eCtrl_mix(d, getDelta(&s), s.weight);
  }
  return d;
}

template <class C>
typename eMultiCtrl<C>::T eMultiCtrl<C>::getDelta(eAnimState* state) {
  C* c = child(state->track);
  const T a = c->getValue(state->prevAbsTime);
  return eCtrl_delta(c->getValue(state->absTime), a);
}

template class eMultiCtrl<eCtrl<eSRP>>;
template class eMultiCtrl<eCtrl<float>>;
template class eMultiCtrl<eCtrl<ePoint3>>;
template class eMultiCtrl<eCtrl<eQuat>>;
