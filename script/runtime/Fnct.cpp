#include "script/runtime/Fnct.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>
#include <iostream>
#include <string>

#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "foundation/eEventSys.h"
#include "foundation/eMsg.h"
#include "foundation/errors.h"
#include "foundation/saturatedInt.h"
#include "script/runtime/ExtType.h"
#include "script/runtime/Actor.h"
#include "script/runtime/NativeFnct.h"
#include "script/runtime/Opcodes.h"
#include "script/runtime/StaticPool.h"
#include "script/runtime/eReplicator.h"

// The interpreter's fatal reports name it as their source.
#define execError(...) (errorf_FileLine("Fnct_exec", __LINE__), errorfInnerf(__VA_ARGS__))

// ---- The function record ----

// One instruction (or fused run) decoded for the machine (see the machine's form below).
struct VmSlot {
  u8 h = OP_BAD;  // handler number: the instruction's own, or one below
  u8 x = 0;       // a small operand
  u32 after = 0;  // the code offset after the instruction (of a fused run: after the run)
  s32 a = 0;      // the main operand
  s32 y = 0;      // a second one
  union {
    s32 bc[2] = {};
    NativeThunk member;      // a member call's thunk
    NativeFnctThunk native;  // a native function
    const VmSlot* to;        // a loop step's body
  };
};
static_assert(sizeof(VmSlot) == 24);

Fnct::Fnct(const eString& name, ExtType* resultType) : resultType(resultType), name(name) {}

Fnct::~Fnct() {
  delete[] code;
  delete[] slots;
  delete[] slotIndex;
}

void Fnct::setData(const u8* bytes, int length) {
  delete[] code;
  code = new u8[static_cast<size_t>(length > 0 ? length : 1)];
  if (length > 0) std::memcpy(code, bytes, static_cast<size_t>(length));
  codeLength = length;
  plan(true);
}

int Fnct::computeNumArgsCells() const {
  int n = 0;
  for (const ExtType* t : params) n += typeWidth(t->_type);
  return n;
}

int Fnct::resultBasicType() const { return resultType ? resultType->_type : T_VOID; }

// ---- Lookups ----

eString getFnctName(const Fnct* f) {
  return f->functionIndex < kStdFnCount ? eString(_StdFnDescription[f->functionIndex]) : f->name;
}

eString getStateName(Actor* actor, State* state) {
  return state && actor->script ? state->getFullName(actor->script) : eString("<none>");
}

Fnct* getStdFnOrFnct(const Script* script, const State* state, int index) {
  if (index < kStdFnCount) return state->specialFunctions[index];
  const int slot = index - kStdFnCount;
  if (slot >= state->functionIndexes.length()) return nullptr;
  const u16 f = state->functionIndexes[slot];
  return f == kNoFnct || f >= script->functions.length() ? nullptr : script->functions[f].get();
}

State* findLastCodeUser(const Script* script, State* state, const Fnct* f, int index) {
  State* last = nullptr;
  for (State* s = state; s; s = s->inherited, script = script ? script->parent.get() : nullptr)
    if (script && getStdFnOrFnct(script, s, index) == f) last = s;
  return last;
}

bool checkIfFnctIsAccessible(Actor* actor, State*, const Fnct* f) {
  if (f->functionIndex < kStdFnCount || f->functionIndex >= Fnct::kOutsideSlots) return false;
  for (int d = 0; d < actor->pathLength; ++d)
    if (actor->activePath[d] && getStdFnOrFnct(actor->script, actor->activePath[d], f->functionIndex) == f)
      return true;
  return false;
}

State* findStateForFnct(Actor* actor, State* state, const Fnct* f) {
  const int index = f->functionIndex;
  if (index < kStdFnCount || index >= Fnct::kOutsideSlots) return state;
  const Script* script = actor->script;
  const State* mapping = state;  // whose function index the outer states must keep
  State* found = state;
  const int slot = index - kStdFnCount;
  for (State* s = state->getOwner(script); s; s = s->getOwner(script)) {
    if (slot >= s->functionIndexes.length() || s->functionIndexes[slot] != mapping->functionIndexes[slot]) break;
    found = s;
  }
  return found;
}

// ---- Diagnostics ----

namespace {

eString shortenString(const eString& s, int width) {
  if (s.length() < width) return s + eString(' ', width - s.length());
  const int head = (width - 3) / 2;
  return s.left(head) + "..." + s.right(width - head - 3);
}

eString formatActorContext(Actor* actor, int width) {
  State* inner = actor->innermostState();
  return shortenString(actor->getFullName() + "(" + getStateName(actor, inner) + ")", width);
}

eString formatDataStack(const Cell* from, const Cell* to, const Cell* base) {
  eString text;
  for (const Cell* c = from; c < to; ++c) {
    if (c == base) text += "| ";
    // Whole floats print with a dot; those beyond an int's range print as their bits.
    if (c->f == std::trunc(c->f) && c->f != 0.0f && std::fabs(c->f) < 2147483648.0f)
      text += eString::printf("%i. ", static_cast<int>(c->f));
    else
      text += eString::printf("%i ", c->i);
  }
  return text;
}

void dumpExecCtx(Actor* home, Actor* run, const Cell* top, const Cell* base) {
  std::cout << formatActorContext(home, 30) << "|";
  std::cout << (run != home ? formatActorContext(run, 30) : eString(' ', 30)) << "|  ";
  if (std::strcmp(_OpcodeDescription[E_OP_STATUS + 0], "status-v") != 0)
    std::cout << "_OpcodeDescription[E_OP_STATUS+0] = " << _OpcodeDescription[E_OP_STATUS + 0] << "\n";
  std::cout << eyellow << shortenString(formatDataStack(home->stack, top, base), 55) << ' ' << enormal << eendl;
}

void extShiftPanic(State* state, Actor* actor, Fnct* f, const char* tag) {
  std::cout << ered
            << eString::printf("<shift> inside <%s>\n   script: %s\n    actor: %s\n   invkSt: %s\n    newSt: %s\n"
                               "     fnct: '%s'\n\n",
                               tag, *actor->getScriptNameForMessages(), *actor->getFullName(),
                               *getStateName(actor, state), *getStateName(actor, actor->innermostState()),
                               *getFnctName(f))
            << enormal << eendl;
}

// The state is active for the actor: it holds its depth's slot, or the slot's
// state inherits it (inherited code runs in the parent script's states). The
// slot alone counts: the lifecycle walks set slots without a path length.
bool isRunningStateActive(Actor* actor, const State* state) {
  for (const State* s = actor->activePath[state->depth]; s; s = s->inherited)
    if (s == state) return true;
  return false;
}

// Integer division that never traps: by 0 gives 0 (the remainder then is the
// dividend), INT_MIN / -1 wraps to INT_MIN.
s32 divide(s32 a, s32 b) {
  if (b == 0) return 0;
  if (b == -1) return static_cast<s32>(0u - static_cast<u32>(a));
  return a / b;
}
s32 remainder(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(divide(a, b)) * static_cast<u32>(b)); }

// Shift counts are taken modulo 64; 32 and more shift every bit out.
s32 shiftLeft(s32 a, s32 b) {
  const int n = b & 63;
  return n >= 32 ? 0 : static_cast<s32>(static_cast<u32>(a) << n);
}
s32 shiftRight(s32 a, s32 b) {
  const int n = b & 63;
  return n >= 32 ? (a < 0 ? -1 : 0) : a >> n;
}

// The result a call that is not made leaves: the empty string for str, else
// zero cells of the type's width.
Cell* pushDefault(Cell* top, int type) {
  if (type == T_STR) {
    *top++ = Cell::ofString(eString());
    return top;
  }
  const int width = typeWidth(type);
  for (int i = 0; i < width && width != 255; ++i) *top++ = Cell{};
  return top;
}

int paramWidth(int type) { return type > T_VOID && type < T_LIST ? typeWidth(type) : 0; }

// The default result of a native member call on a null object, after
// dropping its parameters.
Cell* skipMemberCall(Cell* top, const NativeMemberFnct& m) {
  for (u32 code = (m.signature & ~kStackMember) / 25; code; code /= 25) top -= paramWidth(static_cast<int>(code % 25));
  return pushDefault(top, m.resultType());
}

}  // namespace

// ---- Status and send ----

namespace {

// A temporary box of a status or send parameter. It holds a reference of its
// own, so a receiver that takes and drops one leaves it alive.
template <class Box>
struct Temp {
  template <class... A>
  explicit Temp(const A&... a) : box(a...) {
    box.mkRef();
  }
  Box box;
};

// Asks the target cell's gadget, or sends it the message; param is the boxed
// parameter (null for none). A null target, or a missing object parameter,
// makes no call.
Cell* deliver(Actor* actor, Script* script, Cell* at, u8 opcode, u16 textIndex, eRefCounter* param, bool missing) {
  eObject* target = at->o;
  const eString& name = script->strings[textIndex];
  if (isStatusOp(opcode)) {
    const bool yes = target && !missing && static_cast<Gadget*>(target)->getStatus(name, param);
    *at = Cell::ofInt(yes ? 1 : 0);
    return at + 1;
  }
  if (!target || missing) return at;
  if (!param) {
    eMsg msg(name);
    actor->send(target, &msg);
  } else {
    eRefMsg msg(name, param);  // one more reference to the parameter while it lives
    actor->send(target, &msg);
  }
  eRefCounter* receiver = static_cast<eRefCounter*>(target);
  if (theReplicator.isRecording() && actor->isNotSimulated() && receiver->isReplicable() &&
      !(textIndex <= 1 && target->instanceOf(&eNode::_TypeInfo)))
    theReplicator.record(actor, receiver, textIndex, param, RPL_SCRIPT_MSG);
  return at;
}

}  // namespace

