// Context: the working state of the compilation of one actor script.
//
// The compile driver builds one per script it compiles, so contexts nest when
// a script needs another one compiled first. The front end uses its two name
// tables: the scanner enters every identifier into the symbol table
// (`keywordTable`, filled with the keywords, the basic type names and
// "return" before any source is read) and interns string literals in the
// string table. The semantic passes keep their working state here too:
// scopes, the state being built, the declared states, the variable stack.
//
// The script types are shared by every compilation of a level (static):
// the standard types of the basic type numbers, the type of `null`, and the
// registry of reference types, whose indexes compiled bytecode holds. The
// first Context built creates the standard types (initStdExtTypes).
//
//   Context context;                      // keywords in, standard types made
//   context.setSourceName("scripts/hero.def");
//   scannerSetContext(&context);
//   Node* tree = parserParse(&context, "scripts/hero.def");
#pragma once
#include "foundation/eArray.h"
#include "foundation/eRef.h"
#include "script/compiler/ExtType.h"
#include "script/compiler/Scope.h"
#include "script/compiler/SymbolTable.h"

class Node;
class Script;
class State;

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
  // Builds the standard types and the null type, once (until the null type
  // is gone again).
  static void initStdExtTypes();
  // The standard type of a basic type number below T_REF; the four keyword
  // types gadget, node, actor and object are references to their classes.
  static ExtType* getStdType(Type t) { return _StdExtTypesRemap[t]; }
  // The type of `null`: a reference "<null>" to eObject with no features.
  static ExtType* getNullType() { return _NullExtType; }
  // The registered reference type of that name, stamped with the current
  // depth; a new one (of class cls, null for an actor script) is appended
  // when there is none.
  static ExtType* lookupRefType(const yyltype* where, const char* name, const eTypeInfo* cls);
  // Extracts the features of a native class type that has none.
  static void resolveStdExtType(ExtType* type);

  static ExtType _StdExtTypesStorage[T_REF];  // one record per basic type <error> .. quatf
  static ExtType* _StdExtTypesRemap[T_REF];
  static ExtType* _NullExtType;
  static eArray<ExtType*>& _OtherExtTypes;    // the registry of reference types (never destroyed)
  static int _RecursionDepth;                 // how deeply script compilations nest now

  // ---- One compilation ----
  Script* script = nullptr;          // the script under construction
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
  Symbol* returnSymbol = nullptr;    // "return" in keywordTable; its token is 272 or 273
  eArray<Node*> variableStack;       // parameters and locals visible in pass two
  Node* currentFunction = nullptr;   // the function, handler or block pass two is in
};
