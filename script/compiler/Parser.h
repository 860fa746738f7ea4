// The actor script parser and the helpers of its grammar actions.
//
// grammar.y holds the grammar; bison turns it into an LALR(1) parser
// (yyparse) when the program is built. yyparse reads tokens through yylex
// (the current Preprocessor) and leaves the syntax tree in _Root. After a
// syntax error it reports "parse error" (held pending, see errmgr.h), pops
// states until one can shift `error` and goes on, so one parse reports as
// many errors as possible; the stacks start with room for 200 entries and
// double up to 10,000 ("parser stack overflow").
//
//   scannerSetContext(&context);
//   Node* tree = parserParse(&context, "scripts/hero.def");   // fatal on errors
//   ...
//   delete tree;
#pragma once
#include "script/compiler/Node.h"
#include "foundation/natives/eEnumMsg.h"

class Context;

// The parser's globals (grammar.h declares yylval, yylloc): the look-ahead
// token and the number of syntax errors of the last parse.
extern int yychar;
extern int yynerrs;

// The tree of the last parse: the imports followed by the actor.
extern Node* _Root;
// The node of an optional class block before the actor; not used further.
extern Node* _ClassRoot;

// One source through the parser, errors collected but the phase left open:
// the current preprocessor is made for `name` and removed afterwards, a
// pending parser message is flushed. Returns yyparse's result (0 accepted,
// 1 recovery gave up, 2 stack overflow); the tree is in _Root.
int parserRun(const char* name);
// The parse phase of a compile: parserRun within errmgrBegin/errmgrEnd
// ("parse"); fatal when the parse failed. The caller owns the tree.
Node* parserParse(Context* ctx, const char* name);

// Modifier sets allowed per construct.
constexpr u16 modifierBit(int bit) { return static_cast<u16>(1u << bit); }
constexpr u16 kActorModifiers = modifierBit(MOD_PERSISTENT) | modifierBit(MOD_SIMULATED);
constexpr u16 kStateModifiers =
    modifierBit(MOD_DEFAULT) | modifierBit(MOD_TERMINAL) | modifierBit(MOD_OVERRIDDEN) | modifierBit(MOD_FINAL);
constexpr u16 kFnModifiers = modifierBit(MOD_OVERRIDDEN) | modifierBit(MOD_FINAL) | modifierBit(MOD_LATENT);
constexpr u16 kFieldModifiers = modifierBit(MOD_PERSISTENT) | modifierBit(MOD_EDITABLE) | modifierBit(MOD_SESSION);
constexpr u16 kRefModifiers = modifierBit(MOD_OVERRIDDEN);

// "invalid modifier '%s' for %s." for every bit of `set` outside `allowed`,
// in bit order.
void checkModifiers(const yyltype& loc, u16 set, u16 allowed, const char* what);
// "modifier not allowed." once when the set is not empty.
void disallowModifiers(const yyltype& loc, u16 set);
// A field (the name begins with "_") or a local, at the name: A = the type
// identifier (null for a basic type), B = the name; its modifiers checked at
// the type.
Node* createFieldOrLocal(u16 set, const yyltype& typeLoc, Node* typeNode, const yyltype& nameLoc, Node* nameNode);
// A new identifier "a.b" at loc (interned); a and b are deleted.
Node* concat(const yyltype& loc, Node* a, Node* b);
// The text with "\n" and "\\" replaced (interned when it changed); any other
// backslash is reported and the text kept as it is.
char* applyEscapes(const yyltype& loc, char* text);

// The properties a "prop misc.<name> = value" declaration may set, sorted by
// name.
extern Feature _MiscProps[15];
Feature* findMiscProp(const char* name);

// The parser's texts for bison's messages: "parse error", "parser stack
// overflow"; any other text unchanged.
const char* parserMessage(const char* bisonText);