Cell* execPstT(Actor* actor, Script* script, Cell* top, u8 opcode, u16 textIndex, State*, Fnct*) {
  const int kind = opcode & 7;
  if (!isStatusOp(opcode) && !isSendOp(opcode)) {
    if (kind >= 6) execError("Unknown param type (%i).", kind);
    execError("unknown op 0x%02X", opcode);
  }
  switch (kind) {
    case PK_REF: {
      eRefCounter* object = static_cast<eRefCounter*>(top[-1].o);
      eRef<eRefCounter> held(isSendOp(opcode) ? object : nullptr);  // one more reference during a send
      return deliver(actor, script, top - 2, opcode, textIndex, object, !object);
    }
    case PK_STR: {
      Temp<eString2> box(top[-1].str());
      return deliver(actor, script, top - 2, opcode, textIndex, &box.box, false);
    }
    case PK_FLOAT: {
      Temp<eFloat> box(top[-1].f);
      return deliver(actor, script, top - 2, opcode, textIndex, &box.box, false);
    }
    case PK_FLOAT2: {
      Temp<eFloatPair> box(top[-2].f, top[-1].f);
      return deliver(actor, script, top - 3, opcode, textIndex, &box.box, false);
    }
    case PK_FLOAT3: {
      Temp<eFloatTriple> box(top[-3].f, top[-2].f, top[-1].f);
      return deliver(actor, script, top - 4, opcode, textIndex, &box.box, false);
    }
    default: return deliver(actor, script, top - 1, opcode, textIndex, nullptr, false);
  }
}

// ---- The machine's form of the code ----
//
// At load each function's bytecode becomes a row of decoded slots, one per
// instruction in code order: the handler to run, the operands decoded
// (locals relative to the frame base, jump targets as slot numbers, native
// entries looked up) and the code offset after the instruction. The machine
// steps from slot to slot; a slot knows its code offset, so the code, the
// offsets the machine reports and the frames it keeps are those of the
// bytecode, and an offset finds its slot through the function's slot index.
// At the first instruction of a common run a fused handler does the whole
// run at once and steps past it; a jump into the middle of one runs the rest
// one by one. A jump target inside an instruction gets slots of its own,
// decoded from there until they meet the code's row (a jump slot then
// continues there).
//
// The slots form two rows, each with a slot past the code's end: the first
// with the fused runs, the second plain. A fused run that would cross
// the stack bound (or meets a case it leaves alone, a null object) goes on
// in the plain row, one instruction at a time, until the next jump.

