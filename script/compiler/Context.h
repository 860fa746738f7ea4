// Context: the working state of the compilation of one actor script.
//
// The compile driver builds one per script it compiles, so contexts nest when
// a script needs another one compiled first (a parent, an imported class, an
// actor type). The front end uses its two name tables: the scanner enters
// every identifier into the symbol table (`keywordTable`, filled with the
// keywords, the basic type names and "return" before any source is read) and
// interns string literals in the string table. The semantic passes walk the
// tree and call the operations here, which build the runtime objects: the
// states (with inherited ones), fields, gadget and node declarations,
// handlers and properties.
//
// Scopes. A stack of scopes, outermost first: the global scope (the static
// pool's gadgets and nodes), then one per state being walked and one per
// statement block. A name is looked up from the innermost scope outwards,
// each scope from its first record.
//
// The script types are shared by every compilation of a level (static):
// the standard types of the basic type numbers, the type of `null`, and the
// registry of reference types, whose indexes compiled bytecode holds. The
// first Context built creates the standard types; freeStaticData drops all
// of them (and the scripts compiled against them) when a level goes.
//
//   Context context;                      // keywords in, standard types made
//   context.setSourceName("scripts/hero.def");
//   context.addScriptAndSuperBasesToImportList(script);
//   context.beginGlobalScope();
//   context.begin(script);
//   check1(tree, &context);               // pass one (Semantic.h)
//   Context::resolveDependencies();
//   check2(tree, &context);
//   context.end();
#pragma once
#include "foundation/eArray.h"
#include "foundation/eCloner.h"
#include "foundation/eRef.h"
#include "script/runtime/ExtType.h"
#include "script/compiler/Scope.h"
#include "script/compiler/SymbolTable.h"
#include "script/runtime/Property.h"

class Fnct;
class Node;
class Script;
class State;
class When;
struct StaticNodeDesc;

// A function whose code is to be generated: its state, its body, itself.
struct FnctInfo {
  State* state;
  Node* body;
  Fnct* fnct;
};

