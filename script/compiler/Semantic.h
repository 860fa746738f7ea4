// The semantic check of one actor script: pass one, pass two and the shift
// linking, run in this order by checkSemantic (Compiler.h) around the
// resolution of the registered types; and the feature list of a compiled
// script as other scripts see it.
//
// Pass one (check1) builds the skeleton: states (with the inherited and the
// extended ones), every state's function-index table and special blocks,
// fields, gadgets with their parameter properties, handlers, imports; it
// resolves the type names of declarations. Statements written straight in
// an actor or state body become its state code (a latent block).
//
// Pass two (check2) lays out function frames, types every expression, binds
// every name and call (the node's dataSource word, below), makes the handler
// functions, declares node references and model nodes, applies property
// statements and initial values, and checks the rules on yield, super and
// latent calls.
//
// Shift linking (linkShifts) gives every `shift` its entry in the shift table
// of the state that runs it, and a state that extends another copies the
// other's table, translated to its own copies of the sub-states.
//
// Each reports node errors (counted, fatal at the end of the phase) and goes
// on, so one compile lists as many errors as it can.
#pragma once
#include "foundation/eArray.h"
#include "foundation/natives/eEnumMsg.h"

class Context;
class Fnct;
class Node;
class Script;
class State;

// ---- The dataSource word of name and call nodes ----
// Bits 24 to 27 the kind, the rest the index; kind 0 is a frame cell (the
// whole word, negative for parameters).
enum DataSourceKind : u32 {
  DS_FRAME = 0,
  DS_FIELD = 1,         // a name: field index; a call: script function slot
  DS_GADGET = 2,        // a name: gadget index; a call: native function row
  DS_NODE = 3,          // a name: node index; a call: native member (feature data)
  DS_SPECIAL = 4,       // a name: dt; a call: a conversion written as a call
  DS_GLOBAL_GADGET = 5, // a name: static pool gadget; a call: status, send or model node (opcode in bits 16-23)
  DS_GLOBAL_NODE = 6,   // a name: static pool node
  DS_MODEL_NODE = 7,    // a name: model node index
};
constexpr u32 dataSource(DataSourceKind kind, u32 index) { return static_cast<u32>(kind) << 24 | (index & 0xF0FFFFFFu); }
constexpr DataSourceKind dataSourceKind(u32 word) { return static_cast<DataSourceKind>((word >> 24) & 0xF); }

// ---- Pass one ----
void check1(Node* tree, Context* ctx);
// The first slot of the state's table whose function has that name; -1
// when none (or without a script).
int findFn(Script* script, State* state, const char* name);
// A new slot on s and every state below it: index for owner and below, fill
// elsewhere.
void recursiveAddFnIdx(State* s, unsigned short fill, State* owner, unsigned short index);
// Where s's slot holds oldIndex: newIndex, and on down (a state holding
// another keeps it, with everything below it).
void recursiveSetFnIdx(State* s, int slot, unsigned short oldIndex, unsigned short newIndex);

// ---- Pass two ----
void check2(Node* tree, Context* ctx);
// The variableStack mark of an `after` statement: names below it belong to
// the function and cannot be read by the deferred block.
extern Node* const SPECIAL_AFTER_STACK_NODE;

// The operators on 3-vectors, points and quaternions: 18 rows and an end row
// of zeros. The checker stores the matched row in the bin_op node's value.
struct BinOpEntry {
  u8 result, left, right, opcode, op;
};
extern const BinOpEntry _BinOpEntries[19];

// ---- Shift linking ----
void linkShifts(Context* ctx, Node* tree);

// ---- A compiled script as a type ----
// The features of Actor plus one message per message the script's handlers
// and its gadgets' listeners take, each with the senders it accepts (data:
// an owned eArray<eString> of "." for the actor itself and actor class
// names, or null for anyone). The caller owns the list.
ClassInfo* extractScriptFeatures(Script* s);