namespace {

// Handler numbers no instruction uses: fused runs, the end and a jump out of
// the code.
//
// A counted loop is a test at its head and a step before its jump back, on
// one int local (i): the head compares it with a limit (a constant, a local
// or a field, whichever side of the comparison it is written on) and leaves
// the loop when the comparison fails; the step adds a constant (i++, i--,
// i = i + k, i = k + i, i = i - k) and jumps back. The head fuses into one
// test (FU_TEST_*), and a step whose jump meets such a head on the same local
// fuses with it (FU_STEP_*): the step, the head's test, then the body or out.
// Both come in six comparisons for each kind of limit, in the order of
// ilt .. ieq.
#define VM_LIMIT_KINDS(X) X(K) X(L) X(F)
#define VM_COMPARISONS(X, kind) X(kind, LT) X(kind, LE) X(kind, GT) X(kind, GE) X(kind, NE) X(kind, EQ)
#define VM_TEST_ENUM(kind, cmp) FU_TEST_##kind##_##cmp,
#define VM_STEP_ENUM(kind, cmp) FU_STEP_##kind##_##cmp,
#define VM_TESTS(kind) VM_COMPARISONS(VM_TEST_ENUM, kind)
#define VM_STEPS(kind) VM_COMPARISONS(VM_STEP_ENUM, kind)
enum Handler : u8 {
  H_BEFORE_FUSED_ = 135,  // the fused runs start at 136
  VM_LIMIT_KINDS(VM_TESTS)  // load i, push_i k | load b | get_field c, ilt .. ieq, bf d (or the two pushed the other way)
  VM_LIMIT_KINDS(VM_STEPS)  // load i, k, iadd | isub, store i, bk to a test of i: the step, the test, the jump
  FU_LOCAL_ADD_K,       // load a, push_i k, iadd, store b (push_i1 for k = 1, isub for -k, the constant first)
  FU_LOCAL_ADD_K_JUMP,  // the same, then b or bk
  FU_SET_IADD,          // load a, load b, iadd .. fmul, store c: c = a op b
  FU_SET_ISUB,
  FU_SET_IMUL,
  FU_SET_FADD,
  FU_SET_FSUB,
  FU_SET_FMUL,
  FU_FIELD_ADD_K,       // get_field c, push_i k, iadd, put_field c
  FU_LOCAL_FMADD,       // load a, push_f k, fmul, push_f m, fadd, store b
  FU_FMUL_K,            // push_f k, fmul
  FU_FADD_K,            // push_f k, fadd
  FU_LOAD_FMUL_K,       // load a, push_f k, fmul
  FU_LOAD_LOAD_IADD,    // load a, load b, iadd (or load a, dup, iadd)
  FU_LOAD_LOAD,         // load a, load b
  FU_GET_OBJ_MEMBER,    // get_obj, invoke_simple_member m
  FU_LOAD_MEMBER,       // load a, invoke_simple_member m
  FU_ILT_BF,            // ilt .. ieq, then bf d
  FU_ILE_BF,
  FU_IGT_BF,
  FU_IGE_BF,
  FU_INE_BF,
  FU_IEQ_BF,
  FU_FLT_BF,            // flt .. feq, then bf d
  FU_FLE_BF,
  FU_FGT_BF,
  FU_FGE_BF,
  FU_FNE_BF,
  FU_FEQ_BF,
  FU_CALL,              // get_obj, get_field c or load a, then fn_invoke without arguments
  FU_CALL_ARG,          // the same with one argument cell between: push_i k, push_i1, push_0 or load b
  H_OFF_END,            // past the code's end
  H_JUMP_OUT,           // a jump before the code's start
  H_GOTO,               // the end of slots decoded from inside an instruction: on in the code's row
  H_COUNT_
};
static_assert(H_COUNT_ <= 256);
#undef VM_TEST_ENUM
#undef VM_STEP_ENUM
#undef VM_TESTS
#undef VM_STEPS
#undef VM_COMPARISONS
#undef VM_LIMIT_KINDS

constexpr int kComparisons = 6;  // ilt .. ieq
constexpr bool isTest(int h) { return h >= FU_TEST_K_LT && h < FU_STEP_K_LT; }

// The instructions a fused run covers.
constexpr int runLength(int h) {
  if (h < FU_STEP_K_LT) return 4;  // the tests
  if (h < FU_LOCAL_ADD_K) return 5;  // the steps
  switch (h) {
    case FU_LOCAL_ADD_K_JUMP: return 5;
    case FU_LOCAL_FMADD: return 6;
    case FU_FMUL_K: case FU_FADD_K: case FU_LOAD_LOAD: case FU_GET_OBJ_MEMBER: case FU_LOAD_MEMBER: return 2;
    case FU_LOAD_FMUL_K: case FU_LOAD_LOAD_IADD: case FU_CALL_ARG: return 3;
    case FU_CALL: return 2;
    default: return h >= FU_ILT_BF && h <= FU_FEQ_BF ? 2 : 4;
  }
}

// A fused call's object and argument (VmSlot::bc[1]: the object's kind, the
// argument's kind times 4).
enum CallObject { kOnMe, kOnField, kOnLocal };
enum CallArgument { kNoArgument, kIntArgument, kLocalArgument };

// The handler of a byte met as an instruction, unfused.
u8 plainHandler(u8 byte) {
  return (byte >= OP_NOP && byte <= OP_LAST_SINGLE) || isStatusOp(byte) || isSendOp(byte) ? byte : u8{OP_BAD};
}

// The instructions whose one operand is a compact number.
bool hasCompactOperand(int op) {
  switch (op) {
    case OP_INVOKE: case OP_INVOKE_SIMPLE_MEMBER: case OP_INVOKE_STACK_MEMBER: case OP_PUSH_T:
    case OP_LOAD: case OP_LOAD2: case OP_LOAD3: case OP_LOAD4: case OP_STORE: case OP_STORE2: case OP_STORE3:
    case OP_STORE4: case OP_GET_FIELD: case OP_GET_FIELD2: case OP_GET_FIELD3: case OP_GET_FIELD4:
    case OP_PUT_FIELD: case OP_PUT_FIELD2: case OP_PUT_FIELD3: case OP_PUT_FIELD4: case OP_AFTER:
    case OP_GET_GADGET: case OP_GET_GLOBAL_GADGET: case OP_GET_NODE: case OP_GET_GLOBAL_NODE: case OP_GET_SPECIAL:
    case OP_SIGNAL: case OP_BF: case OP_BT: case OP_B: case OP_BK: case OP_CAST: case OP_NEW:
      return true;
    default: return isStatusOp(op) || isSendOp(op);
  }
}

// Reads operands at a code offset; bytes past the end read as zero (an
// instruction cut off by the end runs to it).
struct OperandReader {
  const u8* code;
  int length;
  int at;
  int byte() {
    const int v = at < length ? code[at] : 0;
    ++at;
    return v;
  }
  int compact() {
    const int b0 = byte();
    return b0 & 0x80 ? (b0 & 0x7F) << 8 | byte() : b0;
  }
  s32 i32() {
    u32 v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<u32>(byte()) << (8 * i);
    return static_cast<s32>(v);
  }
  float shiftNumber() {
    const int b = byte();
    if (b != 0x80) return static_cast<float>(static_cast<s8>(b));
    const int lo = byte();
    return static_cast<float>(static_cast<s16>(lo | byte() << 8));
  }
};

s32 bitsOf(float f) {
  s32 v;
  std::memcpy(&v, &f, sizeof v);
  return v;
}
float floatOf(s32 v) {
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

// The plain slot of the byte at offset at, met as an instruction.
VmSlot decodePlain(const u8* code, int length, int at) {  // jump targets as code offsets
  OperandReader r{code, length, at};
  VmSlot s;
  const int op = r.byte();
  s.h = plainHandler(static_cast<u8>(op));
  s.x = static_cast<u8>(op);
  auto jumpTo = [&](int target) {
    if (target < 0) s.h = H_JUMP_OUT;
    s.a = target < length ? target : length;
  };
  switch (op) {
    case OP_SHIFT0: case OP_SHIFT1: case OP_SHIFT2: case OP_SHIFT3:
      s.a = r.compact();
      s.x = static_cast<u8>(op - OP_SHIFT0);
      if (op >= OP_SHIFT1) s.bc[0] = bitsOf(r.shiftNumber());
      if (op >= OP_SHIFT2) s.bc[1] = r.byte();
      if (op >= OP_SHIFT3) s.bc[1] |= r.byte() << 8;
      break;
    case OP_FN_INVOKE:
      s.a = r.compact();
      s.bc[0] = r.compact();
      s.x = static_cast<u8>(r.byte());
      break;
    case OP_PUSH_F: case OP_PUSH_I: s.a = r.i32(); break;
    case OP_MDL_SHOW: case OP_MDL_HIDE: r.byte(); break;
    case OP_INVOKE:
      s.a = r.compact();
      // A number beyond the table calls nothing, as print does.
      s.native = s.a < static_cast<int>(std::size(_NativeFncts)) ? _NativeFncts[s.a].function : nullptr;
      break;
    case OP_INVOKE_SIMPLE_MEMBER: case OP_INVOKE_STACK_MEMBER:
      // The thunk when the table has the member already; else the table
      // is read at the call.
      s.a = r.compact();
      s.member = s.a < _NativeMemberFncts.length() ? _NativeMemberFncts[s.a].member : nullptr;
      break;
    case OP_LOAD: case OP_LOAD2: case OP_LOAD3: case OP_LOAD4: case OP_STORE: case OP_STORE2: case OP_STORE3:
    case OP_STORE4:
      s.a = r.compact() - 16;
      break;
    case OP_BF: case OP_BT: case OP_B: {
      const int d = r.compact();
      jumpTo(r.at + d);
      break;
    }
    case OP_BK: {
      const int d = r.compact();
      jumpTo(r.at - d);
      break;
    }
    case OP_AFTER:
      s.a = r.compact();
      s.bc[0] = r.at;  // the block's offset
      break;
    default:
      if (hasCompactOperand(op)) s.a = r.compact();
  }
  s.after = static_cast<u32>(r.at < length ? r.at : length);
  return s;
}

// The plain slots of the code's row from a slot on, with their opcodes.
struct Run {
  const VmSlot* s[6] = {};
  int ops[6] = {};
  int count = 0;
  bool is(std::initializer_list<int> want) const {
    if (static_cast<int>(want.size()) > count) return false;
    int i = 0;
    for (int op : want)
      if (ops[i++] != op) return false;
    return true;
  }
};

bool isJump(int op) { return op == OP_BF || op == OP_BT || op == OP_B || op == OP_BK; }

// The fused slot for the run at slot i of the code's row (end slots long),
// made from the plain row and its opcodes; false when no run starts there.
// fused is the fused row so far (loop heads lie before their steps).
bool fuseRun(const std::vector<VmSlot>& plain, const std::vector<int>& ops, const VmSlot* fused, int i, int end,
             VmSlot& out) {
  Run r;
  for (; r.count < 6 && i + r.count < end; ++r.count) {
    r.s[r.count] = &plain[static_cast<size_t>(i + r.count)];
    r.ops[r.count] = ops[static_cast<size_t>(i + r.count)];
  }
  const auto& s = r.s;
  auto make = [&](int h) {
    out = *s[0];
    out.h = static_cast<u8>(h);
    out.after = s[runLength(h) - 1]->after;
    return true;
  };
  auto jumps = [&](int k) { return isJump(r.ops[k]) && s[k]->h != H_JUMP_OUT; };
  // The constant of push_i1, push_0 or push_i k.
  auto intConstant = [&](int k, s32& v) {
    if (r.ops[k] == OP_PUSH_I1) v = 1;
    else if (r.ops[k] == OP_PUSH_0) v = 0;
    else if (r.ops[k] == OP_PUSH_I) v = s[k]->a;
    else return false;
    return true;
  };
  s32 k = 0;
  // A local plus or minus a constant into a local: local = from + k.
  int from = 0, local = 0;
  auto localAddConstant = [&]() {
    if (r.count < 4 || r.ops[3] != OP_STORE || (r.ops[2] != OP_IADD && r.ops[2] != OP_ISUB)) return false;
    if (r.ops[0] == OP_LOAD && intConstant(1, k)) from = s[0]->a;
    else if (r.ops[2] == OP_IADD && intConstant(0, k) && r.ops[1] == OP_LOAD) from = s[1]->a;
    else return false;
    if (r.ops[2] == OP_ISUB) k = static_cast<s32>(0u - static_cast<u32>(k));  // wraps as the subtraction does
    local = s[3]->a;
    return true;
  };
  if (localAddConstant()) {
    if (r.count >= 5 && (r.ops[4] == OP_BK || r.ops[4] == OP_B) && jumps(4)) {
      const int head = s[4]->a;
      if (r.ops[4] == OP_BK && from == local && k >= -128 && k <= 127 && head < i && isTest(fused[head].h) &&
          fused[head].a == local) {
        // The step, then the head's test: on at the body (after the test) or
        // out at the head's exit. The body's slot (to) is set once the row
        // lies where it stays (plan).
        make(fused[head].h - FU_TEST_K_LT + FU_STEP_K_LT);
        out.a = local;
        out.y = fused[head].y;
        out.x = static_cast<u8>(static_cast<s8>(k));
        out.bc[0] = head + runLength(fused[head].h);
        return true;
      }
      make(FU_LOCAL_ADD_K_JUMP);
      out.a = from;
      out.y = local;
      out.bc[0] = k;
      out.bc[1] = head;
      return true;
    }
    make(FU_LOCAL_ADD_K);
    out.a = from;
    out.y = local;
    out.bc[0] = k;
    return true;
  }
  // A test of a local against a limit: i in a, the limit in y, the exit in bc[1].
  if (r.count >= 4 && r.ops[2] >= OP_ILT && r.ops[2] <= OP_IEQ && r.ops[3] == OP_BF && jumps(3)) {
    // The comparison with the operands swapped (k < i is i > k).
    static constexpr int kSwapped[kComparisons] = {2, 3, 0, 1, 4, 5};
    int comparison = r.ops[2] - OP_ILT;
    int counter = 0, limit = 1;
    if (r.ops[0] != OP_LOAD) {
      std::swap(counter, limit);
      comparison = kSwapped[comparison];
    }
    int kind = -1;
    s32 value = 0;
    if (r.ops[counter] == OP_LOAD) {
      if (intConstant(limit, value)) kind = FU_TEST_K_LT;
      else if (r.ops[limit] == OP_LOAD) kind = FU_TEST_L_LT, value = s[limit]->a;
      else if (r.ops[limit] == OP_GET_FIELD) kind = FU_TEST_F_LT, value = s[limit]->a;
    }
    if (kind >= 0) {
      make(kind + comparison);
      out.a = s[counter]->a;
      out.y = value;
      out.bc[1] = s[3]->a;
      return true;
    }
  }
  // Three-address arithmetic on locals: c = a op b.
  if (r.is({OP_LOAD, OP_LOAD}) && r.count >= 4 && r.ops[3] == OP_STORE) {
    static constexpr std::pair<int, Handler> kSetOps[] = {{OP_IADD, FU_SET_IADD}, {OP_ISUB, FU_SET_ISUB},
                                                          {OP_IMUL, FU_SET_IMUL}, {OP_FADD, FU_SET_FADD},
                                                          {OP_FSUB, FU_SET_FSUB}, {OP_FMUL, FU_SET_FMUL}};
    for (const auto& [op, h] : kSetOps)
      if (r.ops[2] == op) {
        make(h);
        out.y = s[1]->a;
        out.bc[0] = s[3]->a;
        return true;
      }
  }
  if (r.count >= 4 && r.ops[0] == OP_GET_FIELD && intConstant(1, k) && r.ops[2] == OP_IADD &&
      r.ops[3] == OP_PUT_FIELD && s[0]->a == s[3]->a) {
    make(FU_FIELD_ADD_K);
    out.bc[0] = k;
    return true;
  }
  if (r.is({OP_LOAD, OP_PUSH_F, OP_FMUL, OP_PUSH_F, OP_FADD, OP_STORE})) {
    make(FU_LOCAL_FMADD);
    out.y = s[5]->a;
    out.bc[0] = s[1]->a;
    out.bc[1] = s[3]->a;
    return true;
  }
  if (r.is({OP_LOAD, OP_PUSH_F, OP_FMUL})) {
    make(FU_LOAD_FMUL_K);
    out.bc[0] = s[1]->a;
    return true;
  }
  if (r.is({OP_PUSH_F, OP_FMUL})) return make(FU_FMUL_K);
  if (r.is({OP_PUSH_F, OP_FADD})) return make(FU_FADD_K);
  if (r.is({OP_LOAD, OP_LOAD, OP_IADD}) || r.is({OP_LOAD, OP_DUP, OP_IADD})) {
    make(FU_LOAD_LOAD_IADD);
    out.y = r.ops[1] == OP_LOAD ? s[1]->a : s[0]->a;
    return true;
  }
  if (r.is({OP_LOAD, OP_LOAD})) {
    make(FU_LOAD_LOAD);
    out.y = s[1]->a;
    return true;
  }
  if (r.is({OP_GET_OBJ, OP_INVOKE_SIMPLE_MEMBER}) && s[1]->member) {
    make(FU_GET_OBJ_MEMBER);
    out.member = s[1]->member;
    return true;
  }
  if (r.is({OP_LOAD, OP_INVOKE_SIMPLE_MEMBER}) && s[1]->member) {
    make(FU_LOAD_MEMBER);
    out.member = s[1]->member;
    return true;
  }
  // A script call on an object pushed by one instruction, with at most one
  // argument cell pushed by another: slot a, the object's operand y, the
  // argument's bc[0], their kinds bc[1], the default result's type x.
  if (r.count >= 2) {
    const int object = r.ops[0] == OP_GET_OBJ ? kOnMe : r.ops[0] == OP_GET_FIELD ? kOnField : r.ops[0] == OP_LOAD ? kOnLocal : -1;
    int argument = -1;
    s32 value = 0;
    if (r.ops[1] == OP_FN_INVOKE) argument = kNoArgument;
    else if (r.count >= 3 && r.ops[2] == OP_FN_INVOKE && intConstant(1, value)) argument = kIntArgument;
    else if (r.count >= 3 && r.ops[2] == OP_FN_INVOKE && r.ops[1] == OP_PUSH_0) argument = kIntArgument;
    else if (r.count >= 3 && r.ops[2] == OP_FN_INVOKE && r.ops[1] == OP_LOAD) argument = kLocalArgument;
    if (object >= 0 && argument >= 0) {
      const VmSlot& call = *s[argument == kNoArgument ? 1 : 2];
      // The object must be the cell the call takes it from.
      if (call.bc[0] == (argument == kNoArgument ? 0 : 1)) {
        make(argument == kNoArgument ? FU_CALL : FU_CALL_ARG);
        out.x = call.x;
        out.a = call.a;
        out.y = s[0]->a;
        out.bc[0] = argument == kLocalArgument ? s[1]->a : value;
        out.bc[1] = object | argument << 2;
        return true;
      }
    }
  }
  if (r.count >= 2 && r.ops[1] == OP_BF && jumps(1)) {
    const int op = r.ops[0];
    if (op >= OP_ILT && op <= OP_IEQ) make(FU_ILT_BF + (op - OP_ILT));
    else if (op >= OP_FLT && op <= OP_FEQ) make(FU_FLT_BF + (op - OP_FLT));
    else return false;
    out.a = s[1]->a;
    return true;
  }
  return false;
}

}  // namespace

void Fnct::plan(bool fuse) {
  const int length = codeLength;
  std::vector<VmSlot> row;  // plain
  std::vector<int> ops;     // the opcode of each slot (-1: none)
  std::vector<int> index(static_cast<size_t>(length) + 1, -1);
  // The code's row: every instruction from the first byte on, then the end.
  for (int at = 0; at < length;) {
    const VmSlot v = decodePlain(code, length, at);
    index[static_cast<size_t>(at)] = static_cast<int>(row.size());
    row.push_back(v);
    ops.push_back(code[at]);
    at = static_cast<int>(v.after);
  }
  const int end = static_cast<int>(row.size());
  VmSlot last;
  last.h = H_OFF_END;
  last.after = static_cast<u32>(length);
  index[static_cast<size_t>(length)] = end;
  row.push_back(last);
  ops.push_back(-1);
  // The slot of a code offset; one inside an instruction gets slots decoded
  // from there until they meet an offset that has one.
  auto slotOf = [&](int target) {
    if (index[static_cast<size_t>(target)] >= 0) return index[static_cast<size_t>(target)];
    const int first = static_cast<int>(row.size());
    int at = target;
    for (; at < length && index[static_cast<size_t>(at)] < 0; at = static_cast<int>(row.back().after)) {
      index[static_cast<size_t>(at)] = static_cast<int>(row.size());
      row.push_back(decodePlain(code, length, at));
      ops.push_back(code[at]);
    }
    VmSlot on;
    on.h = H_GOTO;
    on.a = index[static_cast<size_t>(at < length ? at : length)];
    on.after = static_cast<u32>(at);
    row.push_back(on);
    ops.push_back(-1);
    return first;
  };
  // Jump targets (and where after blocks go on) become slots; slots added
  // on the way are resolved in turn.
  for (size_t i = 0; i < row.size(); ++i) {
    const int op = ops[i];
    if (isJump(op) && row[i].h != H_JUMP_OUT) {
      const int to = slotOf(row[i].a);
      row[i].a = to;
    } else if (op == OP_AFTER) {
      slotOf(std::min(row[i].bc[0] + row[i].a, length));
    }
  }
  const int total = static_cast<int>(row.size());
  delete[] slots;
  delete[] slotIndex;
  slots = new VmSlot[2 * static_cast<size_t>(total)];
  slotIndex = new int[static_cast<size_t>(length) + 1];
  slotRow = total;
  std::copy(index.begin(), index.end(), slotIndex);
  std::copy(row.begin(), row.end(), slots + total);
  std::copy(row.begin(), row.end(), slots);
  if (!fuse) return;
  for (int i = 0; i < end; ++i) {
    VmSlot run;
    if (!fuseRun(row, ops, slots, i, end, run)) continue;
    if (run.h >= FU_STEP_K_LT && run.h < FU_LOCAL_ADD_K) run.to = slots + run.bc[0];
    slots[i] = run;
  }
}

int Fnct::handlerAt(int offset) const {
  if (offset < 0 || offset > codeLength || slotIndex[offset] < 0) return -1;
  return slots[slotIndex[offset]].h;
}
// ---- The machine ----

namespace {

// GCC and clang jump from each handler straight to the next one's through a
// table; BRISKO_VM_SWITCH=1 builds the portable switch instead.
#if (defined(__GNUC__) || defined(__clang__)) && !BRISKO_VM_SWITCH
#define VM_THREADED 1
#else
#define VM_THREADED 0
#endif

#if VM_THREADED
// Where each handler number's code lies (the threaded dispatch).
struct DispatchTable {
  void* labels[256];
};
DispatchTable makeDispatchTable(std::initializer_list<std::pair<int, void*>> handlers, void* talk, void* bad) {
  DispatchTable t;
  for (void*& l : t.labels) l = bad;
  for (const auto& [number, label] : handlers) t.labels[number] = label;
  for (int k = 0; k < 8; ++k) {
    if (isStatusOp(E_OP_STATUS + k)) t.labels[E_OP_STATUS + k] = talk;
    if (isSendOp(E_OP_SEND + k)) t.labels[E_OP_SEND + k] = talk;
  }
  return t;
}
#endif

// One execution: the running context in registers, the starting actor's
// stacks throughout.
class Machine {
 public:
  Machine(Actor* home, ShiftInfo2& shift) : home(home), shift(shift), limit(home->stack + Actor::kUsableCells) {}

