// StaticPool: the global gadgets and nodes that every script can name
// (theStaticPool). The packages register their global gadgets at start-up,
// the game shell and the multiplayer game their global node slots; entries
// live for the whole run. Per level the pool's gadgets are begun before the
// scene, restarted with it and ended when the level is freed.
#pragma once
#include "foundation/natives/Gadget.h"

class eNode;
class ExtType;

// A global node slot. The registrant keeps *where current; every read goes
// through it, so the slot follows the node as it changes.
struct StaticNodeDesc {
  const char* name;
  const eTypeInfo* cls;
  eNode** where;
  const char* scriptPath;  // the actor script of an Actor slot
  ExtType* type;           // the slot's script type; null until loadExtTypes

  eNode* node() const { return *where; }
};

class StaticPool {
 public:
  static constexpr int MAX_GADGETS = 32;
  static constexpr int MAX_NODES = 16;

  // Registration errors are fatal: the same object, name or exact class
  // twice, or a full pool.
  void registerGadget(Gadget* g);
  void registerNode(const char* name, const eTypeInfo* cls, const char* scriptPath, eNode** where);

  // The lifecycle of the global gadgets, in registration order.
  void begin();
  void restart();
  void end();

  // Indexes, -1 when absent: by object, by exact class, by name.
  int findGadget(Gadget* g) const;
  int findGadget(const eTypeInfo* cls) const;
  int findGadget(const eString& name) const;
  // The node slot of that name, -1 when absent.
  int findNode(const eString& name) const;
  // Forgets the slots read through where (a registrant that goes away).
  void unregisterNode(eNode** where);

  // The node slots' script types: loadExtTypes looks them up before a level's
  // scripts compile (the compiler's lookup, through ScriptCompilerLink);
  // unlinkExtTypes forgets them when that registry is freed.
  void loadExtTypes();
  void unlinkExtTypes();

  int getGadgetCount() const { return gadgetCount; }
  Gadget* getGadget(int i) const { return gadgets[i]; }
  int getNodeCount() const { return nodeCount; }
  StaticNodeDesc& getNode(int i) { return nodes[i]; }

 private:
  template <class Match>
  int indexOf(Match match) const;

  Gadget* gadgets[MAX_GADGETS] = {};  // static objects: not counted
  int gadgetCount = 0;
  StaticNodeDesc nodes[MAX_NODES] = {};
  int nodeCount = 0;
};

extern StaticPool theStaticPool;
