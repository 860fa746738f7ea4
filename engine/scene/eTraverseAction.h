// Traversal actions: every walk over a node tree applies an action to a root
// with eNode::traverse. The action answers each node with a result code that
// steers the walk (root first, depth first, children in their stored order):
//   kContinue (0)  visit the node's children, then go on
//   kSkip (1)      leave the node's children out, go on with its next sibling
//   kStop (2)      end the whole walk; traverse returns 2
//   kDetach (3)    the parent group detaches the node and goes on with its
//                  next child; the root itself is never detached (traverse
//                  returns 3 to the caller)
// On a group, any other code ends the walk; on a leaf, codes other than 2 and
// 3 count as 0.
//
// The searches below each run one action and return what it found.
#pragma once
#include <type_traits>

#include "foundation/eArray.h"
#include "foundation/eLinkTable.h"
#include "foundation/eMsg.h"

class eNode;
class eGroup;
class ePivot;

// What the walks need of the scene's collision folder, set whole by it: the
// zones' class (eZone), which turnCollisionOff and removeALBoxes pass by.
struct eTraverseLink {
  const eTypeInfo* zoneType = nullptr;
};
const eTraverseLink& traverseLink();
void setTraverseLink(const eTraverseLink& link);
E_LINK_TABLE(eTraverseLink, traverseLink, setTraverseLink, E_SLOT(zoneType));

class eTraverseAction {
 public:
  enum : int { kContinue = 0, kSkip = 1, kStop = 2, kDetach = 3 };
  virtual ~eTraverseAction() = default;
  virtual int action(eNode* node) = 0;
};

// Carries an action to a gadget that keeps nodes outside the scene tree; the
// gadget applies it to those nodes. Always named "traverse".
class eTraverseMsg : public eMsg {
 public:
  E_CLASS(eTraverseMsg)
  eTraverseMsg() : eMsg("traverse") {}
  explicit eTraverseMsg(eTraverseAction* action) : eMsg("traverse"), action(action) {}
  eTraverseAction* action = nullptr;
};
extern u32 eTraverseMsg_ClassID;

// A traversal that also reaches the nodes which the gadgets of scripted
// actors keep outside the tree. At every actor that has a script, each gadget
// its states declare receives the embedded "traverse" message carrying this
// action (ePivot::sendToGadgets); gadgets that hold nodes apply the action to
// them, the others ignore it. Actions with work of their own call action()
// first, then do their work on the node.
//
//   struct Upload : eTraverseAction2 {
//     int action(eNode* n) override {
//       eTraverseAction2::action(n);  // the gadgets' nodes first
//       ...;                          // then this node
//       return kContinue;
//     }
//   };
class eTraverseAction2 : public eTraverseAction {
 public:
  eTraverseAction2() : msg(this) {}
  eTraverseAction2(const eTraverseAction2&) = delete;
  eTraverseAction2& operator=(const eTraverseAction2&) = delete;
  // The actor step; 0 for every node.
  int action(eNode* node) override;
  // The actor whose gadgets are being told; null outside that step.
  ePivot* getCurrentActor() const { return currentActor; }

 private:
  ePivot* currentActor = nullptr;
  eTraverseMsg msg;
};

// A plain walk (nothing of gadgets): f answers each node with a result code.
// (f is reached through a plain function and a pointer to it, so this header
// needs no <functional>.)
void walkNodes(eNode* root, int (*visit)(void* f, eNode* node), void* f);
template <class F>
void walkNodes(eNode* root, F&& f) {
  using Visitor = std::remove_reference_t<F>;
  walkNodes(
      root, [](void* g, eNode* node) -> int { return (*static_cast<Visitor*>(g))(node); },
      const_cast<void*>(static_cast<const void*>(&f)));
}

// The first node whose name is exactly name (case-sensitive).
eNode* findNode(eNode* root, const eString& name);
// The first node whose class is t or derives from it.
eNode* findNode(eNode* root, const eTypeInfo* t);
// The first node whose name starts with prefix ignoring case and that is an
// instance of t (null: any node).
eNode* findNodeByNameStartsWith(eNode* root, const eString& prefix, const eTypeInfo* t);
// Appends every such node to out (out is not cleared).
void collectNodesByNameStartsWith(eArray<eNode*>& out, eNode* root, const eString& prefix, const eTypeInfo* t);
// The first node of exactly that name that is an instance of t.
eNode* findNodeByNameAndType(eNode* root, const eString& name, const eTypeInfo* t);
// Every node but the zones (and with skipRoot, the root) stops colliding
// (no-collision flags 255) and loses its broadphase box. The last flag has no
// effect.
void turnCollisionOff(eGroup* root, bool skipRoot, bool);
// Every node but the zones (and with skipRoot, the root) loses its box.
void removeALBoxes(eGroup* root, bool skipRoot);
// Sets the moved flag on every node.
void setWSCDirty(eGroup* root);
// Sets every node's parent-transform cache to its nearest transform ancestor.
void validateTriMeshes(eNode* root);