  int start(Fnct* function, State* state, bool resume, int offset);

 private:
  int run();
  [[noreturn]] void overflow();
  [[noreturn]] void jumpOut();
  void pushFrame() {
    if (home->frameTop == home->frames + Actor::kFrames) overflow();
    *home->frameTop++ = {fn, st, base, ip, nullptr, act, scr, top};
  }
  void load(const CallFrame& f) {
    fn = f.fnct;
    st = f.state;
    base = f.frameBase;
    ip = f.ip;
    act = f.actor;
    scr = f.script;
    top = f.stackTop;
  }
  // Switches to f on actor a in state s: frame base at the stack top, the
  // locals zeroed above it.
  void enter(Fnct* f, State* s, Actor* a, int offset) {
    fn = f;
    st = s;
    act = a;
    scr = a->script;
    ip = f->code + offset;
    base = top;
    prepare(f);
    if (top + f->localCells > limit) overflow();
    for (int i = 0; i < f->localCells; ++i) *top++ = Cell{};
  }
  // Back in the caller after f ended: object and arguments replaced by the
  // result cells that lie at from (the default result when from is null).
  void returnTo(const Cell* from) {
    Fnct* callee = fn;
    Cell* const object = base - callee->argCells - 1;
    load(*--home->frameTop);
    top = placeResult(callee, object, from);
  }
  // The argument cells and the result's width, filled at f's first call.
  static void prepare(Fnct* f) {
    if (f->argCells < 0) [[unlikely]] {
      f->argCells = f->computeNumArgsCells();
      f->resultWidth = paramWidth(f->resultBasicType());
    }
  }
  // The code offset past f's last instruction.
  static u32 endOf(const Fnct* f) { return static_cast<u32>(f->codeLength); }
  // f's result cells (at from, or the default result when from is null) in
  // place of the object at object and the arguments; the new stack top.
  static Cell* placeResult(const Fnct* f, Cell* object, const Cell* from) {
    if (!from) return pushDefault(object, f->resultBasicType());
    const int width = f->resultWidth;
    if (width == 1) {
      *object = *from;
      return object + 1;
    }
    for (int i = 0; i < width; ++i) object[i] = from[i];  // from lies above object
    return object + width;
  }
  // Pops the frames above the entry depth while they belong to actor who,
  // tracking the state of its outermost unwound function. True when a frame
  // of another actor stopped it: that call got its default result and its
  // code goes on.
  bool unwind(Actor* who, State*& outer) {
    while (home->callDepth() > entryDepth) {
      const CallFrame& f = home->frameTop[-1];
      if (f.actor == who) {
        outer = f.state;
        load(*--home->frameTop);
        continue;
      }
      returnTo(nullptr);
      return true;
    }
    return false;
  }
  // Around calls into native code: the stack top stored, the running state
  // checked before, and after it whether the code may go on.
  int beginNative() {
    home->stackTop = top;
    if (!atOffset && !isRunningStateActive(act, st)) extShiftPanic(st, act, fn, "<BEGIN_CHECK_EXT_SHIFT>");
    return act->callDepth();
  }
  bool movedDuringNative(int depthBefore) const {
    return !atOffset && (!isRunningStateActive(act, st) || act->callDepth() != depthBefore);
  }
  // Abandons the running code: true when a caller of another actor goes on.
  bool abandon() {
    State* outer = st;
    if (unwind(act, outer)) return true;
    if (home->stackTop > base) home->stackTop = base;
    return false;
  }
  int finish() {
    home->stackTop = base;
    return kExecFinished;
  }
  Fnct* findSuper(State*& in) const;

  Actor* const home;  // whose stacks the execution uses
  ShiftInfo2& shift;
  Cell* const limit;
  int entryDepth = 0;
  const CallFrame* entryFrame = nullptr;  // the frame top at entryDepth
  bool atOffset = false;  // an after block: no state checks

