// Gadget and node declarations of a script's states, and the linker that
// resolves node paths in the scene for them.
//
// A GadgetDesc names a gadget class and its slot in the actor's gadget array;
// the gadgets themselves are made per actor (CreateGadgetsAction). A NodeDesc
// names a node reference and its slot in the actor's node references; its
// path is the script's nodePaths entry of that slot, resolved when the actor
// begins:
//
//   "/rest"     from the start node the caller gives (the scene), not the actor
//   "."         the current node          ".."   its parent, of the class
//   "..*"       the nearest ancestor of the class
//   "../rest"   rest from the parent      "*/rest"  rest at any depth below
//   "name/rest" a child group matching name (wildcards * and ?), then rest
//   "name"      a child of the class matching name
// Children of groups named "#..." are searched as if they were their
// parent's own.
//
// Failures are reported by the link mode (_LinkMode, options "-bonrl",
// "-lnrl", "-snrl"): 0 fatal, 1 a framed warning, 2 silent. Syntax errors
// ("/" after the first step, "*/*/") are always fatal.
//
//   eNode* door = NodeRefLinker::link(scene, actor, "door", "../door*", &eNode::_TypeInfo, nullptr);
#pragma once
#include "foundation/eRef.h"
#include "foundation/natives/Gadget.h"

namespace host {
struct OptionTable;
}
class Actor;
class Script;
class eNode;

struct GadgetDesc {
  GadgetDesc() = default;
  GadgetDesc(const eString& name, const eTypeInfo* type, int index) : name(name), type(type), index(index) {}
  int getIndex() const { return index; }

  eString name;
  const eTypeInfo* type = nullptr;
  eRef<Gadget> shared;  // the one instance of a class that clones to itself
  int index = 0;        // in the actor's gadget array
};

class NodeDesc : public eRefCounter {
 public:
  E_CLASS(NodeDesc)
  NodeDesc() = default;
  NodeDesc(const eString& name, const eTypeInfo* type, int index, Script* script = nullptr)
      : name(name), type(type), index(index), script(script) {}
  // Declarations are not copied: fatal.
  eObject* clone(eCloner& cloner) override;

  const eString& getRefName() const { return name; }
  int getNodeIndex() const { return index; }
  // The node along path, for this declaration's name, class and script.
  eNode* link(eNode* start, Actor* actor, const eString& path) const;

  eString name;
  const eTypeInfo* type = nullptr;
  int index = 0;
  Script* script = nullptr;  // when set, the node must be an actor running it or an extension
  bool flag = false;         // the compiler's own
};

class NodeRefLinker : public eObject {
 public:
  E_CLASS(NodeRefLinker)
  // The command-line options the class claims.
  static const host::OptionTable& optionTable();
  E_HANDLER()
  enum LinkMode { kFatal = 0, kWarn = 1, kSilent = 2 };
  static int _LinkMode;

  // One node, null when none (reported by the mode). An empty path gives
  // null silently.
  static eNode* link(eNode* start, Actor* actor, const eString& name, const eString& path, const eTypeInfo* type,
                     const Script* script);
  // Every matching node, appended to results in search order. context, when
  // given, is the linker context of reports that carry none of their own
  // (signal masks pass "[item.signal] ").
  static void multiLink(eArray<eNode*>* results, eNode* start, Actor* actor, const eString& name,
                        const eString& path, const eTypeInfo* type, const char* context = nullptr);

 private:
  eNode* startLink(eNode* start, Actor* actor, const eString& name, const eString& path, const eTypeInfo* type);
  eNode* recursiveLink(eNode* node, const eString& path);
  eNode* recursiveLinkInner(eNode* node, eString path);
  void error(const char* reason, const char* context);
  [[noreturn]] void panic(const char* reason, const char* context);
  void errorNoParentNode(const char* path) { error("No parent node for '..' command.", path); }
  void errorNodeNotFound() { error("Node not found.", nullptr); }

  Actor* actor = nullptr;
  eString path;
  eString name;
  const eTypeInfo* type = nullptr;
  eArray<eNode*>* results = nullptr;
  int steps = 0;
  const char* context = nullptr;
};

extern u32 NodeDesc_ClassID, NodeRefLinker_ClassID;
