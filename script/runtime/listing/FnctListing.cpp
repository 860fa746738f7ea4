// The bytecode listing of a compiled function (Fnct::dump, Fnct::dumpHeader).
#include <cstdint>
#include <ostream>

#include "foundation/console.h"
#include "foundation/errors.h"
#include "script/runtime/ExtType.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/NativeFnct.h"
#include "script/runtime/Opcodes.h"

namespace {

eString typeName(const ExtType* t) {
  if (!t) return "void";
  return t->_name.isEmpty() ? t->toString() : t->_name;
}

// A state of the listed script by its full name (with its index when the
// name is a generated "@..." one), or its index without a script.
eString stateText(const Script* script, int index) {
  if (!script || index >= script->states.length()) return eString(index);
  const State* s = script->states[index];
  const eString full = s->getFullName(script);
  return s->name.startsWith("@") ? full + "/" + eString(index) : full;
}

// A text of the script in double quotes, a line feed shown as \n.
eString quoted(const eString& text) {
  eString out("\"");
  for (const char* c = *text; *c; ++c) out += *c == '\n' ? eString("\\n") : eString(*c, 1);
  return out + "\"";
}

bool namedOnly(int op) {
  switch (op) {
    case OP_NOP: case OP_END: case OP_RETURN: case OP_DUP: case OP_POP: case OP_POP2: case OP_POP3: case OP_POP4:
    case OP_PUSH_0: case OP_PUSH_I1: case OP_YIELD: case OP_OWNER: case OP_SUPER: case OP_GET_OBJ:
    case OP_I2F: case OP_I2S: case OP_I2B: case OP_F2I:
      return true;
    default:
      return (op >= OP_PRINT_I && op <= OP_PRINT_NL) || (op >= OP_FDIV && op <= OP_DOT_33);
  }
}

}  // namespace

void Fnct::dumpHeader(std::ostream& os, int indent) const {
  os << eString(' ', indent) << typeName(resultType) << ' ' << egreen << name << enormal;
  if (params.isEmpty()) {
    os << "()\n";
    return;
  }
  os << "( ";
  for (int i = 0; i < params.length(); ++i) os << (i ? ", " : "") << typeName(params[i]);
  os << " )\n";
}

void Fnct::dumpFJmpOfs(int& position, std::ostream& os) const {
  const u8* p = code + position;
  const int d = readCompact(p);
  position = static_cast<int>(p - code);
  os << " +" << d << *eString::printf(" [0x%03X]", position + d);
}

void Fnct::dumpBJmpOfs(int& position, std::ostream& os) const {
  const u8* p = code + position;
  const int d = readCompact(p);
  position = static_cast<int>(p - code);
  os << " -" << d << *eString::printf(" [0x%03X]", position - d);
}

void Fnct::dump(const Script* script, const State* state, std::ostream& os, int indent, bool addresses) const {
  const eString pad(' ', indent);
  os << pad << "numLocals = " << localCells << '\n';
  int at = 0;
  while (at < codeLength) {
    os << pad;
    if (addresses)
      os << *eString::printf("0x%08X", static_cast<u32>(reinterpret_cast<std::uintptr_t>(code + at)));
    os << *eString::printf("| 0x%03X: ", at);
    const u8* p = code + at;
    const int op = *p++;
    const char* opName = _OpcodeDescription[op];
    auto compact = [&] { return readCompact(p); };
    if (namedOnly(op)) {
      os << opName;
    } else if (op >= OP_SHIFT0 && op <= OP_SHIFT3) {
      const int entry = compact();
      float blend = 0.0f;
      int ease1 = 0, ease2 = 0;
      if (op >= OP_SHIFT1) blend = readShiftNumber(p);
      if (op >= OP_SHIFT2) ease1 = *p++;
      if (op >= OP_SHIFT3) ease2 = *p++;
      if (state && entry < state->shiftTargets.length()) {
        const ShiftTarget& t = state->shiftTargets[entry];
        os << "shift " << stateText(script, t.tId);
        if (op > OP_SHIFT0) os << "[" << blend << ", " << ease1 << ", " << ease2 << "]";
        os << "(using " << stateText(script, t.pId) << ")[tId=" << t.tId << ", pId=" << t.pId << "]";
      } else {
        os << "shift #" << entry;
        if (op > OP_SHIFT0) os << "[" << blend << ", " << ease1 << ", " << ease2 << "]";
      }
    } else if (op == OP_INVOKE) {
      const int i = compact();
      os << "invoke " << (i < 16 ? _NativeFncts[i].name : "?");
    } else if (op == OP_FN_INVOKE) {
      const int slot = compact();
      const int cells = compact();
      const int result = *p++;
      os << "fn_invoke #" << slot << " (" << cells << " cells, retType=" << (result < T_COUNT ? _TypeDescription[result] : "?")
         << ")";
    } else if (op == OP_INVOKE_SIMPLE_MEMBER || op == OP_INVOKE_STACK_MEMBER) {
      const int i = compact();
      os << opName << ' ' << (i < _NativeMemberFncts.length() ? _NativeMemberFncts[i].name : "?");
    } else if (op == OP_PUSH_F) {
      os << "push_f " << readF32(p);
    } else if (op == OP_PUSH_I) {
      os << "push_i " << readI32(p);
    } else if (op == OP_PUSH_T) {
      const int i = compact();
      os << "push_t ";
      if (script && i < script->strings.length())
        os << quoted(script->strings[i]);
      else
        os << i;
    } else if (op >= OP_LOAD && op <= OP_STORE4) {
      os << opName << " #" << compact() - 16;
    } else if ((op >= OP_GET_FIELD && op <= OP_PUT_FIELD4) || (op >= OP_GET_GADGET && op <= OP_GET_SPECIAL)) {
      os << opName << " #" << compact();
    } else if (op == OP_AFTER || op == OP_BF || op == OP_BT || op == OP_B) {
      at = static_cast<int>(p - code);
      os << opName;
      dumpFJmpOfs(at, os);
      p = code + at;
    } else if (op == OP_BK) {
      at = static_cast<int>(p - code);
      os << opName;
      dumpBJmpOfs(at, os);
      p = code + at;
    } else if (op == OP_MDL_SHOW || op == OP_MDL_HIDE) {
      const int i = *p++;
      os << (op == OP_MDL_SHOW ? "show " : "hide ");
      if (script && i < script->modelNodeRefs.length())
        os << script->modelNodeRefs[i].name;
      else
        os << i;
    } else if (op == OP_SIGNAL) {
      const int i = compact();
      os << "signal ";
      if (script && i < script->signalSources.length())
        os << script->signalSources[i];
      else
        os << i;
      os << "()";
    } else if (op == OP_CAST || op == OP_NEW) {
      const int i = compact();
      os << (op == OP_CAST ? "cast #" : "new #") << i << ' '
         << (i < _OtherExtTypes.length() ? _OtherExtTypes[i]->toString() : eString("?"));
    } else if (op >= E_OP_STATUS && op < E_OP_SEND + 8) {
      const int i = compact();
      os << (op < E_OP_SEND ? "status " : "send ");
      if (script && i < script->strings.length())
        os << script->strings[i];
      else
        os << i;
      os << "(" << _ParamDescriptions[op & 7] << ")";
    } else if (op <= OP_LAST_SINGLE || op >= E_OP_STATUS) {
      errorf_FileLine("Fnct_dump", __LINE__), errorfInnerf("unknown op 0x%02X", op);
    }
    os << '\n';
    at = static_cast<int>(p - code);
  }
}