  Fnct* fn = nullptr;
  State* st = nullptr;
  Actor* act = nullptr;  // the running actor
  Script* scr = nullptr;
  const u8* ip = nullptr;
  Cell* base = nullptr;
  Cell* top = nullptr;
};

void Machine::overflow() {
  dumpExecCtx(home, act, top, base);
  execError("stack overflow in '%s'/%i at %i.\nin actor %s\nin state %s\nin script %s\n", *getFnctName(fn),
            fn->functionIndex, static_cast<int>(ip - fn->code), *act->getName(), *getStateName(act, st),
            *act->getScriptNameForMessages());
}

void Machine::jumpOut() {
  execError("a jump before the start of '%s' at %i.\nin actor %s\nin script %s\n", *getFnctName(fn),
            static_cast<int>(ip - fn->code), *act->getName(), *act->getScriptNameForMessages());
}

// The inherited version of the running function: past the last state of the
// running state's inherited chain that uses it. enter and leave look along
// that chain and run in the running state; the others also look outward
// through the owners (and their chains) and run where they are found.
Fnct* Machine::findSuper(State*& in) const {
  const int index = fn->functionIndex;
  State* user = nullptr;
  const Script* userScript = nullptr;
  const Script* sc = scr;
  for (State* s = st; s && sc; s = s->inherited, sc = sc->parent)
    if (getStdFnOrFnct(sc, s, index) == fn) {
      user = s;
      userScript = sc;
    }
  if (!user || !userScript->parent) return nullptr;
  const Script* const older = userScript->parent;
  const bool ownOnly = index == kFnEnter || index == kFnLeave;
  for (State* first = user->inherited; first; first = ownOnly ? nullptr : first->getOwner(older)) {
    sc = older;
    for (State* s = first; s && sc; s = s->inherited, sc = sc->parent)
      if (Fnct* f = ownOnly ? s->specialFunctions[index].get() : getStdFnOrFnct(sc, s, index)) {
        in = ownOnly ? st : s;
        return f;
      }
  }
  return nullptr;
}

int Machine::start(Fnct* function, State* state, bool resume, int offset) {
  if (resume) {
    if (home->frameTop == home->frames) return kExecFinished;
    load(*--home->frameTop);
    entryDepth = 0;
  } else {
    if (!function) return kExecFinished;
    top = home->stackTop;
    entryDepth = home->callDepth();
    atOffset = offset > 0;
    enter(function, state, home, offset);
  }
  entryFrame = home->frames + entryDepth;
  return run();
}

// The dispatch loop walks the slots (s) and keeps the stack top and the
// frame base in locals; the members hold the instruction pointer (the
// offset after the running instruction) and the stack top only where a
// call, a native function or a fault can observe them (SAVE before, RELOAD
// after: RELOAD finds the slot of the instruction to run next through the
// slot index). Script calls and returns (enterCall, leave) switch the slot
// row, the slot, the frame base and the stack top in place and write only
// the members a frame, a report or a later RELOAD reads. Threaded or switch
// dispatch (VM_THREADED above).
//
// The stack bound: an instruction starts with the top below the 63 usable
// cells. Only an instruction that can grow the stack checks (GROW) after it,
// and faults when another instruction follows, as a check before every
// instruction would. A fused run that could reach the bound runs one by one.

int Machine::run() {
  const VmSlot* slots = fn->slots;
  const VmSlot* s = nullptr;
  if (const int at = fn->slotIndex[std::min<std::ptrdiff_t>(ip - fn->code, fn->codeLength)]; at >= 0)
    s = slots + at;
  else
    execError("no instruction starts at %i in '%s'.", static_cast<int>(ip - fn->code), *getFnctName(fn));
  Cell* top = this->top;
  Cell* base = this->base;
  Cell* const limit = this->limit;
  int depth = 0;  // call depth before a native call
  // A script call's target (enterCall) and a return's result cells (leave:
  // null for the default result).
  Fnct* callee = nullptr;
  State* into = nullptr;
  Actor* onto = nullptr;
  const Cell* result = nullptr;
  // A call's function slot and argument cells (invoke), and the slot its
  // caller goes on at.
  int callSlot = 0, callArgs = 0;
  const VmSlot* resume = nullptr;
  const VmSlot* nativeNext = nullptr;  // where the code goes on after a native call (null: at ip)

#define SAVE() (this->ip = fn->code + s->after, this->top = top)
// The end of a native call's handler: on at the slot next after it.
#define AFTER_NATIVE(next) \
  do {                     \
    nativeNext = (next);   \
    goto afterNative;      \
  } while (0)
#define RELOAD()                                                                                    \
  (slots = fn->slots,                                                                               \
   s = slots + fn->slotIndex[this->ip - fn->code], top = this->top, base = this->base)
// After an instruction that grew the stack, and before the next one (AT).
#define GROW()                                                   \
  do {                                                           \
    if (top >= limit && s->after < endOf(fn)) [[unlikely]] {     \
      SAVE();                                                    \
      overflow();                                                \
    }                                                            \
  } while (0)
// A script call's entry or return: the instruction pointer is written
// only for the report.
#define OVERFLOW_AT(at) (this->ip = (at), this->top = top, overflow())
#define GROW_AT()                                            \
  do {                                                       \
    if (top >= limit && s->h != H_OFF_END) [[unlikely]] {    \
      this->top = top;                                       \
      overflow();                                            \
    }                                                        \
  } while (0)

#define VM_OPS(X) \
  X(OP_BAD, BAD) X(OP_NOP, NOP) X(OP_END, END) X(OP_SHIFT0, SHIFT) X(OP_SHIFT1, SHIFT) X(OP_SHIFT2, SHIFT) \
  X(OP_SHIFT3, SHIFT) X(OP_I2F, I2F) X(OP_I2S, I2S) X(OP_I2B, I2B) X(OP_F2I, F2I) X(OP_INVOKE, INVOKE) \
  X(OP_FN_INVOKE, FN_INVOKE) X(OP_INVOKE_SIMPLE_MEMBER, INVOKE_MEMBER) X(OP_INVOKE_STACK_MEMBER, INVOKE_MEMBER) \
  X(OP_DUP, DUP) X(OP_POP, POP) X(OP_POP2, POP2) X(OP_POP3, POP3) X(OP_POP4, POP4) X(OP_PUSH_F, PUSH_F) \
  X(OP_PUSH_I, PUSH_I) X(OP_PUSH_0, PUSH_0) X(OP_PUSH_I1, PUSH_I1) X(OP_PUSH_T, PUSH_T) X(OP_RETURN, RETURN) \
  X(OP_LOAD, LOAD) X(OP_LOAD2, LOAD2) X(OP_LOAD3, LOAD3) X(OP_LOAD4, LOAD4) X(OP_STORE, STORE) \
  X(OP_STORE2, STORE2) X(OP_STORE3, STORE3) X(OP_STORE4, STORE4) X(OP_GET_FIELD, GET_FIELD) \
  X(OP_GET_FIELD2, GET_FIELD2) X(OP_GET_FIELD3, GET_FIELD3) X(OP_GET_FIELD4, GET_FIELD4) \
  X(OP_PUT_FIELD, PUT_FIELD) X(OP_PUT_FIELD2, PUT_FIELDN) X(OP_PUT_FIELD3, PUT_FIELDN) \
  X(OP_PUT_FIELD4, PUT_FIELDN) X(OP_YIELD, YIELD) X(OP_OWNER, OWNER) X(OP_SUPER, SUPER) X(OP_AFTER, AFTER) \
  X(OP_GET_GADGET, GET_GADGET) X(OP_GET_GLOBAL_GADGET, GET_GLOBAL_GADGET) X(OP_GET_NODE, GET_NODE) \
  X(OP_GET_GLOBAL_NODE, GET_GLOBAL_NODE) X(OP_GET_SPECIAL, GET_SPECIAL) X(OP_GET_OBJ, GET_OBJ) \
  X(OP_PRINT_I, PRINT1) X(OP_PRINT_T, PRINT1) X(OP_PRINT_F, PRINT1) X(OP_PRINT_Z, PRINT1) X(OP_PRINT_V2, PRINT2) \
  X(OP_PRINT_V3, PRINT3) X(OP_PRINT_V4, PRINT4) X(OP_PRINT_P2, PRINT2) X(OP_PRINT_P3, PRINT3) \
  X(OP_PRINT_PL, PRINT4) X(OP_PRINT_LN, PRINT3) X(OP_PRINT_Q, PRINT4) X(OP_PRINT_R, PRINT1) X(OP_PRINT_NL, NOP) \
  X(OP_SIGNAL, SIGNAL) X(OP_MDL_SHOW, NOP) X(OP_MDL_HIDE, NOP) X(OP_BF, BF) X(OP_BT, BT) X(OP_B, B) X(OP_BK, B) \
  X(OP_FDIV, FDIV) X(OP_FMUL, FMUL) X(OP_FREM, FREM) X(OP_FADD, FADD) X(OP_FSUB, FSUB) X(OP_FNEG, FNEG) \
  X(OP_IDIV, IDIV) X(OP_IMUL, IMUL) X(OP_IREM, IREM) X(OP_IADD, IADD) X(OP_ISUB, ISUB) X(OP_IAND, IAND) \
  X(OP_IOR, IOR) X(OP_IXOR, IXOR) X(OP_ISHR, ISHR) X(OP_ISAR, ISAR) X(OP_ISAL, ISAL) X(OP_INEG, INEG) \
  X(OP_INOT, INOT) X(OP_ZNOT, ZNOT) X(OP_FLT, FLT) X(OP_FLE, FLE) X(OP_FGT, FGT) X(OP_FGE, FGE) X(OP_FNE, FNE) \
  X(OP_FEQ, FEQ) X(OP_ILT, ILT) X(OP_ILE, ILE) X(OP_IGT, IGT) X(OP_IGE, IGE) X(OP_INE, INE) X(OP_IEQ, IEQ) \
  X(OP_MUL_Q3, MUL_Q3) X(OP_ADD_33, ADD_33) X(OP_SUB_33, ADD_33) X(OP_MUL_3F, MUL_3F) X(OP_MUL_F3, MUL_F3) \
  X(OP_DOT_33, DOT_33) X(OP_CAST, CAST) X(OP_NEW, NEW)
#define VM_LOOP_PAIR(X, kind, cmp) X(FU_TEST_##kind##_##cmp, F_TEST_##kind##_##cmp) X(FU_STEP_##kind##_##cmp, F_STEP_##kind##_##cmp)
#define VM_LOOP_KIND(X, kind)                                                                           \
  VM_LOOP_PAIR(X, kind, LT) VM_LOOP_PAIR(X, kind, LE) VM_LOOP_PAIR(X, kind, GT) VM_LOOP_PAIR(X, kind, GE) \
  VM_LOOP_PAIR(X, kind, NE) VM_LOOP_PAIR(X, kind, EQ)
#define VM_FUSED(X) \
  VM_LOOP_KIND(X, K) VM_LOOP_KIND(X, L) VM_LOOP_KIND(X, F) \
  X(FU_LOCAL_ADD_K, F_LOCAL_ADD_K) \
  X(FU_SET_IADD, F_SET_IADD) X(FU_SET_ISUB, F_SET_ISUB) X(FU_SET_IMUL, F_SET_IMUL) X(FU_SET_FADD, F_SET_FADD) \
  X(FU_SET_FSUB, F_SET_FSUB) X(FU_SET_FMUL, F_SET_FMUL) X(FU_LOAD_LOAD, F_LOAD_LOAD) \
  X(FU_LOCAL_ADD_K_JUMP, F_LOCAL_ADD_K_JUMP) X(FU_FIELD_ADD_K, F_FIELD_ADD_K) X(FU_LOCAL_FMADD, F_LOCAL_FMADD) \
  X(FU_FMUL_K, F_FMUL_K) X(FU_FADD_K, F_FADD_K) X(FU_LOAD_FMUL_K, F_LOAD_FMUL_K) \
  X(FU_LOAD_LOAD_IADD, F_LOAD_LOAD_IADD) X(FU_GET_OBJ_MEMBER, F_GET_OBJ_MEMBER) X(FU_LOAD_MEMBER, F_LOAD_MEMBER) \
  X(FU_ILT_BF, F_ILT_BF) X(FU_ILE_BF, F_ILE_BF) X(FU_IGT_BF, F_IGT_BF) X(FU_IGE_BF, F_IGE_BF) \
  X(FU_INE_BF, F_INE_BF) X(FU_IEQ_BF, F_IEQ_BF) X(FU_FLT_BF, F_FLT_BF) X(FU_FLE_BF, F_FLE_BF) \
  X(FU_FGT_BF, F_FGT_BF) X(FU_FGE_BF, F_FGE_BF) X(FU_FNE_BF, F_FNE_BF) X(FU_FEQ_BF, F_FEQ_BF) \
  X(FU_CALL, F_CALL) X(FU_CALL_ARG, F_CALL_ARG) X(H_OFF_END, OFF_END) X(H_JUMP_OUT, JUMP_OUT) X(H_GOTO, GOTO)
#define CASE(name) op_##name:
#if VM_THREADED
#define VM_ADDRESS(code, name) {code, &&op_##name},
  static const DispatchTable table = makeDispatchTable({VM_OPS(VM_ADDRESS) VM_FUSED(VM_ADDRESS)}, &&op_TALK, &&op_BAD);
#undef VM_ADDRESS
#define DISPATCH() goto* table.labels[s->h]
#else
#define DISPATCH() goto dispatch
#endif
#define NEXT()  \
  do {          \
    ++s;        \
    DISPATCH(); \
  } while (0)
// Past a fused run of n instructions.
#define SKIP(n)   \
  do {            \
    s += (n);     \
    DISPATCH();   \
  } while (0)
// The jump: to a slot of the fused row.
#define JUMP(to)         \
  do {                   \
    s = slots + (to);    \
    DISPATCH();          \
  } while (0)

  GROW_AT();  // a resumed frame
  DISPATCH();
#if !VM_THREADED
dispatch:
  switch (s->h) {
#define VM_CASE(code, name) \
  case code:                \
    goto op_##name;
    VM_OPS(VM_CASE)
    VM_FUSED(VM_CASE)
#undef VM_CASE
    default:
      if (isStatusOp(s->h) || isSendOp(s->h)) goto op_TALK;
      goto op_BAD;
  }
#endif

  CASE(OFF_END) {
    // Ran off the end: a called function returns its zero result.
    if (home->frameTop <= entryFrame) return finish();
    result = nullptr;
    goto leave;
  }

  CASE(JUMP_OUT) {
    SAVE();
    jumpOut();
  }
  CASE(GOTO) JUMP(s->a);

afterNative:
  // Every call into native code ends here (its handler left ip and the stack
  // top in the members): the running state and the call frames checked, the
  // code abandoned when they moved. Where nothing moved the code goes on at
  // the slot its handler named (nativeNext), else at the slot of ip.
  if (movedDuringNative(depth)) {
    if (!abandon()) return kExecAbandoned;
    RELOAD();
  } else if (nativeNext && nativeNext->h != H_GOTO) {
    s = nativeNext;
    top = this->top;
  } else {
    RELOAD();
  }
  GROW_AT();
  DISPATCH();

  CASE(NOP) NEXT();
  CASE(END) SAVE(); return finish();

  CASE(SHIFT) {
    const ShiftTarget& t = findStateForFnct(act, st, fn)->shiftTargets[s->a];
    shift = {t.tId, t.pId, 0.0f, 0, 0, s->x};
    if (s->x >= 1) shift.blendTime = floatOf(s->bc[0]);
    if (s->x >= 2) shift.ease1 = static_cast<u8>(s->bc[1]);
    if (s->x >= 3) shift.ease2 = static_cast<u8>(s->bc[1] >> 8);
    Actor* shifting = act;
    State* from = st;
    SAVE();
    if (unwind(shifting, from)) {
      // Code of another actor called the shifting one: shift it now and
      // let the caller go on.
      home->stackTop = this->top;
      State::shift(from, shift, shifting);
      RELOAD();
      DISPATCH();
    }
    home->stackTop = base;
    return shift.argCount;
  }

  CASE(I2F) top[-1] = Cell::ofFloat(static_cast<float>(top[-1].i)); NEXT();
  CASE(I2S) top[-1] = Cell::ofInt(static_cast<s16>(top[-1].i)); NEXT();
  CASE(I2B) top[-1] = Cell::ofInt(static_cast<s8>(top[-1].i)); NEXT();
  CASE(F2I) top[-1] = Cell::ofInt(saturatedInt(top[-1].f)); NEXT();

  CASE(INVOKE) {
    SAVE();
    depth = beginNative();
    if (s->native) this->top = s->native(top);
    AFTER_NATIVE(s + 1);
  }

  CASE(FN_INVOKE) {
    callSlot = s->a;
    callArgs = s->bc[0];
    resume = s + 1;
    goto invoke;
  }

  // A fused call: the object and the argument pushed, then the call (the
  // slot goes on after the run). One that could reach the stack bound runs
  // one by one.
  CASE(F_CALL) {
    resume = s + 2;
    goto fusedCall;
  }
  CASE(F_CALL_ARG) resume = s + 3;
fusedCall: {
    if (top + 2 >= limit) [[unlikely]] goto unfused;
    const int kinds = s->bc[1];
    switch (kinds & 3) {
      case kOnMe: *top = Cell::ofObject(act); break;
      case kOnField: *top = *act->cells.get(s->y); break;
      default: *top = base[s->y];
    }
    ++top;
    callArgs = 0;
    if (const int argument = kinds >> 2) {
      *top++ = argument == kIntArgument ? Cell::ofInt(s->bc[0]) : base[s->bc[0]];
      callArgs = 1;
    }
    callSlot = s->a;
    goto invoke;
  }

invoke: {
    // The function in the slot of the object's innermost state, run in that
    // state (the running one on the actor itself); none leaves the default
    // result in place of the object and the arguments.
    const int slot = callSlot;
    const int argCells = callArgs;
    Actor* target = static_cast<Actor*>(top[-argCells - 1].o);
    callee = nullptr;
    State* inner = target && target->script ? target->innermostState() : nullptr;
    if (inner && slot < inner->functionIndexes.length()) {
      const u16 f = inner->functionIndexes[slot];
      if (f != kNoFnct && f < target->script->functions.length()) callee = target->script->functions[f];
    }
    // A function found in the slot it was made for is one the actor's
    // innermost state maps: accessible.
    if (callee && target == act && callee->functionIndex != Fnct::kFirstSlot + slot &&
        !checkIfFnctIsAccessible(act, st, callee))
      callee = nullptr;
    if (!callee) {
      top = pushDefault(top - argCells - 1, s->x);
      GROW();
      s = resume;
      DISPATCH();
    }
    into = target == act ? st : inner;
    onto = target;
    goto enterCall;
  }

  CASE(INVOKE_MEMBER) {
    eObject* object = (--top)->o;
    if (!object) {
      top = skipMemberCall(top, _NativeMemberFncts[s->a]);
      GROW();
      NEXT();
    }
    const NativeThunk member = s->member ? s->member : _NativeMemberFncts[s->a].member;
    SAVE();
    depth = beginNative();
    this->top = member(object, top);
    AFTER_NATIVE(s + 1);
  }

  CASE(DUP) top[0] = top[-1]; ++top; GROW(); NEXT();
  CASE(POP) top -= 1; NEXT();
  CASE(POP2) top -= 2; NEXT();
  CASE(POP3) top -= 3; NEXT();
  CASE(POP4) top -= 4; NEXT();
  CASE(PUSH_F) *top++ = Cell::ofFloat(floatOf(s->a)); GROW(); NEXT();
  CASE(PUSH_I) *top++ = Cell::ofInt(s->a); GROW(); NEXT();
  CASE(PUSH_0) *top++ = Cell::ofInt(0); GROW(); NEXT();
  CASE(PUSH_I1) *top++ = Cell::ofInt(1); GROW(); NEXT();
  CASE(PUSH_T) *top++ = Cell::ofString(scr->strings[s->a]); GROW(); NEXT();

  CASE(RETURN) {
    if (home->frameTop <= entryFrame) {
      SAVE();
      return finish();
    }
    result = top - fn->resultWidth;
    goto leave;
  }

enterCall: {
    // A script call made in the loop: the caller waits in a frame, the
    // callee's locals are zeroed above the stack top (as enter does) and its
    // first slot runs next. The object (and the arguments) lie below the top.
    // The caller goes on at the slot resume.
    if (home->frameTop == home->frames + Actor::kFrames) [[unlikely]] {
      SAVE();
      overflow();
    }
    *home->frameTop++ = {fn, st, base, fn->code + s->after, resume, act, scr, top};
    fn = callee;
    st = into;
    act = onto;
    scr = onto->script;
    base = this->base = top;
    prepare(callee);
    const int locals = callee->localCells;
    slots = callee->slots;
    s = slots;  // offset 0's slot
    // The bound: no room for the locals, or none left after them before an
    // instruction (GROW_AT); a report names the callee's start.
    if (top + locals > limit) [[unlikely]]
      OVERFLOW_AT(callee->code);
    for (int i = 0; i < locals; ++i) *top++ = Cell{};
    if (top >= limit && s->h != H_OFF_END) [[unlikely]]
      OVERFLOW_AT(callee->code);
    DISPATCH();
  }

leave: {
    // Back in the caller (as returnTo does): the object and the arguments
    // replaced by the result cells, the caller's slot found from its frame.
    Fnct* const done = fn;
    Cell* const object = base - done->argCells - 1;
    const CallFrame& f = *--home->frameTop;
    fn = f.fnct;
    st = f.state;
    base = this->base = f.frameBase;
    act = f.actor;
    scr = f.script;
    top = placeResult(done, object, result);
    slots = fn->slots;
    s = f.next ? f.next : slots + fn->slotIndex[f.ip - fn->code];
    if (top >= limit && s->h != H_OFF_END) [[unlikely]]
      OVERFLOW_AT(f.ip);
    DISPATCH();
  }

#define LOAD_N(name, n)                           \
  CASE(name) {                                    \
    const Cell* from = base + s->a;               \
    for (int i = 0; i < n; ++i) top[i] = from[i]; \
    top += n;                                     \
    GROW();                                       \
    NEXT();                                       \
  }
#define STORE_N(name, n)                          \
  CASE(name) {                                    \
    Cell* to = base + s->a;                       \
    top -= n;                                     \
    for (int i = 0; i < n; ++i) to[i] = top[i];   \
    NEXT();                                       \
  }
#define GET_FIELD_N(name, n)                      \
  CASE(name) {                                    \
    const Cell* from = act->cells.get(s->a);      \
    for (int i = 0; i < n; ++i) top[i] = from[i]; \
    top += n;                                     \
    GROW();                                       \
    NEXT();                                       \
  }
  LOAD_N(LOAD, 1)
  LOAD_N(LOAD2, 2)
  LOAD_N(LOAD3, 3)
  LOAD_N(LOAD4, 4)
  STORE_N(STORE, 1)
  STORE_N(STORE2, 2)
  STORE_N(STORE3, 3)
  STORE_N(STORE4, 4)
  GET_FIELD_N(GET_FIELD, 1)
  GET_FIELD_N(GET_FIELD2, 2)
  GET_FIELD_N(GET_FIELD3, 3)
  GET_FIELD_N(GET_FIELD4, 4)
#undef LOAD_N
#undef STORE_N
#undef GET_FIELD_N

  CASE(PUT_FIELD) {
    --top;
    if (scr->isStrCell(s->a))
      act->putStrCell(s->a, top->str());
    else
      act->cells[s->a] = *top;
    NEXT();
  }
  CASE(PUT_FIELDN) {
    Cell* to = act->cells.get(s->a);
    const int n = s->x - OP_PUT_FIELD + 1;
    top -= n;
    for (int i = 0; i < n; ++i) to[i] = top[i];
    NEXT();
  }

  CASE(YIELD) {
    SAVE();
    pushFrame();
    home->stackTop = top;
    return kExecYielded;
  }

  CASE(OWNER) {
    for (State* o = st->getOwner(scr); o; o = o->getOwner(scr))
      if (Fnct* u = o->specialFunctions[kFnUpdate]) {
        *top++ = Cell::ofObject(act);
        callee = u;
        into = o;
        onto = act;
        resume = s + 1;
        goto enterCall;
      }
    NEXT();
  }

  CASE(SUPER) {
    if (State* in = nullptr; Fnct* f = findSuper(in)) {
      *top++ = Cell::ofObject(act);
      callee = f;
      into = in;
      onto = act;
      resume = s + 1;
      goto enterCall;
    }
    NEXT();
  }

  CASE(AFTER) {
    const float delay = (--top)->f;
    eObject* tag = afterTag(s->bc[0], st->index);
    SAVE();
    depth = beginNative();
    act->noteAfterBlock();
    if (eEventSys* events = eEventSys::current())
      events->schedule(fn, act, tag, delay);
    else if (delay <= 0.0f)
      fn->immediateExec(act, tag);
    this->ip = fn->code + std::min(s->bc[0] + s->a, fn->codeLength);  // a slot of its own (plan)
    AFTER_NATIVE(nullptr);
  }

  CASE(GET_GADGET) *top++ = Cell::ofObject(act->gadgets[s->a].get()); GROW(); NEXT();
  CASE(GET_GLOBAL_GADGET) *top++ = Cell::ofObject(theStaticPool.getGadget(s->a)); GROW(); NEXT();
  CASE(GET_NODE) *top++ = Cell::ofObject(act->nodeRefs[s->a]); GROW(); NEXT();
  CASE(GET_GLOBAL_NODE) *top++ = Cell::ofObject(theStaticPool.getNode(s->a).node()); GROW(); NEXT();
  CASE(GET_SPECIAL) {
    eScene* scene = eScene::current();
    *top++ = Cell::ofFloat(scene ? scene->getPlayer().delta : 1.0f);
    GROW();
    NEXT();
  }
  CASE(GET_OBJ) *top++ = Cell::ofObject(act); GROW(); NEXT();

  CASE(PRINT1) top -= 1; NEXT();
  CASE(PRINT2) top -= 2; NEXT();
  CASE(PRINT3) top -= 3; NEXT();
  CASE(PRINT4) top -= 4; NEXT();

  CASE(SIGNAL) {
    SAVE();
    depth = beginNative();
    act->raiseSignal(s->a);
    AFTER_NATIVE(s + 1);
  }

  CASE(BF) {
    if ((--top)->i == 0) JUMP(s->a);
    NEXT();
  }
  CASE(BT) {
    if ((--top)->i != 0) JUMP(s->a);
    NEXT();
  }
  CASE(B) JUMP(s->a);

#define FLOAT_OP(name, expr)                      \
  CASE(name) {                                    \
    const float a = top[-2].f, b = top[-1].f;     \
    --top;                                        \
    top[-1] = Cell::ofFloat(expr);                \
    NEXT();                                       \
  }
#define INT_OP(name, expr)                        \
  CASE(name) {                                    \
    const s32 a = top[-2].i, b = top[-1].i;       \
    --top;                                        \
    top[-1] = Cell::ofInt(expr);                  \
    NEXT();                                       \
  }
#define FLOAT_CMP(name, expr)                     \
  CASE(name) {                                    \
    const float a = top[-2].f, b = top[-1].f;     \
    --top;                                        \
    top[-1] = Cell::ofInt((expr) ? 1 : 0);        \
    NEXT();                                       \
  }
  FLOAT_OP(FDIV, a / b)
  FLOAT_OP(FMUL, a * b)
  FLOAT_OP(FREM, static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(b))))
  FLOAT_OP(FADD, a + b)
  FLOAT_OP(FSUB, a - b)
  CASE(FNEG) top[-1] = Cell::ofFloat(-top[-1].f); NEXT();
  INT_OP(IDIV, divide(a, b))
  INT_OP(IMUL, static_cast<s32>(static_cast<u32>(a) * static_cast<u32>(b)))
  INT_OP(IREM, remainder(a, b))
  INT_OP(IADD, static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)))
  INT_OP(ISUB, static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(b)))
  INT_OP(IAND, a & b)
  INT_OP(IOR, a | b)
  INT_OP(IXOR, a ^ b)
  INT_OP(ISHR, shiftRight(a, b))
  INT_OP(ISAR, shiftRight(a, b))
  INT_OP(ISAL, shiftLeft(a, b))
  CASE(INEG) top[-1] = Cell::ofInt(static_cast<s32>(0u - static_cast<u32>(top[-1].i))); NEXT();
  CASE(INOT) top[-1] = Cell::ofInt(~top[-1].i); NEXT();
  CASE(ZNOT) top[-1] = Cell::ofInt(top[-1].i == 0 ? 1 : 0); NEXT();
  FLOAT_CMP(FLT, a < b)
  FLOAT_CMP(FLE, a <= b)
  FLOAT_CMP(FGT, a > b)
  FLOAT_CMP(FGE, a >= b)
  FLOAT_CMP(FNE, a != b)
  FLOAT_CMP(FEQ, a == b)
  INT_OP(ILT, a < b ? 1 : 0)
  INT_OP(ILE, a <= b ? 1 : 0)
  INT_OP(IGT, a > b ? 1 : 0)
  INT_OP(IGE, a >= b ? 1 : 0)
  INT_OP(INE, a != b ? 1 : 0)
  INT_OP(IEQ, a == b ? 1 : 0)
