// The script machine's form of a function, as the planner (FnctPlan.cpp)
// makes it and the machine (Fnct.cpp) runs it: the decoded slot, the handler
// numbers past the opcodes (fused runs, the end, a jump out), the length of
// each fused run, a fused call's operand kinds, and the dispatch table from
// handler number to handler (VM_OPS, VM_FUSED: each names its block in
// FnctHandlers.inc). Internal to those files.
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
#pragma once
#include <cstring>

#include "foundation/natives/NativeMemberFnct.h"
#include "script/runtime/NativeFnct.h"
#include "script/runtime/Opcodes.h"

// One instruction (or fused run) decoded for the machine.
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

inline s32 bitsOf(float f) {
  s32 v;
  std::memcpy(&v, &f, sizeof v);
  return v;
}
inline float floatOf(s32 v) {
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

}  // namespace

// The handler of each handler number: the instructions' own (the status
// and send opcodes all run TALK, any other number BAD), then the fused runs
// and the slots past the code.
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
