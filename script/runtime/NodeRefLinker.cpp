#include "script/runtime/NodeRefLinker.h"

#include <cstdio>

#include "engine/scene/eGroup.h"
#include "foundation/errors.h"
#include "script/runtime/Actor.h"
#include "sdk/host/options.h"

E_REGISTER(NodeDesc, eRefCounter, 0x7ea0002);
E_REGISTER(NodeRefLinker, eObject, 0x7ea0022);

int NodeRefLinker::_LinkMode = NodeRefLinker::kFatal;

eObject* NodeDesc::clone(eCloner&) { errorf("< NOT implemented!!! >"); }

eNode* NodeDesc::link(eNode* start, Actor* actor, const eString& path) const {
  return NodeRefLinker::link(start, actor, name, path, type, script);
}

namespace {
constexpr host::Option kNodeRefLinkerOptions[] = {
    {"-bonrl", false, "a node reference not found is fatal"},
    {"-lnrl", false, "a node reference not found is a warning"},
    {"-snrl", false, "a node reference not found is silent"},
};
constexpr host::OptionTable kNodeRefLinkerOptionTable{"NodeRefLinker", kNodeRefLinkerOptions};
}  // namespace

const host::OptionTable& NodeRefLinker::optionTable() { return kNodeRefLinkerOptionTable; }

int NodeRefLinker::handler(eObject* self, eMsg* msg) {
  if (msg->equals("parseOption")) {
    static constexpr struct {
      const char* option;
      int mode;
    } kModes[] = {{"-bonrl", kFatal}, {"-lnrl", kWarn}, {"-snrl", kSilent}};
    const eString* option = optionOf(msg, kNodeRefLinkerOptionTable);
    for (const auto& m : kModes)
      if (option && *option == m.option) {
        _LinkMode = m.mode;
        return 1;
      }
    return -1;
  }
  return eObject::handler(self, msg);
}

// ---- Linking ----

eNode* NodeRefLinker::link(eNode* start, Actor* actor, const eString& name, const eString& path, const eTypeInfo* type,
                           const Script* script) {
  if (path.isEmpty()) return nullptr;
  NodeRefLinker linker;
  eNode* n = linker.startLink(start, actor, name, path, type);
  if (!n) {
    linker.errorNodeNotFound();
    return nullptr;
  }
  if (script) {
    const Actor* found = n->instanceOf(&Actor::_TypeInfo) ? static_cast<Actor*>(n) : nullptr;
    if (!found || !found->isKindOf(script)) {
      const eString reason = eString::printf("Bad actor script:\n - expected: \"%s\"\n - found: \"%s\"\n",
                                             *getFullInheritancePath(script),
                                             *getFullInheritancePath(found ? found->script.get() : nullptr));
      linker.error(*reason, nullptr);
    }
  }
  return n;
}

void NodeRefLinker::multiLink(eArray<eNode*>* results, eNode* start, Actor* actor, const eString& name,
                              const eString& path, const eTypeInfo* type, const char* context) {
  if (path.isEmpty()) return;
  NodeRefLinker linker;
  linker.results = results;
  linker.context = context;
  const int before = results->length();
  linker.startLink(start, actor, name, path, type);
  if (results->length() == before) linker.errorNodeNotFound();
}

eNode* NodeRefLinker::startLink(eNode* start, Actor* a, const eString& n, const eString& p, const eTypeInfo* t) {
  actor = a;
  path = p;
  name = n;
  type = t;
  steps = 0;
  if (p[0] != '/') return recursiveLink(a, p);
  const eString rest = p.right(p.length() - 1);
  if (rest.isEmpty()) {
    if (start && start->instanceOf(type)) {
      if (!results) return start;
      results->add(start);
      return nullptr;
    }
    errorNodeNotFound();
  }
  return start ? recursiveLink(start, rest) : nullptr;
}

eNode* NodeRefLinker::recursiveLink(eNode* node, const eString& p) {
  eNode* r = recursiveLinkInner(node, p);
  if (!results) return r;
  if (r) results->add(r);
  return nullptr;
}

eNode* NodeRefLinker::recursiveLinkInner(eNode* node, eString p) {
  ++steps;
  for (;;) {
    if (p == ".") return node;
    if (p == ".." || p == "../") {
      eNode* parent = node->getParent();
      if (!parent) {
        errorNoParentNode(*p);
        return nullptr;
      }
      if (!parent->instanceOf(type)) {
        const eString reason =
            eString::printf("node is not a %s, found %s", type->getName(), parent->getType()->getName());
        error(*reason, *p);
        return nullptr;
      }
      return parent;
    }
    if (p == "..*") {
      for (eNode* up = node->getParent(); up; up = up->getParent())
        if (up->instanceOf(type)) return up;
      errorNoParentNode(*p);
      return nullptr;
    }
    if (!p.startsWith("../")) break;
    p = p.right(p.length() - 3);
    node = node->getParent();
    if (!node) {
      errorNoParentNode(*p);
      return nullptr;
    }
  }
  if (p.startsWith("/")) panic("noderef syntax error: syntax confused with \"/\"", *p);
  if (p.startsWith("*/*/")) panic("noderef syntax error: confused with '*/*/'", *p);
  if (p.startsWith("*/")) {
    if (eNode* r = recursiveLink(node, p.right(p.length() - 2))) return r;
    if (!node->instanceOf(&eGroup::_TypeInfo)) return nullptr;
    eGroup* g = static_cast<eGroup*>(node);
    for (int i = 0; i < g->numChildren(); ++i)
      if (eNode* r = recursiveLink(g->getIthChild(i), p)) return r;
    return nullptr;
  }

  const int slash = p.findChar('/', 0);
  const eString childName = slash < 0 ? p : p.left(slash);
  const eString rest = slash < 0 ? eString() : p.right(p.length() - slash - 1);
  const eTypeInfo* cls = slash < 0 ? type : &eGroup::_TypeInfo;
  if (!node->instanceOf(&eGroup::_TypeInfo)) return nullptr;
  eGroup* g = static_cast<eGroup*>(node);
  for (int i = 0; i < g->numChildren(); ++i) {
    eNode* child = g->getIthChild(i);
    if (child->instanceOf(cls) && strmatch(*child->getName(), *childName)) {
      if (slash < 0) {
        if (!results) return child;
        results->add(child);
      } else if (eNode* r = recursiveLink(child, rest)) {
        return r;
      }
    }
    if (child->getName().startsWith("#") && child->instanceOf(&eGroup::_TypeInfo))
      if (eNode* r = recursiveLink(child, p)) return r;
  }
  return nullptr;
}

// ---- Reports ----

void NodeRefLinker::error(const char* reason, const char* where) {
  if (_LinkMode == kSilent) return;
  if (!where) where = context;
  eString text = eString::printf(
      "Failed to link: %s %s(\"%s\").\n\nreason: %s\n\nactor:  %s\nscript: %s", type ? type->getName() : "", *name,
      *path, reason ? reason : "node not found", actor ? *actor->getFullName() : "",
      actor ? *actor->getScriptNameForMessages() : "");
  if (where) text += eString::printf("\nlinker context: <%s>.", where);
  if (_LinkMode == kFatal) errorf("%s", *text);
  std::printf(" ------------------------------------------------\nWARNING: %s\n"
              " ------------------------------------------------\n",
              *text);
  std::fflush(stdout);
}

void NodeRefLinker::panic(const char* reason, const char* where) {
  _LinkMode = kFatal;
  error(reason, where);
  errorf("%s", reason);  // not reached: a fatal report ends the program
}