#undef FLOAT_OP
#undef INT_OP
#undef FLOAT_CMP

  CASE(MUL_Q3) {
    const eQuat q(top[-7].f, top[-6].f, top[-5].f, top[-4].f);
    const ePoint3 v(top[-3].f, top[-2].f, top[-1].f);
    ePoint3 out;
    q.xform(out, v);
    top -= 7;
    top = pushCell(top, out);
    NEXT();
  }
  CASE(ADD_33) {
    const float sign = s->x == OP_ADD_33 ? 1.0f : -1.0f;
    for (int i = 0; i < 3; ++i) top[i - 6] = Cell::ofFloat(top[i - 6].f + sign * top[i - 3].f);
    top -= 3;
    NEXT();
  }
  CASE(MUL_3F) {
    const float k = (--top)->f;
    for (int i = 1; i <= 3; ++i) top[-i] = Cell::ofFloat(top[-i].f * k);
    NEXT();
  }
  CASE(MUL_F3) {
    const float k = top[-4].f;
    for (int i = 0; i < 3; ++i) top[i - 4] = Cell::ofFloat(k * top[i - 3].f);
    --top;
    NEXT();
  }
  CASE(DOT_33) {
    const float d = top[-6].f * top[-3].f + top[-5].f * top[-2].f + top[-4].f * top[-1].f;
    top -= 5;
    top[-1] = Cell::ofFloat(d);
    NEXT();
  }

  CASE(CAST) {
    const ExtType* t = _OtherExtTypes[s->a];
    eObject* o = top[-1].o;
    if (o) {
      const bool fits = t->_script ? o->getType() == &Actor::_TypeInfo && static_cast<Actor*>(o)->isKindOf(t->_script)
                                   : o->instanceOf(t->_classType);
      if (!fits) top[-1] = Cell::ofObject(nullptr);
    }
    NEXT();
  }
  CASE(NEW) {
    const ExtType* t = _OtherExtTypes[s->a];
    const eTypeInfo* cls = t->_script ? &Actor::_TypeInfo : t->_classType;
    eObject* o = cls ? cls->newObject() : nullptr;
    if (o) act->holdNewObject(static_cast<eRefCounter*>(o));
    if (o && t->_script) {
      Actor* a = static_cast<Actor*>(o);
      a->scriptName = t->_script->name;
      a->setScript(t->_script);
      a->begin();
      a->restart(nullptr);
      a->launch();
    }
    *top++ = Cell::ofObject(o);
    GROW();
    NEXT();
  }

