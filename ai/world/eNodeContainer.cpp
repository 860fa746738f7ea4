#include "ai/world/eNodeContainer.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "engine/anim/eBezierSplineNode.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"
#include "foundation/eRnd.h"
#include "foundation/natives/eEnumMsg.h"
#include "script/runtime/Actor.h"

E_REGISTER(eNodeContainer, Gadget, 0x20061204);

namespace {

// The class of each filter bit.
bool passesClassFilter(eNode* n, int flags) {
  if (flags == 0) return true;
  const struct {
    int bit;
    const eTypeInfo* cls;
  } kinds[] = {
      {eNodeContainer::FLAG_TRANSFORM, &eTransform::_TypeInfo}, {eNodeContainer::FLAG_GROUP, &eGroup::_TypeInfo},
      {eNodeContainer::FLAG_TRIMESH, &eTriMesh::_TypeInfo},     {eNodeContainer::FLAG_ACTOR, &Actor::_TypeInfo},
      {eNodeContainer::FLAG_SPLINE, &eBezierSplineNode::_TypeInfo},
  };
  for (const auto& k : kinds)
    if ((flags & k.bit) && n->instanceOf(k.cls)) return true;
  return false;
}

struct FindAllChildren : eTraverseAction {
  eArray<eNode*>* out;
  const eString& prefix;
  int flags;
  FindAllChildren(eArray<eNode*>* out, const eString& prefix, int flags) : out(out), prefix(prefix), flags(flags) {}
  int action(eNode* n) override {
    if (passesClassFilter(n, flags) && (prefix.isEmpty() || n->getName().startsWith(prefix))) out->add(n);
    return kContinue;
  }
};

// The text a message carries (an eString2), or null.
const eString* textArg(eMsg* msg) {
  const eString2* s = objectAs<eString2>(paramOf(msg));
  return s ? &s->value : nullptr;
}

}  // namespace

void findAllChildren(eNode* root, eArray<eNode*>* out, const eString& prefix, int flags) {
  FindAllChildren find(out, prefix, flags);
  root->traverse(find);
}

int compareNodeNames(const void* a, const void* b) {
  return std::strcmp(*(*static_cast<eNode* const*>(a))->getName(), *(*static_cast<eNode* const*>(b))->getName());
}

E_FEATURES(kNodeContainerFeatures)
  E_ICONST("FLAG_NODE", eNodeContainer::FLAG_NODE),
  E_ICONST("FLAG_ACTOR", eNodeContainer::FLAG_ACTOR),
  E_ICONST("FLAG_TRANSFORM", eNodeContainer::FLAG_TRANSFORM),
  E_ICONST("FLAG_GROUP", eNodeContainer::FLAG_GROUP),
  E_ICONST("FLAG_TRIMESH", eNodeContainer::FLAG_TRIMESH),
  E_ICONST("FLAG_SPLINE", eNodeContainer::FLAG_SPLINE),
  E_BPROP("dumpEnabled", eNodeContainer, dumpEnabled, false),
  E_MSG("forwardMsgToAll", eString2),
  E_MSG("forwardMsg", eString2),
  E_MSG("forwardMsgToRnd", eString2),
  E_SPROP("prefix", eNodeContainer, prefix, ""),
  E_IPROP("flags", eNodeContainer, flags, 31),
  E_BPROP("localSearch", eNodeContainer, localSearch, true),
  E_SIMPLE_PROC("setObjectIndex", eNodeContainer, setObjectIndex),
  E_SIMPLE_PROC("length", eNodeContainer, length),
  E_SIMPLE_PROC("at", eNodeContainer, at),
  E_STACK_PROC("forwardMsgToActor", eNodeContainer, forwardMsgToActorT, T_VOID, T_STR, T_STR),
E_FEATURES_END

int eNodeContainer::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kNodeContainerFeatures, self, eObject::handler);
  auto* c = static_cast<eNodeContainer*>(self);
  const eString* text = textArg(msg);
  if (!text) return eObject::handler(self, msg);
  if (msg->equals("forwardMsgToAll")) return c->forwardMsgToAll(*text), 1;
  if (msg->equals("forwardMsg")) return c->forwardMsg(*text), 1;
  if (msg->equals("forwardMsgToRnd")) return c->forwardMsgToRnd(*text), 1;
  return eObject::handler(self, msg);
}

void eNodeContainer::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  // Gathered afresh: an actor begun again lists each node once.
  nodes.empty();
  eNode* root = localSearch ? static_cast<eNode*>(a) : eScene::current();
  if (root) findAllChildren(root, &nodes, prefix, flags);
  if (nodes.length() > 1) std::qsort(nodes.begin(), nodes.length(), sizeof(eNode*), compareNodeNames);
  dump();
}

void eNodeContainer::dump() {
  if (dumpEnabled) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, static_cast<u64>(static_cast<s64>(flags)));
    std::cout << "DUMP RESULTS (flags=0x" << hex << ", prefix=\"" << *prefix << "\")" << eendl;
    for (int i = 0; i < nodes.length(); ++i)
      std::cout << i << ". " << *nodes[i]->getName() << '\t' << nodes[i]->getType()->getName() << eendl;
  }
  if (nodes.isEmpty()) std::cout << ered << "eNodeContainer::dump() - no objects found (name= '" << *prefix << "' )" << enormal << eendl;
}

void eNodeContainer::setObjectIndex(int i) {
  if (i < 0 || i >= nodes.length()) error("Invalid child index specified");
  index = i;
}

void eNodeContainer::sendTo(eNode* node, const eString& msg) {
  eMsg m(msg);
  send(node, &m);
}

void eNodeContainer::forwardMsgToAll(const eString& msg) {
  for (eNode* n : nodes) sendTo(n, msg);
}

void eNodeContainer::forwardMsg(const eString& msg) {
  if (index < 0) error("Invalid child index (did you forget to call setChildIndex()...?)");
  sendTo(nodes[index], msg);
  index = -1;
}

void eNodeContainer::forwardMsgToRnd(const eString& msg) {
  for (eNode* n : nodes) {
    eRnd::randomSeed = eRnd::randomSeed * 214013u + 2531011u;
    if (static_cast<float>(eRnd::randomSeed) * 2.3283064e-10f < 0.5f) sendTo(n, msg);
  }
}

void eNodeContainer::forwardMsgToActor(const eString& msg, const eString& nodeName) {
  for (eNode* n : nodes)
    if (n->getName() == nodeName) sendTo(n, msg);
  index = -1;
}

Cell* eNodeContainer::forwardMsgToActorT(Cell* top) {
  forwardMsgToActor(top[-2].str(), top[-1].str());
  return top - 2;
}