// An entry of the import list: a class name and its type; searched in order.
struct ImportEntry {
  eString className;
  ExtType* type;
};

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Fills the symbol table in this order, each a later entry hiding an earlier
  // one of its name: the basic type names "void" to "quatf" (TYPENAME, with
  // their Type), "return" (areturn, kept as returnSymbol), the keywords.
  void initSymbolTable();
  void setSourceName(const char* name) { sourceName = name; }

  // ---- Script types shared by all compilations ----
  // Builds the standard types and the null type, once (until freeStaticData).
  static void initStdExtTypes();
  // The standard type of a basic type number below T_REF; the four keyword
  // types gadget, node, actor and object are references to their classes.
  static ExtType* getStdType(Type t) { return _StdExtTypesRemap[t]; }
  // The type of `null`: a reference "<null>" to eObject with no features;
  // not in the registry.
  static ExtType* getNullType() { return _NullExtType; }
  // The registered reference type of that name, stamped with the current
  // depth; a new one (of class cls, null for an actor script) is appended
  // when there is none. A found type keeps its class.
  static ExtType* lookupRefType(const yyltype* where, const char* name, const eTypeInfo* cls);
  // The first registered type of that name (byte-wise), or null.
  static ExtType* findExtType(const char* name);
  // The first registered type of exactly this class and script, or null.
  static ExtType* findExtType(const eTypeInfo* cls, Script* script);
  // The registry index of a type; -1 when it is not registered.
  static int findExtTypeIdx(ExtType* type);
  // The registered type of a class whose features were just extracted (the
  // script's standard path without extension, or the class name), stamped.
  // A type that has no features yet takes the list; otherwise the list is
  // deleted and the type keeps its own.
  static ExtType* convertClassInfoToExtType(ClassInfo* features, Script* script);
  // Extracts the features of a native class type that has none.
  static void resolveStdExtType(ExtType* type);
  // Resolves one reference type now, whatever its depth stamp: a native
  // class gets its features; an actor script is compiled (through the script
  // cache) and gets Actor as its class and the script's features.
  static void resolveDependent(ExtType* type);
  // Resolves every registered type stamped at the current depth or deeper,
  // including types registered meanwhile by nested compilations.
  static void resolveDependencies();
  // Drops every registered type, the null type and the standard links (the
  // static pool's included), and the compiled scripts in the script cache,
  // whose bytecode holds registry indexes. The next Context builds afresh.
  static void freeStaticData();
  // The type of a static pool node slot: its native class, or for an Actor
  // slot the actor script at its path.
  static ExtType* poolNodeType(const StaticNodeDesc& slot);
  static void increaseRecursionDepth() { ++_RecursionDepth; }
  static void decreaseRecursionDepth() { --_RecursionDepth; }
  // The file system's standard form of a path (lower case), with slashes.
  static eString standardizeUnixFilePath(const eString& path);
  // The same without its last four characters (".def").
  static eString standardizeUnixFilePathAndRemoveExt(const eString& path);

  static ExtType _StdExtTypesStorage[T_REF];  // one record per basic type <error> .. quatf
  static ExtType* _StdExtTypesRemap[T_REF];
  static ExtType* _NullExtType;
  static eArray<ExtType*>& _OtherExtTypes;    // the registry of reference types (ExtType.h)
  static int _RecursionDepth;                 // how deeply script compilations nest now

  // ---- Type names ----
  // A registered native class (its type registered when missing, stamped),
  // else the import-list entry of that class name, else null.
  ExtType* findNativeOrImportedType(const char* name);
  // The type of the identifier `name` set on `target`; a node error when
  // there is none. Nothing for a null name.
  void resolveType(Node* target, Node* name);
  ExtType* findImportedType(const char* name);
  // `import a.b.C`: the type named C (an actor-script reference unless it
  // exists) enters the import list.
  void importType(Node* path);
  // The script and each of its super scripts can be named by their actor
  // names: their types (by standard source path) enter the import list.
  void addScriptAndSuperBasesToImportList(Script* script);
  // The registered class of that name (node errors when it is not
  // registered, null, or not derived from base, still returned).
  const eTypeInfo* lookupClassType(const char* name, Node* where, const eTypeInfo* base);
  void notifyInstatiateErrorIfAbstract(Node* where, const eTypeInfo* cls);

  // ---- The script and its states ----
  void begin(Script* s);
  // Stores the gadget and node counters into the script and trims its tables.
  void end();
  // The static pool's gadgets and nodes (except in light mode).
  void beginGlobalScope();
  void endGlobalScope() {}
  void beginScope(State* state);
  void endScope();
  // Pass one's entry into a state declaration: the inherited state it
  // overrides or a new one (with the clones of a state it extends).
  void beginState1(Node* n);
  // Pass two's: the state pass one stored in the node.
  void beginState2(Node* n);
  void endState();
  // Copies src's subtree into dst (pre-order registration of the copies).
  void cloneStateTreeR(eCloner& c, State& dst, State& src, int depth);
  // The current state's node (withNodes) and gadget declarations and those
  // of the states it was cloned from, as records not declared here.
  void copyStateContentToScope(bool withNodes);
  // The fields the current state declares.
  void copyFieldsToScope();

  InstanceInfo* addTiInstance(FeatureKind kind, const eTypeInfo* cls, const char* name, int index) {
    return addCiInstance(kind, cls, nullptr, name, index);
  }
  InstanceInfo* addCiInstance(FeatureKind kind, const eTypeInfo* cls, Script* s, const char* name, int index);
  InstanceInfo* addEtInstance(FeatureKind kind, ExtType* type, const char* name, int index);

  // Innermost scope first, any kind; null when none.
  InstanceInfo* findGadgetUpwords(Node* name) const;
  InstanceInfo* findGadgetUpwords(const char* name) const;
  // The same for field records: the field index, -1 when none.
  int findFieldUpwords(const char* name) const;
  // The first field of the script of that name declared in that state.
  int findFieldLinear(const char* name, int stateIndex) const;
  // The current scope (only) has a record of that name.
  bool checkIfNameIsUsed(const char* name) const;

  // The state a path names, relative to the nearest state around `from`
  // that has it; common receives the state that stays active on a shift
  // there. Null with a node error when not found.
  State* findStateByCatenatedNames(State*& common, State* from, Node* path, Script* s);
  // The sibling `offset` places from s among its owner's children, cyclic.
  static State* applyDist(State* s, int offset, Script* script);

  // ---- Declarations ----
  void addField(const char* name, ExtType* type, unsigned short modifiers);
  InstanceInfo* addGadget(const eTypeInfo* cls, const char* name);
  void addNormalNode(Node* decl);
  void addModelNode(Node* decl);
  // False when refused (a handler of this compilation for the same sender
  // and message): w is then gone.
  bool addWhen(When* w, Node* decl);
  // `prop owner.name = value`, a prop_list entry, or a gadget parameter.
  void createProp(Node* prop, Node* owner);
  void createProp(Node* prop, InstanceInfo* gadget);
  Property* factoryProp(Feature* f, ClassInfo* owner, const char* ownerName, Node* name, Node* value);
  Property* createPropFromLiteralConstOrField(PropertyType pt, Type t, unsigned int literalTypes, int keyIndex,
                                              const char* ownerName, Node* name, Node* value, ClassInfo* owner,
                                              int delivery);

  // ---- One compilation ----
  Script* script = nullptr;          // the script under construction
  eRef<Script> ownScript;            // ... held while the compilation runs
  eArray<eRef<Scope>> scopes;        // outermost first
  Scope* currentScope = nullptr;     // the top of `scopes`
  State* currentState = nullptr;     // the state whose body is being processed
  const char* sourceName = nullptr;
  bool initialDeclared = false;
  int nextGadgetIndex = 0;
  int nextNodeIndex = 0;
  eArray<eString> strings;           // texts the compile keeps alive (paths of included files)
  SymbolTable keywordTable;          // keywords, type names, "return", identifiers
  SymbolTable stringTable;           // interned texts
  eArray<State*> declaredStates;     // declared in this compilation, with their nodes
  eArray<Node*> declaredStateNodes;
  eArray<FnctInfo> functionsToGenerate;
  Symbol* returnSymbol = nullptr;    // "return" in keywordTable; its token is 272 or 273
  eArray<ImportEntry> importList;
  eArray<Node*> variableStack;       // parameters and locals visible in pass two
  Node* currentFunction = nullptr;   // the function, handler or block pass two is in

 private:
  Property* makeFieldProp(PropertyType pt, Type t, const char* typeText, int key, Node* name, Node* value, int field,
                          int delivery);
  Property* makeIndexProp(PropertyType pt, FeatureKind kind, const char* word, int key, const char* ownerName,
                          Node* name, Node* value, const eTypeInfo* required);
};

// The compiler's light mode: gadgets, node references and pass two's name
// checks are skipped; functions get no code.
extern bool _IsLightParse;