unfused:
  // A fused run that could grow the stack past its bound, or meets a case
  // it leaves alone, runs one by one from its plain slot.
  s += fn->slotRow;  // from a slot to its plain one
  DISPATCH();

  // ---- Fused runs ----

  // A loop's test and its step (the limit's kinds: a constant, a local, a
  // field). The step leaves the loop through its test's slot.
#define LIMIT_K s->y
#define LIMIT_L base[s->y].i
#define LIMIT_F act->cells.get(s->y)->i
#define LOOP_HANDLERS(kind, cmp, expr)                                                      \
  CASE(F_TEST_##kind##_##cmp) {                                                             \
    if (top + 2 >= limit) [[unlikely]] goto unfused;                                        \
    const s32 a = base[s->a].i, b = LIMIT_##kind;                                           \
    if (expr) [[likely]] SKIP(4);                                                           \
    JUMP(s->bc[1]);                                                                         \
  }                                                                                         \
  CASE(F_STEP_##kind##_##cmp) {                                                             \
    if (top + 2 >= limit) [[unlikely]] goto unfused;                                        \
    Cell* i = base + s->a;                                                                  \
    const s32 a = static_cast<s32>(static_cast<u32>(i->i) + static_cast<u32>(static_cast<s8>(s->x))); \
    *i = Cell::ofInt(a);                                                                    \
    const s32 b = LIMIT_##kind;                                                             \
    if (expr) [[likely]] {                                                                  \
      s = s->to;                                                                            \
      DISPATCH();                                                                           \
    }                                                                                       \
    s = s->to - 4; /* the test */                                                           \
    JUMP(s->bc[1]);                                                                         \
  }
