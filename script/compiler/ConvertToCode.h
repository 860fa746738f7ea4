// ConvertToCode: the code generator. It turns the checked syntax tree of
// every function of one actor script into bytecode (Opcodes.h) and hands
// each function its code (Fnct::setData).
//
// One generator per compiled script, reused for each function: the code of
// the function in hand grows in a fixed buffer of BUF_SZ bytes and is copied
// into the function when done. Every generating operation appends the code
// of one node and returns the type of the value that code leaves on the data
// stack (void for a statement). Forward jumps get a two-byte placeholder that
// is patched once the target is reached, so the tree is walked once.
//
// Errors: node errors (a conversion that does not exist, a wrong argument
// count, an operand that cannot be encoded ...) are counted and reported at
// the node; generation goes on and the phase "code generator" fails at its
// end, so code with errors never runs. Limits and trees the checker never
// produces are fatal at once (errorf): a function over BUF_SZ bytes, an
// unknown node kind, an unsupported operator on a checked type.
//
//   compile(&context, tree);   // after the shift linking, every queued function
#pragma once
#include "script/compiler/Context.h"
#include "foundation/natives/Type.h"

class ExtType;
class Fnct;
class Node;
class Script;
class State;
class eTypeInfo;

class ConvertToCode {
 public:
  static constexpr int BUF_SZ = 0x4000;

  explicit ConvertToCode(Context* context);
  ConvertToCode(const ConvertToCode&) = delete;
  ConvertToCode& operator=(const ConvertToCode&) = delete;

  // ---- Emission ----
  // Fatal when n more bytes do not fit (exactly BUF_SZ bytes are allowed).
  void checkBufferOverrun(int n);
  void putB(u8 b);
  void putS(u16 v);  // low byte first
  // A compact number; a value of 0x8000 or more has no encoding and is a
  // node error at `at`, with nothing appended.
  void putX(u32 v, Node* at);
  // The opcode (none for 0) and a two-byte placeholder; its position.
  int beginJmp(u8 op);
  // Patches the placeholder at `at` with the distance from its end to here.
  void fixupJmp(int at);
  // v at `at` as a compact number in its two-byte form.
  void fixUS(int at, u16 v);

  // ---- Generation ----
  ExtType* processTree(Node* n);
  ExtType* processBlock(Node* first);
  ExtType* processAssign(Node* n);
  ExtType* processIfThenElse(Node* n);
  ExtType* processWhile(Node* n);
  ExtType* processReturn(Node* n);
  ExtType* processShift(Node* n);
  ExtType* processOwner(Node* n);
  ExtType* processAfter(Node* n);
  ExtType* processNew(Node* n);
  ExtType* processCtor(Node* n);
  ExtType* processPostfix(Node* n);
  ExtType* processVariable(Node* n);  // var and access nodes
  ExtType* processLiteral(Node* n);
  ExtType* processUnOp(Node* n);
  ExtType* processBinOp(Node* n);
  ExtType* processFnInvoke(Node* n);
  ExtType* makeCast(Node* castNode, Node* expr);

  // ---- Conversions (errors are node errors at `at`) ----
  // The value on top of the stack, of type from, converted to type to.
  bool convertTo(ExtType* from, ExtType* to, Node* at, const char* word, bool isExplicit);
  bool convertTypeToType(Type from, Type to, Node* at, const char* word, bool isExplicit);
  // Reports nothing; emits the checked downcast where an explicit one needs it.
  bool canConvertRefType(ExtType* from, ExtType* to, bool isExplicit);

  // The read of a value outside the function frame (field, gadget, node
  // reference, dt, static pool gadget or node).
  void putGetOpcodeUsingDataSource(u32 dataSource, int width, int offset, Node* at);
  // A status or send on the target already on the stack.
  void putPST(u8 base, const eTypeInfo* argClass, Node* name, Node* args, Node* at);

  Context* context;
  u8 code[BUF_SZ];
  int position = 0;
  State* state = nullptr;
  Script* script = nullptr;
  ExtType* resultType = nullptr;
  int functionIndex = 0;
  const Fnct* function = nullptr;  // the function being generated, named by errors

 private:
  void writeVariable(Node* target);
  void convertOrReport(Node* value, ExtType* to, Node* at, const char* word, bool isExplicit = false);
  void putShiftNumber(float v);
};

// Every queued function of the context's script, in queue order, inside the
// phase "code generator"; clears the compile-time marks first.
void compile(Context* context, Node* tree);
// One queued function, then clears its "<meta new>" mark.
void compileFnct(ConvertToCode& generator, FnctInfo& info, Script* script);
// One function into the buffer, its code stored in the function (nothing in
// light mode).
void compile(ConvertToCode& generator, Fnct* function, Node* body, State* state, Script* script);
// The cell count of a type (255 for <error> and list).
int getTypeWidth(const ExtType* type);
