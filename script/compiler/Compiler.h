// The compiler driver: a script name in, a compiled Script out.
//
// factoryScript asks the script cache (theFactory, with parseActor as the
// loader); on a miss parseActor compiles the source: parse, the parent script
// (compiled first, nested, through the cache: "extends", else
// "scripts/Actor.def"), the semantic check, code generation (ConvertToCode.h),
// the property passes (PropertyPasses.h) and, unless in light mode, the
// deadlock check (DeadlockDetector.h). Scripts that the check
// needs (actor references, imported and typed classes) compile nested too,
// after the script itself entered the cache, so two scripts may name each
// other. Each phase that reported errors ends the program with one fatal
// error that lists them (errmgr.h); an "extends" chain nesting deeper than
// 16 compilations is reported as circular.
//
// A source is a file on the disc ("scripts/hero.def") or inline text after a
// leading "?". The cache key is the name cut before the first "?" after its
// first character: "scripts/door.def?locked" and "scripts/door.def" are one
// script.
//
//   eRef<Script> hero = factoryScript("scripts/hero.def");
//   eRef<Script> box = factoryScript("?actor Box { }");
#pragma once
#include "foundation/eRef.h"
#include "foundation/eString.h"

class Context;
class Node;
class Script;

// parseActor calls running now (nested compilations of parents and
// referenced scripts).
extern int _StackDepth;
// Debug listings on the console, all off: the tree after the parse and after
// the check, the script after the check and after code generation.
extern bool _DumpSyntaxTree;
extern bool _DumpCheckedTree;
extern bool _DumpInScript;
extern bool _DumpOutScript;

// The compiled script of that name, from the cache or compiled now.
eRef<Script> factoryScript(const char* name);
// Compiles one source (the cache's loader).
eRef<Script> parseActor(const char* name);
// The script an actor extends: "extends" chain, else Actor's (none for the
// script named "Actor" itself).
eRef<Script> loadSuperActor(Node* actorName, Node* extendsChain, const char* fileName);
// The path of a dotted parent name: "a.b" is "a/b"; a single name is taken
// beside the naming script ("Base" in "scripts/heroes/Hero.def" is
// "scripts/heroes/Base"), except for inline sources.
eString expandQualifiedName(Node* chain, const char* fileName);
eString appendScriptNameToBase(const eString& name, const char* fileName);
// Creates the script (a copy of the parent, or a new root class) and runs
// pass one, the type resolution, pass two and the shift linking.
void checkSemantic(Context* context, Node* root, Node* actorNode, Script* super, const char* sourceName);
// Frames a listing: a rule and the title; null closes it.
void putDescription(const char* title);
// Forgets every compiled script the cache holds: their bytecode holds
// indexes of the type registry and of the native member table.
void dropCachedScripts();
// A reader of settings files that runs them through the script preprocessor.
class eIniTokenizer;
eIniTokenizer* openIniPreprocessor(const char* path);