#define LOOP_KIND(kind)            \
  LOOP_HANDLERS(kind, LT, a < b)   \
  LOOP_HANDLERS(kind, LE, a <= b)  \
  LOOP_HANDLERS(kind, GT, a > b)   \
  LOOP_HANDLERS(kind, GE, a >= b)  \
  LOOP_HANDLERS(kind, NE, a != b)  \
  LOOP_HANDLERS(kind, EQ, a == b)
  LOOP_KIND(K)
  LOOP_KIND(L)
  LOOP_KIND(F)
#undef LOOP_KIND
#undef LOOP_HANDLERS
#undef LIMIT_K
#undef LIMIT_L
#undef LIMIT_F
  CASE(F_LOCAL_ADD_K) {
    if (top + 2 >= limit) [[unlikely]] goto unfused;
    base[s->y] = Cell::ofInt(static_cast<s32>(static_cast<u32>(base[s->a].i) + static_cast<u32>(s->bc[0])));
    SKIP(4);
  }
  CASE(F_LOCAL_ADD_K_JUMP) {
    if (top + 2 >= limit) [[unlikely]] goto unfused;
    base[s->y] = Cell::ofInt(static_cast<s32>(static_cast<u32>(base[s->a].i) + static_cast<u32>(s->bc[0])));
    JUMP(s->bc[1]);
  }
#define SET_OP(name, T, m, expr)                                      \
  CASE(name) {                                                        \
    if (top + 2 >= limit) [[unlikely]] goto unfused;                  \
    const T a = base[s->a].m, b = base[s->y].m;                       \
    base[s->bc[0]] = Cell::of##T(expr);                               \
    SKIP(4);                                                          \
  }
  using Int = s32;
  using Float = f32;
  SET_OP(F_SET_IADD, Int, i, static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)))
  SET_OP(F_SET_ISUB, Int, i, static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(b)))
  SET_OP(F_SET_IMUL, Int, i, static_cast<s32>(static_cast<u32>(a) * static_cast<u32>(b)))
  SET_OP(F_SET_FADD, Float, f, a + b)
  SET_OP(F_SET_FSUB, Float, f, a - b)
  SET_OP(F_SET_FMUL, Float, f, a * b)
#undef SET_OP
  CASE(F_LOAD_LOAD) {
    if (top + 2 >= limit) [[unlikely]] goto unfused;
    top[0] = base[s->a];
    top[1] = base[s->y];
    top += 2;
    SKIP(2);
  }
  CASE(F_FIELD_ADD_K) {
    if (top + 2 >= limit || scr->isStrCell(s->a)) [[unlikely]] goto unfused;
    const s32 v = act->cells.get(s->a)->i;
    act->cells[s->a] = Cell::ofInt(static_cast<s32>(static_cast<u32>(v) + static_cast<u32>(s->bc[0])));
    SKIP(4);
  }
  CASE(F_LOCAL_FMADD) {
    if (top + 2 >= limit) [[unlikely]] goto unfused;
    const float product = base[s->a].f * floatOf(s->bc[0]);
    base[s->y] = Cell::ofFloat(product + floatOf(s->bc[1]));
    SKIP(6);
  }
  CASE(F_FMUL_K) {
    if (top + 1 >= limit) [[unlikely]] goto unfused;
    top[-1] = Cell::ofFloat(top[-1].f * floatOf(s->a));
    SKIP(2);
  }
  CASE(F_FADD_K) {
    if (top + 1 >= limit) [[unlikely]] goto unfused;
    top[-1] = Cell::ofFloat(top[-1].f + floatOf(s->a));
    SKIP(2);
  }
  CASE(F_LOAD_FMUL_K) {
    if (top + 2 >= limit) [[unlikely]] goto unfused;
    *top++ = Cell::ofFloat(base[s->a].f * floatOf(s->bc[0]));
    SKIP(3);
  }
  CASE(F_LOAD_LOAD_IADD) {
    if (top + 2 >= limit) [[unlikely]] goto unfused;
    *top++ = Cell::ofInt(static_cast<s32>(static_cast<u32>(base[s->a].i) + static_cast<u32>(base[s->y].i)));
    SKIP(3);
  }
  CASE(F_GET_OBJ_MEMBER) {
    if (top + 1 >= limit) [[unlikely]] goto unfused;
    SAVE();
    depth = beginNative();
    this->top = s->member(act, top);
    AFTER_NATIVE(s + 2);
  }
  CASE(F_LOAD_MEMBER) {
    eObject* object = base[s->a].o;
    if (top + 1 >= limit || !object) [[unlikely]] goto unfused;
    SAVE();
    depth = beginNative();
    this->top = s->member(object, top);
    AFTER_NATIVE(s + 2);
  }
#define COMPARE_BF(name, T, m, expr)              \
  CASE(name) {                                    \
    const T a = top[-2].m, b = top[-1].m;         \
    top -= 2;                                     \
    if (expr) SKIP(2);                            \
    JUMP(s->a);                                   \
  }
  COMPARE_BF(F_ILT_BF, s32, i, a < b)
  COMPARE_BF(F_ILE_BF, s32, i, a <= b)
  COMPARE_BF(F_IGT_BF, s32, i, a > b)
  COMPARE_BF(F_IGE_BF, s32, i, a >= b)
  COMPARE_BF(F_INE_BF, s32, i, a != b)
  COMPARE_BF(F_IEQ_BF, s32, i, a == b)
  COMPARE_BF(F_FLT_BF, float, f, a < b)
  COMPARE_BF(F_FLE_BF, float, f, a <= b)
  COMPARE_BF(F_FGT_BF, float, f, a > b)
  COMPARE_BF(F_FGE_BF, float, f, a >= b)
  COMPARE_BF(F_FNE_BF, float, f, a != b)
  COMPARE_BF(F_FEQ_BF, float, f, a == b)
#undef COMPARE_BF

op_TALK: {
    // A status query or a message send.
    SAVE();
    depth = beginNative();
    this->top = execPstT(act, scr, top, s->x, static_cast<u16>(s->a), st, fn);
    AFTER_NATIVE(s + 1);
  }

op_BAD:
  SAVE();
  execPstT(act, scr, top, s->x, 0, st, fn);  // a number that is not an instruction: fatal
  NEXT();

#undef SAVE
#undef AFTER_NATIVE
#undef RELOAD
#undef GROW
#undef GROW_AT
#undef OVERFLOW_AT
#undef CASE
#undef DISPATCH
#undef NEXT
#undef SKIP
#undef JUMP
#undef VM_OPS
#undef VM_FUSED
#undef VM_LOOP_PAIR
#undef VM_LOOP_KIND
}

}  // namespace

int Fnct::exec(ShiftInfo2& shift, Fnct* function, Actor* actor, State* state, bool resume, int offset) {
  Machine m(actor, shift);
  return m.start(function, state, resume, offset);
}

void Fnct::immediateExec(eObject* target, eObject* tag) {
  Actor* actor = static_cast<Actor*>(target);
  const u32 t = static_cast<u32>(reinterpret_cast<std::uintptr_t>(tag));
  const int stateIndex = static_cast<int>(t & 0xFFF);
  const int offset = static_cast<int>(t >> 12);
  if (!actor->script || stateIndex >= actor->script->states.length() || offset >= codeLength) return;
  ShiftInfo2 info;
  const int r = exec(info, this, actor, actor->script->states[stateIndex], false, offset);
  if (r >= 0) errorf("%s: 'shift' with 'after' is not supported.", *name);
  if (r == kExecYielded) errorf("%s: 'yield' with 'after' is not supported.", *name);
}
