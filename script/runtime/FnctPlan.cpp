// The planner: a function's bytecode decoded into the machine's slots, the
// common runs fused (FnctVm.h gives the form).
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "foundation/natives/NativeMemberFnct.h"
#include "script/runtime/ExtType.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/FnctVm.h"
#include "script/runtime/NativeFnct.h"
#include "script/runtime/Opcodes.h"

namespace {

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

bool isJump(int op) { return op == OP_BF || op == OP_BT || op == OP_B || op == OP_BK; }

// The plain slots of the code's row from a slot on, with their opcodes, and
// the fused slot being made (out).
struct Run {
  const VmSlot* s[6] = {};
  int ops[6] = {};
  int count = 0;
  VmSlot* out = nullptr;
  bool is(std::initializer_list<int> want) const {
    if (static_cast<int>(want.size()) > count) return false;
    int i = 0;
    for (int op : want)
      if (ops[i++] != op) return false;
    return true;
  }
  // The fused slot h over the run's first instructions, its operands those of
  // the first.
  bool make(int h) const {
    *out = *s[0];
    out->h = static_cast<u8>(h);
    out->after = s[runLength(h) - 1]->after;
    return true;
  }
  bool jumps(int k) const { return isJump(ops[k]) && s[k]->h != H_JUMP_OUT; }
  // The constant of push_i1, push_0 or push_i k.
  bool intConstant(int k, s32& v) const {
    if (ops[k] == OP_PUSH_I1) v = 1;
    else if (ops[k] == OP_PUSH_0) v = 0;
    else if (ops[k] == OP_PUSH_I) v = s[k]->a;
    else return false;
    return true;
  }
};

// A local plus or minus a constant into a local (local = from + k), alone,
// before a jump, or as a counted loop's step before its jump back to the
// loop's test (fused is the fused row so far: loop heads lie before their
// steps; i the run's slot).
bool fuseLocalAdd(const Run& r, const VmSlot* fused, int i, VmSlot& out) {
  const auto& s = r.s;
  s32 k = 0;
  // A local plus or minus a constant into a local: local = from + k.
  int from = 0, local = 0;
  auto localAddConstant = [&]() {
    if (r.count < 4 || r.ops[3] != OP_STORE || (r.ops[2] != OP_IADD && r.ops[2] != OP_ISUB)) return false;
    if (r.ops[0] == OP_LOAD && r.intConstant(1, k)) from = s[0]->a;
    else if (r.ops[2] == OP_IADD && r.intConstant(0, k) && r.ops[1] == OP_LOAD) from = s[1]->a;
    else return false;
    if (r.ops[2] == OP_ISUB) k = static_cast<s32>(0u - static_cast<u32>(k));  // wraps as the subtraction does
    local = s[3]->a;
    return true;
  };
  if (localAddConstant()) {
    if (r.count >= 5 && (r.ops[4] == OP_BK || r.ops[4] == OP_B) && r.jumps(4)) {
      const int head = s[4]->a;
      if (r.ops[4] == OP_BK && from == local && k >= -128 && k <= 127 && head < i && isTest(fused[head].h) &&
          fused[head].a == local) {
        // The step, then the head's test: on at the body (after the test) or
        // out at the head's exit. The body's slot (to) is set once the row
        // lies where it stays (plan).
        r.make(fused[head].h - FU_TEST_K_LT + FU_STEP_K_LT);
        out.a = local;
        out.y = fused[head].y;
        out.x = static_cast<u8>(static_cast<s8>(k));
        out.bc[0] = head + runLength(fused[head].h);
        return true;
      }
      r.make(FU_LOCAL_ADD_K_JUMP);
      out.a = from;
      out.y = local;
      out.bc[0] = k;
      out.bc[1] = head;
      return true;
    }
    r.make(FU_LOCAL_ADD_K);
    out.a = from;
    out.y = local;
    out.bc[0] = k;
    return true;
  }
  return false;
}

bool fuseLoopTest(const Run& r, VmSlot& out) {
  const auto& s = r.s;
  // A test of a local against a limit: i in a, the limit in y, the exit in bc[1].
  if (r.count >= 4 && r.ops[2] >= OP_ILT && r.ops[2] <= OP_IEQ && r.ops[3] == OP_BF && r.jumps(3)) {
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
      if (r.intConstant(limit, value)) kind = FU_TEST_K_LT;
      else if (r.ops[limit] == OP_LOAD) kind = FU_TEST_L_LT, value = s[limit]->a;
      else if (r.ops[limit] == OP_GET_FIELD) kind = FU_TEST_F_LT, value = s[limit]->a;
    }
    if (kind >= 0) {
      r.make(kind + comparison);
      out.a = s[counter]->a;
      out.y = value;
      out.bc[1] = s[3]->a;
      return true;
    }
  }
  return false;
}

