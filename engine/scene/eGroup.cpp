#include "engine/scene/eGroup.h"

#include <cstring>
#include <ostream>

#include "engine/render/eDrawContext.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eGroup, eNode, 0x8111);

int eGroup::_InstanceCount = 0;

namespace {

// A current scene exists and g or one of its ancestors is a scene: only then
// do attaching and detaching touch broadphase boxes.
bool liesInScene(const eNode* g) {
  if (!eScene::current()) return false;
  for (; g; g = g->getParent())
    if (g->instanceOf(&eScene::_TypeInfo)) return true;
  return false;
}

}  // namespace

int eGroup::eAttachToScene::action(eNode* node) {
  if (eALBox* box = node->getALBox()) box->attachToAxisList();
  node->setParentTransform(nullptr);
  node->getParentTransform();
  return kContinue;
}

int eGroup::eDetachFromScene::action(eNode* node) {
  if (eALBox* box = node->getALBox()) box->removeFromAxisList();
  node->setParentTransform(nullptr);
  return kContinue;
}

eGroup::eGroup() { ++_InstanceCount; }

eGroup::eGroup(const eString& name, eGroup* parent) : eNode(name, parent) { ++_InstanceCount; }

eGroup::eGroup(eGroup& source, eCloner& cloner) : eNode(source, cloner) {
  ++_InstanceCount;
  children.grow(source.children.length());
  for (eNode* child : source.children) attachChild(cloner.clone(child), -1);
}

eGroup::~eGroup() {
  --_InstanceCount;
  for (eNode* child : children) child->parent = nullptr;
}

eObject* eGroup::clone(eCloner& cloner) { return new eGroup(*this, cloner); }

// The children's parent links come from their own records (the reference
// back to this group): loading attaches nothing to a scene.
void eGroup::serialize(eArchive& ar) {
  eNode::serialize(ar);
  ar << children;
  // Each child's own record names this group as its parent, so the tree read
  // is the tree written: no null child, none shared with another group. A
  // child whose record is still being read (a leaf written before its group)
  // is checked from its own record (eNode::serialize), unless it is one of
  // this group's ancestors: its parent is read already, and the tree would
  // loop.
  if (ar.isLoading())
    for (int i = 0; i < children.length(); ++i) {
      eNode* child = children[i];
      if (!child || (child->getParent() != this && !ar.isBeingRead(child)))
        ar.broken("child %i of group '%s' is %s.", i, *name, child ? "another group's" : "null");
      if (ar.isBeingRead(child))
        for (const eNode* g = this; g; g = g->getParent())
          if (g == child) ar.broken("child %i of group '%s' is its ancestor '%s'.", i, *name, *child->getName());
    }
  if (ar.getVersion() < kVersionDrawAnyPass && (computeChildrenDrawPassSum() & (kDrawPass1 | kDrawPass2)))
    flags |= kDrawAnyPass;
}

// ---- Children ----

int eGroup::indexOfChild(eNode* n) const {
  for (int i = 0; i < children.length(); ++i)
    if (children[i] == n) return i;
  return -1;
}

eNode* eGroup::getChild(const eString& name) const {
  for (eNode* child : children)
    if (child->name == name) return child;
  return nullptr;
}

void eGroup::attachChild(eNode* n, int index) {
  if (n->parent == this) return;
  eRef<eNode> hold(n);
  if (n->parent) n->detach();
  const int count = children.length();
  if (index < 0 || index > count) {
    children.add(n);
  } else {
    children.slot();  // grows by the adding rule
    std::memmove(static_cast<void*>(children.get(index + 1)), static_cast<void*>(children.get(index)),
                 sizeof(eRef<eNode>) * static_cast<size_t>(count - index));
    new (children.get(index)) eRef<eNode>(n);
  }
  n->parent = this;
  if (liesInScene(this)) {
    eAttachToScene attach;
    n->traverse(attach);
  }
  childrenChanged();
}

void reattachChildren(eGroup* to, eGroup* from) {
  if (to == from) return;
  for (int i = 0; i < from->numChildren();) {
    eNode* child = from->getIthChild(i);
    bool holdsTo = false;
    for (eNode* n = to; n && !holdsTo; n = n->getParent()) holdsTo = n == child;
    if (holdsTo)
      ++i;
    else
      to->attachChild(child, -1);
  }
}

void disableVisMask(eGroup* group) {
  group->setVisMask(0xFFFFFFFFu);
  for (int i = 0; i < group->numChildren(); ++i) group->getIthChild(i)->setVisMask(0xFFFFFFFFu);
}

void eGroup::detachChild(eNode* n) {
  if (indexOfChild(n) < 0) return;
  eRef<eNode> hold(n);  // released once the group is consistent again
  if (liesInScene(this)) {
    eDetachFromScene leave;
    n->traverse(leave);
  }
  n->parent = nullptr;
  children.removeOrdered(hold);
  childrenChanged();
}

void eGroup::childrenChanged() {
  dirtySphBound();
  notifyChildDrawPassChanged();
  notifyChildCollisionChanged();
}

// ---- Summaries ----

u32 eGroup::computeChildrenDrawPassSum() const {
  u32 sum = 0;
  for (const eNode* child : children) sum |= child->flags & kDrawPasses;
  return sum;
}

u32 eGroup::getChildrenCollisionFlags() {
  u32 f = kNoCollision;
  for (const eNode* child : children) f &= child->noCollisionFlags;
  return f;
}

void eGroup::notifyChildDrawPassChanged() { setDrawPassMask(computeChildrenDrawPassSum()); }

void eGroup::notifyChildCollisionChanged() {
  const u16 old = noCollisionFlags;
  noCollisionFlags = static_cast<u16>((old & 0xFF00) | (getChildrenCollisionFlags() & 0xFF));
  if (parent && (old & 0xFF) != (noCollisionFlags & 0xFF)) parent->notifyChildCollisionChanged();
}

