// eGroup: a node with an ordered list of children. The order of the list is
// the order of every pass. The group keeps its children's parent links, the
// scene membership of their subtrees (broadphase boxes, parent-transform
// caches) and three summaries of its children: the bounding sphere, the
// draw-pass bits and the no-collision flags.
#pragma once
#include "engine/scene/eNode.h"
#include "engine/scene/eTraverseAction.h"
#include "foundation/eArray.h"

class eGroup : public eNode {
 public:
  E_CLASS(eGroup)
  E_HANDLER()

  static int _InstanceCount;

  // Run over a subtree that enters or leaves a scene.
  class eAttachToScene : public eTraverseAction {
   public:
    int action(eNode* node) override;
  };
  class eDetachFromScene : public eTraverseAction {
   public:
    int action(eNode* node) override;
  };

  eGroup();
  eGroup(const eString& name, eGroup* parent);
  eGroup(eGroup& source, eCloner& cloner);
  ~eGroup() override;

  eObject* clone(eCloner& cloner) override;
  void serialize(eArchive& ar) override;
  void compile() override;
  void dump(std::ostream& os, int indent) override;
  void update(eAnimate* anim, float dt, float time, const eSRP* parentSRP, bool parentMoved) override;
  void innerDraw(eDrawContext* dc) override;
  int traverse(eTraverseAction& action) override;
  int isect(eIsectAction& action) override;
  void recomputeSphBound() override;
  void commit() override;
  void restart(eAnimate* anim) override;

  // Moves n here (out of its old group first); a negative index appends.
  // Nothing when n is already a child.
  virtual void attachChild(eNode* n, int index);
  // Releases n; nothing when n is not a child.
  virtual void detachChild(eNode* n);
  // Recompute the summaries after a child changed.
  virtual void notifyChildDrawPassChanged();
  virtual void notifyChildCollisionChanged();
  // 255 ANDed with every child's no-collision flags.
  virtual u32 getChildrenCollisionFlags();

  void attachChild1(eNode* n) { attachChild(n, -1); }
  int indexOfChild(eNode* n) const;
  bool hasChild(eNode* n) const { return indexOfChild(n) >= 0; }
  int numChildren() const { return children.length(); }
  // Null outside 0 .. numChildren() - 1.
  eNode* getIthChild(int i) const { return i >= 0 && i < children.length() ? children[i].get() : nullptr; }
  // The first direct child of exactly that name.
  eNode* getChild(const eString& name) const;
  // Searches of the subtree, this group first.
  eNode* findNode(const eString& name) { return ::findNode(this, name); }
  eNode* findNode(const eTypeInfo* type) { return ::findNode(this, type); }
  // OR of the children's draw-pass bits.
  u32 computeChildrenDrawPassSum() const;

 protected:
  // After the child list changed: sphere dirty, summaries recomputed.
  void childrenChanged();
  // f(child) for each child in order, the count read again at every step,
  // the child held while f runs.
  template <class F>
  void forEachChildHeld(F f);

  eArray<eRef<eNode>> children;
};

extern u32 eGroup_ClassID;

// Moves every child of `from` under `to`, appended in their order. A child
// that is `to` or holds it stays where it is, so no group ends up inside
// itself.
void reattachChildren(eGroup* to, eGroup* from);

// Shows the group and its direct children to every viewport (visibility
// mask all bits); grandchildren keep their masks.
void disableVisMask(eGroup* group);
