#include "script/runtime/StaticPool.h"

#include "foundation/errors.h"
#include "script/runtime/CompilerLink.h"

constinit StaticPool theStaticPool;

void StaticPool::registerGadget(Gadget* g) {
  const char* name = *g->name;
  const char* cls = g->getType()->getName();
  if (findGadget(g) >= 0) errorf("StaticPool: gadget %s [%s] already registered (object duplication).", name, cls);
  if (findGadget(g->name) >= 0) errorf("StaticPool: gadget %s [%s] already registered (name duplication).", name, cls);
  if (findGadget(g->getType()) >= 0)
    errorf("StaticPool: gadget %s [%s] already registered (type duplication).", name, cls);
  if (gadgetCount == MAX_GADGETS)
    errorf("StaticPool: too many gadgets in pool [increase MAX_GADGETS(%i)]; gadget: %s [%s]", MAX_GADGETS, name, cls);
  gadgets[gadgetCount++] = g;
}

// Gadget and node names share the scripts' global namespace; two node slots
// of one name are left for the compiler to notice.
void StaticPool::registerNode(const char* name, const eTypeInfo* cls, const char* scriptPath, eNode** where) {
  if (findGadget(eString(name)) >= 0)
    errorf("StaticPool: node %s [%s] already registered (name duplication).", name, cls->getName());
  if (nodeCount == MAX_NODES)
    errorf("StaticPool: too many gadgets in pool [increase MAX_NODES(%i)]; node: %s [%s]", MAX_NODES, name,
           cls->getName());
  nodes[nodeCount++] = {name, cls, where, scriptPath, nullptr};
}

int StaticPool::findNode(const eString& name) const {
  for (int i = 0; i < nodeCount; ++i)
    if (name == nodes[i].name) return i;
  return -1;
}

void StaticPool::unregisterNode(eNode** where) {
  int kept = 0;
  for (int i = 0; i < nodeCount; ++i)
    if (nodes[i].where != where) nodes[kept++] = nodes[i];
  for (int i = kept; i < nodeCount; ++i) nodes[i] = {};
  nodeCount = kept;
}

void StaticPool::begin() {
  for (int i = 0; i < gadgetCount; ++i) gadgets[i]->begin(nullptr, nullptr);
}
void StaticPool::restart() {
  for (int i = 0; i < gadgetCount; ++i) gadgets[i]->restart();
}
void StaticPool::end() {
  for (int i = 0; i < gadgetCount; ++i) gadgets[i]->end(nullptr, nullptr);
}

template <class Match>
int StaticPool::indexOf(Match match) const {
  for (int i = 0; i < gadgetCount; ++i)
    if (match(gadgets[i])) return i;
  return -1;
}

int StaticPool::findGadget(Gadget* g) const {
  return indexOf([g](const Gadget* x) { return x == g; });
}
int StaticPool::findGadget(const eTypeInfo* cls) const {
  return indexOf([cls](const Gadget* x) { return x->getType() == cls; });
}
int StaticPool::findGadget(const eString& name) const {
  return indexOf([&name](const Gadget* x) { return x->name == name; });
}

void StaticPool::loadExtTypes() {
  const ScriptCompilerLink& compiler = scriptCompilerLink();
  for (int i = 0; i < nodeCount; ++i) nodes[i].type = compiler.poolNodeType(nodes[i]);
  compiler.resolveTypes();
}

void StaticPool::unlinkExtTypes() {
  for (int i = 0; i < nodeCount; ++i) nodes[i].type = nullptr;
}