// Arithmetic on locals, fields and float constants, two loads, a member
// call on the actor or a local.
bool fuseArithmetic(const Run& r, VmSlot& out) {
  const auto& s = r.s;
  s32 k = 0;
  // Three-address arithmetic on locals: c = a op b.
  if (r.is({OP_LOAD, OP_LOAD}) && r.count >= 4 && r.ops[3] == OP_STORE) {
    static constexpr std::pair<int, Handler> kSetOps[] = {{OP_IADD, FU_SET_IADD}, {OP_ISUB, FU_SET_ISUB},
                                                          {OP_IMUL, FU_SET_IMUL}, {OP_FADD, FU_SET_FADD},
                                                          {OP_FSUB, FU_SET_FSUB}, {OP_FMUL, FU_SET_FMUL}};
    for (const auto& [op, h] : kSetOps)
      if (r.ops[2] == op) {
        r.make(h);
        out.y = s[1]->a;
        out.bc[0] = s[3]->a;
        return true;
      }
  }
  if (r.count >= 4 && r.ops[0] == OP_GET_FIELD && r.intConstant(1, k) && r.ops[2] == OP_IADD &&
      r.ops[3] == OP_PUT_FIELD && s[0]->a == s[3]->a) {
    r.make(FU_FIELD_ADD_K);
    out.bc[0] = k;
    return true;
  }
  if (r.is({OP_LOAD, OP_PUSH_F, OP_FMUL, OP_PUSH_F, OP_FADD, OP_STORE})) {
    r.make(FU_LOCAL_FMADD);
    out.y = s[5]->a;
    out.bc[0] = s[1]->a;
    out.bc[1] = s[3]->a;
    return true;
  }
  if (r.is({OP_LOAD, OP_PUSH_F, OP_FMUL})) {
    r.make(FU_LOAD_FMUL_K);
    out.bc[0] = s[1]->a;
    return true;
  }
  if (r.is({OP_PUSH_F, OP_FMUL})) return r.make(FU_FMUL_K);
  if (r.is({OP_PUSH_F, OP_FADD})) return r.make(FU_FADD_K);
  if (r.is({OP_LOAD, OP_LOAD, OP_IADD}) || r.is({OP_LOAD, OP_DUP, OP_IADD})) {
    r.make(FU_LOAD_LOAD_IADD);
    out.y = r.ops[1] == OP_LOAD ? s[1]->a : s[0]->a;
    return true;
  }
  if (r.is({OP_LOAD, OP_LOAD})) {
    r.make(FU_LOAD_LOAD);
    out.y = s[1]->a;
    return true;
  }
  if (r.is({OP_GET_OBJ, OP_INVOKE_SIMPLE_MEMBER}) && s[1]->member) {
    r.make(FU_GET_OBJ_MEMBER);
    out.member = s[1]->member;
    return true;
  }
  if (r.is({OP_LOAD, OP_INVOKE_SIMPLE_MEMBER}) && s[1]->member) {
    r.make(FU_LOAD_MEMBER);
    out.member = s[1]->member;
    return true;
  }
  return false;
}

bool fuseCall(const Run& r, VmSlot& out) {
  const auto& s = r.s;
  // A script call on an object pushed by one instruction, with at most one
  // argument cell pushed by another: slot a, the object's operand y, the
  // argument's bc[0], their kinds bc[1], the default result's type x.
  if (r.count >= 2) {
    const int object = r.ops[0] == OP_GET_OBJ ? kOnMe : r.ops[0] == OP_GET_FIELD ? kOnField : r.ops[0] == OP_LOAD ? kOnLocal : -1;
    int argument = -1;
    s32 value = 0;
    if (r.ops[1] == OP_FN_INVOKE) argument = kNoArgument;
    else if (r.count >= 3 && r.ops[2] == OP_FN_INVOKE && r.intConstant(1, value)) argument = kIntArgument;
    else if (r.count >= 3 && r.ops[2] == OP_FN_INVOKE && r.ops[1] == OP_PUSH_0) argument = kIntArgument;
    else if (r.count >= 3 && r.ops[2] == OP_FN_INVOKE && r.ops[1] == OP_LOAD) argument = kLocalArgument;
    if (object >= 0 && argument >= 0) {
      const VmSlot& call = *s[argument == kNoArgument ? 1 : 2];
      // The object must be the cell the call takes it from.
      if (call.bc[0] == (argument == kNoArgument ? 0 : 1)) {
        r.make(argument == kNoArgument ? FU_CALL : FU_CALL_ARG);
        out.x = call.x;
        out.a = call.a;
        out.y = s[0]->a;
        out.bc[0] = argument == kLocalArgument ? s[1]->a : value;
        out.bc[1] = object | argument << 2;
        return true;
      }
    }
  }
  return false;
}

// A comparison and the branch on its result.
bool fuseCompareBranch(const Run& r, VmSlot& out) {
  if (r.count >= 2 && r.ops[1] == OP_BF && r.jumps(1)) {
    const int op = r.ops[0];
    if (op >= OP_ILT && op <= OP_IEQ) r.make(FU_ILT_BF + (op - OP_ILT));
    else if (op >= OP_FLT && op <= OP_FEQ) r.make(FU_FLT_BF + (op - OP_FLT));
    else return false;
    out.a = r.s[1]->a;
    return true;
  }
  return false;
}

// The fused slot for the run at slot i of the code's row (end slots long),
// made from the plain row and its opcodes; false when no run starts there.
// fused is the fused row so far (loop heads lie before their steps).
bool fuseRun(const std::vector<VmSlot>& plain, const std::vector<int>& ops, const VmSlot* fused, int i, int end,
             VmSlot& out) {
  Run r;
  r.out = &out;
  for (; r.count < 6 && i + r.count < end; ++r.count) {
    r.s[r.count] = &plain[static_cast<size_t>(i + r.count)];
    r.ops[r.count] = ops[static_cast<size_t>(i + r.count)];
  }
  return fuseLocalAdd(r, fused, i, out) || fuseLoopTest(r, out) || fuseArithmetic(r, out) || fuseCall(r, out) ||
         fuseCompareBranch(r, out);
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
