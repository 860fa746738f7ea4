// eNodeContainer: a level script's handle on a row of scene nodes named with
// a common prefix (lamps, doors, platforms), gathered once at begin.
//
// begin walks the actor's subtree (localSearch, the default) or the whole
// current scene, the root included, and keeps every node whose name starts
// with `prefix` (case-sensitive; empty takes every name) and whose class
// passes `flags` (a sum of FLAG_TRANSFORM, FLAG_GROUP, FLAG_TRIMESH,
// FLAG_ACTOR, FLAG_SPLINE; 0 takes every class), sorted by name in byte
// order. Nodes added later are never seen; the nodes are not counted and
// must outlive the container.
//
//   state lit { eNodeContainer lamps { prefix = "lamp"; flags = FLAG_ACTOR; }
//     enter { send(lamps, "forwardMsgToAll", "switchOn"); lamps.setObjectIndex(2); send(lamps, "forwardMsg", "blink"); } }
//
// Forwarded messages are plain messages without argument sent from the
// container. forwardMsg uses the index chosen by setObjectIndex once and
// clears it; both refuse a bad index (fatal). forwardMsgToRnd draws one
// number of the shared script generator per node and sends on a draw below
// one half.
#pragma once
#include "engine/scene/eNode.h"
#include "foundation/natives/Gadget.h"

class eNodeContainer : public Gadget {
 public:
  E_CLASS(eNodeContainer)
  E_HANDLER()
  enum : int { FLAG_NODE = 0, FLAG_TRANSFORM = 1, FLAG_GROUP = 2, FLAG_TRIMESH = 4, FLAG_ACTOR = 8, FLAG_SPLINE = 16 };

  void begin(Actor* actor, State* state) override;
  void restart() override { index = -1; }

  int length() const { return nodes.length(); }
  // The node at i, null outside 0..length()-1.
  eNode* at(int i) const { return static_cast<u32>(i) < static_cast<u32>(nodes.length()) ? nodes[i] : nullptr; }
  void setObjectIndex(int i);
  void forwardMsgToAll(const eString& msg);
  void forwardMsg(const eString& msg);
  void forwardMsgToRnd(const eString& msg);
  // To every node whose name equals nodeName exactly; clears the index.
  void forwardMsgToActor(const eString& msg, const eString& nodeName);
  // The stack form: the message name below the top, the node name on top.
  Cell* forwardMsgToActorT(Cell* top);
  // The collected nodes to the console when dumpEnabled; a red warning when none.
  void dump();

  eArray<eNode*> nodes;  // not counted
  int index = -1;
  eString prefix;
  int flags = 31;
  bool localSearch = true;
  bool dumpEnabled = false;

 private:
  void sendTo(eNode* node, const eString& msg);
};

// Appends to out every node of root's subtree (root first) whose class passes
// flags and whose name starts with prefix.
void findAllChildren(eNode* root, eArray<eNode*>* out, const eString& prefix, int flags);
// qsort order of two eNode* by strcmp of their names.
int compareNodeNames(const void* a, const void* b);

extern u32 eNodeContainer_ClassID;
