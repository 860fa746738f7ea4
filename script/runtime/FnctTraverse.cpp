#include "foundation/errors.h"
#include "script/runtime/CodeAction2.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/Opcodes.h"
#include "script/runtime/When.h"

int CodeAction2::processFnct(Fnct* f, State* s) { return f ? f->traverse(*this, s) : 0; }

int CodeAction2::processState(State* s) {
  for (int slot : {kFnEnter, kFnUpdate, kFnLeave, kFnStateCode}) processFnct(s->specialFunctions[slot], s);
  for (When* w : s->whens) processFnct(w->block, s);
  return 0;
}

int Fnct::traverse(CodeAction2& action, State* state) {
  const u8* p = code;
  const u8* const end = code + codeLength;
  while (p < end) {
    const u8 op = *p++;
    int r = 0;
    if (op >= E_OP_STATUS) {
      const int text = readCompact(p);
      if (op < E_OP_SEND) r = action.status(text, op);
      else if (op < E_OP_SEND + 8) r = action.send(text, op);
      else errorf_FileLine("Fnct_traverse", __LINE__), errorfInnerf("unknown op 0x%02X", op);
    } else if (op > OP_LAST_SINGLE || op == OP_BAD) {
      r = action.stack(op);
    } else {
      auto compact = [&] { return static_cast<unsigned short>(readCompact(p)); };
      switch (op) {
        case OP_NOP: r = action.nop(); break;
        case OP_END: r = action.end(); break;
        case OP_SHIFT0: case OP_SHIFT1: case OP_SHIFT2: case OP_SHIFT3: {
          const int entry = compact();
          ShiftInfo2 info{};
          if (state && entry < state->shiftTargets.length()) {
            info.tId = state->shiftTargets[entry].tId;
            info.pId = state->shiftTargets[entry].pId;
          }
          info.argCount = static_cast<u8>(op - OP_SHIFT0);
          if (op >= OP_SHIFT1) info.blendTime = readShiftNumber(p);
          if (op >= OP_SHIFT2) info.ease1 = *p++;
          if (op >= OP_SHIFT3) info.ease2 = *p++;
          r = action.shift(info, op);
          break;
        }
        case OP_INVOKE: r = action.invokeNative(compact()); break;
        case OP_FN_INVOKE: {
          const unsigned short slot = compact();
          const unsigned short cells = compact();
          const int result = *p++;
          r = action.invokeVirtual(slot, cells, static_cast<Type>(result < T_COUNT ? result : T_ERROR));
          break;
        }
        case OP_INVOKE_SIMPLE_MEMBER: case OP_INVOKE_STACK_MEMBER: r = action.invokeMember(compact()); break;
        case OP_PUSH_F: r = action.pushFloat(readF32(p)); break;
        case OP_PUSH_I: r = action.pushInt(readI32(p)); break;
        case OP_PUSH_T: r = action.pushText(compact()); break;
        case OP_LOAD: case OP_LOAD2: case OP_LOAD3: case OP_LOAD4: r = action.load(compact() - 16); break;
        case OP_STORE: case OP_STORE2: case OP_STORE3: case OP_STORE4: r = action.store(compact() - 16); break;
        case OP_GET_FIELD: case OP_GET_FIELD2: case OP_GET_FIELD3: case OP_GET_FIELD4: r = action.getField(compact()); break;
        case OP_PUT_FIELD: case OP_PUT_FIELD2: case OP_PUT_FIELD3: case OP_PUT_FIELD4: r = action.putField(compact()); break;
        case OP_OWNER: r = action.owner(); break;
        case OP_SUPER: r = action.super(); break;
        case OP_AFTER: {
          const int length = compact();
          r = action.after(length);
          if (r == 1) p += length;
          break;
        }
        case OP_GET_GADGET: r = action.getGadget(compact()); break;
        case OP_GET_GLOBAL_GADGET: r = action.getGlobalGadget(compact()); break;
        case OP_GET_NODE: r = action.getNode(compact()); break;
        case OP_GET_GLOBAL_NODE: r = action.getGlobalNode(compact()); break;
        case OP_GET_SPECIAL: r = action.getSpecial(compact()); break;
        case OP_SIGNAL: r = action.signal(compact()); break;
        case OP_MDL_SHOW: case OP_MDL_HIDE: r = action.mdl(*p++, op); break;
        case OP_BF: case OP_BT: case OP_B: case OP_BK: {
          const int d = compact();
          r = action.jmp(d, op);
          if (r == 1) p += d;
          break;
        }
        case OP_CAST: r = action.typeCast(compact()); break;
        case OP_NEW: r = action.newObject(compact()); break;
        default: r = action.stack(op); break;
      }
    }
    if (r == 2) return 2;
  }
  return 0;
}
