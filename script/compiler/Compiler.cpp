#include "script/compiler/Compiler.h"

#include <cstring>
#include <iostream>
#include <memory>

#include "engine/scene/content/eProxy.h"
#include "foundation/eCloner.h"
#include "foundation/eFactory.h"
#include "foundation/eIniTokenizer.h"
#include "script/compiler/ActorLoad.h"
#include "script/compiler/Context.h"
#include "script/compiler/ConvertToCode.h"
#include "script/compiler/DeadlockDetector.h"
#include "script/compiler/PropertyPasses.h"
#include "script/compiler/Node.h"
#include "script/compiler/Parser.h"
#include "script/compiler/Scanner.h"
#include "script/compiler/Semantic.h"
#include "script/compiler/errmgr.h"
#include "script/runtime/CompilerLink.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/Script.h"
#include "script/runtime/listing/ScriptListing.h"

int _StackDepth = 0;
bool _DumpSyntaxTree = false;
bool _DumpCheckedTree = false;
bool _DumpInScript = false;
bool _DumpOutScript = false;

namespace {

constexpr int kMaxExtendsDepth = 16;

eRef<eRefCounter> loadScript(const char* name) { return parseActor(name).get(); }

// One compilation's hold on the compiler's globals: the nesting counters,
// the master file name and the scanner's context, given back however the
// compilation ends.
class Nesting {
 public:
  Nesting(Context* context, const char* name) : master(errmgrGetMasterFileName()), outer(scannerGetContext()) {
    ++_StackDepth;
    Context::increaseRecursionDepth();
    errmgrSetMasterFileName(name);
    scannerSetContext(context);
  }
  ~Nesting() {
    errmgrSetMasterFileName(*master);
    scannerSetContext(outer);
    --_StackDepth;
    Context::decreaseRecursionDepth();
  }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  const eString master;
  Context* const outer;
};

void listScript(Script* script, const char* title) {
  putDescription(title);
  dumpScript(script, std::cout);
  putDescription(nullptr);
}

}  // namespace

eRef<Script> factoryScript(const char* name) {
  const char* cut = name[0] ? std::strchr(name + 1, '?') : nullptr;
  const eString key = cut ? eString(name).left(static_cast<int>(cut - name)) : eString(name);
  return static_cast<Script*>(theFactory.get(key, loadScript).get());
}

eRef<Script> parseActor(const char* name) {
  Context context;
  context.setSourceName(name);
  Nesting nesting(&context, name);

  std::unique_ptr<Node> tree(parserParse(&context, name));
  _Root = nullptr;  // the tree is this compilation's now
  if (_DumpSyntaxTree) tree->dump(0);
  Node* actor = findNodeInList(tree.get(), Node::ACTOR);
  if (_StackDepth > kMaxExtendsDepth && actor->B) actor->B->notify("Possible circular extends (infinity recursion).");
  const eRef<Script> super = loadSuperActor(actor->A, actor->B, name);
  checkSemantic(&context, tree.get(), actor, super, name);
  if (_DumpCheckedTree) tree->dump(0);
  eRef<Script> script = context.script;
  if (_DumpInScript) listScript(script, "after checkSemantic");

  compile(&context, tree.get());
  tree.reset();
  StrPoolHelper strings{script};
  completeProperties(script, &strings);
  linkProperties(script);
  optimizeProperties(script);
  if (_DumpOutScript) listScript(script, "after compile");
  if (!_IsLightParse) detectDeadlocks(script);
  return script;
}

eRef<Script> loadSuperActor(Node* actorName, Node* extendsChain, const char* fileName) {
  if (extendsChain) return factoryScript(*(expandQualifiedName(extendsChain, fileName) + ".def"));
  if (std::strcmp(actorName->name, "Actor") == 0) return nullptr;
  return factoryScript("scripts/Actor.def");
}

eString expandQualifiedName(Node* chain, const char* fileName) {
  eString joined;
  for (Node* n = chain; n; n = n->next) joined += eString(n == chain ? "" : "/") + n->name;
  if (fileName[0] == '?' || joined.findChar('/', 0) >= 0) return joined;
  return appendScriptNameToBase(joined, fileName);
}

eString appendScriptNameToBase(const eString& name, const char* fileName) {
  const char* slash = std::strrchr(fileName, '/');
  const char* back = std::strrchr(slash ? slash : fileName, '\\');
  const char* end = back ? back : slash;
  const eString dir = end ? eString(fileName).left(static_cast<int>(end - fileName)) : eString();
  return dir + "/" + name;
}

void checkSemantic(Context* context, Node* root, Node* actorNode, Script* super, const char* sourceName) {
  errmgrBegin();
  eRef<Script> script;
  if (super) {
    eCloner cloner(eCloner::kShare);
    script = cloner.clone(super);
  } else {
    script = new Script;
    script->registerState(script);
  }
  context->ownScript = script;
  script->setSourceName(eString(sourceName));
  script->setModifiers(actorNode->modifiers);
  script->name = actorNode->A->name;
  context->addScriptAndSuperBasesToImportList(script);
  context->beginGlobalScope();
  context->begin(script);
  check1(root, context);
  errmgrEnd("semantic check");

  theFactory.addExternal(eString(sourceName), script, loadScript);
  Context::resolveDependencies();

  errmgrBegin();
  check2(root, context);
  context->end();
  context->endGlobalScope();
  linkShifts(context, root);
  errmgrEnd("semantic check");
}

void putDescription(const char* title) {
  std::cout << "\n// " << eString('-', 54) << "\n";
  if (title) std::cout << title << "\n";
  std::cout << "\n" << std::flush;
}

void dropCachedScripts() { theFactory.drop(loadScript); }