void eGroup::recomputeSphBound() {
  sphBound.radius = -1.0f;
  const int n = children.length();
  if (n == 1) {
    sphBound = children[0]->getSphBound();
  } else if (n > 1) {
    eBox3 box({1, 0, 0}, {0, 0, 0});  // empty
    for (eNode* child : children) box.extendBy(child->getSphBound());
    if (box.isEmpty()) return;
    sphBound = eSphere((box.min + box.max) * 0.5f, 0.0f);
    for (const eNode* child : children) sphBound.extendBy(child->sphBound);
  }
}

// ---- Passes ----

void eGroup::update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) {
  eNode::update(anim, dt, time, parentSRP, parentMoved);
  // The count is read again at every step: a child may leave during its update
  // (a script detaching its own node), so it is held until its update returns.
  for (int i = 0; i < children.length(); ++i) {
    eNode* child = children[i];
    if (!child->hasFlags(kUpdated)) continue;
    if (!child->hasFlags(kEnabled) && !eisKeyToggled('v')) continue;
    if (!(child->visMask & theVisMask)) continue;
    eRef<eNode> hold(child);
    child->update(anim, dt, time, parentSRP, parentMoved);
  }
}

// Restart, compile and commit walk the children as update does: the count
// read again at every step and each child held while it runs, since a
// gadget may change the group from there.
template <class F>
void eGroup::forEachChildHeld(F f) {
  for (int i = 0; i < children.length(); ++i) {
    eRef<eNode> hold(children[i]);
    f(hold.get());
  }
}

void eGroup::restart(eAnimate* anim) {
  eNode::restart(anim);
  forEachChildHeld([anim](eNode* child) { child->restart(anim); });
}

void eGroup::compile() {
  forEachChildHeld([](eNode* child) { child->compile(); });
}

void eGroup::commit() {
  eNode::commit();
  forEachChildHeld([](eNode* child) {
    if (!child->hasFlags(kNoCommit)) child->commit();
  });
}

void eGroup::innerDraw(eDrawContext* dc) {
  for (int i = 0; i < children.length(); ++i) {
    eNode* child = children[i];
    if (!(child->visMask & theVisMask) || !child->hasFlags(dc->drawPassMask)) continue;
    if (child->hasFlags(kNoVFC) || (dc->cullState & eDrawContext::kCullMask) == eDrawContext::kCullInside) {
      child->outerDraw(dc);
      continue;
    }
    const u32 r = child->vfCull(dc);
    if (!(r & eDrawContext::kCullMask)) continue;
    const u32 saved = dc->cullState;
    dc->cullState = r;
    child->outerDraw(dc);
    dc->cullState = saved;
  }
}

int eGroup::traverse(eTraverseAction& action) {
  const int r = eNode::traverse(action);
  if (r == eTraverseAction::kDetach) return r;
  if (r == eTraverseAction::kSkip) return eTraverseAction::kContinue;
  if (r != eTraverseAction::kContinue) return eTraverseAction::kStop;
  for (int i = 0; i < children.length();) {
    eNode* child = children[i];
    const int cr = child->traverse(action);
    if (cr == eTraverseAction::kDetach)
      detachChild(child);
    else if (cr == eTraverseAction::kStop)
      return cr;
    else
      ++i;
  }
  return eTraverseAction::kContinue;
}

// ---- Text ----

void eGroup::dump(std::ostream& os, int indent) {
  os << eString::printf("%*s", indent, "") << "+ Group" << toString() << '\n';
  if (_IsDumpVisCtrlEnabled) eNode::dump(os, indent);
  for (eNode* child : children) {
    if (eisKeyToggled('J') && !child->isCollide()) continue;
    if (!child->hasFlags(kEnabled) && !eisKeyToggled('v')) continue;
    child->dump(os, indent + 4);
  }
}

// ---- Messages ----

E_FEATURES(kGroupFeatures)
  E_MSG("detachChild", eString2),
  E_MSG("detachChild", eNode),
  E_MSG("findAndDetachChild", eString2),
  E_MSG("reattachMe"),
  E_MSG("reattachAsFirst"),
  E_SIMPLE_PROC("attachChild1", eGroup, attachChild1),
  E_SIMPLE_PROC("numChildren", eGroup, numChildren),
  E_SIMPLE_PROC("getIthChild", eGroup, getIthChild),
E_FEATURES_END

int eGroup::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kGroupFeatures, self, eNode::handler);
  eGroup* group = static_cast<eGroup*>(self);
  const bool first = msg->equals("reattachAsFirst");
  if (first || msg->equals("reattachMe")) {
    eGroup* parent = group->parent;
    if (!parent) {
      warningf("%s: \"%s\" has no parent group to be reattached to.", *msg->name, *group->name);
      return 1;
    }
    eRef<eGroup> hold(group);
    group->detach();
    parent->attachChild(group, first ? 0 : -1);
    return 1;
  }
  if (msg->equals("findAndDetachChild") || msg->equals("detachChild")) {
    eRefCounter* param = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
    const bool byName = param && param->instanceOf(&eString2::_TypeInfo);
    if (msg->equals("findAndDetachChild")) {
      if (byName)
        if (eNode* found = group->findNode(static_cast<eString2*>(param)->value)) found->detach();
    } else {
      eNode* child = byName ? group->getChild(static_cast<eString2*>(param)->value)
                     : param && param->instanceOf(&eNode::_TypeInfo) ? static_cast<eNode*>(param)
                                                                       : nullptr;
      if (child) group->detachChild(child);
    }
    return 1;
  }
  return eNode::handler(self, msg);
}
