// Script bytecode: the instruction numbers and operand forms that the code
// generator writes, the interpreter (Fnct::exec) runs and the listings read.
//
// An instruction is one opcode byte followed by its operands; nothing is
// aligned and a function ends where its bytes end. Operands:
//   compact number  0..0x7FFF in one byte (below 0x80) or two: 0x80 | v >> 8,
//                   then v & 0xFF; readers accept the two-byte form of any value
//   byte            unsigned
//   i32, f32        four bytes, least significant first
//   shift number    a signed byte, or 0x80 followed by a signed 16-bit value
//                   (least significant byte first); read as a float
//
// 1..112 are single instructions. From E_OP_STATUS the numbers form two groups
// of eight whose low three bits give the parameter kind: 120..125 status
// queries, 128..133 message sends. Every other number is not an instruction.
#pragma once
#include <cstring>

#include "sdk/types.h"

enum Opcode : u8 {
  OP_BAD, OP_NOP, OP_END, OP_SHIFT0, OP_SHIFT1, OP_SHIFT2, OP_SHIFT3, OP_I2F, OP_I2S, OP_I2B, OP_F2I,
  OP_INVOKE, OP_FN_INVOKE, OP_INVOKE_SIMPLE_MEMBER, OP_INVOKE_STACK_MEMBER,
  OP_DUP, OP_POP, OP_POP2, OP_POP3, OP_POP4, OP_PUSH_F, OP_PUSH_I, OP_PUSH_0, OP_PUSH_I1, OP_PUSH_T, OP_RETURN,
  OP_LOAD, OP_LOAD2, OP_LOAD3, OP_LOAD4, OP_STORE, OP_STORE2, OP_STORE3, OP_STORE4,
  OP_GET_FIELD, OP_GET_FIELD2, OP_GET_FIELD3, OP_GET_FIELD4, OP_PUT_FIELD, OP_PUT_FIELD2, OP_PUT_FIELD3, OP_PUT_FIELD4,
  OP_YIELD, OP_OWNER, OP_SUPER, OP_AFTER, OP_GET_GADGET, OP_GET_GLOBAL_GADGET, OP_GET_NODE, OP_GET_GLOBAL_NODE,
  OP_GET_SPECIAL, OP_GET_OBJ,
  OP_PRINT_I, OP_PRINT_T, OP_PRINT_F, OP_PRINT_Z, OP_PRINT_V2, OP_PRINT_V3, OP_PRINT_V4, OP_PRINT_P2, OP_PRINT_P3,
  OP_PRINT_PL, OP_PRINT_LN, OP_PRINT_Q, OP_PRINT_R, OP_PRINT_NL,
  OP_SIGNAL, OP_MDL_SHOW, OP_MDL_HIDE, OP_BF, OP_BT, OP_B, OP_BK,
  OP_FDIV, OP_FMUL, OP_FREM, OP_FADD, OP_FSUB, OP_FNEG,
  OP_IDIV, OP_IMUL, OP_IREM, OP_IADD, OP_ISUB, OP_IAND, OP_IOR, OP_IXOR, OP_ISHR, OP_ISAR, OP_ISAL, OP_INEG, OP_INOT,
  OP_ZNOT, OP_FLT, OP_FLE, OP_FGT, OP_FGE, OP_FNE, OP_FEQ, OP_ILT, OP_ILE, OP_IGT, OP_IGE, OP_INE, OP_IEQ,
  OP_MUL_Q3, OP_ADD_33, OP_SUB_33, OP_MUL_3F, OP_MUL_F3, OP_DOT_33, OP_CAST, OP_NEW,
  OP_LAST_SINGLE = OP_NEW,  // 112
};
static_assert(OP_NEW == 112);

constexpr int E_OP_STATUS = 120;
constexpr int E_OP_SEND = 128;

// Parameter kinds: the low three bits of a status or send opcode.
enum ParamKind : int { PK_NONE, PK_REF, PK_STR, PK_FLOAT, PK_FLOAT2, PK_FLOAT3 };
constexpr bool isStatusOp(int op) { return op >= E_OP_STATUS && op < E_OP_STATUS + 6; }
constexpr bool isSendOp(int op) { return op >= E_OP_SEND && op < E_OP_SEND + 6; }

// The names the listings print: 136 named entries, the rest null.
extern const char* const _OpcodeDescription[256];

// ---- Operand readers (p advances past the operand) ----

inline int readCompact(const u8*& p) {
  const int b0 = *p++;
  if (!(b0 & 0x80)) return b0;
  return (b0 & 0x7F) << 8 | *p++;
}
inline s32 readI32(const u8*& p) {
  const u32 v = u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
  p += 4;
  return static_cast<s32>(v);
}
inline f32 readF32(const u8*& p) {
  const u32 bits = static_cast<u32>(readI32(p));
  f32 f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
inline float readShiftNumber(const u8*& p) {
  const u8 b = *p++;
  if (b != 0x80) return static_cast<float>(static_cast<s8>(b));
  const s16 v = static_cast<s16>(p[0] | p[1] << 8);
  p += 2;
  return static_cast<float>(v);
}
